#include "platform/db/ReemplazoArchivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/db/FileLock.h"
#include "platform/db/SqliteUtil.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Errores.h"
#include "platform/system/OpArchivo.h"

namespace ReemplazoArchivos {
namespace {

const QLatin1String kSufijo(".corvo-tmp");
// The writer's list holds a line of a few dozen bytes per database file.
constexpr qint64 kMaxLista = 64 * 1024;
constexpr int kRechazosMostrados = 5;

QString listaEn(const QString& carpeta)
{
    return QDir(carpeta).filePath(QStringLiteral(".corvo-reemplazo"));
}

// 0 when removed; otherwise the errno of the removal or the folder's sync.
int quitarLista(const QString& carpeta)
{
    if (OpArchivo::borrar(listaEn(carpeta)) != 0)
        return errno;
    return OpArchivo::sincronizarCarpeta(carpeta) == 0 ? 0 : errno;
}

void borrarCopias(const std::vector<Par>& pares)
{
    for (const Par& p : pares)
        if (QFileInfo::exists(p.temporal))
            OpArchivo::borrar(p.temporal);
}

enum class Tipo { Ninguno, Archivo, Otro };

// What a name of the folder is, its link not followed.
Tipo tipoDe(const QString& ruta)
{
    struct stat st;
    if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0)
        return Tipo::Ninguno;
    return S_ISREG(st.st_mode) ? Tipo::Archivo : Tipo::Otro;
}

// Reads at most kMaxLista + 1 bytes of the list; 0 or the errno.
int leer(const QString& ruta, QByteArray& contenido)
{
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno;
    contenido.resize(kMaxLista + 1);
    qint64 leidos = 0;
    while (leidos < contenido.size()) {
        const ssize_t n = ::read(fd, contenido.data() + leidos, size_t(contenido.size() - leidos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            return e;
        }
        if (n == 0)
            break;
        leidos += n;
    }
    ::close(fd);
    contenido.resize(leidos);
    return 0;
}

// Another name of the folder that differs from nombre only in letter case.
QString mismoNombre(const QString& carpeta, const QString& nombre)
{
    for (const QString& e : QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (e != nombre && e.compare(nombre, Qt::CaseInsensitive) == 0)
            return e;
    return QString();
}

QString nativo(const QString& ruta)
{
    return QDir::toNativeSeparators(ruta);
}

}  // namespace

QString temporalDe(const QString& destino)
{
    return destino + kSufijo;
}

bool colocar(const std::vector<Par>& pares, QStringList* colocados)
{
    if (pares.empty())
        return true;
    const QString carpeta = QFileInfo(pares.front().destino).absolutePath();
    QByteArray lista;
    for (const Par& p : pares) {
        Q_ASSERT(p.temporal == temporalDe(p.destino));
        const QByteArray nombre = QFileInfo(p.destino).fileName().toUtf8();
        lista += nombre + kSufijo.latin1() + '/' + nombre + '\n';
    }
    try {
        // Each copy on disk before the list that promises it.
        for (const Par& p : pares) {
            QFile f(p.temporal);
            if (!f.open(QIODevice::ReadOnly))
                throw ErrorDeArchivo(ENOENT, p.temporal);
            if (OpArchivo::sincronizar(f.handle(), p.temporal) != 0)
                throw ErrorDeArchivo(errno, p.destino);
        }
    } catch (const RuntimeError&) {
        borrarCopias(pares);
        throw;
    }
    bool confirmado = true;
    try {
        writeFileAtomically(listaEn(carpeta), lista);  // from here on the replacement is decided
    } catch (const RuntimeError& e) {
        if (e.Number() != ErrNum::WriteUnconfirmed) {
            // not decided: nothing is replaced, and the copies (as large as the
            // data, on a disk that is likely full) go
            borrarCopias(pares);
            throw;
        }
        confirmado = false;  // the list is in place: decided all the same
    }
    for (const Par& p : pares) {
        try {
            ColocarArchivo(p.temporal, p.destino);
        } catch (const RuntimeError& e) {
            if (e.Number() != ErrNum::WriteUnconfirmed) {
                // what is not placed now never will be: say so and forget it
                borrarCopias(pares);
                quitarLista(carpeta);
                throw;
            }
            confirmado = false;
        }
        if (colocados)
            *colocados << p.destino;
    }
    if (quitarLista(carpeta) != 0)
        confirmado = false;
    return confirmado;
}

Informe terminarPendiente(const QString& carpeta, const QStringList& archivos)
{
    Informe inf;
    inf.ruta = listaEn(carpeta);
    const Tipo tipoLista = tipoDe(inf.ruta);
    if (tipoLista == Tipo::Ninguno)
        return inf;
    inf.lista = true;
    if (tipoLista != Tipo::Archivo) {
        inf.rechazadas << QStringLiteral("la lista no es un archivo");
        return inf;
    }
    QByteArray contenido;
    if (const int e = leer(inf.ruta, contenido); e != 0) {
        inf.falla = CausaDeSistema(e);
        return inf;
    }

    struct Aceptado {
        Par par;
        bool hecho;  // the copy is already in its place
    };
    std::vector<Aceptado> aceptados;
    QStringList vistos;
    const QList<QByteArray> lineas = contenido.size() > kMaxLista ? QList<QByteArray>{} : contenido.split('\n');
    if (contenido.size() > kMaxLista)
        inf.rechazadas << QStringLiteral("la lista es demasiado grande para ser una lista del programa");
    for (const QByteArray& linea : lineas) {
        if (linea.isEmpty())
            continue;
        auto rechazar = [&](const QString& porque) { inf.rechazadas << db_detail::shown(QString::fromUtf8(linea)) + QStringLiteral(": ") + porque; };
        const QList<QByteArray> partes = linea.split('/');
        const QString destino = partes.size() == 2 ? QString::fromUtf8(partes[1]) : QString();
        if (partes.size() != 2 || !archivos.contains(destino, Qt::CaseInsensitive)
            || QString::fromUtf8(partes[0]) != temporalDe(destino)) {
            rechazar(QStringLiteral("no es la copia preparada de una base de datos del programa"));
            continue;
        }
        if (vistos.contains(destino, Qt::CaseInsensitive)) {
            rechazar(QStringLiteral("la base de datos ya estaba en la lista"));
            continue;
        }
        vistos << destino;
        const Par par{QDir(carpeta).filePath(temporalDe(destino)), QDir(carpeta).filePath(destino)};
        const Tipo copia = tipoDe(par.temporal), vivo = tipoDe(par.destino);
        const QString otroNombre = vivo == Tipo::Ninguno ? mismoNombre(carpeta, destino) : QString();
        if (!otroNombre.isEmpty())
            rechazar(QStringLiteral("la base de datos se llama %1").arg(otroNombre));
        else if (vivo == Tipo::Otro)
            rechazar(QStringLiteral("%1 no es un archivo").arg(destino));
        else if (copia == Tipo::Otro)
            rechazar(QStringLiteral("la copia preparada no es un archivo"));
        else if (copia == Tipo::Ninguno && vivo == Tipo::Ninguno)
            rechazar(QStringLiteral("no se encuentra la copia preparada"));
        else
            aceptados.push_back({par, copia == Tipo::Ninguno});  // no copy beside the file: renamed before the cut
    }

    // Another running copy holding a file is the one replacing them.
    std::vector<FileLock> locks;
    for (const Aceptado& a : aceptados) {
        FileLock l;
        if (QFileInfo::exists(a.par.destino) && l.tryLock(a.par.destino, FileLock::Mode::Exclusive) == FileLock::Result::HeldByOther) {
            inf.enUso = true;
            inf.rechazadas.clear();
            return inf;
        }
        locks.push_back(std::move(l));
    }
    for (const Aceptado& a : aceptados) {
        const QString nombre = QFileInfo(a.par.destino).fileName();
        if (!inf.sinColocar.isEmpty()) {
            inf.sinColocar << nombre;
            continue;
        }
        if (!a.hecho && OpArchivo::renombrar(a.par.temporal, a.par.destino) != 0) {
            inf.falla = CausaDeSistema(errno);
            inf.sinColocar << nombre;
            continue;
        }
        inf.colocados << nombre;
    }
    // What was renamed is made to last, also when a later rename failed.
    if (OpArchivo::sincronizarCarpeta(carpeta) != 0 && inf.sinColocar.isEmpty()) {
        inf.falla = CausaDeSistema(errno);
        inf.sinConfirmar = true;
    }
    // The list stays until every copy is in place and the disk confirmed it.
    if (inf.sinColocar.isEmpty() && !inf.sinConfirmar) {
        if (const int e = quitarLista(carpeta); e != 0) {
            inf.falla = CausaDeSistema(e);
            inf.sinConfirmar = true;
        }
    }
    return inf;
}

QString Informe::texto() const
{
    QStringList partes;
    const QString nombres = colocados.join(QLatin1String(", "));
    if (!sinColocar.isEmpty()) {
        partes << QStringLiteral("No se pudo completar una recuperación o un vaciado de datos que se había interrumpido: "
                                 "no se pudo reemplazar %1 (%2).\n%3\n"
                                 "Se intentará completarlo la próxima vez que se abran las bases de datos; hasta entonces no se usará: %4.")
                      .arg(sinColocar.front(), falla,
                           colocados.isEmpty() ? QStringLiteral("No se reemplazó ninguna base de datos.")
                                               : QStringLiteral("Se reemplazaron: %1.").arg(nombres),
                           sinColocar.join(QLatin1String(", ")));
    } else if (!colocados.isEmpty()) {
        QString t = QStringLiteral("Se completó una recuperación o un vaciado de datos que se había interrumpido.\nSe reemplazaron: %1.").arg(nombres);
        if (sinConfirmar)
            t += QStringLiteral("\nEl disco no confirmó que quedaran guardados (%1); se comprobará la próxima vez que se abran las bases de datos.")
                     .arg(falla);
        partes << t;
    } else if (lista && rechazadas.isEmpty() && !falla.isEmpty()) {
        partes << QStringLiteral("No se pudo leer la lista de reemplazos %1 (%2).").arg(nativo(ruta), falla);
    }
    if (!rechazadas.isEmpty()) {
        // (the list's path on a line of its own: a long one does not widen the heading)
        QString t = QStringLiteral("La lista de reemplazos tenía entradas que no se aplicaron:");
        for (int i = 0; i < rechazadas.size() && i < kRechazosMostrados; ++i)
            t += QStringLiteral("\n- ") + rechazadas[i];
        if (rechazadas.size() > kRechazosMostrados)
            t += QStringLiteral("\n- y %1 más.").arg(rechazadas.size() - kRechazosMostrados);
        t += QStringLiteral("\nLista: %1").arg(nativo(ruta));
        partes << t;
    }
    return partes.join(QLatin1String("\n\n"));
}

bool Informe::grave() const
{
    return !sinColocar.isEmpty() || sinConfirmar || !rechazadas.isEmpty() || !falla.isEmpty();
}

}
