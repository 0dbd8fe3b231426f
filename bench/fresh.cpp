#include "bench/fresh.h"

#include "bench/generate.h"
#include "data/frmBases.h"
#include "platform/system/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>

namespace bench {

namespace {
const char* const kFolder = "CORVO_BENCH_FRESH_FOLDER";

bool copyDatos(const QString& from, const QString& to)
{
    QDir().mkpath(to + QStringLiteral("/Datos"));
    const QDir source(from + QStringLiteral("/Datos"));
    for (const QString& name : source.entryList(QDir::Files))
        if (!QFile::copy(source.filePath(name), to + QStringLiteral("/Datos/") + name))
            return false;
    return true;
}
}  // namespace

bool inFreshProcess()
{
    if (qEnvironmentVariableIsEmpty(kFolder))
        return false;
    ProgramFolder::setOverride(qEnvironmentVariable(kFolder));
    return true;
}

int prepareCopyAndRerun(const QStringList& arguments)
{
    std::fprintf(stderr, "Preparing the data set...\n");
    QTemporaryDir copy;
    if (!copy.isValid() || !copyDatos(dataSetFolder(), copy.path())) {
        std::fprintf(stderr, "Could not copy the data set.\n");
        return 1;
    }
    ProgramFolder::setOverride(copy.path());
    QElapsedTimer t;
    t.start();
    frmBases::instance();
    frmBases::unloadInstance();
    std::fprintf(stderr, "data store opened once on the copy: %lld ms (indexes added when missing)\n", t.elapsed());
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kFolder), copy.path());
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(QCoreApplication::applicationFilePath(), arguments);
    run.waitForFinished(-1);
    return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : 1;
}

double residentMB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

}  // namespace bench
