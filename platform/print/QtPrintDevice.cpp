#include "platform/print/QtPrintDevice.h"

#include "platform/system/Errores.h"
#include "platform/system/RuntimeError.h"

#include <QPainter>
#include <QPrinter>

namespace {

[[noreturn]] void printerError()
{
    throw Error(ErrNum::PrinterError);
}

QSizeF printableTwips(const QPrinter& p)
{
    const QRect r = p.pageLayout().paintRectPixels(p.resolution());
    return QSizeF(r.width() * 1440.0 / p.resolution(), r.height() * 1440.0 / p.resolution());
}

}  // namespace

QtPrintDevice::QtPrintDevice(const QString& printerName) : m_name(printerName)
{
}

QSizeF QtPrintDevice::pageSize() const
{
    if (m_open)
        return m_pageSize;
    QPrinter probe(QPrinter::HighResolution);
    probe.setPrinterName(m_name);
    return printableTwips(probe);
}

void QtPrintDevice::requireOpen() const
{
    if (!m_open)
        printerError();
}

void QtPrintDevice::beginDoc()
{
    QPrinter probe(QPrinter::HighResolution);
    probe.setPrinterName(m_name);
    if (!probe.isValid() || probe.outputFormat() != QPrinter::NativeFormat || probe.printerName() != m_name)
        printerError();
    m_pageSize = printableTwips(probe);
    m_ops.clear();
    m_open = true;
}

void QtPrintDevice::newPage()
{
    requireOpen();
    m_ops.push_back(Op{Op::NewPage, 0, 0, QString(), PrintFont(), QImage()});
}

void QtPrintDevice::drawText(double x, double y, const QString& text, const PrintFont& font)
{
    requireOpen();
    m_ops.push_back(Op{Op::Text, x, y, text, font, QImage()});
}

void QtPrintDevice::drawPicture(double x, double y, const QImage& image)
{
    requireOpen();
    m_ops.push_back(Op{Op::Picture, x, y, QString(), PrintFont(), image});
}

void QtPrintDevice::endDoc()
{
    requireOpen();
    const std::vector<Op> ops = std::move(m_ops);
    m_ops.clear();
    m_open = false;

    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(m_name);
    printer.setDocName(QStringLiteral("Corvo"));
    QPainter painter;
    if (!printer.isValid() || !painter.begin(&printer))
        printerError();
    const double dpi = printer.resolution();
    auto dev = [dpi](double twips) { return twips * dpi / 1440.0; };
    bool ok = true;
    for (const Op& op : ops) {
        switch (op.kind) {
        case Op::NewPage:
            ok = printer.newPage();
            break;
        case Op::Text:
            painter.setFont(deviceFont(op.font, dpi / 72.0));
            painter.setPen(Qt::black);
            painter.drawText(QPointF(dev(op.x), dev(op.y + cellMetrics(op.font).ascent)), op.text);
            break;
        case Op::Picture:
            painter.drawImage(QRectF(dev(op.x), dev(op.y), dev(op.image.width() * 15.0), dev(op.image.height() * 15.0)),
                              op.image);
            break;
        }
        if (!ok)
            break;
    }
    if (!ok) {
        printer.abort();
        painter.end();
        printerError();
    }
    if (!painter.end())
        printerError();
}

void QtPrintDevice::abortDoc() noexcept
{
    m_ops.clear();
    m_open = false;
}
