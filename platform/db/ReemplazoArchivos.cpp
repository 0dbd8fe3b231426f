#include "platform/db/ReemplazoArchivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/db/Database.h"
#include "platform/db/FileLock.h"
#include "platform/db/SqliteUtil.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Clock.h"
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

// What a name of the folder that is not a regular file is, for the user.
QString queEs(const QString& ruta)
{
    struct stat st;
    if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0)
        return QString();
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("una carpeta");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("un enlace simbólico");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("una cola (FIFO)");
    return QStringLiteral("un archivo especial");
}

// The exclusive lock of each file; false (none kept) when another running
// copy of the program holds one: that copy is at work on them.
bool bloquear(const QStringList& rutas, std::vector<FileLock>& locks)
{
    for (const QString& r : rutas) {
        FileLock l;
        if (QFileInfo::exists(r) && l.tryLock(r, FileLock::Mode::Exclusive) == FileLock::Result::HeldByOther) {
            locks.clear();
            return false;
        }
        locks.push_back(std::move(l));
    }
    return true;
}

// Moves the list (first: once it is gone nothing acts on the copies) and
// the other names of rutas that are there into a new folder of carpeta,
// "Reemplazo no aplicado <fecha>"; its path in inf.apartado, and the cause
// of a failure in inf.falla (what could not be moved stays where it was).
void apartar(const QString& carpeta, const QStringList& rutas, Informe& inf)
{
    const QDir dir(carpeta);
    const QString base = QStringLiteral("Reemplazo no aplicado %1").arg(Clock::now().toString(QStringLiteral("yyyy MM dd-HH mm ss")));
    QString destino = dir.filePath(base);
    for (int n = 2; tipoDe(destino) != Tipo::Ninguno; ++n)
        destino = dir.filePath(QStringLiteral("%1 (%2)").arg(base).arg(n));
    if (::mkdir(QFile::encodeName(destino).constData(), 0777) != 0) {
        inf.falla = CausaDeSistema(errno);
        return;
    }
    for (const QString& r : rutas) {
        if (tipoDe(r) == Tipo::Ninguno)
            continue;
        if (OpArchivo::renombrar(r, QDir(destino).filePath(QFileInfo(r).fileName())) != 0) {
            inf.falla = CausaDeSistema(errno);
            break;
        }
        inf.apartado = destino;
    }
    if (inf.apartado.isEmpty()) {
        ::rmdir(QFile::encodeName(destino).constData());
        return;
    }
    // (a name that comes back after a power cut is only checked again)
    OpArchivo::sincronizarCarpeta(destino);
    OpArchivo::sincronizarCarpeta(carpeta);
}

}  // namespace

QString temporalDe(const QString& destino)
{
    return destino + kSufijo;
}

bool colocar(const std::vector<Par>& pares, QStringList* colocados, QStringList* pendientes)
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
    for (std::size_t i = 0; i < pares.size(); ++i) {
        const Par& p = pares[i];
        try {
            ColocarArchivo(p.temporal, p.destino);
        } catch (const RuntimeError& e) {
            if (e.Number() != ErrNum::WriteUnconfirmed) {
                // Decided: the list and the copies not placed stay, and the
                // data store's next opening puts them in place. Taking back
                // the files already replaced would need the old ones kept
                // aside and renames on the same failing disk; a kill here
                // ends the same way.
                if (pendientes)
                    for (std::size_t j = i; j < pares.size(); ++j)
                        *pendientes << pares[j].destino;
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

Informe terminarPendiente(const QString& carpeta, const QList<DbFileDef>& bases, const QList<TableDef>& tablas)
{
    Informe inf;
    inf.ruta = listaEn(carpeta);
    const Tipo tipoLista = tipoDe(inf.ruta);
    if (tipoLista == Tipo::Ninguno)
        return inf;
    inf.lista = true;
    QStringList archivos;
    for (const DbFileDef& f : bases)
        archivos << f.fileName;
    if (tipoLista != Tipo::Archivo) {
        // Not the writer's (it writes a file): set aside once no other
        // running copy is at work on the files.
        std::vector<FileLock> locks;
        QStringList vivos;
        for (const QString& a : archivos)
            if (const QString ruta = Database::findFile(carpeta, a); !ruta.isEmpty())
                vivos << ruta;
        if (!bloquear(vivos, locks)) {
            inf.enUso = true;
            return inf;
        }
        inf.noEsArchivo = queEs(inf.ruta);
        apartar(carpeta, {inf.ruta}, inf);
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
    QStringList destinos;
    for (const Aceptado& a : aceptados)
        destinos << a.par.destino;
    if (!bloquear(destinos, locks)) {
        inf.enUso = true;
        inf.rechazadas.clear();
        return inf;
    }
    // Each copy is what the writer checked before it wrote the list: a
    // database of its file's kind, holding no code. One that is not came from
    // elsewhere; none is put in place, and the list goes aside with them.
    QStringList copias;
    for (const Aceptado& a : aceptados) {
        if (a.hecho)
            continue;
        copias << a.par.temporal;
        const QString nombre = QFileInfo(a.par.destino).fileName();
        for (const DbFileDef& f : bases)
            if (f.fileName.compare(nombre, Qt::CaseInsensitive) == 0)
                if (const QString porque = Database::checkKind(a.par.temporal, f, tablas); !porque.isEmpty())
                    inf.ajenas << QFileInfo(a.par.temporal).fileName() + u' ' + porque;
    }
    if (!inf.ajenas.isEmpty()) {
        for (const Aceptado& a : aceptados)
            if (a.hecho)
                inf.enSuLugar << QFileInfo(a.par.destino).fileName();
        apartar(carpeta, QStringList{inf.ruta} + copias, inf);
        return inf;
    }
    for (const Aceptado& a : aceptados) {
        const QString nombre = QFileInfo(a.par.destino).fileName();
        if (!inf.sinColocar.isEmpty()) {
            inf.sinColocar << nombre;
            continue;
        }
        if (a.hecho) {
            inf.enSuLugar << nombre;
            continue;
        }
        if (OpArchivo::renombrar(a.par.temporal, a.par.destino) != 0) {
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

QStringList quitarRestos(const QString& carpeta, const QStringList& archivos)
{
    QStringList quitados;
    if (tipoDe(listaEn(carpeta)) != Tipo::Ninguno)
        return quitados;
    // the list's temporary files: the atomic writer's names beside it
    static const QRegularExpression temporalDeLista(QStringLiteral("^\\.\\.corvo-reemplazo\\.[0-9a-f]{6}\\.tmp$"));
    for (const QString& e : QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        bool resto = temporalDeLista.match(e).hasMatch();
        if (e.endsWith(kSufijo))
            resto = archivos.contains(e.chopped(kSufijo.size()), Qt::CaseInsensitive);
        const QString ruta = QDir(carpeta).filePath(e);
        if (resto && tipoDe(ruta) == Tipo::Archivo && OpArchivo::borrar(ruta) == 0)
            quitados << e;
    }
    if (!quitados.isEmpty())
        OpArchivo::sincronizarCarpeta(carpeta);
    return quitados;
}

QString Informe::texto() const
{
    QStringList partes;
    const QString coma = QStringLiteral(", ");
    // what is in place: renamed now, or before (a copy no longer beside its file)
    QStringList hecho;
    if (!colocados.isEmpty())
        hecho << QStringLiteral("Se reemplazaron: %1.").arg(colocados.join(coma));
    if (!enSuLugar.isEmpty())
        hecho << QStringLiteral("Ya estaban en su lugar: %1.").arg(enSuLugar.join(coma));
    if (!noEsArchivo.isEmpty()) {
        QString t = QStringLiteral("En la carpeta de los datos había una lista de reemplazos que no es un archivo sino %1: "
                                   "no es del programa y no se aplicó; no se reemplazó ninguna base de datos.")
                        .arg(noEsArchivo);
        t += apartado.isEmpty() ? QStringLiteral("\nNo se pudo apartar (%1); se volverá a comprobar la próxima vez que se abran las bases "
                                                 "de datos.\nLista: %2")
                                      .arg(falla, nativo(ruta))
                                : QStringLiteral("\nSe apartó en la carpeta %1, que puede borrar.").arg(nativo(apartado));
        partes << t;
    } else if (!ajenas.isEmpty()) {
        QString t = QStringLiteral("No se completó una recuperación o un vaciado de datos que había quedado pendiente: "
                                   "sus copias no son las que el programa preparó.");
        for (int i = 0; i < ajenas.size() && i < kRechazosMostrados; ++i)
            t += QStringLiteral("\n- ") + ajenas[i] + u'.';
        t += enSuLugar.isEmpty() ? QStringLiteral("\nNo se reemplazó ninguna base de datos: se siguen usando los datos que había.")
                                 : QStringLiteral("\nYa estaban en su lugar: %1; no se reemplazó ninguna otra base de datos.").arg(enSuLugar.join(coma));
        if (apartado.isEmpty())
            t += QStringLiteral("\nNo se pudieron apartar la lista de reemplazos y sus copias (%1); se volverán a comprobar la próxima "
                                "vez que se abran las bases de datos.")
                     .arg(falla);
        else
            t += QStringLiteral("\nLa lista de reemplazos y sus copias se apartaron en la carpeta %1%2. Si necesita datos anteriores, "
                                "recupérelos de un respaldo; la carpeta apartada puede borrarse.")
                     .arg(nativo(apartado), falla.isEmpty() ? QString()
                                                             : QStringLiteral(" (no todas: %1; las que quedaron no se usarán)").arg(falla));
        partes << t;
    } else if (!sinColocar.isEmpty()) {
        partes << QStringLiteral("No se pudo completar una recuperación o un vaciado de datos que se había interrumpido: "
                                 "no se pudo reemplazar %1 (%2).\n%3\n"
                                 "Se intentará completarlo la próxima vez que se abran las bases de datos; hasta entonces no se usará: %4.")
                      .arg(sinColocar.front(), falla,
                           hecho.isEmpty() ? QStringLiteral("No se reemplazó ninguna base de datos.") : hecho.join(u'\n'),
                           sinColocar.join(coma));
    } else if (!colocados.isEmpty() || !enSuLugar.isEmpty()) {
        QString t = colocados.isEmpty()
                        ? QStringLiteral("Se terminó una recuperación o un vaciado de datos que se había interrumpido: sus bases de datos "
                                         "ya estaban en su lugar (%1); no se reemplazó ninguna.")
                              .arg(enSuLugar.join(coma))
                        : QStringLiteral("Se completó una recuperación o un vaciado de datos que se había interrumpido.\n") + hecho.join(u'\n');
        if (sinConfirmar)
            t += QStringLiteral("\nEl disco no confirmó que quedaran guardados (%1); se comprobará la próxima vez que se abran las bases de datos.")
                     .arg(falla);
        partes << t;
    } else if (lista && rechazadas.isEmpty() && !falla.isEmpty()) {
        partes << QStringLiteral("No se pudo leer la lista de reemplazos %1 (%2).").arg(nativo(ruta), falla);
    }
    if (!restos.isEmpty())
        partes << QStringLiteral("Una recuperación o un vaciado de los datos se interrumpió antes de reemplazar las bases de datos y no se completó: "
                                 "no se reemplazó ninguna base de datos.\nSe quitaron las copias que había preparado.");
    if (!rechazadas.isEmpty()) {
        // (the list's path on a line of its own: a long one does not widen the heading)
        QString t = QStringLiteral("La lista de reemplazos tenía entradas que no se aplicaron:");
        for (int i = 0; i < rechazadas.size() && i < kRechazosMostrados; ++i)
            t += QStringLiteral("\n- ") + rechazadas[i];
        if (rechazadas.size() > kRechazosMostrados)
            t += QStringLiteral("\n- y %1 más.").arg(rechazadas.size() - kRechazosMostrados);
        t += QStringLiteral("\nLista: %1").arg(nativo(apartado.isEmpty() ? ruta : QDir(apartado).filePath(QFileInfo(ruta).fileName())));
        partes << t;
    }
    return partes.join(QLatin1String("\n\n"));
}

bool Informe::grave() const
{
    return !sinColocar.isEmpty() || sinConfirmar || !rechazadas.isEmpty() || !falla.isEmpty() || !ajenas.isEmpty()
           || !noEsArchivo.isEmpty();
}

}
