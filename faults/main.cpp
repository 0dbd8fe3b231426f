// corvo_faults: puts the program's acts through a fault at every file
// operation and checks what is left on disk and what the user was told.
//
//   corvo_faults kill|errors|all [--sin-sync] [--muestra N] [group...]
//   corvo_faults --grupo <group> <arguments...>   a group's own entry (its
//                                                 child processes, its full-disk runs)
//   corvo_faults [--sin-sync] --servidor         a worker's server (below)
//
// Every act group of this folder runs (or only the named ones) and the table
// of acts, runs, faults delivered and violations is printed at the end.
// --muestra N runs one fault point of every N (the 1st, the N+1th... and the
// last) instead of all of them: the sanitizer build, whose runs cost several
// times more, runs that sample. Exits with 1 when any run broke a rule.
//
// The children: each of the four workers starts one server, a copy of this
// program that has paid the start once (loading, the toolkit, the fonts) and
// forks a fresh copy of itself for every run it is asked for; the fork runs
// the act as a child started for it would.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <string>
#include <fcntl.h>
#include <spawn.h>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <sys/socket.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <sys/wait.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/system/Ocupado.h"
#include "core/CopiaBases.h"
#include "data/Schema.h"
#include "faults/Faults.h"
#include "platform/db/Database.h"
#include "platform/db/FaultVfs.h"
#include "platform/forms/Events.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Clock.h"
#include "platform/system/Fonts.h"
#include "platform/system/Avisos.h"
#include "platform/system/OpArchivo.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/Settings.h"

namespace Faults {

namespace {

struct Registrado {
    Ejecutar ejecutar;
    Hijo hijo;
};

std::map<std::string, Registrado>& grupos()
{
    static std::map<std::string, Registrado> g;
    return g;
}

}  // namespace

Grupo::Grupo(const char* nombre, Ejecutar ejecutar, Hijo hijo)
{
    grupos()[nombre] = {ejecutar, hijo};
}

namespace {

bool escribirTodo(int fd, const QByteArray& datos)
{
    for (qsizetype hecho = 0; hecho < datos.size();) {
        const ssize_t n = ::write(fd, datos.constData() + hecho, size_t(datos.size() - hecho));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        hecho += n;
    }
    return true;
}

std::optional<QByteArray> leerLinea(int fd)
{
    QByteArray linea;
    char c;
    for (;;) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        if (c == '\n')
            return linea;
        linea.append(c);
    }
}

// One worker's server: "corvo_faults --servidor" with one end of a socket
// pair as its descriptor 3. A request is a line of the child's arguments (a
// JSON array); the answer a line with the child's status as waitpid gives it.
class Servidor {
public:
    explicit Servidor(const Entorno& entorno)
    {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
            return;
        std::vector<QByteArray> texto{QFile::encodeName(entorno.programa)};
        if (entorno.sinSync)
            texto.push_back(QByteArrayLiteral("--sin-sync"));
        texto.push_back(QByteArrayLiteral("--servidor"));
        std::vector<char*> argv;
        for (QByteArray& t : texto)
            argv.push_back(t.data());
        argv.push_back(nullptr);
        // Every symbol bound at the start, once, rather than in each fork
        // at its first call.
        std::vector<char*> variables;
        char enlazar[] = "LD_BIND_NOW=1";
        for (char** e = environ; *e; ++e)
            variables.push_back(*e);
        variables.push_back(enlazar);
        variables.push_back(nullptr);
        posix_spawn_file_actions_t acciones;
        posix_spawn_file_actions_init(&acciones);
        posix_spawn_file_actions_adddup2(&acciones, fds[1], 3);
        std::fflush(nullptr);
        if (posix_spawn(&m_pid, argv[0], &acciones, nullptr, argv.data(), variables.data()) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&acciones);
        ::close(fds[1]);
        m_fd = fds[0];
    }
    ~Servidor()
    {
        if (m_fd >= 0)
            ::close(m_fd);  // the server ends at the end of its input
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
    }
    Servidor(const Servidor&) = delete;
    Servidor& operator=(const Servidor&) = delete;

    // The child's status; -1 when the server is gone.
    int correr(const QStringList& argumentos)
    {
        if (m_pid <= 0)
            return -1;
        QByteArray pedido = QJsonDocument(QJsonArray::fromStringList(argumentos)).toJson(QJsonDocument::Compact) + '\n';
        if (!escribirTodo(m_fd, pedido))
            return -1;
        const std::optional<QByteArray> linea = leerLinea(m_fd);
        return linea ? linea->toInt() : -1;
    }

private:
    pid_t m_pid = 0;
    int m_fd = -1;
};

thread_local Servidor* t_servidor = nullptr;

// The workers' servers, started at their first use and kept for every act
// of this run.
std::unique_ptr<Servidor> g_servidores[4];

}  // namespace

// A server's loop on its descriptor fd: for each request it forks, and the
// fork returns the request's arguments (to run as a child started with them
// would); the server itself returns nothing when its input ends.
std::optional<QStringList> servir(int fd)
{
    for (;;) {
        const std::optional<QByteArray> linea = leerLinea(fd);
        if (!linea)
            return std::nullopt;
        QStringList argumentos;
        for (const QJsonValue& v : QJsonDocument::fromJson(*linea).array())
            argumentos << v.toString();
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            ::close(fd);
            return argumentos;
        }
        int status = -1;
        if (pid > 0)
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        if (!escribirTodo(fd, QByteArray::number(status) + '\n'))
            return std::nullopt;
    }
}

int hijo(const Entorno& entorno, const char* grupo, const QStringList& argumentos)
{
    if (t_servidor)
        return t_servidor->correr(QStringList{QStringLiteral("--grupo"), QString::fromLatin1(grupo)} + argumentos);
    std::vector<QByteArray> texto{QFile::encodeName(entorno.programa), QByteArrayLiteral("--grupo"), QByteArray(grupo)};
    if (entorno.sinSync)
        texto.push_back(QByteArrayLiteral("--sin-sync"));
    for (const QString& a : argumentos)
        texto.push_back(a.toUtf8());
    std::vector<char*> argv;
    for (QByteArray& t : texto)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

void copiarArbol(const QString& desde, const QString& hacia)
{
    QDir().mkpath(hacia);
    const QDir d(desde);
    for (const QFileInfo& e : d.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (e.isDir())
            copiarArbol(e.filePath(), QDir(hacia).filePath(e.fileName()));
        else
            QFile::copy(e.filePath(), QDir(hacia).filePath(e.fileName()));
    }
}

const char* nombreFalla(Falla falla)
{
    switch (falla) {
    case Falla::Ninguna: return "ninguna";
    case Falla::Kill: return "kill -9";
    case Falla::ErrorES: return "EIO";
    case Falla::DiscoLleno: return "ENOSPC";
    }
    return "?";
}

Salida correrActo(const Entorno& entorno, const char* grupo, const QString& acto, const QString& carpeta, Falla falla, int k)
{
    // off the folder's disk, which may be full
    const QString registro = QDir(QDir::tempPath()).filePath(
        QStringLiteral("corvo_faults-%1.salida")
            .arg(QString::fromLatin1(QCryptographicHash::hash(carpeta.toUtf8(), QCryptographicHash::Md5).toHex())));
    QFile::remove(registro);
    const int status = hijo(entorno, grupo, {acto, carpeta, QString::number(int(falla)), QString::number(k), registro});
    Salida s;
    s.estado = status;
    s.muerto = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    QFile f(registro);
    if (f.open(QIODevice::ReadOnly)) {
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        s.operaciones = o.value(QStringLiteral("operaciones")).toInt();
        s.inyectada = o.value(QStringLiteral("inyectada")).toBool();
        for (const QJsonValue& m : o.value(QStringLiteral("mensajes")).toArray()) {
            s.mensajes << m.toObject().value(QStringLiteral("texto")).toString();
            s.iconos << m.toObject().value(QStringLiteral("icono")).toInt();
        }
        for (const QJsonValue& a : o.value(QStringLiteral("avisos")).toArray())
            s.avisos << a.toString();
    }
    s.termino = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && f.isOpen();
    s.inyectada = s.inyectada || s.muerto;
    QFile::remove(registro);
    return s;
}

namespace {

// The fault points run: every one, or one of every muestra and the last.
std::vector<int> puntos(int n, int muestra)
{
    std::vector<int> k;
    for (int i = 1; i <= n; ++i)
        if (muestra <= 1 || (i - 1) % muestra == 0 || i == n)
            k.push_back(i);
    return k;
}

// The rules every run is held to, whatever the act: the fault was delivered,
// the child ended as the fault says, what the user read is the program's own
// Spanish text.
QStringList reglasComunes(Falla falla, const Salida& s)
{
    QStringList por;
    if (!s.inyectada)
        por << QStringLiteral("la falla no llegó");
    if (s.muerto && falla != Falla::Kill)
        por << QStringLiteral("el proceso del acto murió sin una falla que lo matara");
    if (!s.muerto && !s.termino)
        por << QStringLiteral("el proceso del acto terminó mal (estado %1)").arg(s.estado);
    for (const QString& m : s.mensajes + s.avisos)
        if (textoEnIngles(m) || m.contains(QLatin1String("sin haberla iniciado")))
            por << QStringLiteral("texto del motor o del sistema: ") + QString(m).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return por;
}

}  // namespace

std::vector<Fila> correrYJuzgar(const Entorno& entorno, const char* grupo, const char* acto, const QString& etiqueta,
                                const QString& plantilla, int n, const Juez& juez)
{
    std::vector<Fila> filas;
    const QList<Falla> fallas = entorno.modo == Modo::Kill ? QList<Falla>{Falla::Kill} : QList<Falla>{Falla::ErrorES, Falla::DiscoLleno};
    const std::vector<int> ks = puntos(n, entorno.muestra);
    for (Falla falla : fallas) {
        const auto mundo = [&](int k) { return entorno.raiz + QStringLiteral("/%1-%2-%3").arg(QString::fromLatin1(acto)).arg(int(falla)).arg(k); };
        // The workers run the children; this thread judges each run, in order,
        // as soon as it is done (the judge uses the data store, which is not
        // shared between threads).
        std::vector<Salida> salidas(ks.size());
        std::vector<char> hechas(ks.size(), 0);
        std::mutex m;
        std::condition_variable cv;
        std::atomic<size_t> siguiente{0};
        auto trabajar = [&](int w) {
            if (!g_servidores[w])
                g_servidores[w] = std::make_unique<Servidor>(entorno);
            t_servidor = g_servidores[w].get();
            for (size_t i = siguiente++; i < ks.size(); i = siguiente++) {
                copiarArbol(plantilla, mundo(ks[i]));
                Salida s = correrActo(entorno, grupo, QString::fromLatin1(acto), mundo(ks[i]), falla, ks[i]);
                std::lock_guard<std::mutex> l(m);
                salidas[i] = std::move(s);
                hechas[i] = 1;
                cv.notify_all();
            }
            t_servidor = nullptr;
        };
        std::vector<std::thread> hilos;
        for (int w = 0; w < 4; ++w)
            hilos.emplace_back(trabajar, w);
        Fila fila{etiqueta, QString::fromLatin1(nombreFalla(falla))};
        for (size_t i = 0; i < ks.size(); ++i) {
            {
                std::unique_lock<std::mutex> l(m);
                cv.wait(l, [&] { return hechas[i] != 0; });
            }
            const Salida& s = salidas[i];
            const int k = ks[i];
            ++fila.ejecuciones;
            fila.inyectadas += s.inyectada;
            QStringList por = reglasComunes(falla, s);
            if (s.inyectada) {
                // the program starts again on the folder; then the act is judged
                por += revisarAlmacen(mundo(k));
                por += juez(mundo(k), s);
            }
            fila.violaciones += !por.isEmpty();
            if (!por.isEmpty())
                std::printf("  %s, %s en la operación %d de %d: %s\n", acto, nombreFalla(falla), k, n,
                            qPrintable(por.join(QLatin1String("; "))));
            QDir(mundo(k)).removeRecursively();
        }
        for (std::thread& h : hilos)
            h.join();
        filas.push_back(fila);
    }
    return filas;
}

QStringList revisarAlmacen(const QString& carpeta)
{
    QStringList por;
    const QString datos = carpeta + QStringLiteral("/Datos");
    {
        Database db;
        try {
            for (const Database::Failure& f : db.Open(datos, Schema::files(), Schema::tables()))
                por << QStringLiteral("el almacén no abre %1 (%2)").arg(f.file, f.reason);
            db.Close();
        } catch (const RuntimeError& e) {
            return {QStringLiteral("el almacén no abre los datos: ") + e.Description()};
        }
    }
    for (const DbFileDef& f : Schema::files()) {
        const QString ruta = Database::findFile(datos, f.fileName);
        if (const QString falla = CopiaBases::verificarIntegridad(ruta); !falla.isEmpty())
            por << QStringLiteral("%1: %2").arg(QFileInfo(ruta).fileName(), falla);
    }
    for (const QString& f : QDir(datos).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (f.contains(QLatin1String("-journal")) || f.contains(QLatin1String("-mj")))
            por << QStringLiteral("quedó el diario %1").arg(f);
        // what a restore or an emptying left: its copies, its list or the list's temporary file
        if (f.endsWith(QLatin1String(".corvo-tmp")) || f.contains(QLatin1String(".corvo-reemplazo")))
            por << QStringLiteral("quedó %1 en la carpeta de los datos").arg(f);
    }
    return por;
}

namespace {

// The critical message that tells the act's failure, and what it tells.
Dicho dichoYMensaje(const Salida& salida, const QString& dicho, QString* mensaje)
{
    for (int i = 0; i < salida.mensajes.size(); ++i) {
        if (salida.iconos.value(i) != vbCritical)
            continue;
        const QString& m = salida.mensajes[i];
        const Dicho d = m.startsWith(QStringLiteral("No se pudo comprobar si ") + dicho) ? Dicho::Incierto
                        : m.startsWith(QStringLiteral("No ") + dicho)                   ? Dicho::NoHecho
                                                                                         : Dicho::Hecho;
        if (d != Dicho::Hecho) {
            if (mensaje)
                *mensaje = m;
            return d;
        }
    }
    return Dicho::Hecho;
}

}  // namespace

Dicho dichoDe(const Salida& salida, const QString& dicho)
{
    return dichoYMensaje(salida, dicho, nullptr);
}

QStringList juzgarActo(const Salida& salida, const QString& dicho, Disco disco)
{
    QStringList por;
    if (disco == Disco::Parte)
        por << QStringLiteral("el acto quedó a medias");
    if (salida.muerto)
        return por;
    QString mensaje;
    const Dicho d = dichoYMensaje(salida, dicho, &mensaje);
    if (d == Dicho::Hecho && disco != Disco::Todo)
        por << QStringLiteral("no se dijo que fallara y no está hecho entero");
    if (d == Dicho::NoHecho && disco != Disco::Nada)
        por << QStringLiteral("se dijo que no %1 y está guardado").arg(dicho);
    // "No <dicho>: <causa>." or "No <dicho>.\n<causa>"; "No se pudo comprobar si <dicho>: <causa>.\n..."
    const QString resto = mensaje.mid((d == Dicho::Incierto ? QStringLiteral("No se pudo comprobar si ") : QStringLiteral("No ")).size()
                                      + dicho.size());
    const bool conCausa = (resto.startsWith(QLatin1String(": ")) && resto.size() > 3)
                          || (d == Dicho::NoHecho && resto.startsWith(QLatin1String(".\n")) && resto.size() > 2);
    if (d != Dicho::Hecho && !conCausa)
        por << QStringLiteral("el mensaje no dice la causa: ") + QString(mensaje).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return por;
}

int enDiscoLleno(const Entorno& entorno, const char* grupo, const char* acto, const QString& etiqueta, const QString& plantilla,
                 const QString& carpeta, qint64 libres, const Juez& juez)
{
    const QString mundo = QDir(carpeta).filePath(QString::fromLatin1(acto));
    copiarArbol(plantilla, mundo);
    const QString relleno = llenarDisco(carpeta, libres);
    Salida s = correrActo(entorno, grupo, QString::fromLatin1(acto), mundo, Falla::Ninguna, 0);
    QFile::remove(relleno);
    s.inyectada = true;  // the full disk is there for the whole act
    const QStringList por = reglasComunes(Falla::Ninguna, s) + revisarAlmacen(mundo) + juez(mundo, s);
    std::printf("%s %10lld %d %s\n", qPrintable(etiqueta.leftJustified(24)), libres, int(por.size()),
                qPrintable((por + s.mensajes.mid(s.mensajes.size() - 1)).join(QLatin1String(" / ")).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    QDir(mundo).removeRecursively();
    return int(por.size());
}

namespace {

// Answers every box (Yes to a question) and keeps what it said.
class Respuestas : public MsgBoxResponder {
public:
    QJsonArray mensajes;
    int respond(const QString& text, int flags) override
    {
        // a question is not an outcome; it is answered Yes
        if ((flags & vbButtonsMask) == vbYesNo)
            return vbYes;
        mensajes.append(QJsonObject{{QStringLiteral("texto"), text}, {QStringLiteral("icono"), flags & vbIconMask}});
        return vbOK;
    }
};

// What the offscreen platform and a missing runtime folder say on each start.
QtMessageHandler g_anterior = nullptr;
void filtrarMensajes(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    if (msg.contains(QLatin1String("does not support")) || msg.contains(QLatin1String("XDG_RUNTIME_DIR")))
        return;
    if (g_anterior)
        g_anterior(type, context, msg);
}

}  // namespace

int actoHijo(const QStringList& a, ActoDeHijo acto, Capa capa, ActoDeHijo preparar)
{
    if (a.size() < 5)
        return 2;
    const QString nombre = a[0], carpeta = a[1], registro = a[4];
    const Falla falla = Falla(a[2].toInt());
    const int k = a[3].toInt();
    ProgramFolder::setOverride(carpeta);
    Settings::setFileOverride(carpeta + QStringLiteral("/corvo.ini"));
    Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 8, 0)));
    Respuestas respuestas;
    setMsgBoxResponder(&respuestas);
    static QJsonArray avisos;
    setReceptorAvisos([](const QString& texto, TipoAviso) { avisos.append(texto); });
    if (preparar)
        runHandler([&] { preparar(nombre, carpeta); });
    int operaciones = 0;
    bool inyectada = false;
    if (capa == Capa::Archivos) {
        OpArchivo::setGancho([&](OpArchivo::Op, const QString&) {
            if (++operaciones != k || falla == Falla::Ninguna)
                return 0;
            inyectada = true;
            if (falla == Falla::Kill)
                ::kill(::getpid(), SIGKILL);
            return falla == Falla::ErrorES ? EIO : ENOSPC;
        });
    } else {
        FaultVfs::reset();
        if (falla != Falla::Ninguna)
            FaultVfs::arm(k, falla == Falla::Kill      ? FaultVfs::Fault::Kill
                             : falla == Falla::ErrorES ? FaultVfs::Fault::Error
                                                       : FaultVfs::Fault::DiskFull);
    }
    runHandler([&] { acto(nombre, carpeta); });  // as a click runs it: an escaping error is shown
    if (capa == Capa::Archivos) {
        OpArchivo::setGancho(nullptr);
    } else {
        operaciones = FaultVfs::count();
        inyectada = FaultVfs::fired();
        FaultVfs::disarm();
    }
    setMsgBoxResponder(nullptr);
    QFile f(registro);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    f.write(QJsonDocument(QJsonObject{{QStringLiteral("operaciones"), operaciones},
                                      {QStringLiteral("inyectada"), inyectada},
                                      {QStringLiteral("mensajes"), respuestas.mensajes},
                                      {QStringLiteral("avisos"), avisos}})
                .toJson());
    return 0;
}

QByteArray huella(const QString& archivo)
{
    QFile f(archivo);
    if (!QFileInfo(archivo).isFile() || !f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QString llenarDisco(const QString& carpeta, qint64 libres)
{
    const QString relleno = QDir(carpeta).filePath(QStringLiteral("relleno"));
    struct statvfs st;
    if (::statvfs(QFile::encodeName(carpeta).constData(), &st) != 0)
        return relleno;
    const qint64 hay = qint64(st.f_bavail) * qint64(st.f_frsize);
    const int fd = ::open(QFile::encodeName(relleno).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        if (hay > libres)
            ::posix_fallocate(fd, 0, off_t(hay - libres));
        ::close(fd);
    }
    return relleno;
}

bool textoEnIngles(const QString& texto)
{
    static const QRegularExpression ingles(
        QStringLiteral("\\b(disk|database|unable|file|No space|Input/output|denied|not|such|link|failed|"
                       "malformed|image|directory)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return ingles.match(texto).hasMatch();
}

}  // namespace Faults

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Faults::g_anterior = qInstallMessageHandler(Faults::filtrarMensajes);
    QApplication app(argc, argv);
    Fonts::RegistrarFuentes();
    QStringList args = app.arguments().mid(1);
    const bool sinSync = args.removeAll(QStringLiteral("--sin-sync")) > 0;
    FaultVfs::install();
    FaultVfs::setSkipDiskSyncs(sinSync);

    [[maybe_unused]] bool deServidor = false;
    if (args.value(0) == QLatin1String("--servidor")) {
        const std::optional<QStringList> pedido = Faults::servir(3);
        if (!pedido)
            return 0;
        args = *pedido;  // in the fork: a child started with these arguments
        deServidor = true;
    }
    if (args.value(0) == QLatin1String("--grupo")) {
        const auto it = Faults::grupos().find(args.value(1).toStdString());
        if (it == Faults::grupos().end() || !it->second.hijo)
            return 2;
        const int r = it->second.hijo(args.mid(2));
        // (a step let go on its way (the printer list's question, a print's
        // hand-over left at its limit) may still run the toolkit's code: the
        // teardown must not run under it)
        if (PasosEnCamino() > 0) {
            std::fflush(nullptr);
            std::_Exit(r);
        }
#if !defined(__SANITIZE_ADDRESS__)
        // A fork of the server ends without the program's teardown, which
        // costs more than the act (most of it copies of the server's pages).
        // Under the sanitizers it runs: the leak check and the memory checks
        // of the teardown see each run.
        if (deServidor) {
            std::fflush(nullptr);
            _exit(r);
        }
#endif
        return r;
    }

    const QString modo = args.value(0);
    if (modo != QLatin1String("kill") && modo != QLatin1String("errors") && modo != QLatin1String("all")) {
        std::fprintf(stderr, "uso: corvo_faults kill|errors|all [--sin-sync] [--muestra N] [grupo...]\n");
        return 2;
    }
    args.removeFirst();
    int muestra = 1;
    if (const qsizetype i = args.indexOf(QStringLiteral("--muestra")); i >= 0) {
        muestra = args.value(i + 1).toInt();
        args.remove(i, std::min<qsizetype>(2, args.size() - i));
        if (muestra < 1) {
            std::fprintf(stderr, "corvo_faults: --muestra lleva un número mayor que 0\n");
            return 2;
        }
    }
    const QStringList elegidos = args;
    for (const QString& g : elegidos)
        if (!Faults::grupos().count(g.toStdString())) {
            std::fprintf(stderr, "corvo_faults: no hay un grupo \"%s\"\n", qPrintable(g));
            return 2;
        }

    QTemporaryDir raiz;
    std::vector<Faults::Fila> tabla;
    for (const auto& [nombre, grupo] : Faults::grupos()) {
        if (!elegidos.isEmpty() && !elegidos.contains(QString::fromStdString(nombre)))
            continue;
        for (Faults::Modo m : {Faults::Modo::Kill, Faults::Modo::Errores}) {
            if ((m == Faults::Modo::Kill && modo == QLatin1String("errors"))
                || (m == Faults::Modo::Errores && modo == QLatin1String("kill")))
                continue;
            const Faults::Entorno entorno{raiz.filePath(QString::fromStdString(nombre) + QString::number(int(m))), m,
                                          sinSync, app.applicationFilePath(), muestra};
            QDir().mkpath(entorno.raiz);
            grupo.ejecutar(entorno, tabla);
        }
    }

    for (auto& s : Faults::g_servidores)
        s.reset();
    int violaciones = 0;
    if (muestra > 1)
        std::printf("\nmuestra 1 de cada %d puntos de falla (y el último de cada acto)", muestra);
    std::printf("\n%-28s %-8s %11s %10s %11s\n", "acto", "falla", "ejecuciones", "inyectadas", "violaciones");
    for (const Faults::Fila& f : tabla) {
        std::printf("%s %-8s %11d %10d %11d\n", qPrintable(f.acto.leftJustified(28)), qPrintable(f.falla), f.ejecuciones,
                    f.inyectadas, f.violaciones);
        violaciones += f.violaciones;
    }
    return violaciones == 0 ? 0 : 1;
}
