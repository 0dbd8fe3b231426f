/*
 * Records each call made on a print device into a shared RecordingLog instead of printing, so
 * tests can read documents, pages, text runs and pictures afterwards. beginDoc appends a document
 * with one empty page, later calls write to that document's last page, and endDoc or abortDoc
 * marks how it ended. Every call except abortDoc first goes through step, which lets a test make
 * one chosen call throw. The apertura and entrega hooks run inside beginDoc and endDoc.
 */
#include "platform/print/RecordingPrintDevice.h"

#include "platform/system/Errores.h"
#include "platform/system/RuntimeError.h"

#include <QTextStream>

#include <algorithm>
#include <map>

QStringList RecordedPage::lineTexts() const
{
    // Runs are grouped by rounded y, and the ordered map yields the lines top to bottom.
    std::map<int, QString> lines;
    for (const RecordedRun& run : runs) {
        QString& line = lines[run.y];
        const int at = run.column - 1;
        // A run overwrites what lies under it and pads a short line with spaces: "abcdef" with
        // "XY" at column 3 becomes "abXYef", and "ab" with "Z" at column 5 becomes "ab  Z".
        if (line.size() < at)
            line += QString(at - line.size(), u' ');
        line = line.left(at) + run.text + line.mid(at + run.text.size());
    }
    QStringList out;
    for (const auto& [y, text] : lines)
        out << text;
    return out;
}

QString RecordedDocument::toText() const
{
    QString out;
    QTextStream ts(&out);
    // An aborted document is reported as aborted even when it was also ended.
    ts << "printer " << printer << (aborted ? " (aborted)" : ended ? "" : " (not ended)") << "\n";
    for (size_t p = 0; p < pages.size(); ++p) {
        ts << "page " << (p + 1) << "\n";
        for (const RecordedRun& r : pages[p].runs) {
            QString font = r.font.name + u' ' + QString::number(r.font.size);
            if (r.font.bold)
                font += QStringLiteral(" bold");
            if (r.font.italic)
                font += QStringLiteral(" italic");
            if (r.font.underline)
                font += QStringLiteral(" underline");
            if (r.font.strikethru)
                font += QStringLiteral(" strikethru");
            ts << "  y " << QString::number(r.y).rightJustified(5) << "  col "
               << QString::number(r.column).leftJustified(3) << " " << font.leftJustified(20) << " \""
               << r.text << "\"\n";
        }
        // A page's pictures are listed after all of its runs, whatever their orden.
        for (const RecordedPicture& pic : pages[p].pictures)
            ts << "  picture " << pic.size.width() << "x" << pic.size.height() << " at " << pic.x << ","
               << pic.y << " in " << pic.width << "x" << pic.height << "\n";
    }
    return out;
}

std::vector<const RecordedDocument*> RecordingLog::printed() const
{
    std::vector<const RecordedDocument*> out;
    // The pointers point into documents and stay valid only while that vector is not resized.
    for (const RecordedDocument& d : documents)
        if (d.ended && !d.aborted)
            out.push_back(&d);
    return out;
}

const RecordedDocument* RecordingLog::lastPrinted() const
{
    const auto docs = printed();
    return docs.empty() ? nullptr : docs.back();
}

RecordingPrintDevice::RecordingPrintDevice(QString name, std::shared_ptr<RecordingLog> log, QSizeF pageSize)
    : m_name(std::move(name)), m_log(std::move(log)), m_pageSize(pageSize)
{
}

void RecordingPrintDevice::step()
{
    // Only one failure: failAfter(2) lets two calls pass, the third throws, and the count goes
    // back to -1.
    if (m_failAfter == 0) {
        m_failAfter = -1;
        throw Error(ErrNum::PrinterError);
    }
    if (m_failAfter > 0)
        --m_failAfter;
}

RecordedDocument& RecordingPrintDevice::current()
{
    // Requires a begun document; the log's last document is the one being written.
    return m_log->documents.back();
}

void RecordingPrintDevice::beginDoc()
{
    step();
    // If the hook throws, no document is recorded.
    if (m_apertura)
        m_apertura();
    RecordedDocument doc;
    doc.printer = m_name;
    // The first page exists from the start, so a drawText before any newPage has a page to go on.
    doc.pages.emplace_back();
    m_log->documents.push_back(std::move(doc));
    m_open = true;
}

void RecordingPrintDevice::newPage()
{
    step();
    current().pages.emplace_back();
}

void RecordingPrintDevice::drawText(double x, double y, const QString& text, const PrintFont& font)
{
    step();
    RecordedRun run;
    run.x = qRound(x);
    run.y = qRound(y);
    // For example, x 1080 with a cell width of 120 gives column 10.
    run.column = qRound(x / cellMetrics(font).cellWidth) + 1;
    run.text = text;
    run.font = font;
    RecordedPage& page = current().pages.back();
    run.orden = int(page.runs.size() + page.pictures.size());
    page.runs.push_back(std::move(run));
}

void RecordingPrintDevice::drawPicture(const QRectF& box, const QImage& image)
{
    step();
    RecordedPage& page = current().pages.back();
    page.pictures.push_back(RecordedPicture{qRound(box.x()), qRound(box.y()), image.size(), qRound(box.width()),
                                            qRound(box.height()), int(page.runs.size() + page.pictures.size())});
}

void RecordingPrintDevice::endDoc()
{
    step();
    // If the hook throws, the document stays unended and open, so a following abortDoc marks it
    // aborted.
    if (m_entrega)
        m_entrega();
    current().ended = true;
    m_open = false;
}

void RecordingPrintDevice::abortDoc() noexcept
{
    // Only an open document is marked, so an abortDoc after endDoc changes nothing.
    if (m_open && !m_log->documents.empty())
        current().aborted = true;
    m_open = false;
}
