#pragma once
// A print device that keeps what would have been printed: every document with
// its pages, every text run with its position, column and font. Tests read it
// directly or compare RecordedDocument::toText() with a golden file.
//
// The documents live in a RecordingLog shared by the device and the test, so
// they can be read after the printer object has let the device go.
#include "platform/print/PrintDevice.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

struct RecordedRun {
    int y = 0;          // twips from the top of the printable area (top of the line)
    int x = 0;          // twips from its left edge
    int column = 1;     // character column of the run's own font, from 1
    QString text;
    PrintFont font;
    int orden = 0;      // its place among the page's texts and pictures, from 0: a later one is drawn over it
};

struct RecordedPicture {
    int x = 0;
    int y = 0;
    QSize size;     // the picture's, in pixels
    int width = 0;  // printed, in twips
    int height = 0;
    int orden = 0;  // its place among the page's texts and pictures, as RecordedRun::orden
};

struct RecordedPage {
    std::vector<RecordedRun> runs;  // in the order they were printed
    std::vector<RecordedPicture> pictures;

    // The page as plain text: one entry per printed line (runs of equal y, top
    // to bottom), each run placed at its column. Lines with nothing printed on
    // them do not appear.
    QStringList lineTexts() const;
};

struct RecordedDocument {
    QString printer;
    std::vector<RecordedPage> pages;
    bool ended = false;    // EndDoc sent it
    bool aborted = false;  // abandoned: nothing printed

    // Every run, page by page, one per line:
    //   page 1
    //     y   295  col 28  Courier New 13 bold  "LISTADO DE ARTICULOS"
    QString toText() const;
};

class RecordingLog {
public:
    std::vector<RecordedDocument> documents;

    // Documents sent to the printer (ended and not aborted).
    std::vector<const RecordedDocument*> printed() const;
    // The last document sent to the printer; null when there is none.
    const RecordedDocument* lastPrinted() const;
};

class RecordingPrintDevice : public PrintDevice {
public:
    // A4 less 240 twips of margin on each side, unless told otherwise.
    static constexpr double kDefaultWidth = 11906 - 480;
    static constexpr double kDefaultHeight = 16838 - 480;

    explicit RecordingPrintDevice(QString name, std::shared_ptr<RecordingLog> log,
                                  QSizeF pageSize = QSizeF(kDefaultWidth, kDefaultHeight));

    // Test seam: the next beginDoc, newPage, drawText or endDoc throws error 482
    // after `okCalls` further successful calls (-1: never fails).
    void failAfter(int okCalls) { m_failAfter = okCalls; }
    // Test seams: what the print server does when the job is opened
    // (beginDoc) or handed over (endDoc), on the thread the printer object
    // talks with it on: it may wait (a server that does not answer) and throw
    // (a refusal); when it returns, the job goes on. A job the printer object
    // has left waiting must end by throwing: the log is the test's by then.
    void setApertura(std::function<void()> apertura) { m_apertura = std::move(apertura); }
    void setEntrega(std::function<void()> entrega) { m_entrega = std::move(entrega); }

    QString deviceName() const override { return m_name; }
    QSizeF pageSize() const override { return m_pageSize; }
    void beginDoc() override;
    void newPage() override;
    void drawText(double x, double y, const QString& text, const PrintFont& font) override;
    void drawPicture(const QRectF& box, const QImage& image) override;
    void endDoc() override;
    void abortDoc() noexcept override;

private:
    void step();
    RecordedDocument& current();

    QString m_name;
    std::shared_ptr<RecordingLog> m_log;
    QSizeF m_pageSize;
    bool m_open = false;
    int m_failAfter = -1;
    std::function<void()> m_apertura;
    std::function<void()> m_entrega;
};
