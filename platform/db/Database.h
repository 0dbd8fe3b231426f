#pragma once
// The data store's connection: one SQLite connection holding every database
// file (the first one that opens is the main database, the others are
// ATTACHed under their aliases), so one transaction can span files and
// commits atomically (rollback journal). Files are opened read-write but are
// never created: a missing file is an opening failure.
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/FileLock.h"
#include "platform/db/Recordset.h"
#include "platform/db/ReemplazoArchivos.h"
#include "platform/db/TableDef.h"

struct sqlite3;

class Database {
public:
    // One table that could not be opened, and why (Spanish).
    struct Failure {
        QString file;   // established file name
        QString table;  // table name
        QString reason; // "no se encuentra el archivo", ...
        bool fileLevel; // the file itself failed (not just the table)
        bool foreign = false;  // an object the program's schema never makes (checkFile)
    };

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens every file it can and a record set for every table it can.
    // Failures are returned; a file locked by another program throws
    // RuntimeError 3008 after closing everything. A restore or an emptying
    // whose replacement list is in the folder is finished first
    // (ReemplazoArchivos::terminarPendiente); a file whose replacement could
    // not be finished is not opened (a failure), so the store never works on
    // some files replaced and others not. Each open file carries a
    // shared FileLock until Close, so a whole-file tool of another running
    // copy (backup, restore) knows it is in use; a file whose exclusive lock
    // another copy holds counts as locked. Once it holds every file, and when
    // it found no list, the copies a restore or an emptying cut off before
    // its list left are removed (ReemplazoArchivos::quitarRestos, told in
    // reemplazo()).
    QList<Failure> Open(const QString& folder, const QList<DbFileDef>& files, const QList<TableDef>& tables);

    // What the last Open found of an interrupted replacement and did about
    // it; its texto() is for the user.
    const ReemplazoArchivos::Informe& reemplazo() const { return m_reemplazo; }

    // The check of a file that is to replace a live one (a restore, an
    // emptying, a copy finished at opening), read-only (nothing is written
    // to it): the tables of the list held by that file that it lacks or that
    // lack columns, then every object of its schema that the program never
    // makes there (foreign set): a trigger, a view, a table or an index not of
    // the list, a table of the list made otherwise than the program makes it.
    // Only the engine's own tables (sqlite_sequence, sqlite_stat*) and the
    // list's indexes are allowed besides the tables. A file that cannot be
    // read as a database is one failure with fileLevel set and no table.
    // Empty when it is of its kind.
    static QList<Failure> checkFile(const QString& path, const DbFileDef& file, const QList<TableDef>& tables);
    // What failures of file say, in Spanish, to follow "El archivo <ruta> ":
    // "no es una base de datos de ventas (falta la tabla Ventas)", or, with
    // foreign objects only, "contiene elementos que el programa no crea (el
    // disparador "x" de la tabla Ventas), que podrían ...". Empty when none.
    static QString whyNot(const DbFileDef& file, const QList<Failure>& failures);
    // whyNot of checkFile: empty when path holds a database of file's kind.
    static QString checkKind(const QString& path, const DbFileDef& file, const QList<TableDef>& tables);
    // The objects the program never makes found in the open files (as
    // checkFile's foreign failures: what makes a restore refuse a copy of
    // them), read through the store's connection: no descriptor of a live
    // file is opened or closed for it. A table the opening's failures name
    // already (a missing column) is not named again.
    QList<Failure> foreignInOpenFiles(const QList<DbFileDef>& files, const QList<TableDef>& tables, const QList<Failure>& opening) const;

    // Stores every pending written row, releases the record sets and closes
    // the connection. Safe to call twice. Errors while storing are thrown
    // after everything is closed.
    void Close();
    bool isOpen() const { return m_db != nullptr; }

    // The record set of a table, null when it is not open.
    Recordset* recordset(const QString& table) const;
    const QList<Recordset*>& recordsets() const { return m_order; }

    // Transactions over every file. Nested calls use save points.
    // CommitTrans first stores the pending written rows. When the engine
    // reports the outermost COMMIT as failed, the database is read back to
    // learn whether the transaction is in it (a row it inserted with the
    // values written, a change it made, a row it deleted):
    //   - it is: CommitTrans returns normally, the act is stored;
    //   - it is not: the cause is thrown (Spanish text) and the caller's
    //     Rollback() only closes the level, quietly;
    //   - it cannot be read: RuntimeError DbErr::CommitUncertain is thrown;
    //     the act must not say that nothing was stored.
    // Usage:
    //   db.BeginTrans();
    //   try { ...writes...; db.CommitTrans(); } catch (...) { db.Rollback(); throw; }
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int transactionDepth() const { return m_depth; }

    // Runs one write of a record set; outside a transaction it is a
    // transaction of its own, so its outcome is found out as above. The
    // record sets are not touched when it fails.
    void runWrite(const std::function<void()>& write);

    // The record sets tell what a transaction wrote, so a failed COMMIT can
    // be checked. "qualified" is the quoted schema.table; columns are quoted.
    void noteInsert(const QString& qualified, qint64 id, const QStringList& columns, const QStringList& values);
    void noteUpdate(const QString& qualified, qint64 id, const QStringList& columns, const QStringList& values);
    void noteDelete(const QString& qualified, qint64 id);
    // Whether a change is still worth noting (no inserted row noted yet).
    bool wantsChangeWitness() const;

    // The RuntimeError for a failed SQLite call (Spanish cause; see
    // SqliteUtil.h), with the data folder looked at when a file could not be
    // opened or created.
    [[noreturn]] void throwError(int rc, const QString& table, const QString& what) const;

    sqlite3* handle() const { return m_db; }

    // Asks the system to bring these open files (their established names)
    // into its cache, in the background, over the descriptors the store keeps
    // open on them (platform/system/ReadAhead): never over one of its own,
    // whose closing would drop the engine's locks. The store stops it before
    // it closes them.
    void ReadAheadFiles(const QStringList& fileNames) const;

    // File names found in a folder without regard to case ("" when absent).
    static QString findFile(const QString& folder, const QString& fileName);

    // How long a read or write waits for another program's lock (the open
    // store's too). A read of this program's own on a worker
    // (ReadConnection) is waited for however long it takes.
    static void setBusyTimeout(int ms);
    static int busyTimeout();
    // Whether a store's write transaction is open now (on any thread): a
    // read of this program's own (ReadConnection) that finds a file locked
    // waits for it to end, however long that takes.
    static bool writeInProgress();

    // Runs one statement without result rows; throws RuntimeError on failure.
    void exec(const QString& sql);

private:
    struct Witness {
        enum Kind { Inserted, Changed, Deleted } kind;
        int depth;
        QString qualified;
        qint64 id;
        QStringList columns;
        QStringList values;
    };
    enum class Outcome { Stored, NotStored, Unknown };

    QList<Failure> openFiles(const QString& folder, const QList<DbFileDef>& files, QMap<QString, QString>& schemaOf);
    void closeConnection();
    void beginLevel(bool immediate);
    void commitLevel();
    void rollbackLevel();
    Outcome findOutcome() const;
    void removeStaleJournals();

    QString m_folder;
    QStringList m_paths;  // the files that opened
    QMap<QString, QString> m_schemaOf;  // the schema of each file that opened, by its name
    std::vector<Witness> m_witnesses;
    // The engine ended the outermost transaction when its COMMIT failed; the
    // caller's Rollback() calls only close the levels.
    bool m_endedByEngine = false;

    sqlite3* m_db = nullptr;
    QMap<QString, std::shared_ptr<Recordset>> m_sets;  // by lower-case table name
    QList<Recordset*> m_order;
    int m_depth = 0;
    std::vector<FileLock> m_fileLocks;  // released after the connection closes
    // How the store waits for a lock: since when, and how many read locks of
    // this program's own it had seen given back at its last look.
    struct LockWait {
        QElapsedTimer since;
        quint64 locksGivenBack = 0;
    } m_lockWait;
    static int waitForLock(void* lockWait, int tries);
    // Its write transaction is open (counted in writeInProgress())
    bool m_writing = false;
    void noteWriting();
    ReemplazoArchivos::Informe m_reemplazo;
};
