// corvo_faults: puts the program's acts through a fault at every file
// operation and checks what is left on disk and what the user was told.
//
//   corvo_faults kill|errors|all [--sin-sync] [group...]
//   corvo_faults --grupo <group> <arguments...>   a group's own entry (its
//                                                 child processes, its full-disk runs)
//
// Every act group of this folder runs (or only the named ones) and the table
// of acts, runs, faults delivered and violations is printed at the end.
// Exits with 1 when any run broke a rule.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <algorithm>
#include <atomic>
#include <map>
#include <thread>
#include <string>
#include <fcntl.h>
#include <spawn.h>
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

#include "faults/Faults.h"
#include "platform/db/FaultVfs.h"
#include "platform/forms/Events.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Clock.h"
#include "platform/system/Fonts.h"
#include "platform/system/OpArchivo.h"
#include "platform/system/ProgramFolder.h"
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

void copiarCarpeta(const QString& desde, const QString& hacia)
{
    QDir().mkpath(hacia);
    for (const QString& f : QDir(desde).entryList(QDir::Files))
        QFile::copy(QDir(desde).filePath(f), QDir(hacia).filePath(f));
}

int hijo(const Entorno& entorno, const char* grupo, const QStringList& argumentos)
{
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
    }
    s.inyectada = s.inyectada || s.muerto;
    QFile::remove(registro);
    if (!s.muerto && !WIFEXITED(status))
        std::printf("  %s: el proceso del acto terminó mal (estado %d)\n", qPrintable(acto), status);
    return s;
}

std::vector<Fila> correrYJuzgar(const Entorno& entorno, const char* grupo, const char* acto, const QString& etiqueta,
                                const QString& plantilla, int n, const Juez& juez)
{
    std::vector<Fila> filas;
    const QList<Falla> fallas = entorno.modo == Modo::Kill ? QList<Falla>{Falla::Kill} : QList<Falla>{Falla::ErrorES, Falla::DiscoLleno};
    for (Falla falla : fallas) {
        const auto mundo = [&](int k) { return entorno.raiz + QStringLiteral("/%1-%2-%3").arg(QString::fromLatin1(acto)).arg(int(falla)).arg(k); };
        std::vector<Salida> salidas(size_t(std::max(n, 0)));
        std::atomic<int> siguiente{1};
        auto trabajar = [&] {
            for (int k = siguiente++; k <= n; k = siguiente++) {
                copiarArbol(plantilla, mundo(k));
                salidas[size_t(k - 1)] = correrActo(entorno, grupo, QString::fromLatin1(acto), mundo(k), falla, k);
            }
        };
        std::vector<std::thread> hilos;
        for (int i = 0; i < 4; ++i)
            hilos.emplace_back(trabajar);
        for (std::thread& h : hilos)
            h.join();
        // judged one at a time, on this thread
        Fila fila{etiqueta, QString::fromLatin1(nombreFalla(falla))};
        for (int k = 1; k <= n; ++k) {
            const Salida& s = salidas[size_t(k - 1)];
            ++fila.ejecuciones;
            fila.inyectadas += s.inyectada;
            const QStringList por = s.inyectada ? juez(mundo(k), s) : QStringList{QStringLiteral("la falla no llegó")};
            fila.violaciones += int(por.size());
            if (!por.isEmpty())
                std::printf("  %s, %s en la operación %d: %s\n", acto, nombreFalla(falla), k, qPrintable(por.join(QLatin1String("; "))));
            QDir(mundo(k)).removeRecursively();
        }
        filas.push_back(fila);
    }
    return filas;
}

int enDiscoLleno(const Entorno& entorno, const char* grupo, const char* acto, const QString& etiqueta, const QString& plantilla,
                 const QString& carpeta, qint64 libres, const Juez& juez)
{
    const QString mundo = QDir(carpeta).filePath(QString::fromLatin1(acto));
    copiarArbol(plantilla, mundo);
    const QString relleno = llenarDisco(carpeta, libres);
    const Salida s = correrActo(entorno, grupo, QString::fromLatin1(acto), mundo, Falla::Ninguna, 0);
    QFile::remove(relleno);
    const QStringList por = juez(mundo, s);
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

int actoHijo(const QStringList& a, void (*acto)(const QString& nombre, const QString& carpeta))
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
    int operaciones = 0;
    bool inyectada = false;
    OpArchivo::setGancho([&](OpArchivo::Op, const QString&) {
        if (++operaciones != k || falla == Falla::Ninguna)
            return 0;
        inyectada = true;
        if (falla == Falla::Kill)
            ::kill(::getpid(), SIGKILL);
        return falla == Falla::ErrorES ? EIO : ENOSPC;
    });
    runHandler([&] { acto(nombre, carpeta); });  // as a click runs it: an escaping error is shown
    OpArchivo::setGancho(nullptr);
    setMsgBoxResponder(nullptr);
    QFile f(registro);
    if (!f.open(QIODevice::WriteOnly))
        return 1;
    f.write(QJsonDocument(QJsonObject{{QStringLiteral("operaciones"), operaciones},
                                      {QStringLiteral("inyectada"), inyectada},
                                      {QStringLiteral("mensajes"), respuestas.mensajes}})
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

    if (args.value(0) == QLatin1String("--grupo")) {
        const auto it = Faults::grupos().find(args.value(1).toStdString());
        if (it == Faults::grupos().end() || !it->second.hijo)
            return 2;
        return it->second.hijo(args.mid(2));
    }

    const QString modo = args.value(0);
    if (modo != QLatin1String("kill") && modo != QLatin1String("errors") && modo != QLatin1String("all")) {
        std::fprintf(stderr, "uso: corvo_faults kill|errors|all [--sin-sync] [grupo...]\n");
        return 2;
    }
    const QStringList elegidos = args.mid(1);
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
                                          sinSync, app.applicationFilePath()};
            QDir().mkpath(entorno.raiz);
            grupo.ejecutar(entorno, tabla);
        }
    }

    int violaciones = 0;
    std::printf("\n%-28s %-8s %11s %10s %11s\n", "acto", "falla", "ejecuciones", "inyectadas", "violaciones");
    for (const Faults::Fila& f : tabla) {
        std::printf("%s %-8s %11d %10d %11d\n", qPrintable(f.acto.leftJustified(28)), qPrintable(f.falla), f.ejecuciones,
                    f.inyectadas, f.violaciones);
        violaciones += f.violaciones;
    }
    return violaciones == 0 ? 0 : 1;
}
