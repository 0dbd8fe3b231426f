#include "platform/print/Printer.h"

#include "platform/print/QtPrintDevice.h"
#include "platform/system/Numbers.h"
#include "platform/system/Errores.h"
#include "platform/system/Ocupado.h"
#include "platform/system/RuntimeError.h"

#include <QCoreApplication>
#include <QPrinterInfo>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// Set once the program ends: a question answered after that asks nothing more.
std::atomic<bool>& terminando()
{
    static auto* t = new std::atomic<bool>(false);  // (never destroyed: read by a question still on its way)
    return *t;
}

class SystemPrintBackend : public PrintBackend {
public:
    PrinterList askPrinters() override
    {
        PrinterList l;
        ColasDelSistema sistema = PreguntarColasAlSistema();
        switch (sistema.resultado) {
        case ColasDelSistema::NoRespondio:
            throw TrabajoNoEntregado::ServidorSinRespuesta(0);
        case ColasDelSistema::Respondio:
            l.names = std::move(sistema.colas);
            l.defaultName = std::move(sistema.predeterminada);
            break;
        case ColasDelSistema::SinBiblioteca: {
            // (no print system: the toolkit has nothing to ask either)
            std::lock_guard<std::mutex> servidor(printServerMutex());
            l.names = QPrinterInfo::availablePrinterNames();
            l.defaultName = QPrinterInfo::defaultPrinterName();
            break;
        }
        }
        // each queue's page with the list: a job then begins without asking
        // (not once the program ends: a question left on its way then asks nothing more)
        if (!terminando())
            RecordarPaginasDeColas(l.names);
        return l;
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

// A question to the print server for its list, on a thread of its own. Whoever
// waits for it holds it, and so does the question: one left on its way when
// the program ends (a server that does not answer) touches nothing else.
struct PreguntaDeLista {
    std::mutex m;
    std::condition_variable respondida;
    bool terminada = false;
    std::optional<PrinterList> respuesta;  // none when the server did not answer

    // True when the question ended within the limit (answered or not).
    bool esperar(std::chrono::milliseconds limite)
    {
        std::unique_lock<std::mutex> g(m);
        return respondida.wait_for(g, limite, [this] { return terminada; });
    }
};

// The list the server gave last (none before its first answer), whether the
// last question that ended had no answer, and the newest question on its
// way, if any (an older one left on its way is forgotten: what it says is
// dropped).
struct PrinterListCache {
    std::optional<PrinterList> list;
    bool sinRespuesta = false;
    std::shared_ptr<PreguntaDeLista> pending;
};

PrinterListCache& listCache()
{
    static PrinterListCache cache;
    return cache;
}

// A new question, which becomes the one on its way.
std::shared_ptr<PreguntaDeLista> preguntar()
{
    PrinterListCache& c = listCache();
    auto p = std::make_shared<PreguntaDeLista>();
    std::thread([p, b = backendPtr()]() mutable {
        // (counted until all it holds is gone: the program's end must not
        // tear the toolkit down under it)
        PasoSuelto enCamino;
        const auto pregunta = std::move(p);
        const auto servidor = std::move(b);
        std::optional<PrinterList> l;
        try {
            l = servidor->askPrinters();
        } catch (...) {
            // a question that failed is not an answer: the list stays as it was
        }
        std::lock_guard<std::mutex> g(pregunta->m);
        pregunta->respuesta = std::move(l);
        pregunta->terminada = true;
        pregunta->respondida.notify_all();
    }).detach();
    c.pending = p;
    static bool vigilado = false;
    if (auto* app = QCoreApplication::instance(); app && !vigilado) {
        vigilado = true;
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { terminando() = true; });
    }
    return p;
}

// What the question on its way said, if it has ended: its answer becomes the
// list; no answer leaves the list as it was. Never waits.
void tomarRespuesta()
{
    PrinterListCache& c = listCache();
    if (!c.pending)
        return;
    std::lock_guard<std::mutex> g(c.pending->m);
    if (!c.pending->terminada)
        return;
    c.sinRespuesta = !c.pending->respuesta;
    if (c.pending->respuesta)
        c.list = *c.pending->respuesta;
    c.pending.reset();  // (the lock is the question's, which outlives the reset)
}

// Whether the question on its way has not ended yet.
bool preguntaEnCamino()
{
    PrinterListCache& c = listCache();
    if (!c.pending)
        return false;
    std::lock_guard<std::mutex> g(c.pending->m);
    return !c.pending->terminada;
}

// The list the server gave last; null before its first answer (asked then,
// unless a question is on its way or the last one had no answer: only
// RefreshPrinters asks again after that).
const PrinterList* printerList()
{
    PrinterListCache& c = listCache();
    tomarRespuesta();
    if (!c.list) {
        if (!c.pending && !c.sinRespuesta)
            preguntar();
        return nullptr;
    }
    return &*c.list;
}

[[noreturn]] void noPrinter()
{
    throw Error(ErrNum::PrinterError, QStringLiteral("no hay ninguna impresora instalada"));
}

[[noreturn]] void ocupada()
{
    throw Error(ErrNum::PrinterError, QStringLiteral("la impresora está ocupada con otro trabajo"));
}

// Set on the thread of a step of ImprimirEnSegundoPlano while it runs.
thread_local bool tEnElPaso = false;

// How long the print server has to open a job and to take it, and to say
// which printers it has when a print or the user waits for that. Taking a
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

int segundosDeLimite()
{
    return int((limiteEntrega().count() + 999) / 1000);
}

// Positions are compared with half a twip of slack, so a column reached by
// adding character widths counts as reached.
constexpr double kSlack = 0.5;

}  // namespace

std::vector<InstalledPrinter> Printers()
{
    std::vector<InstalledPrinter> out;
    if (const PrinterList* l = printerList())
        for (const QString& name : l->names)
            out.emplace_back(name);
    return out;
}

bool PrintersKnown()
{
    return printerList() != nullptr;
}

void PrefetchPrinters()
{
    printerList();
}

bool ListaSinRespuesta()
{
    tomarRespuesta();
    return listCache().sinRespuesta && !preguntaEnCamino();
}

bool RefreshPrinters()
{
    tomarRespuesta();
    // (a new question, whatever is on its way: a server that came back since
    // an older one was left hanging answers this one)
    const std::shared_ptr<PreguntaDeLista> p = preguntar();
    const std::chrono::milliseconds limite = limiteEntrega();
    EnSegundoPlano([p, limite] { p->esperar(limite); });
    tomarRespuesta();
    PrinterListCache& c = listCache();
    return !c.pending && !c.sinRespuesta;
}

TrabajoNoEntregado ServidorSinRespuesta()
{
    // (the limit passed with the question on its way, or the question ended without an answer)
    return TrabajoNoEntregado::ServidorSinRespuesta(preguntaEnCamino() ? segundosDeLimite() : 0);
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
    // (a question on its way is left to end by itself; what it says is dropped)
    listCache() = PrinterListCache();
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
    if (ajeno())
        ocupada();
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
    const PrinterList* list = printerList();
    if (!list)
        return;  // (the server has not said yet: looked up again at next use)
    m_resolved = true;
    QString name = list->defaultName;
    if (name.isEmpty() || !list->names.contains(name))
        name = list->names.isEmpty() ? QString() : list->names.first();
    m_name = name;
    m_device = name.isEmpty() ? nullptr : std::shared_ptr<PrintDevice>(backend().openDevice(name));
}

bool PrinterObject::ajeno() const
{
    return m_prestado && !tEnElPaso;
}

PrintDevice& PrinterObject::device()
{
    if (ajeno())
        ocupada();
    resolve();
    if (!m_device) {
        // A print with no printer known asks the server again: one may
        // have been installed since it was asked.
        if (!RefreshPrinters())
            throw ServidorSinRespuesta();
        m_resolved = false;
        resolve();
    }
    if (!m_device)
        noPrinter();
    if (m_busy)
        ocupada();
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

void PrinterObject::ImprimirEnSegundoPlano(const std::function<void()>& paso)
{
    guarded([&] { ensureDoc(); });
    // (the step's thread is the only one that may use the object until it is
    // over: the wait joins it on every path)
    struct Prestamo {
        PrinterObject& p;
        const bool antes = p.m_prestado;
        ~Prestamo() { p.m_prestado = antes; }
    } prestamo{*this};
    m_prestado = true;
    EnSegundoPlano([&paso] {
        struct Marca {
            const bool antes = tEnElPaso;
            ~Marca() { tEnElPaso = antes; }
        } marca;
        tEnElPaso = true;
        paso();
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
    throw TrabajoNoEntregado::SinRespuesta(m_name, segundosDeLimite());
}

void PrinterObject::KillDoc() noexcept
{
    if (ajeno())
        return;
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
