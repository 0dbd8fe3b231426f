#include "platform/print/QtPrintDevice.h"

#include "platform/system/Errores.h"
#include "platform/system/RuntimeError.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <dlfcn.h>

#include <map>
#include <memory>
#include <optional>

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

// The print system's own call that hands a file to a queue and answers with
// the job's number, 0 when the queue refused it (the call the toolkit's
// hand-over makes without looking at the answer), and the status the server
// answered last on the calling thread. Taken from the print system's library
// where the toolkit's printing support has loaded it (it has, once a queue was
// asked for its page); null elsewhere.
struct EntregaDelSistema {
    using Entregar = int (*)(const char* cola, const char* archivo, const char* titulo, int opciones, void* lista);
    using UltimoEstado = int (*)();
    Entregar entregar = nullptr;
    UltimoEstado ultimoEstado = nullptr;
};

EntregaDelSistema entregaDelSistema()
{
    EntregaDelSistema e;
    if (void* biblioteca = dlopen("libcups.so.2", RTLD_NOW | RTLD_NOLOAD)) {
        e.entregar = reinterpret_cast<EntregaDelSistema::Entregar>(dlsym(biblioteca, "cupsPrintFile"));
        e.ultimoEstado = reinterpret_cast<EntregaDelSistema::UltimoEstado>(dlsym(biblioteca, "cupsLastError"));
    }
    if (!e.ultimoEstado)
        e.entregar = nullptr;
    return e;
}

// The print system's own call for its queues (the one the toolkit's list
// makes) and the status the server answered last on the calling thread.
// Loaded here when the toolkit has not loaded the library yet: the list is
// asked before any job, and asking it through the toolkit would hold the
// toolkit's printing support (printServerMutex) for as long as a silent
// server keeps the question. Null where the print system is not installed.
struct ListaDelSistema {
    // (the print system's destination record, as its library lays it out)
    struct Destino {
        char* nombre;
        char* instancia;
        int predeterminado;
        int opciones;
        void* listaDeOpciones;
    };
    using Colas = int (*)(Destino** destinos);
    using Liberar = void (*)(int cuantos, Destino* destinos);
    using UltimoEstado = int (*)();
    Colas colas = nullptr;
    Liberar liberar = nullptr;
    UltimoEstado ultimoEstado = nullptr;
};

ListaDelSistema listaDelSistema()
{
    ListaDelSistema l;
    if (void* biblioteca = dlopen("libcups.so.2", RTLD_NOW)) {
        l.colas = reinterpret_cast<ListaDelSistema::Colas>(dlsym(biblioteca, "cupsGetDests"));
        l.liberar = reinterpret_cast<ListaDelSistema::Liberar>(dlsym(biblioteca, "cupsFreeDests"));
        l.ultimoEstado = reinterpret_cast<ListaDelSistema::UltimoEstado>(dlsym(biblioteca, "cupsLastError"));
    }
    if (!l.liberar || !l.ultimoEstado)
        l.colas = nullptr;
    return l;
}

// Statuses of the print server's protocol (IPP) that say why a job was refused.
enum EstadoServidor {
    Prohibido = 0x0401,
    SinAutenticar = 0x0402,
    SinAutorizacion = 0x0403,
    NoEncontrado = 0x0406,
    YaNoEsta = 0x0407,
    DemasiadoGrande = 0x0408,
    FormatoNoAdmitido = 0x040A,
    NoDisponible = 0x0502,
    NoAceptaTrabajos = 0x0506,
    Ocupada = 0x0507,
    Desactivada = 0x050A,
    DemasiadosTrabajos = 0x050B,
};

}  // namespace

QString PorqueRechazoDelServidor(int estado)
{
    switch (estado) {
    case Prohibido:
    case SinAutenticar:
    case SinAutorizacion:
        return QStringLiteral("no hay permiso para imprimir en ella");
    case NoEncontrado:
    case YaNoEsta:
        return QStringLiteral("la cola de impresión no existe");
    case DemasiadoGrande:
        return QStringLiteral("el documento es demasiado grande");
    case FormatoNoAdmitido:
        return QStringLiteral("no admite el formato del documento");
    case NoDisponible:
        return QStringLiteral("el servidor de impresión no está disponible");
    case NoAceptaTrabajos:
        return QStringLiteral("no acepta trabajos");
    case Ocupada:
        return QStringLiteral("está ocupada");
    case Desactivada:
        return QStringLiteral("está desactivada");
    case DemasiadosTrabajos:
        return QStringLiteral("tiene demasiados trabajos en espera");
    default:
        return QStringLiteral("el servidor de impresión lo rechazó con el código 0x%1")
            .arg(estado, 4, 16, QLatin1Char('0'));
    }
}

int EstadoDeLp(const QByteArray& salidaDeError)
{
    // (lp is run in the C locale: its messages are these)
    const struct {
        const char* dice;
        int estado;
    } mensajes[] = {
        {"is not accepting jobs", NoAceptaTrabajos},
        {"does not exist", NoEncontrado},
        {"Forbidden", Prohibido},
        {"Unauthorized", SinAutorizacion},
        {"not authorized", SinAutorizacion},
        {"Unable to connect", NoDisponible},
        {"Scheduler is not running", NoDisponible},
        {"Connection refused", NoDisponible},
    };
    for (const auto& m : mensajes)
        if (salidaDeError.contains(m.dice))
            return m.estado;
    return 0x0400;  // a bad request, nothing more said
}

ColasDelSistema PreguntarColasAlSistema()
{
    static const ListaDelSistema sistema = listaDelSistema();
    ColasDelSistema r;
    if (!sistema.colas)
        return r;
    ListaDelSistema::Destino* destinos = nullptr;
    const int cuantos = sistema.colas(&destinos);
    // (the call gives none when the server did not answer, and leaves its
    // status: an error of the connection or of the server, not the answer
    // "no queue here", 0x0406, of a server with none)
    const int estado = sistema.ultimoEstado();
    r.resultado = cuantos > 0 || estado < 0x0400 || estado == NoEncontrado ? ColasDelSistema::Respondio
                                                                          : ColasDelSistema::NoRespondio;
    for (int i = 0; i < cuantos; ++i) {
        QString cola = QString::fromLocal8Bit(destinos[i].nombre);
        if (destinos[i].instancia)
            cola += u'/' + QString::fromLocal8Bit(destinos[i].instancia);
        r.colas << cola;
        if (destinos[i].predeterminado && r.predeterminada.isEmpty())
            r.predeterminada = cola;
    }
    if (destinos)
        sistema.liberar(cuantos, destinos);
    return r;
}

namespace {

// The page each queue gave when it was last asked (its layout), kept so a
// job begins without asking the print server again.
struct PaginasDeColas {
    std::mutex m;
    std::map<QString, PaginaCola> paginas;
};

PaginasDeColas& paginasDeColas()
{
    static auto* p = new PaginasDeColas;  // (never destroyed: a question left on its way may still write it)
    return *p;
}

// Asks the queue for its page (the caller holds printServerMutex); none when
// the queue is not there or not a queue of the print system.
std::optional<PaginaCola> preguntarPagina(const QString& cola)
{
    QPrinter probe(QPrinter::HighResolution);
    probe.setPrinterName(cola);
    if (!probe.isValid() || probe.outputFormat() != QPrinter::NativeFormat || probe.printerName() != cola)
        return std::nullopt;
    return PaginaCola{probe.pageLayout(), printableTwips(probe)};
}

}  // namespace

std::mutex& printServerMutex()
{
    static auto* m = new std::mutex;  // (never destroyed: a talk left on its way may still hold it)
    return *m;
}

void RecordarPaginasDeColas(const QStringList& colas)
{
    std::map<QString, PaginaCola> nuevas;
    {
        std::lock_guard<std::mutex> servidor(printServerMutex());
        for (const QString& c : colas)
            if (const std::optional<PaginaCola> p = preguntarPagina(c))
                nuevas.emplace(c, *p);
    }
    PaginasDeColas& k = paginasDeColas();
    std::lock_guard<std::mutex> g(k.m);
    k.paginas = std::move(nuevas);
}

std::optional<PaginaCola> PaginaDeCola(const QString& cola)
{
    {
        PaginasDeColas& k = paginasDeColas();
        std::lock_guard<std::mutex> g(k.m);
        if (const auto it = k.paginas.find(cola); it != k.paginas.end())
            return it->second;
    }
    std::optional<PaginaCola> p;
    {
        std::lock_guard<std::mutex> servidor(printServerMutex());
        p = preguntarPagina(cola);
    }
    if (p) {
        PaginasDeColas& k = paginasDeColas();
        std::lock_guard<std::mutex> g(k.m);
        k.paginas[cola] = *p;
    }
    return p;
}

QtPrintDevice::QtPrintDevice(const QString& printerName) : m_name(printerName)
{
}

QSizeF QtPrintDevice::pageSize() const
{
    if (m_open)
        return m_pageSize;
    const std::optional<PaginaCola> p = PaginaDeCola(m_name);
    return p ? p->imprimible : QSizeF();
}

void QtPrintDevice::requireOpen() const
{
    if (!m_open)
        printerError();
}

void QtPrintDevice::beginDoc()
{
    // the queue's page as kept, else as the queue says now
    const std::optional<PaginaCola> p = PaginaDeCola(m_name);
    if (!p)
        printerError();
    m_pageSize = p->imprimible;
    m_layout = p->diseno;
    m_ops.clear();
    m_open = true;
}

void QtPrintDevice::newPage()
{
    requireOpen();
    m_ops.push_back(Op{Op::NewPage, 0, 0, QString(), PrintFont(), QImage(), QSizeF()});
}

void QtPrintDevice::drawText(double x, double y, const QString& text, const PrintFont& font)
{
    requireOpen();
    m_ops.push_back(Op{Op::Text, x, y + cellMetrics(font).ascent, text, font, QImage(), QSizeF()});
}

void QtPrintDevice::drawPicture(const QRectF& box, const QImage& image)
{
    requireOpen();
    m_ops.push_back(Op{Op::Picture, box.x(), box.y(), QString(), PrintFont(), image, box.size()});
}

void QtPrintDevice::endDoc()
{
    requireOpen();
    const std::vector<Op> ops = std::move(m_ops);
    m_ops.clear();
    m_open = false;

    // The document is written with the queue's page (as the queue gave it
    // when the document began) to a file of its own and handed to the queue
    // by the print system's own call, or else its client `lp`, either of which
    // says whether the queue took it and why not: the toolkit's hand-over does
    // not tell a refused job from a taken one. Without both the toolkit hands
    // it over, the only talk with the server here that goes through the
    // toolkit (and waits its turn for it): a hand-off the server does not
    // answer holds nothing the printer list or the next job needs.
    const EntregaDelSistema sistema = entregaDelSistema();
    const QString cliente = sistema.entregar ? QString() : QStandardPaths::findExecutable(QStringLiteral("lp"));
    std::unique_lock<std::mutex> servidor(printServerMutex(), std::defer_lock);
    QTemporaryFile archivo(QDir(QDir::tempPath()).filePath(QStringLiteral("corvo-XXXXXX.pdf")));
    std::unique_ptr<QPagedPaintDevice> destino;
    QPrinter* printer = nullptr;
    double dpi = 1200;
    if (!sistema.entregar && cliente.isEmpty()) {
        servidor.lock();
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setDocName(QStringLiteral("Corvo"));
        p->setPrinterName(m_name);
        if (!p->isValid())
            printerError();
        dpi = p->resolution();
        printer = p.get();
        destino = std::move(p);
    } else {
        // (a PDF writer, not a printer device writing to a file: the printer
        // device asks the print server for the default queue first)
        if (!archivo.open())
            printerError();
        auto pdf = std::make_unique<QPdfWriter>(archivo.fileName());
        pdf->setTitle(QStringLiteral("Corvo"));
        pdf->setResolution(int(dpi));
        pdf->setPageLayout(m_layout);
        destino = std::move(pdf);
    }
    QPainter painter;
    if (!painter.begin(destino.get()))
        printerError();
    auto dev = [dpi](double twips) { return twips * dpi / 1440.0; };
    bool ok = true;
    for (const Op& op : ops) {
        switch (op.kind) {
        case Op::NewPage:
            ok = destino->newPage();
            break;
        case Op::Text:
            painter.setFont(deviceFont(op.font, dpi / 72.0));
            painter.setPen(Qt::black);
            painter.drawText(QPointF(dev(op.x), dev(op.y)), op.text);
            break;
        case Op::Picture:
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(dev(op.x), dev(op.y), dev(op.size.width()), dev(op.size.height())), op.image);
            break;
        }
        if (!ok)
            break;
    }
    if (!ok) {
        if (printer)
            printer->abort();
        painter.end();
        printerError();
    }
    if (!painter.end())
        printerError();
    destino.reset();   // the file written whole and closed
    if (sistema.entregar) {
        if (sistema.entregar(m_name.toLocal8Bit().constData(), QFile::encodeName(archivo.fileName()).constData(), "Corvo",
                             0, nullptr)
            == 0)
            throw TrabajoNoEntregado::Rechazado(m_name, PorqueRechazoDelServidor(sistema.ultimoEstado()));
        return;
    }
    if (cliente.isEmpty())
        return;
    QProcess lp;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    lp.setProcessEnvironment(entorno);
    lp.start(cliente, {QStringLiteral("-d"), m_name, QStringLiteral("-t"), QStringLiteral("Corvo"), QStringLiteral("--"),
                       archivo.fileName()});
    // (the printer object's time limit tells the user; this one only ends a
    // client that never ends)
    if (!lp.waitForFinished(120000)) {
        lp.kill();
        lp.waitForFinished();
        throw Error(ErrNum::PrinterError, QStringLiteral("el servidor de impresión no respondió"));
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        throw TrabajoNoEntregado::Rechazado(m_name, PorqueRechazoDelServidor(EstadoDeLp(lp.readAllStandardError())));
}

void QtPrintDevice::abortDoc() noexcept
{
    m_ops.clear();
    m_open = false;
}
