#include "platform/db/ReemplazoArchivos.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <functional>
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

enum class Tipo { Ninguno, Archivo, Enlace, Otro };

// What a name of the folder is, its link not followed.
Tipo tipoDe(const QString& ruta)
{
    struct stat st;
    if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0)
        return Tipo::Ninguno;
    return S_ISREG(st.st_mode) ? Tipo::Archivo : S_ISLNK(st.st_mode) ? Tipo::Enlace : Tipo::Otro;
}

const char* palabraDe(Acto acto)
{
    return acto == Acto::Recuperacion ? "recuperacion" : "vaciado";
}

// Reads a file (its link not followed) block by block, handing each to
// tomar until it returns false; 0 or the errno.
int leerBloques(const QString& ruta, const std::function<bool(QByteArrayView)>& tomar)
{
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno;
    QByteArray bloque(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(fd, bloque.data(), size_t(bloque.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            return e;
        }
        if (n == 0 || !tomar(QByteArrayView(bloque.constData(), n)))
            break;
    }
    ::close(fd);
    return 0;
}

// What identifies a copy in its list: "<size>/<sha-256 in hex>" of its
// bytes (its link not followed); 0 or the errno.
int identidadDe(const QString& ruta, QByteArray* identidad)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    qint64 tamano = 0;
    const int e = leerBloques(ruta, [&](QByteArrayView b) {
        h.addData(b);
        tamano += b.size();
        return true;
    });
    if (e == 0)
        *identidad = QByteArray::number(tamano) + '/' + h.result().toHex();
    return e;
}

bool esIdentidad(const QByteArray& tamano, const QByteArray& huella)
{
    static const QRegularExpression numero(QStringLiteral("^[0-9]{1,18}$")), hex(QStringLiteral("^[0-9a-f]{64}$"));
    return numero.match(QString::fromLatin1(tamano)).hasMatch() && hex.match(QString::fromLatin1(huella)).hasMatch();
}

// Reads at most kMaxLista + 1 bytes of the list; 0 or the errno.
int leer(const QString& ruta, QByteArray& contenido)
{
    contenido.clear();
    return leerBloques(ruta, [&](QByteArrayView b) {
        contenido += b.first(std::min<qsizetype>(b.size(), kMaxLista + 1 - contenido.size()));
        return contenido.size() <= kMaxLista;
    });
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

// The names of the folder's prepared copies of archivos (files or links).
QStringList copiasEn(const QString& carpeta, const QStringList& archivos)
{
    QStringList copias;
    for (const QString& e : QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QString ruta = QDir(carpeta).filePath(e);
        const Tipo t = tipoDe(ruta);
        if (e.endsWith(kSufijo) && archivos.contains(e.chopped(kSufijo.size()), Qt::CaseInsensitive) && (t == Tipo::Archivo || t == Tipo::Enlace))
            copias << ruta;
    }
    return copias;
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

// The folder a list and its copies are moved into while they are set
// aside: while it holds anything, the setting aside was cut off, and the
// next opening finishes it (apartarRetomado) before anything else.
QString enCurso(const QString& carpeta)
{
    return QDir(carpeta).filePath(QStringLiteral(".corvo-apartando"));
}

// Renames the folder being set aside to "Reemplazo no aplicado <fecha>"
// (another number when that is taken); its path in inf.apartado, or the
// cause in inf.falla with inf.apartado the folder it stays in.
void nombrarApartado(const QString& carpeta, Informe& inf)
{
    const QDir dir(carpeta);
    const QString base = QStringLiteral("Reemplazo no aplicado %1").arg(Clock::now().toString(QStringLiteral("yyyy MM dd-HH mm ss")));
    QString destino = dir.filePath(base);
    for (int n = 2; tipoDe(destino) != Tipo::Ninguno; ++n)
        destino = dir.filePath(QStringLiteral("%1 (%2)").arg(base).arg(n));
    if (OpArchivo::renombrar(enCurso(carpeta), destino, true) != 0) {
        inf.falla = CausaDeSistema(errno);
        inf.apartado = enCurso(carpeta);
        inf.aMedias = true;
        return;
    }
    inf.apartado = destino;
    // (a name that comes back after a power cut is only checked again)
    OpArchivo::sincronizarCarpeta(carpeta);
}

// Moves the list (first: once it is gone nothing acts on the copies) and
// the other names of rutas that are there into a new folder of carpeta,
// "Reemplazo no aplicado <fecha>"; its path in inf.apartado, and the cause
// of a failure in inf.falla. Nothing moved: the folder goes, the list stays.
// The moves go through a folder of a fixed name (enCurso), named at the end:
// a cut or a failed move after the list's leaves them there, and the next
// opening moves the rest (a copy left beside no list would otherwise be
// taken for what an act cut off before its list left, and removed).
void apartar(const QString& carpeta, const QStringList& rutas, Informe& inf)
{
    const QString destino = enCurso(carpeta);
    if (::mkdir(QFile::encodeName(destino).constData(), 0777) != 0) {
        inf.falla = CausaDeSistema(errno);
        return;
    }
    bool alguno = false;
    for (const QString& r : rutas) {
        if (tipoDe(r) == Tipo::Ninguno)
            continue;
        if (OpArchivo::renombrar(r, QDir(destino).filePath(QFileInfo(r).fileName()), true) != 0) {
            inf.falla = CausaDeSistema(errno);
            break;
        }
        alguno = true;
    }
    if (!alguno) {
        ::rmdir(QFile::encodeName(destino).constData());
        return;
    }
    OpArchivo::sincronizarCarpeta(destino);
    if (!inf.falla.isEmpty()) {
        // the rest is moved by the next opening
        inf.apartado = destino;
        inf.aMedias = true;
        OpArchivo::sincronizarCarpeta(carpeta);
        return;
    }
    nombrarApartado(carpeta, inf);
}

// A setting aside cut off (enCurso holds the list, or more): the copies of
// archivos still in carpeta join it and the folder is named. False when
// there is none (an empty one, cut before its first move, goes).
bool apartarRetomado(const QString& carpeta, const QStringList& archivos, Informe& inf)
{
    const QString enC = enCurso(carpeta);
    if (!QFileInfo(enC).isDir() || QFileInfo(enC).isSymLink())
        return false;
    if (QDir(enC).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        ::rmdir(QFile::encodeName(enC).constData());
        return false;
    }
    inf.lista = true;
    inf.retomado = true;
    for (const QString& c : copiasEn(carpeta, archivos)) {
        const QString nombre = QFileInfo(c).fileName();
        // (never over a file of that name already set aside)
        if (OpArchivo::renombrar(c, QDir(enC).filePath(nombre), true) != 0) {
            inf.falla = CausaDeSistema(errno);
            break;
        }
        inf.copiasApartadas << nombre;
    }
    OpArchivo::sincronizarCarpeta(enC);
    if (!inf.falla.isEmpty()) {
        inf.apartado = enC;
        inf.aMedias = true;
        OpArchivo::sincronizarCarpeta(carpeta);
        return true;
    }
    nombrarApartado(carpeta, inf);
    return true;
}

// The list and the copies of archivos beside it set aside together; the
// copies moved named in inf.copiasApartadas.
void apartarConCopias(const QString& carpeta, const QStringList& archivos, Informe& inf)
{
    const QStringList copias = copiasEn(carpeta, archivos);
    for (const QString& c : copias)
        inf.copiasApartadas << QFileInfo(c).fileName();
    inf.conCopias = true;
    apartar(carpeta, QStringList{listaEn(carpeta)} + copias, inf);
}

}  // namespace

QString temporalDe(const QString& destino)
{
    return destino + kSufijo;
}

QByteArray listaDe(const std::vector<Par>& pares, Acto acto)
{
    // The act and its time, then each pair with what identifies its copy.
    QByteArray lista = QByteArray("# ") + palabraDe(acto) + ' ' + Clock::now().toString(Qt::ISODate).toLatin1() + '\n';
    for (const Par& p : pares) {
        Q_ASSERT(p.temporal == temporalDe(p.destino));
        QByteArray identidad;
        if (const int e = identidadDe(p.temporal, &identidad); e != 0)
            throw ErrorDeArchivo(e, p.destino);
        const QByteArray nombre = QFileInfo(p.destino).fileName().toUtf8();
        lista += nombre + kSufijo.latin1() + '/' + nombre + '/' + identidad + '\n';
    }
    return lista;
}

bool colocar(const std::vector<Par>& pares, Acto acto, QStringList* colocados, QStringList* pendientes)
{
    if (pares.empty())
        return true;
    const QString carpeta = QFileInfo(pares.front().destino).absolutePath();
    QByteArray lista;
    try {
        // Each copy on disk before the list that promises it.
        for (const Par& p : pares) {
            QFile f(p.temporal);
            if (!f.open(QIODevice::ReadOnly))
                throw ErrorDeArchivo(ENOENT, p.temporal);
            if (OpArchivo::sincronizar(f.handle(), p.temporal) != 0)
                throw ErrorDeArchivo(errno, p.destino);
        }
        lista = listaDe(pares, acto);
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
    QStringList archivos;
    for (const DbFileDef& f : bases)
        archivos << f.fileName;
    // The live files, held exclusively while a list is set aside: no other
    // running copy is at work on them then.
    auto bloquearVivos = [&](std::vector<FileLock>& locks) {
        QStringList vivos;
        for (const QString& a : archivos)
            if (const QString ruta = Database::findFile(carpeta, a); !ruta.isEmpty())
                vivos << ruta;
        return bloquear(vivos, locks);
    };
    if (QFileInfo(enCurso(carpeta)).isDir()) {
        std::vector<FileLock> locks;
        if (!bloquearVivos(locks)) {
            inf.enUso = true;
            return inf;
        }
        // (a list there too would be an act's of after the cut: none writes
        // one before the data store's opening has come here)
        if (apartarRetomado(carpeta, archivos, inf))
            return inf;
    }
    const Tipo tipoLista = tipoDe(inf.ruta);
    if (tipoLista == Tipo::Ninguno)
        return inf;
    inf.lista = true;
    inf.desde = QFileInfo(inf.ruta).lastModified();
    if (tipoLista != Tipo::Archivo) {
        // Not the writer's (it writes a file): set aside with the copies
        // beside it once no other running copy is at work on the files.
        std::vector<FileLock> locks;
        if (!bloquearVivos(locks)) {
            inf.enUso = true;
            return inf;
        }
        inf.noEsArchivo = queEs(inf.ruta);
        apartarConCopias(carpeta, archivos, inf);
        return inf;
    }
    QByteArray contenido;
    if (const int e = leer(inf.ruta, contenido); e != 0) {
        inf.falla = CausaDeSistema(e);
        return inf;
    }

    struct Aceptado {
        Par par;
        bool hecho;            // the copy is already in its place
        QByteArray identidad;  // "<size>/<sha-256>" as the act wrote it
    };
    std::vector<Aceptado> aceptados;
    QStringList vistos;
    QList<QByteArray> lineas = contenido.size() > kMaxLista ? QList<QByteArray>{} : contenido.split('\n');
    if (contenido.size() > kMaxLista)
        inf.rechazadas << QStringLiteral("la lista es demasiado grande para ser una lista del programa");
    // The first line names the act and its time; the earlier version wrote
    // none, nor what identifies its copies.
    bool conIdentidad = false;
    if (!lineas.isEmpty() && lineas.front().startsWith("# ")) {
        const QList<QByteArray> cabecera = lineas.front().split(' ');
        const QDateTime cuando = cabecera.size() == 3 ? QDateTime::fromString(QString::fromLatin1(cabecera[2]), Qt::ISODate) : QDateTime();
        if (cuando.isValid() && (cabecera[1] == palabraDe(Acto::Recuperacion) || cabecera[1] == palabraDe(Acto::Vaciado))) {
            conIdentidad = true;
            inf.acto = cabecera[1] == palabraDe(Acto::Vaciado) ? QStringLiteral("vaciado") : QStringLiteral("recuperación");
            inf.desde = cuando;
            lineas.removeFirst();
        }
    }
    for (const QByteArray& linea : lineas) {
        if (linea.isEmpty())
            continue;
        const QList<QByteArray> partes = linea.split('/');
        // (shown as the pair, without its size and hash)
        const QByteArray mostrada = partes.size() == 4 ? partes[0] + '/' + partes[1] : linea;
        auto rechazar = [&](const QString& porque) { inf.rechazadas << db_detail::shown(QString::fromUtf8(mostrada)) + QStringLiteral(": ") + porque; };
        const int campos = conIdentidad ? 4 : 2;
        const QString destino = partes.size() == campos ? QString::fromUtf8(partes[1]) : QString();
        if (partes.size() != campos || !archivos.contains(destino, Qt::CaseInsensitive)
            || QString::fromUtf8(partes[0]) != temporalDe(destino) || (conIdentidad && !esIdentidad(partes[2], partes[3]))) {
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
        else if (vivo != Tipo::Ninguno && vivo != Tipo::Archivo)
            rechazar(QStringLiteral("%1 no es un archivo").arg(destino));
        else if (copia != Tipo::Ninguno && copia != Tipo::Archivo)
            rechazar(QStringLiteral("la copia preparada no es un archivo"));
        else if (copia == Tipo::Ninguno && vivo == Tipo::Ninguno)
            rechazar(QStringLiteral("no se encuentra la copia preparada"));
        else  // no copy beside the file: renamed before the cut
            aceptados.push_back({par, copia == Tipo::Ninguno, conIdentidad ? partes[2] + '/' + partes[3] : QByteArray()});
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
    QStringList copias;
    for (const Aceptado& a : aceptados)
        if (!a.hecho)
            copias << a.par.temporal;
    // What goes aside with the list: its copies and any other file under a
    // copy's name (nothing else would ever use them).
    auto apartarTodo = [&] {
        for (const Aceptado& a : aceptados)
            if (a.hecho)
                inf.enSuLugar << QFileInfo(a.par.destino).fileName();
        QStringList rutas = QStringList{inf.ruta} + copias;
        for (const QString& c : copiasEn(carpeta, archivos))
            if (!rutas.contains(c))
                rutas << c;
        apartar(carpeta, rutas, inf);
    };
    // A list of the earlier version does not say which copies its act made:
    // a file of a copy's name may be any other, an older backup of this
    // shop too. None is put in place.
    if (!conIdentidad && !aceptados.empty()) {
        inf.sinIdentidad = true;
        apartarTodo();
        return inf;
    }
    // Each copy is the one its act made (the same size and bytes) and what
    // the writer checked: a database of its file's kind, holding no code.
    // One that is not came from elsewhere; none is put in place, and the
    // list goes aside with them.
    for (const Aceptado& a : aceptados) {
        if (a.hecho)
            continue;
        const QString nombre = QFileInfo(a.par.destino).fileName();
        QByteArray identidad;
        if (const int e = identidadDe(a.par.temporal, &identidad); e != 0) {
            // unread, not judged: kept as a rename that failed is
            inf.falla = CausaDeSistema(e);
            for (const Aceptado& b : aceptados)
                if (!b.hecho)
                    inf.sinColocar << QFileInfo(b.par.destino).fileName();
            inf.enSuLugar.clear();
            inf.sinColocar.removeDuplicates();
            return inf;
        }
        if (identidad != a.identidad) {
            inf.ajenas << QFileInfo(a.par.temporal).fileName() + QStringLiteral(" no es la copia que preparó esa operación (su tamaño o su contenido son otros)");
            continue;
        }
        for (const DbFileDef& f : bases)
            if (f.fileName.compare(nombre, Qt::CaseInsensitive) == 0)
                if (const QString porque = Database::checkKind(a.par.temporal, f, tablas); !porque.isEmpty())
                    inf.ajenas << QFileInfo(a.par.temporal).fileName() + u' ' + porque;
    }
    if (!inf.ajenas.isEmpty()) {
        apartarTodo();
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
    // What was renamed is made to last, also when a later rename failed
    // (now, or before a cut: a copy no longer beside its file).
    const bool renombrados = !inf.colocados.isEmpty() || !inf.enSuLugar.isEmpty();
    if (renombrados && OpArchivo::sincronizarCarpeta(carpeta) != 0 && inf.sinColocar.isEmpty()) {
        inf.falla = CausaDeSistema(errno);
        inf.sinConfirmar = true;
    }
    // The list stays until every copy is in place and the disk confirmed it.
    // Done with, it goes, unless copies it did not place are still beside
    // it (of entries it refused, or that no entry named): they go aside with
    // it, never left for a later opening to take for what an act cut off
    // before its list left.
    if (inf.sinColocar.isEmpty() && !inf.sinConfirmar && !copiasEn(carpeta, archivos).isEmpty()) {
        apartarConCopias(carpeta, archivos, inf);
    } else if (inf.sinColocar.isEmpty() && !inf.sinConfirmar) {
        if (const int e = quitarLista(carpeta); e != 0) {
            inf.falla = CausaDeSistema(e);
            inf.sinConfirmar = true;
        } else {
            inf.quitada = true;
        }
    }
    return inf;
}

QStringList quitarRestos(const QString& carpeta, const QStringList& archivos, QStringList* enlaces)
{
    QStringList quitados;
    if (tipoDe(listaEn(carpeta)) != Tipo::Ninguno)
        return quitados;
    // the list's temporary files: the atomic writer's names beside it
    static const QRegularExpression temporalDeLista(QStringLiteral("^\\.\\.corvo-reemplazo\\.[0-9a-f]{6}\\.tmp$"));
    bool alguno = false;
    for (const QString& e : QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        bool resto = temporalDeLista.match(e).hasMatch();
        if (e.endsWith(kSufijo))
            resto = archivos.contains(e.chopped(kSufijo.size()), Qt::CaseInsensitive);
        const QString ruta = QDir(carpeta).filePath(e);
        const Tipo tipo = tipoDe(ruta);
        if (!resto || (tipo != Tipo::Archivo && !(tipo == Tipo::Enlace && e.endsWith(kSufijo))) || OpArchivo::borrar(ruta) != 0)
            continue;
        alguno = true;
        if (tipo == Tipo::Archivo)
            quitados << e;
        else if (enlaces)
            *enlaces << e;
    }
    if (alguno)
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
    // the copies beside a list that goes aside with them, for the user
    const QString copiasJunto =
        copiasApartadas.isEmpty() ? QString()
        : copiasApartadas.size() == 1
            ? QStringLiteral("la copia preparada que había junto a ella (%1)").arg(copiasApartadas.front())
            : QStringLiteral("las copias preparadas que había junto a ella (%1)").arg(copiasApartadas.join(coma));
    // where a setting aside left them when a move failed
    const QString aMediasTexto = QStringLiteral("Se empezaron a apartar en la carpeta %1, pero no se pudo terminar (%2); se terminará "
                                                "la próxima vez que se abran las bases de datos.");
    if (retomado) {
        partes << (aMedias ? QStringLiteral("El programa se cerró mientras apartaba una lista de reemplazos que no se aplicó. ")
                                 + aMediasTexto.arg(nativo(apartado), falla)
                           : QStringLiteral("El programa se cerró mientras apartaba una lista de reemplazos que no se aplicó. Se terminó "
                                            "de apartar: la lista y las copias preparadas que había junto a ella están en la carpeta %1 "
                                            "y no se usarán; la carpeta puede borrarse.")
                                 .arg(nativo(apartado)));
    } else if (!noEsArchivo.isEmpty()) {
        QString t = QStringLiteral("En la carpeta de los datos había una lista de reemplazos que no es un archivo sino %1: "
                                   "no es del programa y no se aplicó; no se reemplazó ninguna base de datos.")
                        .arg(noEsArchivo);
        if (apartado.isEmpty())
            t += QStringLiteral("\nNo se pudo apartar (%1); se volverá a comprobar la próxima vez que se abran las bases de datos.\nLista: %2")
                     .arg(falla, nativo(ruta));
        else if (aMedias)
            t += u'\n' + aMediasTexto.arg(nativo(apartado), falla);
        else if (copiasJunto.isEmpty())
            t += QStringLiteral("\nSe apartó en la carpeta %1, que puede borrar.").arg(nativo(apartado));
        else
            t += QStringLiteral("\nSe apartó, con %1, en la carpeta %2, que puede borrar.").arg(copiasJunto, nativo(apartado));
        partes << t;
    } else if (sinIdentidad || !ajenas.isEmpty()) {
        QString t = QStringLiteral("No se completó una recuperación o un vaciado de datos que había quedado pendiente: ");
        if (sinIdentidad)
            t += QStringLiteral("su lista la escribió una versión anterior del programa, que no anotaba qué copias preparó, y no se "
                                "puede saber si las copias que hay son aquellas o archivos de otro momento, como un respaldo anterior.");
        else
            t += QStringLiteral("sus copias no son las que el programa preparó.");
        for (int i = 0; i < ajenas.size() && i < kRechazosMostrados; ++i)
            t += QStringLiteral("\n- ") + ajenas[i] + u'.';
        // (of a list of the earlier version, a copy no longer there may be one placed before the cut, or none)
        if (enSuLugar.isEmpty())
            t += QStringLiteral("\nNo se reemplazó ninguna base de datos: se siguen usando los datos que había.");
        else if (sinIdentidad)
            t += QStringLiteral("\nDe %1 no quedaba copia (pudo reemplazarse antes del corte); ahora no se reemplazó ninguna base de datos.")
                     .arg(enSuLugar.join(coma));
        else
            t += QStringLiteral("\nYa estaban en su lugar: %1; no se reemplazó ninguna otra base de datos.").arg(enSuLugar.join(coma));
        if (apartado.isEmpty())
            t += QStringLiteral("\nNo se pudieron apartar la lista de reemplazos y sus copias (%1); se volverán a comprobar la próxima "
                                "vez que se abran las bases de datos.")
                     .arg(falla);
        else if (sinIdentidad)
            t += QStringLiteral("\nLa lista de reemplazos y sus copias se apartaron en la carpeta %1. Si el programa se cerró mientras "
                                "recuperaba un respaldo o vaciaba datos, repita esa operación.")
                     .arg(nativo(apartado));
        else
            t += QStringLiteral("\nLa lista de reemplazos y sus copias se apartaron en la carpeta %1%2. Si necesita datos anteriores, "
                                "recupérelos de un respaldo; la carpeta apartada puede borrarse.")
                     .arg(nativo(apartado), falla.isEmpty() ? QString()
                                                             : QStringLiteral(" (no todas: %1; las demás se apartarán la próxima vez que se "
                                                                              "abran las bases de datos)")
                                                                   .arg(falla));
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
    } else if (lista && rechazadas.isEmpty() && !falla.isEmpty() && !conCopias) {
        partes << QStringLiteral("No se pudo leer la lista de reemplazos %1 (%2).").arg(nativo(ruta), falla);
    }
    if (!restos.isEmpty())
        partes << QStringLiteral("Una recuperación o un vaciado de los datos se interrumpió antes de reemplazar las bases de datos y no se completó: "
                                 "no se reemplazó ninguna base de datos.\nSe quitaron las copias que había preparado.");
    if (!enlaces.isEmpty())
        partes << (enlaces.size() == 1 ? QStringLiteral("En la carpeta de los datos había un enlace simbólico con el nombre de una copia que "
                                                         "prepara el programa (%1); no es del programa y se quitó. No se tocó el archivo al "
                                                         "que apuntaba.")
                                       : QStringLiteral("En la carpeta de los datos había enlaces simbólicos con el nombre de copias que "
                                                        "prepara el programa (%1); no son del programa y se quitaron. No se tocaron los "
                                                        "archivos a los que apuntaban."))
                      .arg(enlaces.join(coma));
    if (!rechazadas.isEmpty()) {
        // (the list's path on a line of its own: a long one does not widen the heading)
        QString t = QStringLiteral("La lista de reemplazos tenía entradas que no se aplicaron:");
        for (int i = 0; i < rechazadas.size() && i < kRechazosMostrados; ++i)
            t += QStringLiteral("\n- ") + rechazadas[i];
        if (rechazadas.size() > kRechazosMostrados)
            t += QStringLiteral("\n- y %1 más.").arg(rechazadas.size() - kRechazosMostrados);
        // (not once it is gone: done with, it was removed; gone aside with
        // its copies, where it is comes next)
        const bool dichoAparte = conCopias && noEsArchivo.isEmpty();
        if (!apartado.isEmpty() && !dichoAparte)
            t += QStringLiteral("\nLista: %1").arg(nativo(QDir(apartado).filePath(QFileInfo(ruta).fileName())));
        else if (!quitada && !dichoAparte)
            t += QStringLiteral("\nLista: %1").arg(nativo(ruta));
        partes << t;
    }
    // a list done with, and copies it did not place beside it
    if (conCopias && noEsArchivo.isEmpty()) {
        QString t = QStringLiteral("Junto a la lista de reemplazos había copias preparadas que no aplicó (%1): no se usaron")
                        .arg(copiasApartadas.join(coma));
        t += colocados.isEmpty() && enSuLugar.isEmpty() ? QStringLiteral(", y no se reemplazó ninguna base de datos.") : QStringLiteral(".");
        if (apartado.isEmpty())
            t += QStringLiteral("\nNo se pudieron apartar la lista y esas copias (%1); se volverán a comprobar la próxima vez que se abran "
                                "las bases de datos.")
                     .arg(falla);
        else if (aMedias)
            t += u'\n' + aMediasTexto.arg(nativo(apartado), falla);
        else
            t += QStringLiteral("\nLa lista y esas copias se apartaron en la carpeta %1, que puede borrar.").arg(nativo(apartado));
        partes << t;
    }
    return partes.join(QLatin1String("\n\n"));
}

bool Informe::grave() const
{
    return !sinColocar.isEmpty() || sinConfirmar || !rechazadas.isEmpty() || !falla.isEmpty() || !ajenas.isEmpty()
           || !noEsArchivo.isEmpty() || sinIdentidad || retomado || conCopias;
}

QString Informe::textoEnUso() const
{
    const QString que = acto == QStringLiteral("vaciado")        ? QStringLiteral("un vaciado de datos")
                        : acto == QStringLiteral("recuperación") ? QStringLiteral("una recuperación de datos")
                                                                 : QStringLiteral("una recuperación o un vaciado de datos");
    const QString cuando = desde.isValid() ? QStringLiteral(" desde el %1 a las %2")
                                                 .arg(desde.toString(QStringLiteral("dd/MM/yyyy")), desde.toString(QStringLiteral("HH:mm")))
                                           : QString();
    return QStringLiteral("No se abrieron las bases de datos: hay %1 pendiente%2 y otra copia del programa las tiene abiertas. "
                          "Abrirlas ahora mezclaría datos de antes y de después de esa operación.\n"
                          "Cierre el programa en las demás computadoras o ventanas donde esté abierto y vuelva a iniciarlo aquí: "
                          "al abrir las bases de datos se completará lo pendiente.")
        .arg(que, cuando);
}

}
