#include "platform/db/Database.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/db/Conexion.h"
#include "platform/db/DbErrors.h"
#include "platform/db/ReadConnection.h"
#include "platform/db/ReemplazoArchivos.h"
#include "platform/db/SqliteUtil.h"
#include "platform/system/ReadAhead.h"
#include "platform/system/RuntimeError.h"

using db_detail::quoteId;

namespace {
int g_busyTimeoutMs = 3000;
// Stores with a write transaction open.
std::atomic<int> g_writing{0};

const QString kExclusiveText = QStringLiteral(
    "La Base de datos se encuentra abierta en modo exclusivo por otro usuario, debe cerrarla antes de iniciar la aplicación.");

struct LockedFile {};

bool isLock(int rc)
{
    const int p = rc & 0xff;
    return p == SQLITE_BUSY || p == SQLITE_LOCKED;
}

QString reasonFor(sqlite3* /*db*/, int rc)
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
        return db_detail::causeOf(rc);
    }
}

// A folder standing where a file should be, found without regard to case.
QString folderInstead(const QString& folder, const QString& fileName)
{
    const QStringList entries = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& e : entries)
        if (e.compare(fileName, Qt::CaseInsensitive) == 0)
            return e;
    return QString();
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

// Why a file left in WAL mode could not be put in the program's mode.
QString notInProgramMode(int rc)
{
    return QStringLiteral("otro programa lo dejó en modo WAL y no se pudo volver al modo del programa (%1); así no se usa, porque "
                          "una operación que abarca varios archivos podría guardarse solo en parte")
        .arg(db_detail::causeOf(rc));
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

// How the store's connection waits for a lock it needs: as long as a read of
// this program's own holds a read lock on a worker (it ends by itself; the
// windows' thread waits for nothing else of the program), then up to the busy
// timeout for another copy. A read that gave its lock back since the last
// look may have been what refused the lock: the store tries again at once,
// whatever the timeout (a turn of a long read may end between the refusal
// and this look).
int Database::waitForLock(void* arg, int tries)
{
    auto* w = static_cast<LockWait*>(arg);
    // (in this order: a read counts as given back before it stops counting
    // as in progress)
    const bool reading = ReadConnection::readInProgress();
    const quint64 givenBack = ReadConnection::locksGivenBack();
    if (reading || givenBack != w->locksGivenBack) {
        w->locksGivenBack = givenBack;
        w->since.invalidate();  // the timeout counts from the read's end
        if (reading)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 1;
    }
    if (tries == 0 || !w->since.isValid())
        w->since.start();
    if (w->since.elapsed() >= g_busyTimeoutMs)
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(tries + 1, 10)));
    return 1;
}

void Database::setBusyTimeout(int ms)
{
    g_busyTimeoutMs = ms;
}

int Database::busyTimeout()
{
    return g_busyTimeoutMs;
}

bool Database::writeInProgress()
{
    return g_writing.load() > 0;
}

void Database::noteWriting()
{
    const bool writing = m_db && !sqlite3_get_autocommit(m_db);
    if (writing != m_writing) {
        m_writing = writing;
        g_writing += writing ? 1 : -1;
    }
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

void Database::ReadAheadFiles(const QStringList& fileNames) const
{
    QList<int> descriptors;
    for (const FileLock& lock : m_fileLocks) {
        const QString name = QFileInfo(lock.path()).fileName();
        for (const QString& f : fileNames)
            if (lock.held() && name.compare(f, Qt::CaseInsensitive) == 0)
                descriptors << lock.descriptor();
    }
    if (!descriptors.isEmpty())
        ReadAhead::StartOn(descriptors);
}

void Database::exec(const QString& sql)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
    noteWriting();
    if (rc != SQLITE_OK)
        throwError(rc, QString(), QStringLiteral("completar la operación en las bases de datos"));
}

void Database::throwError(int rc, const QString& table, const QString& what) const
{
    QString cause;
    if (((rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_IOERR) && !m_folder.isEmpty()) {
        // The files the engine makes beside each database (its journals)
        // cannot be made where a folder holds their name.
        const QFileInfo datos(m_folder);
        if (!datos.isDir())
            cause = QStringLiteral("no se encuentra la carpeta de los datos %1").arg(QDir::toNativeSeparators(m_folder));
        for (const QString& p : m_paths) {
            const QFileInfo info(p);
            for (const QString& name : {info.fileName(), info.fileName() + QLatin1String("-journal")})
                if (QFileInfo(info.dir().filePath(name)).isDir())
                    cause = QStringLiteral("en la carpeta de los datos hay una carpeta llamada %1 donde debe ir un archivo").arg(name);
        }
    }
    db_detail::throwSqlError(m_db, rc, table, what, cause);
}

QList<Database::Failure> Database::openFiles(const QString& folder, const QList<DbFileDef>& files, QMap<QString, QString>& schemaOf)
{
    QList<Failure> failures;
    for (const DbFileDef& f : files) {
        if (m_reemplazo.sinColocar.contains(f.fileName, Qt::CaseInsensitive)) {
            failures.append({f.fileName, QString(), QStringLiteral("su reemplazo por una recuperación o un vaciado no se pudo completar"), true});
            continue;
        }
        const QString path = findFile(folder, f.fileName);
        if (path.isEmpty()) {
            const QString reason = folderInstead(folder, f.fileName).isEmpty()
                                       ? QStringLiteral("no se encuentra el archivo")
                                       : QStringLiteral("en su lugar hay una carpeta con ese nombre");
            failures.append({f.fileName, QString(), reason, true});
            continue;
        }
        FileLock inUse;
        if (inUse.tryLock(path, FileLock::Mode::Shared) == FileLock::Result::HeldByOther)
            throw LockedFile{};
        const QByteArray uri = uriFor(path);
        QString schema;
        int rc;
        if (!m_db) {
            sqlite3* db = nullptr;
            rc = Conexion::abrir(uri, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, &db);
            if (rc == SQLITE_OK) {
                sqlite3_busy_handler(db, waitForLock, &m_lockWait);
                sqlite3_extended_result_codes(db, 0);
                rc = probe(db, QStringLiteral("main"));
            }
            if (rc == SQLITE_OK) {
                if (const int mode = Conexion::modoDelPrograma(db, "main"); mode != SQLITE_OK) {
                    sqlite3_close(db);
                    failures.append({f.fileName, QString(), notInProgramMode(mode), true});
                    continue;
                }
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
            m_folder = folder;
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
                const int mode = rc == SQLITE_OK ? Conexion::modoDelPrograma(m_db, f.alias.toUtf8()) : SQLITE_OK;
                if (rc != SQLITE_OK || mode != SQLITE_OK) {
                    const QString reason = rc != SQLITE_OK ? reasonFor(m_db, rc) : notInProgramMode(mode);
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
        m_paths << QFileInfo(path).absoluteFilePath();
        if (inUse.held())
            m_fileLocks.push_back(std::move(inUse));
    }
    return failures;
}

namespace {

struct SchemaObject {
    QString type, name, table, sql;
};

// The objects of a schema (sqlite_master), in its order.
QList<SchemaObject> schemaObjects(sqlite3* db, int* rc, const QString& schema = QStringLiteral("main"))
{
    QList<SchemaObject> objects;
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QStringLiteral("SELECT type, name, tbl_name, sql FROM %1.sqlite_master ORDER BY rowid").arg(db_detail::quoteId(schema)).toUtf8();
    *rc = sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    auto text = [&](int i) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))); };
    while (*rc == SQLITE_OK && (*rc = sqlite3_step(st)) == SQLITE_ROW) {
        objects.append({text(0), text(1), text(2), text(3)});
        *rc = SQLITE_OK;
    }
    if (*rc == SQLITE_DONE)
        *rc = SQLITE_OK;
    sqlite3_finalize(st);
    return objects;
}

// What the program makes in a file of the list, as the engine keeps it:
// "type/lower-case name" -> its SQL. Made in a database in memory by the
// same statements the builder and the opening run.
QMap<QString, QString> programObjects(const DbFileDef& file, const QList<TableDef>& tables)
{
    QMap<QString, QString> made;
    sqlite3* db = nullptr;
    if (Conexion::abrir(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &db) == SQLITE_OK) {
        for (const TableDef& t : tables) {
            if (t.file.compare(file.fileName, Qt::CaseInsensitive) != 0)
                continue;
            sqlite3_exec(db, db_detail::createTableSql(t).toUtf8().constData(), nullptr, nullptr, nullptr);
            for (const IndexDef& ix : t.indexes)
                sqlite3_exec(db, db_detail::createIndexSql(QString(), t.name, ix).toUtf8().constData(), nullptr, nullptr, nullptr);
        }
        int rc = SQLITE_OK;
        for (const SchemaObject& o : schemaObjects(db, &rc))
            made.insert(o.type + u'/' + o.name.toLower(), o.sql);
    }
    sqlite3_close_v2(db);
    return made;
}

// The objects of a file's schema that the program never makes there.
QList<Database::Failure> foreignObjects(sqlite3* db, const DbFileDef& file, const QList<TableDef>& tables,
                                        const QList<Database::Failure>& already, int* rc, const QString& schema = QStringLiteral("main"))
{
    const QMap<QString, QString> made = programObjects(file, tables);
    QList<Database::Failure> failures;
    for (const SchemaObject& o : schemaObjects(db, rc, schema)) {
        const QString key = o.type + u'/' + o.name.toLower();
        const auto expected = made.constFind(key);
        if (expected != made.constEnd() && *expected == o.sql)
            continue;
        // the engine's own tables: the AUTOINCREMENT counters, ANALYZE's figures
        static const QStringList engineTables{QStringLiteral("sqlite_sequence"), QStringLiteral("sqlite_stat1"),
                                              QStringLiteral("sqlite_stat2"), QStringLiteral("sqlite_stat3"),
                                              QStringLiteral("sqlite_stat4")};
        if (o.type == QLatin1String("table") && engineTables.contains(o.name.toLower()))
            continue;
        const QString name = db_detail::shown(o.name);
        const QString ofTable = QStringLiteral(" de la tabla %1").arg(db_detail::shown(o.table));
        QString what;
        if (expected != made.constEnd()) {
            // a table of the list made otherwise (a missing column is told already)
            bool told = false;
            for (const Database::Failure& f : already)
                told = told || f.table.compare(o.name, Qt::CaseInsensitive) == 0;
            if (told)
                continue;
            what = o.type == QLatin1String("table") ? QStringLiteral("la tabla %1, hecha de otra manera").arg(name)
                                                     : QStringLiteral("el índice %1%2, hecho de otra manera").arg(name, ofTable);
        } else if (o.type == QLatin1String("trigger")) {
            what = QStringLiteral("el disparador %1%2").arg(name, ofTable);
        } else if (o.type == QLatin1String("view")) {
            what = QStringLiteral("la vista %1").arg(name);
        } else if (o.type == QLatin1String("index")) {
            what = QStringLiteral("el índice %1%2").arg(name, ofTable);
        } else if (o.type == QLatin1String("table")) {
            what = QStringLiteral("la tabla %1").arg(name);
        } else {
            what = QStringLiteral("%1 (%2)").arg(name, db_detail::shown(o.type));
        }
        failures.append({file.fileName, o.table, what, false, true});
    }
    return failures;
}

}  // namespace

QList<Database::Failure> Database::checkFile(const QString& path, const DbFileDef& file, const QList<TableDef>& tables)
{
    QList<Failure> failures;
    sqlite3* db = nullptr;
    const QByteArray uri =
        QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded).toUtf8() + "?mode=ro";
    int rc = Conexion::abrir(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, &db);
    if (rc == SQLITE_OK)
        rc = probe(db, QStringLiteral("main"));
    if (rc == SQLITE_OK) {
        for (const TableDef& t : tables) {
            if (t.file.compare(file.fileName, Qt::CaseInsensitive) != 0)
                continue;
            if (!tableExists(db, QStringLiteral("main"), t.name)) {
                failures.append({file.fileName, t.name, QStringLiteral("la tabla no existe en el archivo"), false});
                continue;
            }
            const QStringList missing = missingColumns(db, QStringLiteral("main"), t);
            if (!missing.isEmpty())
                failures.append({file.fileName, t.name,
                                 QStringLiteral("a la tabla le faltan columnas: %1").arg(missing.join(QLatin1String(", "))), false});
        }
        failures += foreignObjects(db, file, tables, failures, &rc);
    }
    if (rc != SQLITE_OK)
        failures = {{file.fileName, QString(), reasonFor(db, rc), true}};
    sqlite3_close_v2(db);
    return failures;
}

QString Database::whyNot(const DbFileDef& file, const QList<Failure>& failures)
{
    QStringList kind, foreign;
    bool runsCode = false;
    for (const Failure& f : failures) {
        if (f.foreign) {
            foreign << f.reason;
            runsCode = runsCode || f.reason.startsWith(QLatin1String("el disparador")) || f.reason.startsWith(QLatin1String("la vista"));
        } else if (f.table.isEmpty()) {
            kind << f.reason;
        } else if (f.reason == QLatin1String("la tabla no existe en el archivo")) {
            kind << QStringLiteral("falta la tabla %1").arg(f.table);
        } else {
            kind << QStringLiteral("%1 (tabla %2)").arg(f.reason, f.table);
        }
    }
    if (!kind.isEmpty())
        return QStringLiteral("no es una base de datos de %1 (%2)")
            .arg(QFileInfo(file.fileName).completeBaseName().toLower(), kind.join(QLatin1String("; ")));
    if (foreign.isEmpty())
        return QString();
    constexpr int kShown = 5;
    QString list = QStringList(foreign.mid(0, kShown)).join(QLatin1String(", "));
    if (foreign.size() > kShown)
        list += QStringLiteral(" y %1 más").arg(foreign.size() - kShown);
    return QStringLiteral("contiene elementos que el programa no crea en sus bases de datos (%1)%2")
        .arg(list, runsCode ? QStringLiteral(", que podrían cambiar los datos por su cuenta") : QString());
}

QString Database::checkKind(const QString& path, const DbFileDef& file, const QList<TableDef>& tables)
{
    return whyNot(file, checkFile(path, file, tables));
}

QList<Database::Failure> Database::foreignInOpenFiles(const QList<DbFileDef>& files, const QList<TableDef>& tables,
                                                      const QList<Failure>& opening) const
{
    QList<Failure> failures;
    for (const DbFileDef& f : files) {
        const auto schema = m_schemaOf.constFind(f.fileName);
        if (!m_db || schema == m_schemaOf.constEnd())
            continue;
        int rc = SQLITE_OK;
        failures += foreignObjects(m_db, f, tables, opening, &rc, *schema);
    }
    return failures;
}

QList<Database::Failure> Database::Open(const QString& folder, const QList<DbFileDef>& files, const QList<TableDef>& tables)
{
    Close();
    // A read-ahead of the files by name opens and closes descriptors of its
    // own: it ends before the store opens them.
    ReadAhead::Stop();
    // A restore or an emptying cut off after it was decided is finished
    // first: the files are all the new ones, never a mix.
    m_reemplazo = ReemplazoArchivos::terminarPendiente(folder, files, tables);
    // Another running copy has the files open while their replacement is
    // pending (its act, or one it could not finish): opening them here would
    // work on a mix of the files before and after it.
    if (m_reemplazo.enUso)
        throw RuntimeError(DbErr::TableExclusive, m_reemplazo.textoEnUso());
    QMap<QString, QString>& schemaOf = m_schemaOf;
    schemaOf.clear();
    QList<Failure> fileFailures;
    try {
        fileFailures = openFiles(folder, files, schemaOf);
    } catch (const LockedFile&) {
        closeConnection();
        throw RuntimeError(DbErr::TableExclusive, kExclusiveText);
    }
    // What a restore or an emptying cut off before its list left goes once
    // the store holds every file: no running copy is at work on them then
    // (an act holds their exclusive locks from before its first copy). Not
    // at an opening that found a list: what it did with it is told alone.
    if (!m_reemplazo.lista && m_fileLocks.size() == std::size_t(files.size())) {
        QStringList names;
        for (const DbFileDef& f : files)
            names << f.fileName;
        m_reemplazo.restos = ReemplazoArchivos::quitarRestos(folder, names, &m_reemplazo.enlaces);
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
        // Indexes the table should have are added when missing; the rows stay
        // as they are. A file that cannot take them (read-only) is read
        // without them.
        for (const IndexDef& ix : t.indexes) {
            const QByteArray sql = db_detail::createIndexSql(*schema, t.name, ix).toUtf8();
            sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr);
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
    removeStaleJournals();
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
    noteWriting();
    // Only now: closing a descriptor of a file drops every POSIX lock the
    // process holds on it, SQLite's included. A read-ahead over these
    // descriptors ends first.
    if (!m_fileLocks.empty())
        ReadAhead::Stop();
    m_fileLocks.clear();
    m_depth = 0;
    m_endedByEngine = false;
    m_witnesses.clear();
    m_paths.clear();
    m_folder.clear();
}

// ---- transactions -----------------------------------------------------------

namespace {
const QString kEndedText = QStringLiteral(
    "La operación se deshizo por un error anterior de las bases de datos; no se guardó ningún dato de ella.");
}

void Database::beginLevel(bool immediate)
{
    if (!m_db)
        throw RuntimeError(DbErr::WriteFailed, QStringLiteral("No hay ninguna base de datos abierta."));
    if (m_depth > 0 && (m_endedByEngine || sqlite3_get_autocommit(m_db)))
        throw RuntimeError(DbErr::WriteFailed, kEndedText);
    if (m_depth == 0) {
        m_witnesses.clear();
        exec(immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    } else {
        exec(QStringLiteral("SAVEPOINT corvo_t%1").arg(m_depth));
    }
    ++m_depth;
}

void Database::BeginTrans()
{
    if (m_depth > 0 && m_endedByEngine) {
        // a failed commit that nobody rolled back: start afresh
        m_depth = 0;
        m_endedByEngine = false;
    }
    beginLevel(true);
}

void Database::commitLevel()
{
    if (m_depth == 0)
        throw RuntimeError(DbErr::NoTransaction, QStringLiteral("Se intentó confirmar una transacción sin haberla iniciado."));
    if (m_endedByEngine || sqlite3_get_autocommit(m_db)) {
        m_endedByEngine = true;
        throw RuntimeError(DbErr::WriteFailed, kEndedText);
    }
    if (m_depth > 1) {
        exec(QStringLiteral("RELEASE corvo_t%1").arg(m_depth - 1));
        --m_depth;
        for (Witness& w : m_witnesses)
            w.depth = std::min(w.depth, m_depth);
        return;
    }
    char* err = nullptr;
    const int rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, &err);
    sqlite3_free(err);
    noteWriting();
    if (rc == SQLITE_OK) {
        m_depth = 0;
        m_witnesses.clear();
        return;
    }
    if (!sqlite3_get_autocommit(m_db)) {
        // the transaction is still open (a lock): nothing is stored yet and
        // the caller's Rollback() ends it
        throwError(rc, QString(), QStringLiteral("confirmar la operación en las bases de datos"));
    }
    // The engine ended the transaction. Whether it is in the database depends
    // on where the failure struck: before the commit point nothing was
    // stored, after it everything was (the failure was in the cleanup).
    const Outcome outcome = findOutcome();
    if (outcome == Outcome::Stored) {
        m_depth = 0;
        m_witnesses.clear();
        return;
    }
    m_endedByEngine = true;
    if (outcome == Outcome::Unknown) {
        QString text, cause;
        try {
            throwError(rc, QString(), QStringLiteral("confirmar la operación en las bases de datos"));
        } catch (const RuntimeError& e) {
            text = e.Description();
            cause = e.Cause();
        }
        throw RuntimeError(DbErr::CommitUncertain,
                           text + QStringLiteral("\nNo se pudo comprobar si los datos quedaron guardados. "
                                                 "Revíselos antes de repetir la operación."),
                           cause);
    }
    throwError(rc, QString(), QStringLiteral("confirmar la operación en las bases de datos"));
}

void Database::rollbackLevel()
{
    if (m_depth == 0)
        throw RuntimeError(DbErr::NoTransaction, QStringLiteral("Se intentó deshacer una transacción sin haberla iniciado."));
    --m_depth;
    std::erase_if(m_witnesses, [&](const Witness& w) { return w.depth > m_depth; });
    if (m_endedByEngine || sqlite3_get_autocommit(m_db)) {
        // The engine already ended the whole transaction: the levels left
        // are closed by the caller's Rollback() calls, with nothing to undo.
        noteWriting();
        m_endedByEngine = m_depth > 0;
        if (m_depth == 0)
            m_witnesses.clear();
        return;
    }
    if (m_depth == 0) {
        exec(QStringLiteral("ROLLBACK"));
    } else {
        exec(QStringLiteral("ROLLBACK TO corvo_t%1").arg(m_depth));
        exec(QStringLiteral("RELEASE corvo_t%1").arg(m_depth));
    }
}

void Database::CommitTrans()
{
    if (m_depth == 0)
        throw RuntimeError(DbErr::NoTransaction, QStringLiteral("Se intentó confirmar una transacción sin haberla iniciado."));
    if (!m_endedByEngine)
        for (Recordset* rs : m_order)
            if (rs->hasWrittenPending())
                rs->storePending(true);
    commitLevel();
}

void Database::Rollback()
{
    rollbackLevel();
    for (Recordset* rs : m_order)
        rs->afterRollback();
}

void Database::runWrite(const std::function<void()>& write)
{
    if (m_depth > 0) {
        write();
        return;
    }
    beginLevel(true);
    try {
        write();
        commitLevel();
    } catch (...) {
        try {
            rollbackLevel();
        } catch (...) {
            // the connection ends the transaction when it is next used
        }
        noteWriting();
        m_depth = 0;
        m_endedByEngine = false;
        throw;
    }
}

// ---- what a transaction wrote, to check a failed COMMIT ----------------------

void Database::noteInsert(const QString& qualified, qint64 id, const QStringList& columns, const QStringList& values)
{
    if (m_depth == 0 || !wantsChangeWitness())
        return;
    m_witnesses.push_back({Witness::Inserted, m_depth, qualified, id, columns, values});
}

void Database::noteUpdate(const QString& qualified, qint64 id, const QStringList& columns, const QStringList& values)
{
    if (m_depth == 0)
        return;
    m_witnesses.push_back({Witness::Changed, m_depth, qualified, id, columns, values});
}

void Database::noteDelete(const QString& qualified, qint64 id)
{
    if (m_depth == 0)
        return;
    m_witnesses.push_back({Witness::Deleted, m_depth, qualified, id, {}, {}});
}

bool Database::wantsChangeWitness() const
{
    for (const Witness& w : m_witnesses)
        if (w.kind == Witness::Inserted)
            return false;
    return true;
}

Database::Outcome Database::findOutcome() const
{
    // The strongest sign first: a row the transaction inserted, then a row it
    // changed (to values it did not have), then a row it deleted. The commit
    // is atomic over every file, so one sign tells for all.
    const Witness* sign = nullptr;
    for (Witness::Kind kind : {Witness::Inserted, Witness::Changed, Witness::Deleted}) {
        for (const Witness& w : m_witnesses)
            if (w.kind == kind) {
                sign = &w;
                break;
            }
        if (sign)
            break;
    }
    if (!sign)
        return Outcome::Stored;  // it changed nothing: both states are the same
    const QString cols = sign->columns.isEmpty() ? QStringLiteral("1") : sign->columns.join(QLatin1Char(','));
    const QByteArray sql = QStringLiteral("SELECT %1 FROM %2 WHERE id = ?1").arg(cols, sign->qualified).toUtf8();
    // The first read after the failure may first undo what a hot journal
    // holds; a second try covers a read that met that moment.
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(m_db, sql.constData(), -1, &st, nullptr);
        bool present = false;
        bool same = false;
        if (rc == SQLITE_OK) {
            sqlite3_bind_int64(st, 1, sign->id);
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                present = true;
                same = true;
                for (int i = 0; i < sign->values.size(); ++i) {
                    const unsigned char* t = sqlite3_column_text(st, i);
                    const QString v = t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
                    same = same && v == sign->values[i];
                }
                rc = SQLITE_OK;
            } else if (rc == SQLITE_DONE) {
                rc = SQLITE_OK;
            }
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_OK)
            continue;
        if (sign->kind == Witness::Deleted)
            return present ? Outcome::NotStored : Outcome::Stored;
        return present && same ? Outcome::Stored : Outcome::NotStored;
    }
    return Outcome::Unknown;
}

// ---- leftovers of interrupted commits ----------------------------------------

void Database::removeStaleJournals()
{
    // A commit over several files leaves "<main file>-mj<hex>" beside the main
    // file while it runs; a crash at the wrong moment leaves it behind for
    // good. Leftovers are judged only while this connection holds the write
    // lock of every file: then no other copy is committing, and the engine
    // has already undone any hot journal while taking the locks. A journal
    // whose first byte is not zero is never touched.
    if (!m_db || m_paths.isEmpty())
        return;
    sqlite3_busy_timeout(m_db, 0);
    const bool locked = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (locked) {
        auto firstByte = [](const QString& path) -> int {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return -1;
            char c = 0;
            return f.read(&c, 1) == 1 ? int(quint8(c)) : 0;
        };
        // journals of the files, left empty or with a cleared header
        for (const QString& p : m_paths) {
            const QString journal = p + QLatin1String("-journal");
            if (QFileInfo(journal).isFile() && firstByte(journal) == 0)
                QFile::remove(journal);
        }
        const QFileInfo main(m_paths.first());
        const QStringList supers =
            main.dir().entryList({main.fileName() + QLatin1String("-mj*")}, QDir::Files | QDir::Hidden);
        for (const QString& name : supers) {
            const QString super = main.dir().filePath(name);
            QFile f(super);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QList<QByteArray> children = f.readAll().split('\0');
            f.close();
            // still needed while a journal it lists names it
            bool needed = false;
            for (const QByteArray& child : children) {
                if (child.isEmpty())
                    continue;
                if (QFileInfo::exists(QString::fromUtf8(child)))
                    needed = true;
            }
            if (!needed)
                QFile::remove(super);
        }
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_busy_handler(m_db, waitForLock, &m_lockWait);
}
