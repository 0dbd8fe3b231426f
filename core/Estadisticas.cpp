#include "core/Estadisticas.h"

#include <QDate>

#include <sqlite3.h>

#include "data/Importe.h"
#include "data/frmBases.h"
#include "platform/db/Database.h"
#include "platform/db/SqliteUtil.h"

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
    // A text outside ASCII (its blanks are Unicode's) or a number too long for
    // exact cents: the text reader decides.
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
        if (valor > 99999999999999LL)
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
    Consulta(sqlite3* db, const QString& sql) : m_db(db)
    {
        const QByteArray u = sql.toUtf8();
        if (sqlite3_prepare_v2(db, u.constData(), int(u.size()), &m_st, nullptr) != SQLITE_OK)
            fallar();
    }
    ~Consulta() { sqlite3_finalize(m_st); }
    Consulta(const Consulta&) = delete;
    Consulta& operator=(const Consulta&) = delete;

    void texto(int i, const QString& v) { db_detail::bindText(m_st, i, v); }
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
// read in order: a month whose rows lie in an id range up to this many times
// their number is read by walking that range.
constexpr qint64 kRecorridoPorFila = 8;

}  // namespace

double AporteDelDia(const QString& tipo, const QString& total)
{
    const int signo = SignoDelTipo(tipo.toUtf8());
    if (signo == 0)
        return 0;
    bool ok = false;
    const double v = LeerImporteGuardado(total, &ok);
    return ok ? signo * v : 0;
}

std::vector<double> VentasPorDia(int anio, int mes)
{
    const int dias = DiasDelMes(anio, mes);
    // Sums in whole cents, so thousands of rows add up exactly.
    std::vector<long long> centavos(dias, 0);
    frmBases& b = frmBases::instance();
    // what is pending in the table is stored first, as every read of it does
    b.datVentas.Recordset().storePending();
    sqlite3* db = b.BaseDatos().handle();

    // the date index compares the dates as "yyyy/mm/dd"
    const QString clave = db_detail::indexExpression(QStringLiteral("fecha"), true);
    const QString desde = QDate(anio, mes, 1).toString(QStringLiteral("yyyy/MM/dd"));
    const QString hasta = QDate(anio, mes, dias).toString(QStringLiteral("yyyy/MM/dd"));
    const QString tabla = db_detail::quoteId(QStringLiteral("Ventas"));
    const QString columnas = QStringLiteral("%1, %2, %3").arg(db_detail::quoteId(QStringLiteral("fecha")),
                                                            db_detail::quoteId(QStringLiteral("tipo")),
                                                            db_detail::quoteId(QStringLiteral("total")));

    // How many rows the month has and between which ids: the index alone
    // answers, without reading a row.
    qint64 filas = 0, primero = 0, ultimo = 0;
    {
        Consulta c(db, QStringLiteral("SELECT count(*), min(id), max(id) FROM %1 WHERE %2 BETWEEN ?1 AND ?2").arg(tabla, clave));
        c.texto(1, desde);
        c.texto(2, hasta);
        if (c.fila()) {
            filas = c.entero(0);
            primero = c.entero(1);
            ultimo = c.entero(2);
        }
    }
    if (filas > 0) {
        // Sales are stored day after day, so a month's rows usually lie
        // together: walking their id range reads them in the order they are
        // stored. Rows spread over the table are read through the index.
        const bool recorrer = ultimo - primero + 1 <= filas * kRecorridoPorFila;
        Consulta c(db, recorrer ? QStringLiteral("SELECT %1 FROM %2 WHERE id BETWEEN ?1 AND ?2").arg(columnas, tabla)
                                : QStringLiteral("SELECT %1 FROM %2 WHERE %3 BETWEEN ?1 AND ?2").arg(columnas, tabla, clave));
        if (recorrer) {
            c.entero(1, primero);
            c.entero(2, ultimo);
        } else {
            c.texto(1, desde);
            c.texto(2, hasta);
        }
        while (c.fila()) {
            const int dia = DiaDelMes(c.bytes(0), anio, mes, dias);
            if (dia == 0)
                continue;
            const int signo = SignoDelTipo(c.bytes(1));
            long long v = 0;
            if (signo != 0 && CentavosDe(c.bytes(2), v))
                centavos[dia - 1] += signo * v;
        }
    }
    std::vector<double> r(dias);
    for (int i = 0; i < dias; ++i)
        r[i] = centavos[i] / 100.0;
    return r;
}
