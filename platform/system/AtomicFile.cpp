#include "platform/system/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/system/Errores.h"
#include "platform/system/OpArchivo.h"

namespace {

constexpr qsizetype kBloque = 64 * 1024;

int abrir(const QString& ruta, int flags, mode_t modo = 0)
{
    int fd;
    do
        fd = ::open(QFile::encodeName(ruta).constData(), flags | O_CLOEXEC, modo);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Removes the temporary files of nombre in carpeta (".<nombre>.<6 hex
// digits>.tmp", regular files) that no running writer holds: a writer locks
// its own until it is renamed into place or removed.
void quitarTemporalesDe(const QString& carpeta, const QString& nombre)
{
    const QRegularExpression temporal(QStringLiteral("^\\.") + QRegularExpression::escape(nombre) + QStringLiteral("\\.[0-9a-f]{6}\\.tmp$"));
    const QStringList candidatos =
        QDir(carpeta).entryList({u'.' + nombre + QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& e : candidatos) {
        if (!temporal.match(e).hasMatch())
            continue;
        const QString ruta = carpeta + u'/' + e;
        const int fd = abrir(ruta, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            OpArchivo::borrar(ruta);
        ::close(fd);
    }
}

}  // namespace

AtomicFile::AtomicFile(const QString& path) : m_path(path), m_destino(path)
{
    const QFileInfo fi(path);
    if (fi.isSymLink())
        m_destino = fi.symLinkTarget();
    const QFileInfo destino(m_destino);
    const QString carpeta = destino.absolutePath();
    // What an earlier write of this file cut off (killed, a power cut) left
    // beside it goes now.
    quitarTemporalesDe(carpeta, destino.fileName());
    // A name of our own beside the file (hidden, so a run stopped dead leaves
    // nothing in sight); O_EXCL never takes over another writer's file. It
    // is locked while this writer has it, so no other sees it as left over.
    for (int intento = 0; m_fd < 0; ++intento) {
        m_temporal = carpeta + QStringLiteral("/.") + destino.fileName()
                     + QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
        m_fd = abrir(m_temporal, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (m_fd < 0 && (errno != EEXIST || intento > 100)) {
            const int e = errno;
            m_terminado = true;
            throw ErrorDeArchivo(e, m_path);
        }
    }
    ::flock(m_fd, LOCK_EX | LOCK_NB);
    // The new file keeps the old one's permissions.
    struct stat st;
    if (::stat(QFile::encodeName(m_destino).constData(), &st) == 0)
        ::fchmod(m_fd, st.st_mode & 07777);
}

AtomicFile::~AtomicFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_temporal.isEmpty())
        OpArchivo::borrar(m_temporal);
}

void AtomicFile::fallar(int errnum)
{
    m_terminado = true;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporal.isEmpty()) {
        OpArchivo::borrar(m_temporal);
        m_temporal.clear();
    }
    throw ErrorDeArchivo(errnum, m_path);
}

void AtomicFile::volcar()
{
    const char* p = m_pendiente.constData();
    qsizetype falta = m_pendiente.size();
    while (falta > 0) {
        const ssize_t n = OpArchivo::escribir(m_fd, p, size_t(falta), m_temporal);
        if (n < 0)
            fallar(errno);
        if (n == 0)  // nothing taken and no error: the disk is full
            fallar(ENOSPC);
        p += n;
        falta -= n;
    }
    m_pendiente.clear();
}

void AtomicFile::write(const QByteArray& bytes)
{
    if (m_terminado)
        throw ErrorDeArchivo(EBADF, m_path);
    m_pendiente += bytes;
    if (m_pendiente.size() >= kBloque)
        volcar();
}

void AtomicFile::commit()
{
    if (m_terminado)
        throw ErrorDeArchivo(EBADF, m_path);
    volcar();
    // the lock stays with a second descriptor until the file is in place
    const int bloqueo = ::dup(m_fd);
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0) {
        const int e = errno;
        if (bloqueo >= 0)
            ::close(bloqueo);
        fallar(e);
    }
    try {
        ColocarArchivo(m_temporal, m_destino);
    } catch (const RuntimeError& e) {
        m_terminado = true;
        if (e.Number() != ErrNum::WriteUnconfirmed)  // not renamed: still there
            OpArchivo::borrar(m_temporal);
        m_temporal.clear();
        if (bloqueo >= 0)
            ::close(bloqueo);
        throw;
    }
    if (bloqueo >= 0)
        ::close(bloqueo);
    m_terminado = true;
    m_temporal.clear();
}

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    AtomicFile f(path);
    f.write(bytes);
    f.commit();
}

void ColocarArchivo(const QString& temporal, const QString& destino, bool sinReemplazar)
{
    const int fd = abrir(temporal, O_RDONLY);
    if (fd < 0)
        throw ErrorDeArchivo(errno, destino);
    const int sync = OpArchivo::sincronizar(fd, temporal);
    const int e = errno;
    ::close(fd);
    if (sync != 0)
        throw ErrorDeArchivo(e, destino);
    if (OpArchivo::renombrar(temporal, destino, sinReemplazar) != 0)
        throw ErrorDeArchivo(errno, destino);
    const QString carpeta = QFileInfo(destino).absolutePath();
    if (OpArchivo::sincronizarCarpeta(carpeta) != 0)
        throw RuntimeError(ErrNum::WriteUnconfirmed,
                           QStringLiteral("El archivo %1 quedó escrito, pero el disco no confirmó que se guardara (%2).")
                               .arg(QDir::toNativeSeparators(destino), CausaDeSistema(errno)));
}
