#include "platform/print/Printer.h"

#include "platform/print/QtPrintDevice.h"
#include "platform/system/Numbers.h"
#include "platform/system/Errores.h"
#include "platform/system/RuntimeError.h"

#include <QPrinterInfo>

namespace {

class SystemPrintBackend : public PrintBackend {
public:
    QStringList installedPrinters() override { return QPrinterInfo::availablePrinterNames(); }
    QString defaultPrinter() override { return QPrinterInfo::defaultPrinterName(); }
    std::unique_ptr<PrintDevice> openDevice(const QString& name) override
    {
        return std::make_unique<QtPrintDevice>(name);
    }
};

std::shared_ptr<PrintBackend>& backendSlot()
{
    static std::shared_ptr<PrintBackend> backend;
    return backend;
}

PrintBackend& backend()
{
    auto& slot = backendSlot();
    if (!slot)
        slot = std::make_shared<SystemPrintBackend>();
    return *slot;
}

[[noreturn]] void noPrinter()
{
    throw Error(ErrNum::PrinterError, QStringLiteral("no hay ninguna impresora instalada"));
}

// Positions are compared with half a twip of slack, so a column reached by
// adding character widths counts as reached.
constexpr double kSlack = 0.5;

}  // namespace

std::vector<InstalledPrinter> Printers()
{
    std::vector<InstalledPrinter> out;
    for (const QString& name : backend().installedPrinters())
        out.emplace_back(name);
    return out;
}

void SetCurrentPrinter(const InstalledPrinter& printer)
{
    Printer().attach(backend().openDevice(printer.DeviceName()), printer.DeviceName());
}

bool SetCurrentPrinter(const QString& deviceName)
{
    for (const InstalledPrinter& p : Printers()) {
        if (p.DeviceName() == deviceName) {
            SetCurrentPrinter(p);
            return true;
        }
    }
    return false;
}

void setPrintBackend(std::shared_ptr<PrintBackend> b)
{
    Printer().KillDoc();
    backendSlot() = std::move(b);
    Printer().attach(nullptr, QString());
}

PrinterObject& Printer()
{
    static PrinterObject printer;
    return printer;
}

PrinterObject::PrinterObject() = default;

PrinterObject::~PrinterObject()
{
    KillDoc();
}

void PrinterObject::attach(std::unique_ptr<PrintDevice> device, const QString& name)
{
    KillDoc();
    m_device = std::move(device);
    m_name = name;
    // Without a device the system's default is looked up again at next use.
    m_resolved = m_device != nullptr;
}

void PrinterObject::resolve() const
{
    if (m_resolved)
        return;
    m_resolved = true;
    const QStringList names = backend().installedPrinters();
    QString name = backend().defaultPrinter();
    if (name.isEmpty() || !names.contains(name))
        name = names.isEmpty() ? QString() : names.first();
    m_name = name;
    m_device = name.isEmpty() ? nullptr : backend().openDevice(name);
}

PrintDevice& PrinterObject::device()
{
    resolve();
    if (!m_device)
        noPrinter();
    return *m_device;
}

QString PrinterObject::DeviceName() const
{
    resolve();
    return m_name;
}

template <class F>
void PrinterObject::guarded(F&& f)
{
    try {
        f();
    } catch (...) {
        // A device that failed half-way leaves nothing half printed behind.
        KillDoc();
        throw;
    }
}

void PrinterObject::setFontName(const QString& name)
{
    device();
    m_font.name = name;
}

void PrinterObject::setFontSize(double points)
{
    device();
    m_font.size = points;
}

void PrinterObject::setFontBold(bool on)
{
    device();
    m_font.bold = on;
}

void PrinterObject::setFontItalic(bool on)
{
    device();
    m_font.italic = on;
}

void PrinterObject::setFontUnderline(bool on)
{
    device();
    m_font.underline = on;
}

void PrinterObject::setFontStrikethru(bool on)
{
    device();
    m_font.strikethru = on;
}

void PrinterObject::setCurrentX(double twips)
{
    device();
    m_x = twips;
}

void PrinterObject::setCurrentY(double twips)
{
    device();
    m_y = twips;
}

void PrinterObject::ensureDoc()
{
    PrintDevice& dev = device();
    if (m_open)
        return;
    dev.beginDoc();
    m_open = true;
    m_page = 1;
    m_pageHeight = dev.pageSize().height();
}

void PrinterObject::newLine()
{
    m_y += cellMetrics(m_font).lineHeight;
    m_x = 0;
}

void PrinterObject::pageBreakIfFull()
{
    if (m_y > kSlack && m_y + cellMetrics(m_font).lineHeight > m_pageHeight + kSlack) {
        m_device->newPage();
        ++m_page;
        m_y = 0;
    }
}

void PrinterObject::outputText(const QString& text)
{
    if (text.isEmpty())
        return;
    pageBreakIfFull();
    m_device->drawText(m_x, m_y, text, m_font);
    m_x += textWidth(m_font, text);
}

void PrinterObject::PrintItems(std::initializer_list<PrintItem> items)
{
    PrintItems(std::vector<PrintItem>(items));
}

void PrinterObject::PrintItems(const std::vector<PrintItem>& items)
{
    guarded([&] {
        ensureDoc();
        bool endLine = true;
        for (size_t i = 0; i < items.size(); ++i) {
            const PrintItem& item = items[i];
            switch (item.kind()) {
            case PrintItem::Kind::Text:
                outputText(item.text());
                break;
            case PrintItem::Kind::Number: {
                const double v = item.number();
                outputText((v < 0 ? QString() : QStringLiteral(" ")) + CStr(v) + u' ');
                break;
            }
            case PrintItem::Kind::TabTo: {
                const double target = (qMax(1, item.count()) - 1) * cellMetrics(m_font).cellWidth;
                if (m_x > target + kSlack)
                    newLine();
                m_x = target;
                break;
            }
            case PrintItem::Kind::Spaces:
                m_x += qMax(0, item.count()) * cellMetrics(m_font).cellWidth;
                break;
            case PrintItem::Kind::NoNewLine:
                endLine = i + 1 < items.size();
                break;
            }
        }
        if (endLine)
            newLine();
    });
}

void PrinterObject::PaintPicture(const QImage& picture, double x, double y)
{
    guarded([&] {
        ensureDoc();
        m_device->drawPicture(x, y, picture);
    });
}

void PrinterObject::NewPage()
{
    guarded([&] {
        ensureDoc();
        m_device->newPage();
        ++m_page;
        m_x = 0;
        m_y = 0;
    });
}

void PrinterObject::EndDoc()
{
    device();
    if (!m_open)
        return;
    guarded([&] { m_device->endDoc(); });
    startState();
}

void PrinterObject::KillDoc() noexcept
{
    if (m_open && m_device)
        m_device->abortDoc();
    startState();
}

void PrinterObject::startState() noexcept
{
    m_open = false;
    m_page = 0;
    m_x = 0;
    m_y = 0;
    m_font = PrintFont{};
}
