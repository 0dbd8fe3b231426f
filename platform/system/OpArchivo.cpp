/*
 * Wraps the write, copy, fsync, rename and unlink calls so that each one first consults a
 * process-wide hook and then runs the system call. falla passes the hook the operation and a path,
 * and a nonzero answer becomes errno, so the wrapper returns -1 without touching the file.
 * reintentar repeats a call only while it fails with EINTR. The hook lives in a single static, so
 * setGancho affects every later operation from any caller.
 */
#include "platform/system/OpArchivo.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace OpArchivo {
namespace {

Gancho& gancho()
{
    // One hook for the process; it stays empty until setGancho, and while it is empty falla lets
    // every operation run.
    static Gancho g;
    return g;
}

// Lets the hook fail the operation: true (errno set) when it does.
bool falla(Op op, const QString& ruta)
{
    if (!gancho())
        return false;
    const int e = gancho()(op, ruta);
    if (e == 0)
        return false;
    errno = e;
    return true;
}

template <class F>
auto reintentar(F f)
{
    for (;;) {
        const auto r = f();
        // A result of 0 or more is returned at once; -1 with EINTR loops, and -1 with any other
        // errno is returned to the caller.
        if (r >= 0 || errno != EINTR)
            return r;
    }
}

}  // namespace

void setGancho(Gancho g)
{
    gancho() = std::move(g);
}

const char* nombre(Op op)
{
    switch (op) {
    case Op::Escritura: return "write";
    case Op::Sincronizacion: return "sync";
    case Op::Renombre: return "rename";
    case Op::Borrado: return "unlink";
    case Op::SincronizacionCarpeta: return "dirsync";
    }
    return "?";
}

ssize_t escribir(int fd, const void* datos, size_t n, const QString& ruta)
{
    if (falla(Op::Escritura, ruta))
        return -1;
    return reintentar([&] { return ::write(fd, datos, n); });
}

ssize_t copiarRango(int de, off_t* desde, int a, off_t* hacia, size_t n, const QString& ruta)
{
    if (falla(Op::Escritura, ruta))
        return -1;
    return reintentar([&] { return ::copy_file_range(de, desde, a, hacia, n, 0); });
}

int sincronizar(int fd, const QString& ruta)
{
    if (falla(Op::Sincronizacion, ruta))
        return -1;
    return reintentar([&] { return ::fsync(fd); });
}

int sincronizarCarpeta(const QString& carpeta)
{
    if (falla(Op::SincronizacionCarpeta, carpeta))
        return -1;
    const int fd = reintentar([&] { return ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0)
        return -1;
    const int r = reintentar([&] { return ::fsync(fd); });
    // close may overwrite errno, so the fsync error is saved and put back for the caller.
    const int e = errno;
    ::close(fd);
    errno = e;
    return r;
}

int renombrar(const QString& de, const QString& a, bool sinReemplazar)
{
    // The hook sees the destination name, not the source.
    if (falla(Op::Renombre, a))
        return -1;
    const QByteArray origen = QFile::encodeName(de), destino = QFile::encodeName(a);
    if (sinReemplazar) {
        const int r = ::renameat2(AT_FDCWD, origen.constData(), AT_FDCWD, destino.constData(), RENAME_NOREPLACE);
        // EINVAL is read as the flag being unsupported and falls through to the check by access;
        // any other result, success included, is final.
        if (r == 0 || errno != EINVAL)
            return r;
        // a file system without that flag: look first
        if (::access(destino.constData(), F_OK) == 0) {
            errno = EEXIST;
            return -1;
        }
    }
    return ::rename(origen.constData(), destino.constData());
}

int borrar(const QString& ruta)
{
    if (falla(Op::Borrado, ruta))
        return -1;
    return ::unlink(QFile::encodeName(ruta).constData());
}

}
