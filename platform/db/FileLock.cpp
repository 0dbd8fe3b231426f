/*
 * Takes BSD flock locks on a descriptor opened read-only and holds them for the object's life:
 * closing that descriptor in release, the destructor or a move-assignment gives the lock back. A
 * test hook can make flock fail with a chosen errno for a path.
 */
#include "platform/db/FileLock.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace {

FileLock::FallaFlock& fallaFlock()
{
    static FileLock::FallaFlock f;
    return f;
}

}  // namespace

void FileLock::setFallaFlock(FallaFlock falla)
{
    fallaFlock() = std::move(falla);
}

FileLock::~FileLock()
{
    release();
}

FileLock::FileLock(FileLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_error(other.m_error), m_path(std::move(other.m_path))
{
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_error = other.m_error;
        m_path = std::move(other.m_path);
    }
    return *this;
}

FileLock::Result FileLock::tryLock(const QString& path, Mode mode)
{
    // Any lock held before is given back first, even if this attempt fails.
    release();
    m_error = 0;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        m_error = errno;
        return Result::Failed;
    }
    int rc;
    do {
        // A nonzero value from the test hook is treated as flock's errno; EINTR from either
        // retries.
        const int falla = fallaFlock() ? fallaFlock()(path) : 0;
        if (falla != 0) {
            errno = falla;
            rc = -1;
        } else {
            rc = ::flock(fd, (mode == Mode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB);
        }
    } while (rc != 0 && errno == EINTR);
    // Only EWOULDBLOCK means another holder; the descriptor is closed and nothing stays held.
    if (rc != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        return Result::HeldByOther;
    }
    // other errors (a file system without locks) leave the file usable
    if (rc != 0)
        m_error = errno;
    m_fd = fd;
    m_path = path;
    return Result::Taken;
}

void FileLock::release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_path.clear();
}
