#include "platform/db/ReemplazoArchivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "platform/db/FileLock.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Errores.h"
#include "platform/system/OpArchivo.h"

namespace ReemplazoArchivos {
namespace {

QString listaEn(const QString& carpeta)
{
    return QDir(carpeta).filePath(QStringLiteral(".corvo-reemplazo"));
}

void quitarLista(const QString& carpeta)
{
    if (OpArchivo::borrar(listaEn(carpeta)) == 0)
        OpArchivo::sincronizarCarpeta(carpeta);
}

}  // namespace

bool colocar(const std::vector<Par>& pares, QStringList* colocados)
{
    if (pares.empty())
        return true;
    const QString carpeta = QFileInfo(pares.front().destino).absolutePath();
    QByteArray lista;
    for (const Par& p : pares)
        lista += QFileInfo(p.temporal).fileName().toUtf8() + '/' + QFileInfo(p.destino).fileName().toUtf8() + '\n';
    // Each copy on disk before the list that promises it.
    for (const Par& p : pares) {
        QFile f(p.temporal);
        if (!f.open(QIODevice::ReadOnly))
            throw ErrorDeArchivo(ENOENT, p.temporal);
        if (OpArchivo::sincronizar(f.handle(), p.temporal) != 0)
            throw ErrorDeArchivo(errno, p.destino);
    }
    bool confirmado = true;
    try {
        writeFileAtomically(listaEn(carpeta), lista);  // from here on the replacement is decided
    } catch (const RuntimeError& e) {
        if (e.Number() != ErrNum::WriteUnconfirmed)
            throw;
        confirmado = false;  // the list is in place: decided all the same
    }
    for (const Par& p : pares) {
        try {
            ColocarArchivo(p.temporal, p.destino);
        } catch (const RuntimeError& e) {
            if (e.Number() != ErrNum::WriteUnconfirmed) {
                // what is not placed now never will be: say so and forget it
                for (const Par& q : pares)
                    if (QFileInfo::exists(q.temporal))
                        OpArchivo::borrar(q.temporal);
                quitarLista(carpeta);
                throw;
            }
            confirmado = false;
        }
        if (colocados)
            *colocados << p.destino;
    }
    quitarLista(carpeta);
    return confirmado;
}

bool terminarPendiente(const QString& carpeta)
{
    QFile f(listaEn(carpeta));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    std::vector<Par> pares;
    for (const QByteArray& linea : f.readAll().split('\n')) {
        const QList<QByteArray> partes = linea.split('/');
        if (partes.size() == 2 && !partes[0].isEmpty() && !partes[1].isEmpty())
            pares.push_back({QDir(carpeta).filePath(QString::fromUtf8(partes[0])), QDir(carpeta).filePath(QString::fromUtf8(partes[1]))});
    }
    f.close();
    // Another running copy holding a file is the one replacing them.
    std::vector<FileLock> locks;
    for (const Par& p : pares) {
        FileLock l;
        if (QFileInfo::exists(p.destino) && l.tryLock(p.destino, FileLock::Mode::Exclusive) == FileLock::Result::HeldByOther)
            return false;
        locks.push_back(std::move(l));
    }
    for (const Par& p : pares)
        if (QFileInfo::exists(p.temporal))
            OpArchivo::renombrar(p.temporal, p.destino);
    OpArchivo::sincronizarCarpeta(carpeta);
    quitarLista(carpeta);
    return true;
}

}
