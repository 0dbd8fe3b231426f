#include "platform/system/ReadAhead.h"

#include <QFile>
#include <QThreadPool>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ReadAhead {

namespace {

QThreadPool& pool()
{
    static QThreadPool p;
    return p;
}

// The system reads ahead at most a window at a time, so the whole file is
// asked for window by window.
void readAhead(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        constexpr off_t kWindow = off_t(8) << 20;
        for (off_t at = 0; at < st.st_size; at += kWindow)
            ::posix_fadvise(fd, at, kWindow, POSIX_FADV_WILLNEED);
    }
    ::close(fd);
}

}  // namespace

void Start(const QStringList& paths)
{
    pool().setMaxThreadCount(1);
    pool().start([paths] {
        for (const QString& p : paths)
            readAhead(p);
    });
}

void WaitStarted()
{
    pool().waitForDone();
}

}  // namespace ReadAhead
