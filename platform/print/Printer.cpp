#include "platform/print/Printer.h"

#include "platform/print/QtPrintDevice.h"
#include "platform/system/Numbers.h"
#include "platform/system/Errores.h"
#include "platform/system/Ocupado.h"
#include "platform/system/RuntimeError.h"

#include <QCoreApplication>
#include <QPrinterInfo>

#include <future>
#include <mutex>
#include <optional>

namespace {

class SystemPrintBackend : public PrintBackend {
public:
    QStringList installedPrinters() override
    {
        QStringList colas;
        {
            std::lock_guard<std::mutex> servidor(printServerMutex());
            colas = QPrinterInfo::availablePrinterNames();
        }
        // each queue's page with the list: a job then begins without asking
        RecordarPaginasDeColas(colas);
        return colas;
    }
    QString defaultPrinter() override
    {
        std::lock_guard<std::mutex> servidor(printServerMutex());
        return QPrinterInfo::defaultPrinterName();
    }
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

const std::shared_ptr<PrintBackend>& backendPtr()
{
    auto& slot = backendSlot();
    if (!slot)
        slot = std::make_shared<SystemPrintBackend>();
    return slot;
}

PrintBackend& backend()
{
    return *backendPtr();
}

// What the print server said last: its printers and its default one.
struct PrinterList {
    QStringList names;
    QString defaultName;
};

PrinterList askServer(PrintBackend& b)
{
    PrinterList l;
    try {
        l.names = b.installedPrinters();
        l.defaultName = b.defaultPrinter();
    } catch (...) {
        // a server that cannot be asked has no printers to offer
        l = PrinterList();
    }
    return l;
}

// The list asked once and kept; the answer of a question still on its way.
struct PrinterListCache {
    std::optional<PrinterList> list;
    std::future<PrinterList> pending;
};

PrinterListCache& listCache()
{
    static PrinterListCache cache;
    return cache;
}

void waitForPending()
{
    PrinterListCache& c = listCache();
    if (c.pending.valid())
        c.list = c.pending.get();
}

const PrinterList& printerList()
{
    PrinterListCache& c = listCache();
    waitForPending();
    if (!c.list)
        c.list = askServer(backend());
    return *c.list;
}

[[noreturn]] void noPrinter()
{
    throw Error(ErrNum::PrinterError, QStringLiteral("no hay ninguna impresora instalada"));
}

// How long the print server has to open a job and to take it. Taking a
// ticket's job is a local hand-over (the server spools it; the printer is
// not waited for), well under a second on a quiet machine and a few seconds
// on a loaded one; a server that has not answered in 20 seconds is stopped or
// hung, and a clerk with a customer waiting has waited long enough to be told.
constexpr std::chrono::milliseconds kLimiteEntrega{20000};

std::chrono::milliseconds& limiteEntrega()
{
    static std::chrono::milliseconds limite = kLimiteEntrega;
    return limite;
}

// Positions are compared with half a twip of slack, so a column reached by
// adding character widths counts as reached.
constexpr double kSlack = 0.5;

}  // namespace

std::vector<InstalledPrinter> Printers()
{
    std::vector<InstalledPrinter> out;
    for (const QString& name : printerList().names)
        out.emplace_back(name);
    return out;
}

void PrefetchPrinters()
{
    PrinterListCache& c = listCache();
    if (c.list || c.pending.valid())
        return;
    std::shared_ptr<PrintBackend> b = backendPtr();
    c.pending = std::async(std::launch::async, [b] { return askServer(*b); });
    // The question is over before the toolkit lets its printing support go.
    static bool vigilado = false;
    if (auto* app = QCoreApplication::instance(); app && !vigilado) {
        vigilado = true;
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { waitForPending(); });
    }
}

void RefreshPrinters()
{
    waitForPending();
    std::shared_ptr<PrintBackend> b = backendPtr();
    PrinterList fresh;
    EnSegundoPlano([&] { fresh = askServer(*b); });
    listCache().list = fresh;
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

void setLimiteEntrega(std::chrono::milliseconds limite)
{
    limiteEntrega() = limite > std::chrono::milliseconds::zero() ? limite : kLimiteEntrega;
}

std::chrono::milliseconds LimiteEntrega() { return limiteEntrega(); }

void setPrintBackend(std::shared_ptr<PrintBackend> b)
{
    Printer().KillDoc();
    waitForPending();
    listCache().list.reset();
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
    const PrinterList& list = printerList();
    QString name = list.defaultName;
    if (name.isEmpty() || !list.names.contains(name))
        name = list.names.isEmpty() ? QString() : list.names.first();
    m_name = name;
    m_device = name.isEmpty() ? nullptr : std::shared_ptr<PrintDevice>(backend().openDevice(name));
}

PrintDevice& PrinterObject::device()
{
    resolve();
    if (!m_device) {
        // A print with no printer known asks the server again: one may
        // have been installed since it was asked.
        RefreshPrinters();
        m_resolved = false;
        resolve();
    }
    if (!m_device)
        noPrinter();
    if (m_busy)
        throw Error(ErrNum::PrinterError, QStringLiteral("la impresora está ocupada con otro trabajo"));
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
    // (the device is held for the step: a printer chosen meanwhile takes no device from under it)
    const std::shared_ptr<PrintDevice> held = m_device;
    entregar([held] { held->beginDoc(); });
    if (held != m_device) {
        held->abortDoc();
        throw Error(ErrNum::PrinterError, QStringLiteral("se eligió otra impresora mientras comenzaba el trabajo"));
    }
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
    PaintPicture(picture, QRectF(x, y, picture.width() * 15.0, picture.height() * 15.0));
}

void PrinterObject::PaintPicture(const QImage& picture, const QRectF& box)
{
    guarded([&] {
        ensureDoc();
        m_device->drawPicture(box, picture);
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
    // The document is closed here and the printer object is back in its
    // start state; the server takes the job while the windows go on. A
    // refused job is abandoned before the error goes on.
    const std::shared_ptr<PrintDevice> held = m_device;
    startState();
    try {
        entregar([held] { held->endDoc(); });
    } catch (const TrabajoNoEntregado& e) {
        if (!e.sinRespuesta())
            held->abortDoc();
        throw;
    } catch (...) {
        held->abortDoc();
        throw;
    }
}

void PrinterObject::entregar(std::function<void()> paso)
{
    m_busy = true;
    bool aTiempo = false;
    try {
        aTiempo = EnSegundoPlanoConLimite(std::move(paso), limiteEntrega());
    } catch (...) {
        m_busy = false;
        throw;
    }
    m_busy = false;
    if (aTiempo)
        return;
    // The device stays with the step, which may still end (the server may
    // take the job yet); the next job has a device of its own.
    if (m_device)
        m_device = backend().openDevice(m_name);
    throw TrabajoNoEntregado::SinRespuesta(m_name, int((limiteEntrega().count() + 999) / 1000));
}

void PrinterObject::KillDoc() noexcept
{
    if (m_open && m_device && !m_busy)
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
