/*
 * Holds the store's five database files and twelve tables as static lists, and builds or completes
 * SQLite files from them. createEmptyDatabases builds each missing file in one transaction: its
 * tables, each table's indexes, and the starting row of Impuesto, Factura and Ticket. It builds
 * under a temporary name and then renames into place. completeDatabases opens each file it finds
 * and adds, in one transaction, only the tables the file lacks, with their starting rows. A table
 * belongs to the file whose fileName matches its file field. SQLite failures become RuntimeError.
 */
#include "data/Schema.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>

#include "platform/db/Conexion.h"
#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"
#include "platform/db/SqliteUtil.h"
#include "platform/system/Errores.h"
#include "platform/system/RuntimeError.h"

namespace {
// These names are also the keys that tie each TableDef to its DbFileDef.
const QString kConfig = QStringLiteral("config.mdb");
const QString kClientes = QStringLiteral("Clientes.mdb");
const QString kProveedores = QStringLiteral("Proveedores.mdb");
const QString kArticulos = QStringLiteral("articulos.mdb");
const QString kVentas = QStringLiteral("ventas.mdb");

QStringList cols(std::initializer_list<const char*> names)
{
    QStringList l;
    for (const char* n : names)
        l << QString::fromLatin1(n);
    return l;
}
}

namespace Schema {

// The list is built on the first call and lives for the whole program, so references into it stay
// valid.
const QList<DbFileDef>& files()
{
    static const QList<DbFileDef> f{
        {kConfig, QStringLiteral("config")},
        {kClientes, QStringLiteral("clientes")},
        {kProveedores, QStringLiteral("proveedores")},
        {kArticulos, QStringLiteral("articulos")},
        {kVentas, QStringLiteral("ventas")},
    };
    return f;
}

const QList<TableDef>& tables()
{
    // The bool after the columns is true only for Impuesto, Factura and Ticket, the tables
    // firstRow fills. The last field lists indexes; Ventas' date index carries an extra true that
    // createIndexSql receives.
    static const QList<TableDef> t{
        {QStringLiteral("Iva"), kConfig, cols({"codigo", "tipo", "porcentaje"}), false, {}},
        {QStringLiteral("Impuesto"), kConfig, cols({"nombre", "porcentaje", "utilizar", "sobreiva", "existeifiscal"}), true,
         {}},
        {QStringLiteral("Factura"), kConfig, cols({"cantlineas", "rutafactura"}), true, {}},
        {QStringLiteral("Categorias"), kConfig, cols({"codigo", "categoria"}), false, {}},
        {QStringLiteral("Categorias2"), kConfig, cols({"codigo", "categoria"}), false, {}},
        {QStringLiteral("Vendedores"), kConfig,
         cols({"codigo", "nombre", "documento", "direccion", "telefono", "mail", "otros"}), false, {}},
        {QStringLiteral("Ticket"), kConfig,
         cols({"linea1", "linea2", "linea3", "linea4", "linea5", "negrita1", "negrita2", "negrita3", "negrita4", "negrita5"}),
         true, {}},
        {QStringLiteral("Usuarios"), kConfig, cols({"nombre", "clave", "categoria"}), false, {}},
        {QStringLiteral("Clientes"), kClientes,
         cols({"codigo", "nombre", "nfiscal", "ifiscal", "documento", "domicilio", "poblacion", "cpostal", "provincia",
               "tel1", "tel2", "fax", "mail", "webpage"}), false, {}},
        {QStringLiteral("Proveedores"), kProveedores,
         cols({"codigo", "nombre", "nfiscal", "ifiscal", "direccion", "telefono", "fax", "email"}), false, {}},
        {QStringLiteral("Articulos"), kArticulos,
         cols({"codigo", "codbarras1", "codbarras2", "nombre", "descripcion", "unidad", "idtipoiva", "idproveedores",
               "idcategoria1", "idcategoria2", "idcategoria3", "stock", "stockmin", "pcompra", "subtotal"}), false, {}},
        {QStringLiteral("Ventas"), kVentas,
         cols({"fecha", "hora", "idcliente", "tipo", "descripcion", "subtotal", "iva", "total", "numcomp", "idoperador",
               "idusuario"}),
         false,
         {{QStringLiteral("ventas_idcliente"), QStringLiteral("idcliente")},
          {QStringLiteral("ventas_tipo"), QStringLiteral("tipo")},
          {QStringLiteral("ventas_fecha_amd"), QStringLiteral("fecha"), true}}},
    };
    return t;
}

// This is a linear search with no regard to letter case. It returns a pointer into the static
// list, or nullptr when no table matches.
const TableDef* table(const QString& name)
{
    for (const TableDef& t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

namespace {
// The starting row of each one-row table.
QList<QPair<QString, QString>> firstRow(const QString& table)
{
    if (table == QLatin1String("Impuesto"))
        return {{"nombre", ""}, {"porcentaje", "0"}, {"utilizar", "No"}, {"sobreiva", "No"}, {"existeifiscal", "No"}};
    if (table == QLatin1String("Factura"))
        return {{"cantlineas", "20"}, {"rutafactura", ""}};
    if (table == QLatin1String("Ticket"))
        return {{"linea1", ""}, {"linea2", ""}, {"linea3", ""}, {"linea4", ""}, {"linea5", ""},
                {"negrita1", "N"}, {"negrita2", "N"}, {"negrita3", "N"}, {"negrita4", "N"}, {"negrita5", "N"}};
    return {};
}

// Both SQLITE_OK and SQLITE_DONE count as success, so the same check serves exec, prepare and
// step. Other codes are worded by causeOf.
void check(sqlite3* /*db*/, int rc, const QString& file)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        throw RuntimeError(DbErr::WriteFailed, QStringLiteral("No se pudo crear la base de datos %1: %2.")
                                                   .arg(file, db_detail::causeOf(rc)));
}

void execSql(sqlite3* db, const QString& sql, const QString& file)
{
    check(db, sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), file);
}

void insertFirstRow(sqlite3* db, const TableDef& t, const QString& fileName)
{
    const auto row = firstRow(t.name);
    if (row.isEmpty())
        return;
    QStringList names, params;
    for (int i = 0; i < row.size(); ++i) {
        names << db_detail::quoteId(row[i].first);
        params << QStringLiteral("?%1").arg(i + 1);
    }
    // Names are quoted and values bound to numbered parameters. For Factura this gives INSERT INTO
    // Factura(cantlineas,rutafactura) VALUES(?1,?2), with "20" bound to ?1 and "" to ?2.
    const QByteArray sql = QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                               .arg(db_detail::quoteId(t.name), names.join(QLatin1Char(',')), params.join(QLatin1Char(',')))
                               .toUtf8();
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    check(db, rc, fileName);
    for (int i = 0; i < row.size(); ++i)
        db_detail::bindText(st, i + 1, row[i].second);
    rc = sqlite3_step(st);
    // The statement is finalized before the step result is checked, so a throwing check does not
    // leave it open.
    sqlite3_finalize(st);
    check(db, rc, fileName);
}

void createFile(const QString& path, const DbFileDef& file)
{
    // Built under a temporary name and renamed into place, so a failure never
    // leaves a half-made database under the real name.
    const QString temp = path + QLatin1String(".nuevo");
    // This removes a temporary file left by an earlier attempt that failed before its cleanup.
    QFile::remove(temp);
    sqlite3* db = nullptr;
    int rc = Conexion::abrir(temp.toUtf8(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &db);
    try {
        // The open result is checked inside the try, so the handle is closed even when opening
        // failed.
        check(db, rc, file.fileName);
        execSql(db, QStringLiteral("PRAGMA journal_mode=DELETE"), file.fileName);
        // All tables, indexes and starting rows are committed together, or nothing is.
        execSql(db, QStringLiteral("BEGIN"), file.fileName);
        for (const TableDef& t : tables()) {
            if (t.file != file.fileName)
                continue;
            execSql(db, db_detail::createTableSql(t), file.fileName);
            for (const IndexDef& ix : t.indexes)
                execSql(db, db_detail::createIndexSql(QString(), t.name, ix), file.fileName);
            insertFirstRow(db, t, file.fileName);
        }
        execSql(db, QStringLiteral("COMMIT"), file.fileName);
    } catch (...) {
        sqlite3_close(db);
        QFile::remove(temp);
        throw;
    }
    sqlite3_close(db);
    // The rename happens only after the handle is closed. Callers build only files that findFile
    // did not find.
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        throw RuntimeError(DbErr::WriteFailed, QStringLiteral("No se pudo crear la base de datos %1.").arg(file.fileName));
    }
}

bool tableExists(sqlite3* db, const QString& name)
{
    sqlite3_stmt* st = nullptr;
    // NOCASE matches table()'s case-blind lookup, so "ventas" counts as Ventas. A failed prepare
    // reports the table as absent.
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE", -1, &st,
                           nullptr) != SQLITE_OK)
        return false;
    db_detail::bindText(st, 1, name);
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}

// Adds to an existing file the tables of the schema it lacks (a file made
// before a table joined the schema); what the file holds is left as it is.
QStringList completeFile(const QString& path, const DbFileDef& file)
{
    QStringList added;
    sqlite3* db = nullptr;
    // The file is opened without SQLITE_OPEN_CREATE, so a missing path fails instead of making an
    // empty file.
    int rc = Conexion::abrir(path.toUtf8(), SQLITE_OPEN_READWRITE, &db);
    try {
        check(db, rc, file.fileName);
        QList<const TableDef*> missing;
        for (const TableDef& t : tables())
            if (t.file == file.fileName && !tableExists(db, t.name))
                missing << &t;
        // When nothing is missing, no transaction is started and the file is not written.
        if (!missing.isEmpty()) {
            execSql(db, QStringLiteral("BEGIN"), file.fileName);
            for (const TableDef* t : missing) {
                execSql(db, db_detail::createTableSql(*t), file.fileName);
                insertFirstRow(db, *t, file.fileName);
                added << t->name;
            }
            execSql(db, QStringLiteral("COMMIT"), file.fileName);
        }
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
    return added;
}
}

// Files not found in folder are skipped. For example, Ticket added to config.mdb is reported as
// "Ticket (config.mdb)".
QStringList completeDatabases(const QString& folder)
{
    QStringList added;
    for (const DbFileDef& f : files()) {
        const QString path = Database::findFile(folder, f.fileName);
        if (path.isEmpty())
            continue;
        for (const QString& t : completeFile(path, f))
            added << QStringLiteral("%1 (%2)").arg(t, f.fileName);
    }
    return added;
}

QStringList createEmptyDatabases(const QString& folder)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw Error(ErrNum::PathNotFound, QStringLiteral("no se pudo crear la carpeta %1").arg(folder));
    QStringList created;
    for (const DbFileDef& f : files()) {
        // An existing file is left untouched and is not reported.
        if (!Database::findFile(folder, f.fileName).isEmpty())
            continue;
        createFile(QDir(folder).filePath(f.fileName), f);
        created << f.fileName;
    }
    return created;
}

}
