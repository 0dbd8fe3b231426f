/*
 * Runs a first-open measurement in a child process on a private copy of the data set. A
 * PreparedCopy copies the data set's Datos files into a temporary folder and opens them once
 * through the store. run then starts this same program with an environment variable naming that
 * folder, and in the child inFreshProcess finds the variable and points ProgramFolder at the copy.
 * dropFromCache and readIntoCache set the page-cache state between runs, and residentMB reads this
 * process's memory from /proc.
 */
#include "bench/fresh.h"

#include "data/frmBases.h"
#include "platform/system/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace bench {

namespace {
// Carries the copy's folder from parent to child; an empty value counts as absent, so
// inFreshProcess returns false for it.
const char* const kFolder = "CORVO_BENCH_FRESH_FOLDER";

// Stops at the first failed copy. QFile::copy does not overwrite, so the target Datos folder has
// to start empty, as a fresh temporary folder does.
bool copyDatos(const QString& from, const QString& to)
{
    QDir().mkpath(to + QStringLiteral("/Datos"));
    const QDir source(from + QStringLiteral("/Datos"));
    for (const QString& name : source.entryList(QDir::Files))
        if (!QFile::copy(source.filePath(name), to + QStringLiteral("/Datos/") + name))
            return false;
    return true;
}

// A line of /proc/self/status, in MB.
double statusMB(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // Lines read like "VmRSS:   12345 kB": the key is cut off, the first number is taken and
    // divided by 1024, so 12345 kB gives about 12.06 MB. A missing key or an unreadable file gives
    // 0.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}
}  // namespace

bool inFreshProcess()
{
    if (qEnvironmentVariableIsEmpty(kFolder))
        return false;
    ProgramFolder::setOverride(qEnvironmentVariable(kFolder));
    return true;
}

PreparedCopy::PreparedCopy(const Sizes& sizes)
{
    std::fprintf(stderr, "Preparing the data set (%d Ventas rows)...\n", sizes.ventas);
    // On failure m_valid stays false, so prepareCopyAndRerun returns 1 without starting a child.
    if (!m_dir.isValid() || !copyDatos(dataSetFolder(sizes), m_dir.path())) {
        std::fprintf(stderr, "Could not copy the data set.\n");
        return;
    }
    ProgramFolder::setOverride(m_dir.path());
    QElapsedTimer t;
    t.start();
    frmBases::instance();
    frmBases::unloadInstance();
    std::fprintf(stderr, "data store opened once on the copy: %lld ms (indexes added when missing)\n", t.elapsed());
    m_valid = true;
}

QStringList PreparedCopy::dataFiles() const
{
    const QDir datos(m_dir.path() + QStringLiteral("/Datos"));
    QStringList files;
    for (const QString& name : datos.entryList(QDir::Files))
        files << datos.filePath(name);
    return files;
}

void PreparedCopy::dropFromCache() const
{
    for (const QString& path : dataFiles()) {
        // Each file is synced first so that no dirty pages stay behind the drop; files that cannot
        // be opened are skipped.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        if (fd < 0)
            continue;
        ::fsync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

void PreparedCopy::readIntoCache() const
{
    for (const QString& path : dataFiles()) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // Reads 1 MiB blocks until a read returns nothing; the bytes are thrown away, because only
        // the cache filling matters.
        while (!f.read(1 << 20).isEmpty()) {
        }
    }
}

QByteArray PreparedCopy::run(const QStringList& arguments, int* exitCode) const
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kFolder), m_dir.path());
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    // Waits with no timeout; the child's stdout is gathered in the QProcess and returned whole.
    process.waitForFinished(-1);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

int prepareCopyAndRerun(const QStringList& arguments)
{
    const PreparedCopy copy;
    if (!copy.isValid())
        return 1;
    int code = 0;
    const QByteArray out = copy.run(arguments, &code);
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    // The child's output is copied to ours before returning, and a crash (-1) becomes exit code 1.
    return code < 0 ? 1 : code;
}

double residentMB()
{
    return statusMB("VmRSS:");
}

double peakResidentMB()
{
    return statusMB("VmHWM:");
}

}  // namespace bench
