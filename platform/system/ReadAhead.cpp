#include "platform/system/ReadAhead.h"

#include <QFile>
#include <QThreadPool>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ReadAhead {

namespace {

QThreadPool& pool()
{
    static QThreadPool p;
    p.setMaxThreadCount(1);
    return p;
}

// Raised by Stop: a task started before it ends at its next window.
std::atomic<unsigned> g_vuelta{0};

// The system reads ahead at most a window at a time, so the whole file is
// asked for window by window.
void adelantar(int fd, unsigned vuelta)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return;
    constexpr off_t kWindow = off_t(8) << 20;
    for (off_t at = 0; at < st.st_size && g_vuelta.load() == vuelta; at += kWindow)
        ::posix_fadvise(fd, at, kWindow, POSIX_FADV_WILLNEED);
}

}  // namespace

void Start(const QStringList& paths)
{
    const unsigned vuelta = g_vuelta.load();
    pool().start([paths, vuelta] {
        for (const QString& p : paths) {
            if (g_vuelta.load() != vuelta)
                return;
            const int fd = ::open(QFile::encodeName(p).constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            adelantar(fd, vuelta);
            ::close(fd);
        }
    });
}

void StartOn(const QList<int>& descriptors)
{
    const unsigned vuelta = g_vuelta.load();
    pool().start([descriptors, vuelta] {
        for (int fd : descriptors)
            if (fd >= 0 && g_vuelta.load() == vuelta)
                adelantar(fd, vuelta);
    });
}

void Stop()
{
    ++g_vuelta;
    pool().clear();
    pool().waitForDone();
}

void WaitStarted()
{
    pool().waitForDone();
}

}  // namespace ReadAhead
