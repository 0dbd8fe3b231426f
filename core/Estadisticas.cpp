#include "core/Estadisticas.h"

#include <QDate>

#include <sqlite3.h>

#include <algorithm>
#include <exception>
#include <optional>

#include "core/LeerFilas.h"
#include "data/Importe.h"
#include "data/frmBases.h"
#include "platform/db/Database.h"
#include "platform/db/ReadConnection.h"
#include "platform/db/SqliteUtil.h"
#include "platform/system/Ocupado.h"

int DiasDelMes(int anio, int mes) { return QDate(anio, mes, 1).daysInMonth(); }

namespace {

// +1, -1 or 0: how a row of this tipo counts in its day.
int SignoDelTipo(QByteArrayView tipo)
{
    if (tipo == "Contado" || tipo == "Credito")
        return 1;
    if (tipo == "DevContado" || tipo == "NotaCredito")
        return -1;
    return 0;
}

// A stored amount in cents, read as LeerImporteGuardado reads it, from its
// stored bytes; false when it is unreadable.
bool CentavosDe(QByteArrayView t, long long& centavos)
{
    // A text outside ASCII (its blanks are Unicode's) or a number past the
    // range: the text reader decides (and refuses what is past the range).
    auto porTexto = [&] {
        bool ok = false;
        const double v = LeerImporteGuardado(QString::fromUtf8(t), &ok);
        centavos = static_cast<long long>(v >= 0 ? v * 100 + 0.5 : v * 100 - 0.5);
        return ok;
    };
    for (const char c : t)
        if (static_cast<unsigned char>(c) >= 0x80)
            return porTexto();
    const qsizetype n = t.size();
    auto digito = [&](qsizetype i) { return i < n && t[i] >= '0' && t[i] <= '9'; };
    qsizetype i = 0;
    while (i < n && !digito(i) && !(t[i] == '-' && digito(i + 1)))
        ++i;
    if (i == n)
        return false;
    const bool negativo = t[i] == '-';
    if (negativo)
        ++i;
    long long valor = 0;
    while (digito(i)) {
        if (valor > kCentavosMaximos / 100 / 10)
            return porTexto();
        valor = valor * 10 + (t[i] - '0');
        ++i;
    }
    valor *= 100;
    if (i < n && (t[i] == ',' || t[i] == '.')) {
        if (!(digito(i + 1) && digito(i + 2) && !digito(i + 3)))
            return false;
        valor += (t[i + 1] - '0') * 10 + (t[i + 2] - '0');
        i += 3;
    }
    while (i < n && (t[i] == ' ' || (t[i] >= '\t' && t[i] <= '\r')))
        ++i;
    if (i != n)
        return false;
    centavos = negativo ? -valor : valor;
    return true;
}

// The day of a stored "dd/mm/yyyy" date when it is a real date of that
// month of that year; 0 for any other text.
int DiaDelMes(QByteArrayView f, int anio, int mes, int dias)
{
    if (f.size() != 10 || f[2] != '/' || f[5] != '/')
        return 0;
    int v[8];
    const int pos[8] = {0, 1, 3, 4, 6, 7, 8, 9};
    for (int k = 0; k < 8; ++k) {
        const char c = f[pos[k]];
        if (c < '0' || c > '9')
            return 0;
        v[k] = c - '0';
    }
    const int dia = v[0] * 10 + v[1];
    if (v[2] * 10 + v[3] != mes || v[4] * 1000 + v[5] * 100 + v[6] * 10 + v[7] != anio || dia < 1 || dia > dias)
        return 0;
    return dia;
}

class Consulta {
public:
    // With puedeFaltar, a statement the file cannot run (SQLITE_ERROR: an
    // index it lacks) is no error: preparada() says whether it can.
    Consulta(sqlite3* db, const QString& sql, bool puedeFaltar = false) : m_db(db)
    {
        const QByteArray u = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(db, u.constData(), int(u.size()), &m_st, nullptr);
        if (rc != SQLITE_OK && !(puedeFaltar && rc == SQLITE_ERROR))
            fallar();
    }
    ~Consulta() { sqlite3_finalize(m_st); }
    Consulta(const Consulta&) = delete;
    Consulta& operator=(const Consulta&) = delete;

    bool preparada() const { return m_st != nullptr; }
    void texto(int i, const QByteArray& v) { sqlite3_bind_text(m_st, i, v.constData(), int(v.size()), SQLITE_TRANSIENT); }
    void entero(int i, qint64 v) { sqlite3_bind_int64(m_st, i, v); }
    bool fila()
    {
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fallar();
        return false;
    }
    void reiniciar() { sqlite3_reset(m_st); }
    qint64 entero(int c) const { return sqlite3_column_int64(m_st, c); }
    QByteArrayView bytes(int c) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_st, c));
        return p ? QByteArrayView(p, sqlite3_column_bytes(m_st, c)) : QByteArrayView();
    }

private:
    [[noreturn]] void fallar() { db_detail::throwSqlError(m_db, sqlite3_errcode(m_db), QStringLiteral("Ventas"), QStringLiteral("leer")); }

    sqlite3* m_db;
    sqlite3_stmt* m_st = nullptr;
};

// A row read through the date index costs about as much as eight rows
// read in order: a month whose rows are at least one in eight of the rows of
// their id range is read by walking that range.
constexpr int kRecorridoPorFila = 8;
// Rows of the id range looked at to learn how many of them are of the month.
constexpr int kMuestras = 64;

// Where and how the month is read: worked out on the calling thread, so the
// read itself needs nothing but its own connection.
struct LecturaDelMes {
    int anio = 0, mes = 0, dias = 0;
    QByteArray desde, hasta;        // the month's ends as the date index compares them
    QList<QByteArray> claves;       // each day as the index compares it
    QByteArray indice;              // the date index's name (empty: none known)
};

QByteArray ClaveDelDia(int anio, int mes, int dia)
{
    return QDate(anio, mes, dia).toString(QStringLiteral("yyyy/MM/dd")).toLatin1();
}

std::function<void(sqlite3*, bool)>& Observador()
{
    static std::function<void(sqlite3*, bool)> o;
    return o;
}

// The month's sums in cents, read through the connection db (its own or the
// store's): only SQLite and arithmetic, so it may run on another thread.
//
// Only a row whose date is a real "dd/mm/yyyy" of the month counts, and the
// date index's key of such a row is exactly its day's: the first and last id
// of each day in the index bound every row that counts, however late or early
// a row was stored (a sale typed in days later). The rows between those ids are
// walked in the order they are stored (one pass, no count of the month first),
// unless a sample of that range shows the month's rows are few in it (a month
// of a few rows with one sale stored much later): then they are read through
// the index. Without the index the table is read once, whole.
std::vector<long long> SumarMes(sqlite3* db, const LecturaDelMes& l, const ReadConnection::File* archivo = nullptr)
{
    if (Observador())
        Observador()(db, false);
    // Sums in whole cents, so thousands of rows add up exactly.
    std::vector<long long> centavos(l.dias, 0);
    const QString tabla = db_detail::quoteId(QStringLiteral("Ventas"));
    const QString clave = db_detail::indexExpression(QStringLiteral("fecha"), true);
    const QString columnas = QStringLiteral("%1, %2, %3").arg(db_detail::quoteId(QStringLiteral("fecha")),
                                                            db_detail::quoteId(QStringLiteral("tipo")),
                                                            db_detail::quoteId(QStringLiteral("total")));
    auto sumarEn = [&l](Consulta& c, std::vector<long long>& suma) {
        while (c.fila()) {
            const int dia = DiaDelMes(c.bytes(0), l.anio, l.mes, l.dias);
            if (dia == 0)
                continue;
            const int signo = SignoDelTipo(c.bytes(1));
            long long v = 0;
            if (signo != 0 && CentavosDe(c.bytes(2), v))
                suma[dia - 1] = SumarCentavos(suma[dia - 1], signo * v);
        }
    };
    auto sumar = [&](Consulta& c) { sumarEn(c, centavos); };

    // The ends of each day in the index (two looks at it a day).
    std::optional<Consulta> primero, ultimo;
    if (!l.indice.isEmpty()) {
        const QString porIndice = QStringLiteral("SELECT id FROM %1 INDEXED BY %2 WHERE %3 = ?1 ORDER BY id %4 LIMIT 1");
        const QString indice = db_detail::quoteId(QString::fromUtf8(l.indice));
        primero.emplace(db, porIndice.arg(tabla, indice, clave, QStringLiteral("ASC")), true);
        if (primero->preparada())
            ultimo.emplace(db, porIndice.arg(tabla, indice, clave, QStringLiteral("DESC")));
    }
    if (!ultimo) {
        // no date index in the file (one that could not take it): one pass
        Consulta c(db, QStringLiteral("SELECT %1 FROM %2").arg(columnas, tabla));
        sumar(c);
        return centavos;
    }
    qint64 desdeId = 0, hastaId = 0;
    bool hay = false;
    for (const QByteArray& k : l.claves) {
        primero->texto(1, k);
        if (primero->fila()) {
            desdeId = hay ? std::min(desdeId, primero->entero(0)) : primero->entero(0);
            hastaId = hay ? hastaId : desdeId;
            hay = true;
        }
        primero->reiniciar();
        ultimo->texto(1, k);
        if (hay && ultimo->fila())
            hastaId = std::max(hastaId, ultimo->entero(0));
        ultimo->reiniciar();
    }
    if (!hay)
        return centavos;   // no row of the month

    // How many of a sample of the range (evenly spaced, inside it) are of the month.
    // (in floating point: ids may be any 64-bit values)
    const double ancho = double(hastaId) - double(desdeId) + 1;
    bool recorrer = ancho <= kMuestras * kRecorridoPorFila;
    if (!recorrer) {
        Consulta m(db, QStringLiteral("SELECT %1 FROM %2 WHERE id >= ?1 ORDER BY id LIMIT 1")
                           .arg(db_detail::quoteId(QStringLiteral("fecha")), tabla));
        int delMes = 0;
        for (int k = 0; k < kMuestras; ++k) {
            m.entero(1, InicioDeParte(desdeId, ancho, 2 * k + 1, 2 * kMuestras));
            if (m.fila() && DiaDelMes(m.bytes(0), l.anio, l.mes, l.dias) != 0)
                ++delMes;
            m.reiniciar();
        }
        recorrer = delMes * kRecorridoPorFila >= kMuestras;
    }
    if (recorrer) {
        const QString porId = QStringLiteral("SELECT %1 FROM %2 WHERE id BETWEEN ?1 AND ?2").arg(columnas, tabla);
        // A long walk is read in parts, each its own stretch of the range
        // through a connection of its own on a thread of its own, all at
        // once; this one reads the first. Each part's statement holds the
        // file's read lock only while it runs: none waits for another's
        // with a lock of its own taken (another copy's write waiting for
        // the file goes in between, and a part begun after it reads the
        // file as that write left it).
        const int partes = archivo ? PartesDeLectura(ancho) : 1;
        auto tramo = [&](int k) { return InicioDeParte(desdeId, ancho, k, partes); };
        std::vector<std::vector<long long>> deLasPartes(partes, std::vector<long long>(l.dias, 0));
        std::vector<std::exception_ptr> errores(partes);
        auto leerParte = [&](sqlite3* conexion, int k) {
            Consulta c(conexion, porId);
            c.entero(1, tramo(k));
            c.entero(2, k + 1 == partes ? hastaId : tramo(k + 1) - 1);
            sumarEn(c, deLasPartes[k]);
        };
        auto enConexionPropia = [&](int k) {
            try {
                ReadConnection propia(*archivo);
                propia.check();
                ReadConnection::Turn turno(propia);
                leerParte(propia.handle(), k);
            } catch (...) {
                errores[k] = std::current_exception();
            }
        };
        // (the first part through this connection)
        EnPartesALaVez(partes, [&](int k) {
            if (k > 0) {
                enConexionPropia(k);
                return;
            }
            try {
                leerParte(db, 0);
            } catch (...) {
                errores[0] = std::current_exception();
            }
        });
        for (const std::exception_ptr& e : errores)
            if (e)
                std::rethrow_exception(e);
        for (const std::vector<long long>& parte : deLasPartes)
            for (int d = 0; d < l.dias; ++d)
                centavos[d] = SumarCentavos(centavos[d], parte[d]);
    } else {
        Consulta c(db, QStringLiteral("SELECT %1 FROM %2 INDEXED BY %3 WHERE %4 BETWEEN ?1 AND ?2")
                           .arg(columnas, tabla, db_detail::quoteId(QString::fromUtf8(l.indice)), clave));
        c.texto(1, l.desde);
        c.texto(2, l.hasta);
        sumar(c);
    }
    return centavos;
}

}  // namespace

void ObservarLecturaDelMes(std::function<void(sqlite3*, bool)> observador)
{
    Observador() = std::move(observador);
}

double AporteDelDia(const QString& tipo, const QString& total)
{
    const int signo = SignoDelTipo(tipo.toUtf8());
    if (signo == 0)
        return 0;
    bool ok = false;
    const double v = LeerImporteGuardado(total, &ok);
    return ok ? signo * v : 0;
}

struct VentasPorDiaEnCurso::Estado {
    LecturaDelMes lectura;
    std::vector<long long> centavos;
};

VentasPorDiaEnCurso::VentasPorDiaEnCurso(int anio, int mes) : m_estado(std::make_shared<Estado>())
{
    LecturaDelMes& l = m_estado->lectura;
    l.anio = anio;
    l.mes = mes;
    l.dias = DiasDelMes(anio, mes);
    l.desde = ClaveDelDia(anio, mes, 1);
    l.hasta = ClaveDelDia(anio, mes, l.dias);
    for (int d = 1; d <= l.dias; ++d)
        l.claves << ClaveDelDia(anio, mes, d);
    frmBases& b = frmBases::instance();
    Recordset& ventas = b.datVentas.Recordset();
    for (const IndexDef& ix : ventas.definition().indexes)
        if (ix.dateKey && ix.column.compare(QStringLiteral("fecha"), Qt::CaseInsensitive) == 0)
            l.indice = ix.name.toUtf8();
    // what is pending in the table is stored first, as every read of it does
    ventas.storePending();
    Database& base = b.BaseDatos();
    if (base.transactionDepth() > 0) {
        // Inside a transaction what it wrote is seen only through the store's
        // own connection: read there, on this thread.
        sqlite3* db = base.handle();
        m_estado->centavos = SumarMes(db, l);
        if (Observador())
            Observador()(db, true);
        return;
    }
    // The file of the table, read through a connection of the read's own on
    // a worker thread: the windows go on meanwhile, and the store's
    // connection stays the windows' alone. The worker holds what it uses.
    m_trabajo = std::make_unique<TrabajoEnSegundoPlano>(
        [estado = m_estado, archivo = ReadConnection::fileOf(ventas)] {
            ReadConnection propia(archivo);
            propia.check();
            ReadConnection::Turn turno(propia);
            estado->centavos = SumarMes(propia.handle(), estado->lectura, &archivo);
            if (Observador())
                Observador()(propia.handle(), true);
        });
}

VentasPorDiaEnCurso::~VentasPorDiaEnCurso() = default;

bool VentasPorDiaEnCurso::terminada() const
{
    return !m_trabajo || m_trabajo->terminado();
}

std::vector<double> VentasPorDiaEnCurso::valores()
{
    if (m_trabajo)
        m_trabajo->esperar();
    const int dias = m_estado->lectura.dias;
    std::vector<double> r(dias);
    for (int i = 0; i < dias; ++i)
        r[i] = m_estado->centavos[i] / 100.0;
    return r;
}

std::vector<double> VentasPorDia(int anio, int mes)
{
    return VentasPorDiaEnCurso(anio, mes).valores();
}
