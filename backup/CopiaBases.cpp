/*
 * Copies database files so that a destination is replaced only by a finished, flushed and checked
 * copy, and holds exclusive locks on the live files meanwhile. escribir puts the source into
 * destino plus ".corvo-tmp" in blocks, then either copiarVerificado flushes it, runs SQLite's
 * integrity check on it and renames it, or Lote hands the flush and a byte comparison to a worker
 * thread and renames later in colocar. The source checks of a Lote also run in worker threads, and
 * each is shared by every copy of that source. The hook g_falla, set with setFallaEnCopia, is
 * called by escribir before each block. limpiarCompaneros works apart from the copy and removes
 * the journal companions of a closed database.
 */
#include "backup/CopiaBases.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <map>
#include <unistd.h>

#include "platform/db/DbErrors.h"
#include "platform/system/RuntimeError.h"

namespace CopiaBases {
namespace {

// Empty unless set; escribir calls it on the caller's thread with destino and the bytes copied so
// far.
std::function<void(const QString&, qint64)> g_falla;

// 4 MiB: a file of 10,000,000 bytes is copied in three blocks, 4,194,304 + 4,194,304 + 1,611,392.
constexpr qint64 kBloque = 4 * 1024 * 1024;

QString nombreDe(const QString& archivo)
{
    return QFileInfo(archivo).fileName();
}

QByteArray uriDe(const QString& archivo, const char* modo)
{
    return QUrl::fromLocalFile(QFileInfo(archivo).absoluteFilePath()).toString(QUrl::FullyEncoded).toUtf8() + "?mode=" + modo;
}

[[noreturn]] void fallar(int numero, const QString& texto)
{
    throw RuntimeError(numero, texto);
}

}

void setFallaEnCopia(std::function<void(const QString&, qint64)> falla)
{
    g_falla = std::move(falla);
}

QString archivoEn(const QString& carpeta, const QString& nombre)
{
    // An exact match is tried first; otherwise the first name, in name order and hidden files
    // included, equal to nombre without regard to case; failing both, the path as given so a new
    // destination can still be named.
    QDir dir(carpeta);
    if (QFileInfo(dir.filePath(nombre)).isFile())
        return dir.filePath(nombre);
    const QStringList entradas = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& e : entradas)
        if (e.compare(nombre, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return dir.filePath(nombre);
}

QString verificarIntegridad(const QString& archivo)
{
    sqlite3* db = nullptr;
    const QByteArray uri = uriDe(archivo, "ro");
    int rc = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    QString falla;
    if (rc != SQLITE_OK) {
        // When the open fails, db may still be null, so the text comes from the result code alone.
        falla = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    } else {
        // Reading the file through a memory map instead of one read call per
        // page makes the check of a large file with indexes markedly faster.
        const QByteArray mapa = "PRAGMA mmap_size=" + QByteArray::number(QFileInfo(archivo).size());
        sqlite3_exec(db, mapa.constData(), nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            QStringList lineas;
            // The check yields the single row "ok" when the file is sound, otherwise one row per
            // problem, of which only the first three reach the message, joined by "; ".
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                lineas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            if (rc != SQLITE_DONE)
                falla = QString::fromUtf8(sqlite3_errmsg(db));
            else if (lineas != QStringList{QStringLiteral("ok")})
                falla = lineas.mid(0, 3).join(QLatin1String("; "));
        } else {
            falla = QString::fromUtf8(sqlite3_errmsg(db));
        }
        sqlite3_finalize(st);
    }
    // Closes the handle also when the open failed, since SQLite may allocate one even then.
    sqlite3_close_v2(db);
    return falla;
}

namespace {

// The copy of origen into temporal (beside destino, the name the messages
// and the test seam use), closed but not yet flushed to disk. Removes
// temporal and throws on failure.
void escribir(const QString& origen, const QString& destino, const QString& temporal, const Avance& avance)
{
    QFile in(origen);
    // A source that is missing gives FileNotFound, one that exists but cannot be read gives
    // FileAccess.
    if (!in.open(QIODevice::ReadOnly))
        fallar(in.exists() ? ErrNum::FileAccess : ErrNum::FileNotFound,
               QStringLiteral("No se puede leer el archivo %1: %2.").arg(QDir::toNativeSeparators(origen), in.errorString()));

    // A leftover of an interrupted earlier run is overwritten.
    QFile out(temporal);
    // Unbuffered because the bytes go through the raw handle with explicit offsets, never through
    // QFile's own writes.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        fallar(ErrNum::FileAccess, QStringLiteral("No se puede escribir en la carpeta %1: %2.")
                                       .arg(QDir::toNativeSeparators(QFileInfo(destino).absolutePath()), out.errorString()));
    try {
        const qint64 total = in.size();
        QByteArray bloque;  // for a file system that cannot copy by itself
        qint64 copiados = 0;
        while (copiados < total) {
            if (g_falla)
                g_falla(destino, copiados);
            const qint64 pedido = std::min(kBloque, total - copiados);
            // The kernel copies the block without passing it through here.
            loff_t desde = copiados, hacia = copiados;
            ssize_t n = ::copy_file_range(in.handle(), &desde, out.handle(), &hacia, size_t(pedido), 0);
            // These errors mean the kernel cannot copy between these two files (other file system,
            // call missing or refused), so the block is read and written here instead.
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                bloque.resize(pedido);
                n = ::pread(in.handle(), bloque.data(), size_t(pedido), copiados);
                if (n > 0 && ::pwrite(out.handle(), bloque.constData(), size_t(n), copiados) != n)
                    fallar(ErrNum::FileAccess, QStringLiteral("No se pudo escribir el archivo %1: %2.")
                                                   .arg(QDir::toNativeSeparators(destino), QString::fromLocal8Bit(std::strerror(errno))));
            }
            if (n < 0)
                fallar(ErrNum::FileAccess, QStringLiteral("No se pudo copiar el archivo %1: %2.")
                                               .arg(QDir::toNativeSeparators(origen), QString::fromLocal8Bit(std::strerror(errno))));
            // The source ended before the size read at the start; without this throw the loop
            // would never advance.
            if (n == 0)
                fallar(ErrNum::FileAccess, QStringLiteral("No se puede leer el archivo %1: se acortó durante la copia.")
                                               .arg(QDir::toNativeSeparators(origen)));
            copiados += n;
            if (avance)
                avance();
        }
        out.close();
        if (out.error() != QFileDevice::NoError)
            fallar(ErrNum::FileAccess, QStringLiteral("No se pudo escribir el archivo %1: %2.").arg(QDir::toNativeSeparators(destino), out.errorString()));
    } catch (...) {
        // Any failure here, including a throw from g_falla, leaves no temporary file behind.
        out.close();
        QFile::remove(temporal);
        throw;
    }
}

struct Falla {
    // Zero means no failure; any other value is the number passed on to RuntimeError.
    int numero = 0;
    QString texto;
    bool hay() const { return numero != 0; }
};

Falla sincronizar(const QString& temporal, const QString& destino)
{
    QFile f(temporal);
    // fsync on a fresh read-only descriptor flushes the file's data written through the other one;
    // errno names the failing open or fsync.
    if (!f.open(QIODevice::ReadOnly) || ::fsync(f.handle()) != 0)
        return {ErrNum::FileAccess, QStringLiteral("No se pudo escribir el archivo %1: %2.")
                                        .arg(QDir::toNativeSeparators(destino), QString::fromLocal8Bit(std::strerror(errno)))};
    return {};
}

// Flushes the copy to disk and reads it back against its source.
Falla sincronizarYComparar(const QString& origen, const QString& destino, const QString& temporal)
{
    Falla f = sincronizar(temporal, destino);
    if (f.hay())
        return f;
    QFile a(origen), b(temporal);
    if (!a.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !b.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {ErrNum::FileAccess, QStringLiteral("No se pudo releer la copia de %1.").arg(nombreDe(destino))};
    const QString distinta = QStringLiteral("La copia de %1 no coincide con el original.").arg(nombreDe(destino));
    if (a.size() != b.size())
        return {DbErr::WriteFailed, distinta};
    QByteArray x(kBloque, Qt::Uninitialized), y(kBloque, Qt::Uninitialized);
    for (;;) {
        const qint64 n = a.read(x.data(), kBloque);
        // Once the source is exhausted one byte is asked of the copy, so extra bytes at its end
        // count as a mismatch; two files of 5,242,880 bytes compare in reads of 4,194,304 and
        // 1,048,576, then both return 0.
        const qint64 m = n > 0 ? b.read(y.data(), n) : b.read(y.data(), 1);
        if (n < 0 || m < 0)
            return {ErrNum::FileAccess, QStringLiteral("No se pudo releer la copia de %1.").arg(nombreDe(destino))};
        if (n == 0)
            return m == 0 ? Falla{} : Falla{DbErr::WriteFailed, distinta};
        if (m != n || std::memcmp(x.constData(), y.constData(), size_t(n)) != 0)
            return {DbErr::WriteFailed, distinta};
    }
}

void renombrar(const QString& temporal, const QString& destino)
{
    // The temporary file sits in destino's folder, so rename replaces destino in one step and no
    // reader sees a half-written file.
    if (::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(destino).constData()) != 0)
        fallar(ErrNum::FileAccess, QStringLiteral("No se pudo reemplazar el archivo %1: %2.")
                                       .arg(QDir::toNativeSeparators(destino), QString::fromLocal8Bit(std::strerror(errno))));
}

QString temporalDe(const QString& destino)
{
    return destino + QStringLiteral(".corvo-tmp");
}

template <class Futuro>
void esperar(const Futuro& f, const Avance& avance)
{
    // Polls every 10 ms and calls avance between polls, so the window keeps repainting while a
    // worker runs; it serves both future and shared_future.
    while (f.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        if (avance)
            avance();
}

}  // namespace

void copiarVerificado(const QString& origen, const QString& destino, const Avance& avance)
{
    const QString temporal = temporalDe(destino);
    // escribir removes its own temporary file when it fails, so the cleanup below only covers the
    // steps after it.
    escribir(origen, destino, temporal, avance);
    try {
        // The flush comes before the check and the rename, so what takes destino's place is
        // already on disk.
        const Falla f = sincronizar(temporal, destino);
        if (f.hay())
            fallar(f.numero, f.texto);
        const QString falla = verificarIntegridad(temporal);
        if (!falla.isEmpty())
            fallar(DbErr::WriteFailed, QStringLiteral("La copia de %1 no pasó la verificación de integridad (%2).").arg(nombreDe(destino), falla));
        renombrar(temporal, destino);
    } catch (...) {
        QFile::remove(temporal);
        throw;
    }
}

struct Lote::Impl {
    Avance avance;
    // Keyed by source so one check serves every copy of the same file.
    std::map<QString, std::shared_future<QString>> verificaciones;  // by source
    struct Pendiente {
        QString origen, destino, temporal;
        std::future<Falla> comparacion;
    };
    std::vector<Pendiente> pendientes;

    // Waits for each comparison still reading its temporary file before removing it, then forgets
    // all pending copies.
    void descartar()
    {
        // the workers still reading a temporary file finish first
        for (Pendiente& p : pendientes)
            if (p.comparacion.valid())
                p.comparacion.wait();
        for (const Pendiente& p : pendientes)
            QFile::remove(p.temporal);
        pendientes.clear();
    }
};

Lote::Lote(Avance avance) : d(std::make_unique<Impl>())
{
    d->avance = std::move(avance);
}

Lote::~Lote()
{
    // Also waits for the source checks, so no worker outlives the Lote.
    d->descartar();
    for (auto& v : d->verificaciones)
        v.second.wait();
}

void Lote::verificar(const QString& origen)
{
    // A source already in the map is not checked again.
    if (d->verificaciones.count(origen) == 0)
        d->verificaciones[origen] = std::async(std::launch::async, [origen] { return verificarIntegridad(origen); }).share();
}

void Lote::copiar(const QString& origen, const QString& destino)
{
    // Guarantees that colocar finds this source's check with at.
    verificar(origen);
    const QString temporal = temporalDe(destino);
    // If this throws nothing is queued and no temporary file remains; the worker below gets copies
    // of the three paths.
    escribir(origen, destino, temporal, d->avance);
    d->pendientes.push_back({origen, destino, temporal,
                             std::async(std::launch::async, [=] { return sincronizarYComparar(origen, destino, temporal); })});
}

void Lote::colocar()
{
    try {
        while (!d->pendientes.empty()) {
            Impl::Pendiente& p = d->pendientes.front();
            esperar(p.comparacion, d->avance);
            // A failed comparison is reported before the source's own check is looked at.
            const Falla f = p.comparacion.get();
            if (f.hay())
                fallar(f.numero, f.texto);
            const std::shared_future<QString>& v = d->verificaciones.at(p.origen);
            esperar(v, d->avance);
            if (!v.get().isEmpty())
                fallar(DbErr::WriteFailed, QStringLiteral("La base de datos %1 no pasó la verificación de integridad (%2); no se copió.")
                                               .arg(nombreDe(p.origen), v.get()));
            renombrar(p.temporal, p.destino);
            // Erased only after its rename, so when anything above throws, the failed copy and all
            // after it are still pending and descartar removes them; copies renamed earlier stay.
            d->pendientes.erase(d->pendientes.begin());
        }
    } catch (...) {
        d->descartar();
        throw;
    }
}

void limpiarCompaneros(const QString& archivo)
{
    // A database that does not exist has nothing to clean and is skipped quietly.
    if (!QFileInfo(archivo).isFile())
        return;
    // Opening and reading the schema makes SQLite roll back what a journal
    // of an interrupted write holds; a clean close then leaves no companion.
    sqlite3* db = nullptr;
    const QByteArray uri = uriDe(archivo, "rw");
    int rc = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    // The message is taken before the close, while the handle still holds it.
    const QString error = rc == SQLITE_OK ? QString() : QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK)
        fallar(DbErr::WriteFailed, QStringLiteral("No se puede abrir la base de datos %1: %2.").arg(nombreDe(archivo), error));
    for (const char* sufijo : {"-journal", "-wal", "-shm"}) {
        const QString companero = archivo + QLatin1String(sufijo);
        // A companion that is absent is skipped; one that exists but cannot be deleted throws.
        if (QFileInfo::exists(companero) && !QFile::remove(companero))
            fallar(ErrNum::FileAccess, QStringLiteral("No se pudo eliminar el archivo %1.").arg(QDir::toNativeSeparators(companero)));
    }
}

}

void BloqueoBases::tomar(const QString& carpeta, const QStringList& archivos)
{
    // Locks from an earlier call are released first, and a file missing from the folder is
    // skipped.
    m_locks.clear();
    for (const QString& a : archivos) {
        const QString ruta = CopiaBases::archivoEn(carpeta, a);
        if (!QFileInfo(ruta).isFile())
            continue;
        FileLock lock;
        switch (lock.tryLock(ruta, FileLock::Mode::Exclusive)) {
        case FileLock::Result::Taken:
            m_locks.push_back(std::move(lock));
            break;
        case FileLock::Result::HeldByOther:
            // Everything taken so far is released before throwing, so a refused call holds no
            // lock.
            m_locks.clear();
            throw RuntimeError(DbErr::TableExclusive,
                               QStringLiteral("La base de datos %1 está abierta en otra copia del programa.\n"
                                              "Cierre las demás copias del programa e intente nuevamente.")
                                   .arg(QFileInfo(ruta).fileName()));
        case FileLock::Result::Failed:
            m_locks.clear();
            throw RuntimeError(ErrNum::FileAccess, QStringLiteral("No se puede abrir la base de datos %1.").arg(QFileInfo(ruta).fileName()));
        }
    }
}

void BloqueoBases::renovar(const QString& archivo)
{
    for (FileLock& l : m_locks) {
        // Files are matched by name alone, without regard to case; only the first match is renewed
        // and an unknown file is ignored.
        if (QFileInfo(l.path()).fileName().compare(QFileInfo(archivo).fileName(), Qt::CaseInsensitive) == 0) {
            FileLock nuevo;
            // The held lock is replaced only when the new one is taken; otherwise it stays and the
            // call returns quietly.
            if (nuevo.tryLock(archivo, FileLock::Mode::Exclusive) == FileLock::Result::Taken)
                l = std::move(nuevo);
            return;
        }
    }
}
