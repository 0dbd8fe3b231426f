#include "tools/CopiaBases.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "platform/db/DbErrors.h"
#include "platform/system/RuntimeError.h"

namespace CopiaBases {
namespace {

std::function<void(const QString&, qint64)> g_falla;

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
        falla = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    } else {
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            QStringList lineas;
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
    sqlite3_close_v2(db);
    return falla;
}

void copiarVerificado(const QString& origen, const QString& destino, const Avance& avance)
{
    const QString nombre = nombreDe(destino);
    QFile in(origen);
    if (!in.open(QIODevice::ReadOnly))
        fallar(in.exists() ? ErrNum::FileAccess : ErrNum::FileNotFound,
               QStringLiteral("No se puede leer el archivo %1: %2.").arg(QDir::toNativeSeparators(origen), in.errorString()));

    // A leftover of an interrupted earlier run is overwritten.
    const QString temporal = destino + QStringLiteral(".corvo-tmp");
    QFile out(temporal);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fallar(ErrNum::FileAccess, QStringLiteral("No se puede escribir en la carpeta %1: %2.")
                                       .arg(QDir::toNativeSeparators(QFileInfo(destino).absolutePath()), out.errorString()));
    try {
        QByteArray bloque;
        qint64 copiados = 0;
        for (;;) {
            bloque = in.read(kBloque);
            if (bloque.isEmpty()) {
                if (in.error() != QFileDevice::NoError)
                    fallar(ErrNum::FileAccess, QStringLiteral("No se puede leer el archivo %1: %2.").arg(QDir::toNativeSeparators(origen), in.errorString()));
                break;
            }
            if (g_falla)
                g_falla(destino, copiados);
            if (out.write(bloque) != bloque.size())
                fallar(ErrNum::FileAccess, QStringLiteral("No se pudo escribir el archivo %1: %2.").arg(QDir::toNativeSeparators(destino), out.errorString()));
            copiados += bloque.size();
            if (avance)
                avance();
        }
        if (!out.flush() || ::fsync(out.handle()) != 0)
            fallar(ErrNum::FileAccess, QStringLiteral("No se pudo escribir el archivo %1: %2.").arg(QDir::toNativeSeparators(destino), out.errorString()));
        out.close();
        in.close();

        const QString falla = verificarIntegridad(temporal);
        if (!falla.isEmpty())
            fallar(DbErr::WriteFailed, QStringLiteral("La copia de %1 no pasó la verificación de integridad (%2).").arg(nombre, falla));

        if (::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(destino).constData()) != 0)
            fallar(ErrNum::FileAccess, QStringLiteral("No se pudo reemplazar el archivo %1: %2.")
                                           .arg(QDir::toNativeSeparators(destino), QString::fromLocal8Bit(std::strerror(errno))));
    } catch (...) {
        out.close();
        QFile::remove(temporal);
        throw;
    }
}

void limpiarCompaneros(const QString& archivo)
{
    if (!QFileInfo(archivo).isFile())
        return;
    // Opening and reading the schema makes SQLite roll back what a journal
    // of an interrupted write holds; a clean close then leaves no companion.
    sqlite3* db = nullptr;
    const QByteArray uri = uriDe(archivo, "rw");
    int rc = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    const QString error = rc == SQLITE_OK ? QString() : QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK)
        fallar(DbErr::WriteFailed, QStringLiteral("No se puede abrir la base de datos %1: %2.").arg(nombreDe(archivo), error));
    for (const char* sufijo : {"-journal", "-wal", "-shm"}) {
        const QString companero = archivo + QLatin1String(sufijo);
        if (QFileInfo::exists(companero) && !QFile::remove(companero))
            fallar(ErrNum::FileAccess, QStringLiteral("No se pudo eliminar el archivo %1.").arg(QDir::toNativeSeparators(companero)));
    }
}

}

void BloqueoBases::tomar(const QString& carpeta, const QStringList& archivos)
{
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
        if (QFileInfo(l.path()).fileName().compare(QFileInfo(archivo).fileName(), Qt::CaseInsensitive) == 0) {
            FileLock nuevo;
            if (nuevo.tryLock(archivo, FileLock::Mode::Exclusive) == FileLock::Result::Taken)
                l = std::move(nuevo);
            return;
        }
    }
}
