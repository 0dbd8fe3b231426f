// corvo_faults: puts the program's acts through a fault at every file
// operation and checks what is left on disk and what the user was told.
//
//   corvo_faults kill|errors|all [--sin-sync] [group...]
//
// Every act group of this folder runs (or only the named ones) and the table
// of acts, runs, faults delivered and violations is printed at the end.
// Exits with 1 when any run broke a rule.
#include <cstdio>
#include <map>
#include <string>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "faults/Faults.h"
#include "platform/db/FaultVfs.h"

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
    std::vector<QByteArray> texto{QFile::encodeName(entorno.programa), QByteArrayLiteral("--hijo"), QByteArray(grupo)};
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
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool sinSync = args.removeAll(QStringLiteral("--sin-sync")) > 0;
    FaultVfs::install();
    FaultVfs::setSkipDiskSyncs(sinSync);

    if (args.value(0) == QLatin1String("--hijo")) {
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
    std::printf("\n%-28s %-8s %10s %10s %11s\n", "acto", "falla", "ejecuciones", "inyectadas", "violaciones");
    for (const Faults::Fila& f : tabla) {
        std::printf("%-28s %-8s %10d %10d %11d\n", qPrintable(f.acto), qPrintable(f.falla), f.ejecuciones, f.inyectadas,
                    f.violaciones);
        violaciones += f.violaciones;
    }
    return violaciones == 0 ? 0 : 1;
}
