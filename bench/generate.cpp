/*
 * Builds the benchmark data set by writing rows straight into the SQLite files that
 * Schema::createEmptyDatabases lays out. generateDataSet deletes the existing database files,
 * creates them again empty, and fills each one inside its own File scope. File opens a database
 * with synchronous writes off and an in-memory journal and begins a transaction, and its
 * destructor commits, so each file's rows land in one commit. Inserter prepares one INSERT per
 * table and binds every value as text. One seeded generator makes every random choice in a fixed
 * order, so equal sizes give equal data, and dataSetFolder caches the result behind a marker file.
 */
#include "bench/generate.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <stdexcept>

#include "data/Schema.h"
#include "invoice_designer/DisenoFactura.h"
#include "platform/db/Database.h"
#include "platform/db/SqliteUtil.h"

namespace bench {
namespace {

class File {
public:
    // The open uses READWRITE without CREATE, so it fails on a missing file and throws:
    // createEmptyDatabases has to run first.
    File(const QString& folder, const QString& name)
    {
        const QString path = Database::findFile(folder, name);
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + path.toStdString());
        exec("PRAGMA synchronous=OFF");
        exec("PRAGMA journal_mode=MEMORY");
        exec("BEGIN");
    }
    // Commits every row added since the constructor's BEGIN, then puts the journal back in DELETE
    // mode before closing, so the file is left in the usual on-disk form.
    ~File()
    {
        exec("COMMIT");
        exec("PRAGMA journal_mode=DELETE");
        sqlite3_close(m_db);
    }
    void exec(const char* sql)
    {
        char* err = nullptr;
        // Any failure throws with SQLite's message, or with a general one when SQLite gives none;
        // the error string is freed first.
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string msg = err ? err : "sqlite error";
            sqlite3_free(err);
            throw std::runtime_error(msg);
        }
    }

    // Inserts rows into one table through one prepared statement.
    class Inserter {
    public:
        // Placeholders are numbered in the schema's column order: three columns give
        // VALUES(?1,?2,?3), with each table and column name quoted through quoteId.
        Inserter(sqlite3* db, const TableDef& t) : m_db(db), m_columns(int(t.columns.size()))
        {
            QStringList params;
            for (int i = 0; i < m_columns; ++i)
                params << QStringLiteral("?%1").arg(i + 1);
            QStringList names;
            for (const QString& c : t.columns)
                names << db_detail::quoteId(c);
            const QByteArray sql = QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                                       .arg(db_detail::quoteId(t.name), names.join(QLatin1Char(',')), params.join(QLatin1Char(',')))
                                       .toUtf8();
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &m_st, nullptr) != SQLITE_OK)
                throw std::runtime_error(sqlite3_errmsg(db));
        }
        ~Inserter() { sqlite3_finalize(m_st); }
        // values in the table's column order; missing trailing values are NULL
        void row(const QList<QByteArray>& values)
        {
            // Every column is bound again on every row, so a short row never keeps values from the
            // row before. With three columns, {"1","Exento"} leaves the third column NULL, and
            // values past the column count are ignored. SQLITE_TRANSIENT makes SQLite copy the
            // bytes, so temporary arrays may be passed.
            for (int i = 0; i < m_columns; ++i) {
                if (i < values.size())
                    sqlite3_bind_text(m_st, i + 1, values[i].constData(), int(values[i].size()), SQLITE_TRANSIENT);
                else
                    sqlite3_bind_null(m_st, i + 1);
            }
            if (sqlite3_step(m_st) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(m_db));
            // Resets the statement for the next row; the next call replaces all its bindings.
            sqlite3_reset(m_st);
        }

    private:
        sqlite3* m_db;
        sqlite3_stmt* m_st = nullptr;
        int m_columns;
    };

    // The table name must be one Schema knows, since its definition is dereferenced directly.
    Inserter inserter(const QString& table) { return Inserter(m_db, *Schema::table(table)); }

    // Sets the values of a one-row table's columns (bound, never in the statement).
    void setSingleRow(const QString& table, const QList<std::pair<QString, QString>>& values)
    {
        // Each placeholder number is the count of SETs made so far plus one, so two values give
        // SET cantlineas = ?1, rutafactura = ?2. With no WHERE clause the UPDATE changes every
        // row, which here is the table's single row.
        QStringList sets;
        for (const auto& v : values)
            sets << QStringLiteral("%1 = ?%2").arg(db_detail::quoteId(v.first)).arg(sets.size() + 1);
        const QByteArray sql = QStringLiteral("UPDATE %1 SET %2").arg(db_detail::quoteId(table), sets.join(QLatin1Char(','))).toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray v = values[i].second.toUtf8();
            sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        // The statement is finalized before the result is checked, so it is freed on failure too.
        const int rc = sqlite3_step(st);
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
    }

private:
    sqlite3* m_db = nullptr;
};

QByteArray num(qint64 n)
{
    return QByteArray::number(n);
}

QByteArray padded(const char* prefix, qint64 n, int width)
{
    // padded("C", 42, 5) gives "C00042"; a number wider than width is kept whole, not cut.
    return QByteArray(prefix) + QByteArray::number(n).rightJustified(width, '0');
}

// "$ 1234,56" as the sale window stores it
QByteArray amount(qint64 cents)
{
    // The sign goes ahead of the digits so that both parts are worked out from a positive number:
    // amount(-12345) gives "$ -123,45" and amount(5) gives "$ 0,05".
    QByteArray s = "$ ";
    if (cents < 0) {
        s += '-';
        cents = -cents;
    }
    return s + QByteArray::number(cents / 100) + ',' + QByteArray::number(cents % 100).rightJustified(2, '0');
}

QByteArray price(qint64 cents)
{
    // The same text as amount without the "$ " prefix: price(1300) gives "13,00". Only positive
    // costs of at least 100 cents reach it here.
    return QByteArray::number(cents / 100) + ',' + QByteArray::number(cents % 100).rightJustified(2, '0');
}

const char* const kNames[] = {"Yerba", "Azúcar", "Harina", "Aceite", "Arroz", "Fideos", "Leche", "Café", "Galletitas", "Jabón",
                              "Detergente", "Lavandina", "Tornillo", "Clavo", "Cable", "Lámpara", "Cuaderno", "Lápiz", "Birome", "Pila"};
const char* const kSurnames[] = {"García", "Fernández", "González", "Rodríguez", "López", "Martínez", "Pérez", "Gómez",
                                 "Sánchez", "Romero", "Díaz", "Álvarez", "Torres", "Ruiz", "Ramírez", "Flores"};
const char* const kFirst[] = {"Ana", "Juan", "María", "José", "Lucía", "Carlos", "Sofía", "Diego", "Valentina", "Martín"};
const char* const kTowns[] = {"Córdoba", "Rosario", "Mendoza", "Salta", "Neuquén", "La Plata", "Tandil", "Paraná"};

}  // namespace

void generateDataSet(const QString& programFolder, const Sizes& sizes)
{
    // Existing database files are removed first, so a second run replaces the rows instead of
    // adding to them.
    const QString datos = QDir(programFolder).filePath(QStringLiteral("Datos"));
    QDir().mkpath(datos);
    for (const DbFileDef& f : Schema::files()) {
        const QString existing = Database::findFile(datos, f.fileName);
        if (!existing.isEmpty())
            QFile::remove(existing);
    }
    Schema::createEmptyDatabases(datos);
    // Every random value below comes from this one generator in this order. Adding, removing or
    // reordering a draw changes every row after it.
    QRandomGenerator rng(20240601);

    {
        File config(datos, QStringLiteral("config.mdb"));
        // Each block's File is destroyed at its closing brace, which commits that database before
        // the next one opens.
        auto iva = config.inserter(QStringLiteral("Iva"));
        iva.row({"1", "Exento", "0"});
        iva.row({"2", "Reducido", "10"});
        iva.row({"3", "General", "21"});
        auto cat = config.inserter(QStringLiteral("Categorias"));
        for (int i = 1; i <= 20; ++i)
            cat.row({num(i), QByteArray(kNames[i - 1]) + " y afines"});
        auto ven = config.inserter(QStringLiteral("Vendedores"));
        for (int i = 1; i <= 5; ++i)
            ven.row({num(i), QByteArray(kFirst[i]) + ' ' + kSurnames[i], num(20000000 + i * 1111111), "Calle " + num(i * 100),
                     "0351-4" + num(100000 + i), "vendedor" + num(i) + "@tienda.com", ""});
        // The invoice layout a sale is printed on: the designer's first
        // layout (every field, the built-in logo), 20 lines a page.
        const QString layout = QDir(programFolder).filePath(QStringLiteral("facturas/ventas.ovf"));
        QDir().mkpath(QFileInfo(layout).path());
        // The layout is written with a fixed timestamp, and the Factura row stores its absolute
        // path, so the store finds the layout wherever the program folder lies.
        GuardarArchivoFactura(layout, DisenoFactura::Inicial(), QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
        config.setSingleRow(QStringLiteral("Factura"), {{QStringLiteral("cantlineas"), QStringLiteral("20")},
                                                        {QStringLiteral("rutafactura"), QFileInfo(layout).absoluteFilePath()}});
    }
    {
        File prov(datos, QStringLiteral("Proveedores.mdb"));
        auto ins = prov.inserter(QStringLiteral("Proveedores"));
        for (int i = 1; i <= 50; ++i)
            ins.row({padded("P", i, 3), "Distribuidora " + QByteArray(kSurnames[i % 16]) + ' ' + num(i), "Distribuidora SA " + num(i),
                     "30-" + num(50000000 + i) + "-1", "Ruta " + num(i), "011-4" + num(300000 + i), "", "ventas" + num(i) + "@dist.com"});
    }
    {
        File cli(datos, QStringLiteral("Clientes.mdb"));
        auto ins = cli.inserter(QStringLiteral("Clientes"));
        for (int i = 1; i <= sizes.customers; ++i) {
            const QByteArray name = QByteArray(kSurnames[rng.bounded(16)]) + ", " + kFirst[rng.bounded(10)];
            const bool fiscal = rng.bounded(4) == 0;
            // About one customer in four (bounded(4) == 0) gets a company name and a tax id; the
            // others leave both fields empty.
            ins.row({padded("C", i, 5), name, fiscal ? name + " SRL" : QByteArray(), fiscal ? "20-" + num(10000000 + i) + "-3" : QByteArray(),
                     num(10000000 + i * 7), "Calle " + num(rng.bounded(5000)), kTowns[rng.bounded(8)], num(1000 + rng.bounded(9000)),
                     "Buenos Aires", "0" + num(1100000000 + i), "", "", "cliente" + num(i) + "@correo.com", ""});
        }
    }
    {
        File art(datos, QStringLiteral("articulos.mdb"));
        auto ins = art.inserter(QStringLiteral("Articulos"));
        for (int i = 1; i <= sizes.articles; ++i) {
            // Cost ranges from 100 to 500,099 cents, and the second price is 30% above it with
            // integer division: cost 1001 gives 1301, "13,01".
            const qint64 cost = 100 + rng.bounded(500000);
            ins.row({padded("A", i, 6), num(7790000000000LL + i), "", QByteArray(kNames[i % 20]) + ' ' + num(i),
                     "Descripción del artículo " + num(i), "Unidad", num(1 + rng.bounded(3)), num(1 + rng.bounded(50)),
                     num(1 + rng.bounded(20)), "", "", num(qint64(rng.bounded(200)) - 10), "5", price(cost), price(cost * 13 / 10)});
        }
    }
    {
        File ven(datos, QStringLiteral("ventas.mdb"));
        auto ins = ven.inserter(QStringLiteral("Ventas"));
        QDate day(2022, 1, 3);
        int minute = 8 * 60;
        // Each sale moves the clock on by 1 to 3 minutes. When the clock reaches 20:00 it goes
        // back to 08:00 on the next day, so from 19:58 a step of 3 starts the next day at 08:00,
        // and days follow one another without gaps.
        for (int i = 1; i <= sizes.ventas; ++i) {
            minute += 1 + int(rng.bounded(3));
            if (minute >= 20 * 60) {
                minute = 8 * 60;
                day = day.addDays(1);
            }
            const QByteArray fecha = day.toString(QStringLiteral("dd/MM/yyyy")).toLatin1();
            const QByteArray hora = QByteArray::number(minute / 60).rightJustified(2, '0') + ':' + QByteArray::number(minute % 60).rightJustified(2, '0');
            // kind 0–5 (60%) makes a cash sale, 6–8 (30%) a credit sale and 9 a receipt that
            // carries only a total. One cash sale in three names a customer, and the others store
            // "0".
            const int kind = int(rng.bounded(10));
            const qint64 sub = 500 + rng.bounded(2000000);
            // VAT is 21% with truncation: a subtotal of 1001 cents gives 210, for a total of "$
            // 12,11".
            const qint64 iva = sub * 21 / 100;
            if (kind < 6) {
                // qMax keeps the bound at least 1, because bounded(0) is not a valid call when
                // customers is 0.
                ins.row({fecha, hora, rng.bounded(3) == 0 ? num(1 + rng.bounded(qMax(1, sizes.customers))) : QByteArray("0"), "Contado",
                         "Factura contado", amount(sub), amount(iva), amount(sub + iva), num(i), num(1 + rng.bounded(5)), ""});
            } else if (kind < 9) {
                ins.row({fecha, hora, num(1 + rng.bounded(qMax(1, sizes.customers))), "Credito", "Factura crédito", amount(sub), amount(iva),
                         amount(sub + iva), num(i), num(1 + rng.bounded(5)), ""});
            } else {
                ins.row({fecha, hora, num(1 + rng.bounded(qMax(1, sizes.customers))), "Recibo", "Recibo", "", "0", amount(sub), "", "", ""});
            }
        }
    }
}

// The sizes are part of the folder name, so each set of sizes has its own cached copy.
QString dataSetFolder(const Sizes& sizes)
{
    // (the "2": data sets made before the invoice layout are not used)
    const QString folder = QDir(QDir::tempPath())
                               .filePath(QStringLiteral("corvo-bench-2-%1-%2-%3").arg(sizes.articles).arg(sizes.customers).arg(sizes.ventas));
    const QString marker = QDir(folder).filePath(QStringLiteral("Datos/.completo"));
    // The marker is written only after generation returns. A run that throws or stops partway
    // leaves no marker, so the next call generates the set again.
    if (!QFile::exists(marker)) {
        generateDataSet(folder, sizes);
        QFile m(marker);
        m.open(QIODevice::WriteOnly);
    }
    return folder;
}

}  // namespace bench
