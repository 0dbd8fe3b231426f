#pragma once
// The data store's connection: one SQLite connection holding every database
// file (the first one that opens is the main database, the others are
// ATTACHed under their aliases), so one transaction can span files and
// commits atomically (rollback journal). Files are opened read-write but are
// never created: a missing file is an opening failure.
#include <QList>
#include <QMap>
#include <QString>
#include <memory>

#include "platform/db/Recordset.h"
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
    };

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens every file it can and a record set for every table it can.
    // Failures are returned; a file locked by another program throws
    // RuntimeError 3008 after closing everything.
    QList<Failure> Open(const QString& folder, const QList<DbFileDef>& files, const QList<TableDef>& tables);

    // Stores every pending written row, releases the record sets and closes
    // the connection. Safe to call twice. Errors while storing are thrown
    // after everything is closed.
    void Close();
    bool isOpen() const { return m_db != nullptr; }

    // The record set of a table, null when it is not open.
    Recordset* recordset(const QString& table) const;
    const QList<Recordset*>& recordsets() const { return m_order; }

    // Transactions over every file. Nested calls use save points.
    // CommitTrans first stores the pending written rows.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int transactionDepth() const { return m_depth; }

    sqlite3* handle() const { return m_db; }

    // File names found in a folder without regard to case ("" when absent).
    static QString findFile(const QString& folder, const QString& fileName);

    // How long a read or write waits for another program's lock.
    static void setBusyTimeout(int ms);
    static int busyTimeout();

    // Runs one statement without result rows; throws RuntimeError on failure.
    void exec(const QString& sql);

private:
    QList<Failure> openFiles(const QString& folder, const QList<DbFileDef>& files, QMap<QString, QString>& schemaOf);
    void closeConnection();

    sqlite3* m_db = nullptr;
    QMap<QString, std::shared_ptr<Recordset>> m_sets;  // by lower-case table name
    QList<Recordset*> m_order;
    int m_depth = 0;
};
