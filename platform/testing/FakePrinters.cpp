#include "platform/testing/FakePrinters.h"

#include "platform/print/PrintDevice.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

class FakePrinters::Backend : public PrintBackend {
public:
    QStringList names;
    QString defaultName;
    QSizeF pageSize;
    std::shared_ptr<RecordingLog> log;
    RecordingPrintDevice* last = nullptr;
    std::atomic<int> asked{0};
    std::function<void()> pregunta;
    std::atomic<bool> sinRespuesta{false};

    // (asked on a worker thread)
    PrinterList askPrinters() override
    {
        ++asked;
        if (pregunta)
            pregunta();
        if (sinRespuesta)
            throw TrabajoNoEntregado::ServidorSinRespuesta(0);
        return PrinterList{names, defaultName};
    }
    std::unique_ptr<PrintDevice> openDevice(const QString& name) override
    {
        auto device = std::make_unique<RecordingPrintDevice>(name, log, pageSize);
        last = device.get();
        return device;
    }
};

FakePrinters::FakePrinters(const QStringList& names, const QString& defaultName, QSizeF pageSize)
    : m_log(std::make_shared<RecordingLog>()), m_backend(std::make_shared<Backend>())
{
    m_backend->names = names;
    m_backend->defaultName = defaultName.isEmpty() && !names.isEmpty() ? names.first() : defaultName;
    m_backend->pageSize = pageSize;
    m_backend->log = m_log;
    setPrintBackend(m_backend);
    RefreshPrinters();
}

FakePrinters::~FakePrinters()
{
    setPrintBackend(nullptr);
}

RecordingPrintDevice* FakePrinters::lastDevice() const
{
    return m_backend->last;
}

int FakePrinters::timesAsked() const
{
    return m_backend->asked;
}

void FakePrinters::setPreguntaDeLista(std::function<void()> pregunta)
{
    m_backend->pregunta = std::move(pregunta);
    setPrintBackend(m_backend);
}

void FakePrinters::setSinRespuesta(bool sinRespuesta)
{
    m_backend->sinRespuesta = sinRespuesta;
}

void FakePrinters::arrancarSinRespuesta()
{
    m_backend->sinRespuesta = true;
    setPrintBackend(m_backend);
    RefreshPrinters();
}

void FakePrinters::setInstalled(const QStringList& names)
{
    m_backend->names = names;
}

struct ServidorQueNoResponde::Estado {
    std::mutex m;
    std::condition_variable cambio;
    bool respondio = false;
    int entraron = 0;
    int salieron = 0;
    QTimer* solo = nullptr;  // null once the server is gone
};

ServidorQueNoResponde::ServidorQueNoResponde(std::chrono::milliseconds respondeSolo)
    : m_estado(std::make_shared<Estado>())
{
    if (respondeSolo <= std::chrono::milliseconds::zero())
        return;
    m_solo = std::make_unique<QTimer>();
    m_solo->setSingleShot(true);
    m_solo->setInterval(respondeSolo);
    QObject::connect(m_solo.get(), &QTimer::timeout, [this] {
        m_respondioSolo = true;
        responder();
    });
    m_estado->solo = m_solo.get();
}

ServidorQueNoResponde::~ServidorQueNoResponde()
{
    responder();
    std::unique_lock<std::mutex> g(m_estado->m);
    m_estado->solo = nullptr;
    m_estado->cambio.wait(g, [&] { return m_estado->salieron == m_estado->entraron; });
}

std::function<void()> ServidorQueNoResponde::entrega()
{
    return [e = m_estado] {
        std::unique_lock<std::mutex> g(e->m);
        ++e->entraron;
        if (e->solo)
            QMetaObject::invokeMethod(e->solo, qOverload<>(&QTimer::start), Qt::QueuedConnection);
        e->cambio.wait(g, [&] { return e->respondio; });
        ++e->salieron;
        e->cambio.notify_all();
        throw TrabajoNoEntregado::Rechazado(QStringLiteral("la que respondió tarde"), QStringLiteral("no acepta trabajos"));
    };
}

void ServidorQueNoResponde::responder()
{
    std::lock_guard<std::mutex> g(m_estado->m);
    m_estado->respondio = true;
    m_estado->cambio.notify_all();
}

void ServidorQueNoResponde::esperarQueTerminen(int trabajos)
{
    std::unique_lock<std::mutex> g(m_estado->m);
    m_estado->cambio.wait(g, [&] { return m_estado->salieron >= trabajos; });
}

ListaQueNoResponde::ListaQueNoResponde(FakePrinters& impresoras, std::chrono::milliseconds respondeSolo)
{
    impresoras.setPreguntaDeLista([respuesta = m_respuesta.get_future().share()] { respuesta.wait(); });
    if (respondeSolo <= std::chrono::milliseconds::zero())
        return;
    m_solo = std::jthread([this, respondeSolo](std::stop_token parar) {
        std::mutex m;
        std::condition_variable_any nunca;
        std::unique_lock<std::mutex> g(m);
        nunca.wait_for(g, parar, respondeSolo, [] { return false; });
        if (parar.stop_requested())
            return;
        m_respondioSolo = true;
        responder();
    });
}

ListaQueNoResponde::~ListaQueNoResponde()
{
    m_solo = std::jthread();
    responder();
}

void ListaQueNoResponde::responder()
{
    std::call_once(m_una, [this] { m_respuesta.set_value(); });
}

ServidorCups::ServidorCups(const char* direccion)
    : m_antes(qgetenv("CUPS_SERVER")), m_habia(qEnvironmentVariableIsSet("CUPS_SERVER"))
{
    if (direccion)
        qputenv("CUPS_SERVER", direccion);
    else
        qunsetenv("CUPS_SERVER");
}

ServidorCups::~ServidorCups()
{
    if (m_habia)
        qputenv("CUPS_SERVER", m_antes);
    else
        qunsetenv("CUPS_SERVER");
}
