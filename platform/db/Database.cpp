#include "platform/db/Database.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "platform/db/DbErrors.h"
#include "platform/db/SqliteUtil.h"
#include "platform/system/RuntimeError.h"

using db_detail::quoteId;

namespace {
int g_busyTimeoutMs = 3000;

const QString kExclusiveText = QStringLiteral(
    "La Base de datos se encuentra abierta en modo exclusivo por otro usuario, debe cerrarla antes de iniciar la aplicación.");

struct LockedFile {};

bool isLock(int rc)
{
    const int p = rc & 0xff;
    return p == SQLITE_BUSY || p == SQLITE_LOCKED;
}

QString reasonFor(sqlite3* db, int rc)
{
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return QStringLiteral("el archivo está dañado o no es una base de datos");
    case SQLITE_CANTOPEN:
        return QStringLiteral("no se puede abrir el archivo");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("no hay permiso para abrir el archivo");
    default:
        return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    }
}

// Reads the schema of one attached file: proves it is a database and that no
// other program holds it locked.
int probe(sqlite3* db, const QString& schema)
{
    const QByteArray sql = QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(quoteId(schema)).toUtf8();
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return rc;
}

bool tableExists(sqlite3* db, const QString& schema, const QString& table)
{
    const QByteArray sql =
        QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE").arg(quoteId(schema)).toUtf8();
    sqlite3_stmt* st = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
        db_detail::bindText(st, 1, table);
        found = sqlite3_step(st) == SQLITE_ROW;
    }
    sqlite3_finalize(st);
    return found;
}

// The schema's columns the table lacks ("id" included).
QStringList missingColumns(sqlite3* db, const QString& schema, const TableDef& table)
{
    const QByteArray sql = QStringLiteral("PRAGMA %1.table_info(%2)").arg(quoteId(schema), quoteId(table.name)).toUtf8();
    sqlite3_stmt* st = nullptr;
    QStringList present;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            present << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))).toLower();
    sqlite3_finalize(st);
    QStringList missing;
    for (const QString& c : QStringList{QStringLiteral("id")} + table.columns)
        if (!present.contains(c.toLower()))
            missing << c;
    return missing;
}

QByteArray uriFor(const QString& path)
{
    // mode=rw: open for reading and writing, never create a missing file
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded).toUtf8() + "?mode=rw";
}
}

Database::Database() = default;

Database::~Database()
{
    try {
        Close();
    } catch (...) {
    }
}

void Database::setBusyTimeout(int ms)
{
    g_busyTimeoutMs = ms;
}

int Database::busyTimeout()
{
    return g_busyTimeoutMs;
}

QString Database::findFile(const QString& folder, const QString& fileName)
{
    QDir dir(folder);
    if (QFileInfo(dir.filePath(fileName)).isFile())
        return dir.filePath(fileName);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& e : entries)
        if (e.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return QString();
}

void Database::exec(const QString& sql)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        db_detail::throwSqlError(m_db, rc, QString(), QStringLiteral("completar la operación en las bases de datos"));
}

QList<Database::Failure> Database::openFiles(const QString& folder, const QList<DbFileDef>& files, QMap<QString, QString>& schemaOf)
{
    QList<Failure> failures;
    for (const DbFileDef& f : files) {
        const QString path = findFile(folder, f.fileName);
        if (path.isEmpty()) {
            failures.append({f.fileName, QString(), QStringLiteral("no se encuentra el archivo"), true});
            continue;
        }
        const QByteArray uri = uriFor(path);
        QString schema;
        int rc;
        if (!m_db) {
            sqlite3* db = nullptr;
            rc = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
            if (rc == SQLITE_OK) {
                sqlite3_busy_timeout(db, g_busyTimeoutMs);
                sqlite3_extended_result_codes(db, 0);
                rc = probe(db, QStringLiteral("main"));
            }
            if (rc != SQLITE_OK) {
                const QString reason = reasonFor(db, rc);
                sqlite3_close(db);
                if (isLock(rc))
                    throw LockedFile{};
                failures.append({f.fileName, QString(), reason, true});
                continue;
            }
            m_db = db;
            schema = QStringLiteral("main");
        } else {
            sqlite3_stmt* st = nullptr;
            const QByteArray sql = QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(quoteId(f.alias)).toUtf8();
            rc = sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr);
            if (rc == SQLITE_OK) {
                sqlite3_bind_text(st, 1, uri.constData(), int(uri.size()), SQLITE_TRANSIENT);
                rc = sqlite3_step(st);
                if (rc == SQLITE_DONE)
                    rc = SQLITE_OK;
            }
            const QString attachReason = rc != SQLITE_OK ? reasonFor(m_db, rc) : QString();
            sqlite3_finalize(st);
            if (rc == SQLITE_OK) {
                rc = probe(m_db, f.alias);
                if (rc != SQLITE_OK) {
                    const QString reason = reasonFor(m_db, rc);
                    exec(QStringLiteral("DETACH DATABASE %1").arg(quoteId(f.alias)));
                    if (isLock(rc))
                        throw LockedFile{};
                    failures.append({f.fileName, QString(), reason, true});
                    continue;
                }
            } else {
                if (isLock(rc))
                    throw LockedFile{};
                failures.append({f.fileName, QString(), attachReason, true});
                continue;
            }
            schema = f.alias;
        }
        schemaOf.insert(f.fileName, schema);
    }
    return failures;
}

QList<Database::Failure> Database::Open(const QString& folder, const QList<DbFileDef>& files, const QList<TableDef>& tables)
{
    Close();
    QMap<QString, QString> schemaOf;
    QList<Failure> fileFailures;
    try {
        fileFailures = openFiles(folder, files, schemaOf);
    } catch (const LockedFile&) {
        closeConnection();
        throw RuntimeError(DbErr::TableExclusive, kExclusiveText);
    }

    QList<Failure> failures;
    for (const TableDef& t : tables) {
        auto schema = schemaOf.constFind(t.file);
        if (schema == schemaOf.constEnd()) {
            QString reason = QStringLiteral("no se pudo abrir el archivo");
            for (const Failure& f : fileFailures)
                if (f.file == t.file)
                    reason = f.reason;
            failures.append({t.file, t.name, reason, true});
            continue;
        }
        if (!tableExists(m_db, *schema, t.name)) {
            failures.append({t.file, t.name, QStringLiteral("la tabla no existe en el archivo"), false});
            continue;
        }
        const QStringList missing = missingColumns(m_db, *schema, t);
        if (!missing.isEmpty()) {
            failures.append({t.file, t.name, QStringLiteral("a la tabla le faltan columnas: %1").arg(missing.join(QLatin1String(", "))), false});
            continue;
        }
        try {
            auto rs = std::make_shared<Recordset>(*this, t, *schema);
            m_sets.insert(t.name.toLower(), rs);
            m_order.append(rs.get());
        } catch (const RuntimeError& e) {
            if (e.Number() == DbErr::Locked) {
                closeConnection();
                throw RuntimeError(DbErr::TableExclusive, kExclusiveText);
            }
            failures.append({t.file, t.name, e.Description(), false});
        }
    }
    // a file that holds none of the tables still counts as failed
    for (const Failure& f : fileFailures) {
        bool listed = false;
        for (const Failure& g : failures)
            listed = listed || g.file == f.file;
        if (!listed)
            failures.append(f);
    }
    return failures;
}

Recordset* Database::recordset(const QString& table) const
{
    auto it = m_sets.constFind(table.toLower());
    return it == m_sets.constEnd() ? nullptr : it->get();
}

void Database::Close()
{
    if (!m_db)
        return;
    std::exception_ptr firstError;
    for (Recordset* rs : m_order) {
        try {
            rs->storePending();
        } catch (...) {
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    closeConnection();
    if (firstError)
        std::rethrow_exception(firstError);
}

void Database::closeConnection()
{
    m_order.clear();
    m_sets.clear();  // finalizes every statement
    if (m_db) {
        // an open transaction is rolled back by the close
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_depth = 0;
}

// ---- transactions -----------------------------------------------------------

void Database::BeginTrans()
{
    if (!m_db)
        throw RuntimeError(DbErr::WriteFailed, QStringLiteral("No hay ninguna base de datos abierta."));
    if (m_depth == 0)
        exec(QStringLiteral("BEGIN IMMEDIATE"));
    else
        exec(QStringLiteral("SAVEPOINT corvo_t%1").arg(m_depth));
    ++m_depth;
}

void Database::CommitTrans()
{
    if (m_depth == 0)
        throw RuntimeError(DbErr::NoTransaction, QStringLiteral("Se intentó confirmar una transacción sin haberla iniciado."));
    for (Recordset* rs : m_order)
        if (rs->hasWrittenPending())
            rs->storePending(true);
    if (m_depth == 1) {
        try {
            exec(QStringLiteral("COMMIT"));
        } catch (...) {
            if (sqlite3_get_autocommit(m_db)) {
                // the engine already rolled the transaction back
                m_depth = 0;
                for (Recordset* rs : m_order)
                    rs->afterRollback();
            }
            throw;
        }
    } else {
        exec(QStringLiteral("RELEASE corvo_t%1").arg(m_depth - 1));
    }
    --m_depth;
}

void Database::Rollback()
{
    if (m_depth == 0)
        throw RuntimeError(DbErr::NoTransaction, QStringLiteral("Se intentó deshacer una transacción sin haberla iniciado."));
    --m_depth;
    if (m_depth == 0) {
        if (!sqlite3_get_autocommit(m_db))
            exec(QStringLiteral("ROLLBACK"));
    } else {
        exec(QStringLiteral("ROLLBACK TO corvo_t%1").arg(m_depth));
        exec(QStringLiteral("RELEASE corvo_t%1").arg(m_depth));
    }
    for (Recordset* rs : m_order)
        rs->afterRollback();
}
