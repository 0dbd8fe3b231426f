#include "core/CopiaBases.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <future>
#include <map>
#include <unistd.h>
#include <utility>

#include "data/Schema.h"
#include "platform/db/Conexion.h"
#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"
#include "platform/db/ReemplazoArchivos.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Errores.h"
#include "platform/system/OpArchivo.h"

namespace CopiaBases {
namespace {

std::function<void(const QString&, qint64)> g_falla;
std::function<void(const QString&)> g_antesDeVerificar;

constexpr qint64 kBloque = 4 * 1024 * 1024;

QString nombreDe(const QString& archivo)
{
    return QFileInfo(archivo).fileName();
}

QString nativo(const QString& archivo)
{
    return QDir::toNativeSeparators(archivo);
}

QByteArray uriDe(const QString& archivo, const char* modo)
{
    return QUrl::fromLocalFile(QFileInfo(archivo).absoluteFilePath()).toString(QUrl::FullyEncoded).toUtf8() + "?mode=" + modo;
}

// The error of a failed system call on one side of a copy.
[[noreturn]] void fallarSistema(int errnum, bool enOrigen, const QString& archivo)
{
    throw ErrorCopia(ErrorDeArchivo(errnum, archivo).Number(), enOrigen, archivo, CausaDeSistema(errnum));
}

// The cause in an error of the atomic writer ("Cause: file", or a sentence
// of its own), for inside a sentence.
QString causaDe(const RuntimeError& e)
{
    QString causa = e.Description();
    const qsizetype dosPuntos = causa.indexOf(QLatin1String(": "));
    if (dosPuntos > 0)
        causa.truncate(dosPuntos);
    if (causa.endsWith(u'.'))
        causa.chop(1);
    if (!causa.isEmpty())
        causa[0] = causa[0].toLower();
    return causa;
}

const DbFileDef* archivoDelAlmacen(const QString& nombre)
{
    for (const DbFileDef& f : Schema::files())
        if (f.fileName.compare(nombre, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

}  // namespace

ErrorCopia::ErrorCopia(int numero, bool enOrigen, const QString& archivo, const QString& causa)
    : RuntimeError(numero, (enOrigen ? QStringLiteral("No se puede usar el archivo %1: %2.") : QStringLiteral("No se pudo escribir el archivo %1: %2."))
                               .arg(nativo(archivo), causa)),
      m_enOrigen(enOrigen), m_archivo(archivo), m_causa(causa)
{
}

bool colocar(const QString& temporal, const QString& destino, bool sinReemplazar)
{
    try {
        ColocarArchivo(temporal, destino, sinReemplazar);
    } catch (const RuntimeError& e) {
        if (e.Number() == ErrNum::WriteUnconfirmed)
            return false;
        throw ErrorCopia(e.Number(), false, destino, causaDe(e));
    }
    return true;
}

void setFallaEnCopia(std::function<void(const QString&, qint64)> falla)
{
    g_falla = std::move(falla);
}

QString noEsArchivoComun(const QString& ruta)
{
    struct stat st;
    if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0)
        return QStringLiteral("no se encuentra");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("es un enlace simbólico; el programa solo toma archivos, nunca enlaces");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("no es un archivo");
    return QString();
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

namespace {

// How far the engine's integrity check of a file has gone: it runs one
// program step by step, each table row checked against the table and each
// of its indexes; the steps of a file are about 18 a row plus 5 a row for
// each index (measured on the shop's files: 1,000,000 sales with three
// indexes take 33 million), the rows read from the ids handed out so far.
class AvanceVerificacion {
public:
    static constexpr int kPasos = 1000;  // steps between two reports

    AvanceVerificacion(sqlite3* db, std::atomic<double>* hecho) : m_hecho(hecho)
    {
        if (!m_hecho)
            return;
        m_total = estimarPasos(db);
        sqlite3_progress_handler(db, kPasos, &AvanceVerificacion::paso, this);
    }

private:
    static double estimarPasos(sqlite3* db)
    {
        double pasos = 0;
        sqlite3_stmt* st = nullptr;
        const char* sql =
            "SELECT s.seq, (SELECT count(*) FROM sqlite_master i WHERE i.type = 'index' AND i.tbl_name = s.name) "
            "FROM sqlite_sequence s";
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                pasos += double(sqlite3_column_int64(st, 0)) * (18 + 5 * sqlite3_column_int(st, 1));
        sqlite3_finalize(st);
        if (pasos <= 0 && sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &st, nullptr) == SQLITE_OK) {
            if (sqlite3_step(st) == SQLITE_ROW)
                pasos = double(sqlite3_column_int64(st, 0)) * 700;  // a file without ids: by its pages
            sqlite3_finalize(st);
        }
        return std::max(pasos, 1.0);
    }
    static int paso(void* yo)
    {
        auto* a = static_cast<AvanceVerificacion*>(yo);
        a->m_pasos += kPasos;
        // an estimate: it never claims the end before the check gets there
        a->m_hecho->store(std::min(0.99, a->m_pasos / a->m_total), std::memory_order_relaxed);
        return 0;
    }

    std::atomic<double>* m_hecho;
    double m_total = 1;
    double m_pasos = 0;
};

}  // namespace

void setAntesDeVerificar(std::function<void(const QString& archivo)> antes)
{
    g_antesDeVerificar = std::move(antes);
}

QString verificarIntegridad(const QString& archivo, std::atomic<double>* hecho)
{
    if (g_antesDeVerificar)
        g_antesDeVerificar(archivo);
    sqlite3* db = nullptr;
    const QByteArray uri = uriDe(archivo, "ro");
    int rc = Conexion::abrir(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, &db);
    QString falla;
    if (rc != SQLITE_OK) {
        falla = CausaDelMotor(rc);
    } else {
        // Reading the file through a memory map instead of one read call per
        // page makes the check of a large file with indexes markedly faster.
        const QByteArray mapa = "PRAGMA mmap_size=" + QByteArray::number(QFileInfo(archivo).size());
        sqlite3_exec(db, mapa.constData(), nullptr, nullptr, nullptr);
        const AvanceVerificacion avance(db, hecho);
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            QStringList lineas;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                lineas << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            if (rc != SQLITE_DONE)
                falla = CausaDelMotor(rc);
            else if (lineas != QStringList{QStringLiteral("ok")})
                falla = QStringLiteral("el archivo está dañado (no pasó la verificación de integridad)");
        } else {
            falla = CausaDelMotor(rc);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    if (hecho)
        hecho->store(1.0);
    return falla;
}

QString comprobarTipo(const QString& archivo, const QString& nombre)
{
    const DbFileDef* def = archivoDelAlmacen(nombre);
    if (!def)
        return QStringLiteral("no es un archivo de las bases de datos");
    return Database::checkKind(archivo, *def, Schema::tables());
}

namespace {

// The data store opens the copy as its file nombre and reads each table:
// empty when it can, otherwise why not.
QString abrirEnAlmacen(const QString& copia, const QString& nombre)
{
    const DbFileDef* def = archivoDelAlmacen(nombre);
    if (!def)
        return QStringLiteral("no es un archivo de las bases de datos");
    DbFileDef como = *def;
    como.fileName = nombreDe(copia);
    QList<TableDef> tablas;
    for (TableDef t : Schema::tables())
        if (t.file == def->fileName) {
            t.file = como.fileName;
            tablas << t;
        }
    Database db;
    try {
        const QList<Database::Failure> fallas = db.Open(QFileInfo(copia).absolutePath(), {como}, tablas);
        if (!fallas.isEmpty())
            return Database::whyNot(*def, fallas);
        for (Recordset* rs : db.recordsets()) {
            rs->MoveFirst();
            rs->RecordCount();
        }
        db.Close();
    } catch (const RuntimeError& e) {
        return e.Description();
    }
    return QString();
}

// Takes a copy out of the WAL mode another tool left its file in (a file of
// its own, with no companions yet); empty when done, otherwise why not.
QString aModoDelPrograma(const QString& copia)
{
    sqlite3* db = nullptr;
    int rc = Conexion::abrir(uriDe(copia, "rw"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, &db);
    if (rc == SQLITE_OK)
        rc = Conexion::modoDelPrograma(db, "main");
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK)
        return QStringLiteral("está en el modo WAL de otro programa y no se pudo pasar al modo del programa (%1)").arg(CausaDelMotor(rc));
    return QString();
}

enum class Enlaces { Seguir, Rechazar };

// The copy of origen into temporal (beside destino), closed but not yet
// synced. Removes temporal and throws on failure.
void escribir(const QString& origen, const QString& destino, const QString& temporal, const Avance& avance,
              qint64* hechos = nullptr, Enlaces enlaces = Enlaces::Seguir)
{
    const int sinEnlace = enlaces == Enlaces::Rechazar ? O_NOFOLLOW : 0;
    int in = ::open(QFile::encodeName(origen).constData(), O_RDONLY | O_CLOEXEC | sinEnlace);
    if (in < 0 && errno == ELOOP && sinEnlace)
        throw ErrorCopia(ErrNum::FileAccess, true, origen, noEsArchivoComun(origen));
    struct stat st;
    if (in < 0 || ::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int e = in < 0 ? errno : EISDIR;
        if (in >= 0)
            ::close(in);
        fallarSistema(e, true, origen);
    }
    // A leftover of an interrupted earlier run is overwritten.
    int out = ::open(QFile::encodeName(temporal).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        fallarSistema(e, false, destino);
    }
    try {
        const qint64 total = st.st_size;
        QByteArray bloque;  // for a file system that cannot copy by itself
        qint64 copiados = 0;
        while (copiados < total) {
            if (g_falla)
                g_falla(destino, copiados);
            const qint64 pedido = std::min(kBloque, total - copiados);
            // The kernel copies the block without passing it through here.
            off_t desde = copiados, hacia = copiados;
            ssize_t n = OpArchivo::copiarRango(in, &desde, out, &hacia, size_t(pedido), destino);
            if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                bloque.resize(pedido);
                n = ::pread(in, bloque.data(), size_t(pedido), copiados);
                if (n < 0)
                    fallarSistema(errno, true, origen);
                if (n > 0) {
                    if (::lseek(out, copiados, SEEK_SET) < 0)
                        fallarSistema(errno, false, destino);
                    const ssize_t escritos = OpArchivo::escribir(out, bloque.constData(), size_t(n), destino);
                    if (escritos < 0)
                        fallarSistema(errno, false, destino);
                    n = escritos;  // a short write is taken up by the next turn
                }
            }
            if (n < 0)  // copy_file_range names no side: the write is the likely one
                fallarSistema(errno, false, destino);
            if (n == 0) {
                // nothing taken: either the source ended early or the disk is full
                struct stat ahora;
                if (::fstat(in, &ahora) == 0 && ahora.st_size < total)
                    throw ErrorCopia(ErrNum::FileAccess, true, origen, QStringLiteral("se acortó durante la copia"));
                fallarSistema(ENOSPC, false, destino);
            }
            copiados += n;
            if (hechos)
                *hechos = copiados;
            if (avance)
                avance();
        }
        ::close(std::exchange(in, -1));
        if (::close(std::exchange(out, -1)) != 0)
            fallarSistema(errno, false, destino);
    } catch (...) {
        if (in >= 0)
            ::close(in);
        if (out >= 0)
            ::close(out);
        OpArchivo::borrar(temporal);
        throw;
    }
}

struct Falla {
    int numero = 0;
    QString causa;
    bool enOrigen = false;  // the source is at fault (its copy is faithful)
    bool hay() const { return numero != 0; }
};

// Reads the copy back against its source.
Falla comparar(const QString& origen, const QString& temporal, std::atomic<qint64>* leidos = nullptr)
{
    QFile a(origen), b(temporal);
    if (!a.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !b.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {ErrNum::FileAccess, QStringLiteral("no se pudo volver a leer la copia")};
    const QString distinta = QStringLiteral("la copia no coincide con el original");
    if (a.size() != b.size())
        return {DbErr::WriteFailed, distinta};
    QByteArray x(kBloque, Qt::Uninitialized), y(kBloque, Qt::Uninitialized);
    for (;;) {
        const qint64 n = a.read(x.data(), kBloque);
        const qint64 m = n > 0 ? b.read(y.data(), n) : b.read(y.data(), 1);
        if (n < 0 || m < 0)
            return {ErrNum::DeviceIO, QStringLiteral("no se pudo volver a leer la copia")};
        if (n == 0)
            return m == 0 ? Falla{} : Falla{DbErr::WriteFailed, distinta};
        if (m != n || std::memcmp(x.constData(), y.constData(), size_t(n)) != 0)
            return {DbErr::WriteFailed, distinta};
        if (leidos)
            leidos->fetch_add(n, std::memory_order_relaxed);
    }
}

QString temporalDe(const QString& destino)
{
    return ReemplazoArchivos::temporalDe(destino);
}

template <class Futuro>
void esperar(const Futuro& f, const Avance& avance)
{
    while (f.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        if (avance)
            avance();
}

}  // namespace

struct Lote::Impl {
    Avance avance;
    // What is done of each source's work, read by hecho() while the workers run.
    struct Trabajo {
        qint64 tamano = 0;
        std::atomic<double> verificado{0};  // share of its integrity check
        qint64 copiados = 0;                // written into its copy (this thread)
        std::atomic<qint64> comparados{0};  // of its copy read back
    };
    std::map<QString, std::shared_ptr<Trabajo>> trabajos;           // by source
    std::map<QString, std::shared_future<QString>> verificaciones;  // by source
    struct Pendiente {
        QString origen, destino, temporal;
        std::future<Falla> comparacion;
    };
    std::vector<Pendiente> pendientes;

    void descartar()
    {
        // the workers still reading a temporary file finish first
        for (Pendiente& p : pendientes)
            if (p.comparacion.valid())
                p.comparacion.wait();
        for (const Pendiente& p : pendientes)
            OpArchivo::borrar(p.temporal);
        pendientes.clear();
    }
};

Lote::Lote(Avance avance) : d(std::make_unique<Impl>())
{
    d->avance = std::move(avance);
}

Lote::~Lote()
{
    d->descartar();
    for (auto& v : d->verificaciones)
        v.second.wait();
}

void Lote::verificar(const QString& origen)
{
    if (d->verificaciones.count(origen) != 0)
        return;
    auto t = std::make_shared<Impl::Trabajo>();
    t->tamano = QFileInfo(origen).size();
    d->trabajos[origen] = t;
    d->verificaciones[origen] = std::async(std::launch::async, [origen, t] { return verificarIntegridad(origen, &t->verificado); }).share();
}

void Lote::copiar(const QString& origen, const QString& destino)
{
    verificar(origen);
    const QString temporal = temporalDe(destino);
    const std::shared_ptr<Impl::Trabajo> t = d->trabajos.at(origen);
    escribir(origen, destino, temporal, d->avance, &t->copiados);
    // A faithful copy is then checked as a restore checks a set: one the
    // restore would refuse (a trigger, a view planted in the source...) is
    // never called saved.
    const QString nombre = nombreDe(destino);
    d->pendientes.push_back({origen, destino, temporal, std::async(std::launch::async, [=] {
                                 Falla f = comparar(origen, temporal, &t->comparados);
                                 if (!f.hay() && archivoDelAlmacen(nombre)) {
                                     const QString tipo = comprobarTipo(temporal, nombre);
                                     if (!tipo.isEmpty())
                                         f = {DbErr::WriteFailed,
                                              tipo + QStringLiteral("; un respaldo así no se podría recuperar (quite esos elementos del archivo con "
                                                                    "la herramienta que los agregó y vuelva a respaldar)"),
                                              true};
                                 }
                                 return f;
                             })});
}

double Lote::hecho() const
{
    // A source's integrity check takes several times as long as its copy or
    // the copy's reading back (145 MB of sales: about 6 s against well under 1 s
    // each): each counts for the share of the time it takes.
    constexpr double kCopia = 1, kComparacion = 1, kVerificacion = 6;
    double total = 0, hecho = 0;
    for (const auto& [origen, t] : d->trabajos) {
        const double tamano = double(std::max<qint64>(t->tamano, 1));
        total += tamano * (kCopia + kComparacion + kVerificacion);
        hecho += kCopia * double(std::min<qint64>(t->copiados, t->tamano))
                 + kComparacion * double(std::min<qint64>(t->comparados.load(std::memory_order_relaxed), t->tamano))
                 + kVerificacion * tamano * t->verificado.load(std::memory_order_relaxed);
    }
    return total > 0 ? std::min(1.0, hecho / total) : 1.0;
}

void Lote::colocar()
{
    try {
        while (!d->pendientes.empty()) {
            Impl::Pendiente& p = d->pendientes.front();
            esperar(p.comparacion, d->avance);
            const Falla f = p.comparacion.get();
            if (f.hay() && !f.enOrigen)
                throw ErrorCopia(f.numero, false, p.destino, f.causa);
            const std::shared_future<QString>& v = d->verificaciones.at(p.origen);
            esperar(v, d->avance);
            if (!v.get().isEmpty())
                throw ErrorCopia(DbErr::WriteFailed, true, p.origen, v.get());
            if (f.hay())
                throw ErrorCopia(f.numero, true, p.origen, f.causa);
            CopiaBases::colocar(p.temporal, p.destino);
            d->pendientes.erase(d->pendientes.begin());
        }
    } catch (...) {
        d->descartar();
        throw;
    }
}

Reemplazos::Reemplazos(Avance avance) : m_avance(std::move(avance)) {}

Reemplazos::~Reemplazos()
{
    descartar();
}

void Reemplazos::descartar()
{
    for (const Preparado& p : m_preparados)
        OpArchivo::borrar(p.temporal);
    m_preparados.clear();
}

void Reemplazos::preparar(const QString& origen, const QString& vivo, const QString& nombre)
{
    const QString temporal = temporalDe(vivo);
    bool enWal = false;
    if (const QString falla = revisarModoWal(origen, &enWal); !falla.isEmpty())
        throw ErrorCopia(DbErr::WriteFailed, true, origen, falla);
    escribir(origen, vivo, temporal, m_avance, nullptr, Enlaces::Rechazar);
    m_preparados.push_back({vivo, temporal});
    QString falla = enWal ? aModoDelPrograma(temporal) : QString();
    if (falla.isEmpty())
        falla = verificarIntegridad(temporal);
    if (falla.isEmpty())
        falla = comprobarTipo(temporal, nombre);
    if (falla.isEmpty())
        falla = abrirEnAlmacen(temporal, nombre);
    if (!falla.isEmpty())
        throw ErrorCopia(DbErr::WriteFailed, true, origen, falla);
}

void Reemplazos::colocar(ReemplazoArchivos::Acto acto)
{
    std::vector<ReemplazoArchivos::Par> pares;
    for (const Preparado& p : m_preparados)
        pares.push_back({p.temporal, p.vivo});
    // the copies are placed, or removed, by the joint replacement
    m_preparados.clear();
    try {
        m_sinConfirmar = !ReemplazoArchivos::colocar(pares, acto, &m_colocados, &m_pendientes);
    } catch (const RuntimeError& e) {
        // the file the error names ("Cause: file"): a database, or the
        // replacement's own list when the joint step failed
        const QString descripcion = e.Description();
        const qsizetype dosPuntos = descripcion.indexOf(QLatin1String(": "));
        const QString archivo = dosPuntos > 0 ? QDir::fromNativeSeparators(descripcion.mid(dosPuntos + 2)) : pares.front().destino;
        throw ErrorCopia(e.Number(), false, archivo, causaDe(e));
    }
}

QString revisarModoWal(const QString& archivo, bool* enWal)
{
    *enWal = false;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly))
        return QString();  // (what cannot be read is told by the copy)
    const QByteArray cabecera = f.read(20);
    // "SQLite format 3\0", then the write and read versions: 2 in WAL mode
    *enWal = cabecera.size() == 20 && cabecera.startsWith(QByteArray("SQLite format 3", 16)) && cabecera[18] == 2 && cabecera[19] == 2;
    const QString wal = archivo + QLatin1String("-wal");
    if (!*enWal || QFileInfo(wal).size() == 0)
        return QString();
    return QStringLiteral("está en el modo WAL de otro programa y parte de su contenido está solo en %1, que el programa no "
                          "copia; no se recupera para no perder esos datos")
        .arg(nativo(wal));
}

void limpiarCompaneros(const QString& archivo)
{
    if (!QFileInfo(archivo).isFile())
        return;
    // Opening and reading the schema makes SQLite roll back what a journal
    // of an interrupted write holds; a clean close then leaves no companion.
    sqlite3* db = nullptr;
    const QByteArray uri = uriDe(archivo, "rw");
    int rc = Conexion::abrir(uri, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, &db);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK)
        throw ErrorCopia(DbErr::WriteFailed, true, archivo, CausaDelMotor(rc));
    bool alguno = false;
    for (const char* sufijo : {"-journal", "-wal", "-shm"}) {
        const QString companero = archivo + QLatin1String(sufijo);
        if (!QFileInfo::exists(companero))
            continue;
        if (OpArchivo::borrar(companero) != 0)
            fallarSistema(errno, true, companero);
        alguno = true;
    }
    // A removed journal must not come back after a power cut over a file
    // that is replaced meanwhile.
    if (alguno && OpArchivo::sincronizarCarpeta(QFileInfo(archivo).absolutePath()) != 0)
        fallarSistema(errno, true, archivo);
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
