#include "platform/print/QtPrintDevice.h"

#include "platform/system/RuntimeError.h"

namespace {

[[noreturn]] void printerError()
{
    throw RuntimeError(ErrNum::PrinterError, QStringLiteral("Error de impresora"));
}

}  // namespace

QtPrintDevice::QtPrintDevice(const QString& printerName) : m_name(printerName)
{
}

QtPrintDevice::~QtPrintDevice()
{
    abortDoc();
}

double QtPrintDevice::toDevice(double twips) const
{
    return twips * m_printer->resolution() / 1440.0;
}

QSizeF QtPrintDevice::pageSize() const
{
    auto sizeOf = [](const QPrinter& p) {
        const QRect r = p.pageLayout().paintRectPixels(p.resolution());
        return QSizeF(r.width() * 1440.0 / p.resolution(), r.height() * 1440.0 / p.resolution());
    };
    if (m_printer)
        return sizeOf(*m_printer);
    QPrinter probe(QPrinter::HighResolution);
    probe.setPrinterName(m_name);
    return sizeOf(probe);
}

void QtPrintDevice::beginDoc()
{
    abortDoc();
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setPrinterName(m_name);
    m_printer->setDocName(QStringLiteral("Corvo"));
    if (!m_printer->isValid() || m_printer->outputFormat() != QPrinter::NativeFormat
        || !m_painter.begin(m_printer.get())) {
        m_printer.reset();
        printerError();
    }
}

void QtPrintDevice::newPage()
{
    if (!m_painter.isActive() || !m_printer->newPage())
        printerError();
}

void QtPrintDevice::drawText(double x, double y, const QString& text, const PrintFont& font)
{
    if (!m_painter.isActive())
        printerError();
    const double pixelsPerPoint = m_printer->resolution() / 72.0;
    m_painter.setFont(deviceFont(font, pixelsPerPoint));
    m_painter.setPen(Qt::black);
    const double baseline = y + cellMetrics(font).ascent;
    m_painter.drawText(QPointF(toDevice(x), toDevice(baseline)), text);
}

void QtPrintDevice::drawPicture(double x, double y, const QImage& image)
{
    if (!m_painter.isActive())
        printerError();
    const QRectF target(toDevice(x), toDevice(y), toDevice(image.width() * 15.0), toDevice(image.height() * 15.0));
    m_painter.drawImage(target, image);
}

void QtPrintDevice::endDoc()
{
    if (!m_painter.isActive())
        printerError();
    const bool ok = m_painter.end();
    m_printer.reset();
    if (!ok)
        printerError();
}

void QtPrintDevice::abortDoc() noexcept
{
    if (m_painter.isActive()) {
        m_printer->abort();
        m_painter.end();
    }
    m_printer.reset();
}
