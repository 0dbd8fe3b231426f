#pragma once
// A read-only connection of its own to one file of the data store, for a long
// read on a worker thread. The store's connection is opened for one thread at
// a time and belongs to the windows' thread: a worker never uses it, it reads
// the file through one of these (the statistics month, the account window's
// long lists).
//
//   ReadConnection::File archivo = ReadConnection::fileOf(rs);   // the store's thread
//   EnSegundoPlano([&] {
//       ReadConnection c(archivo);                               // the worker
//       c.check();            // "No se pudo leer la tabla Ventas: <causa>."
//       for (...) {
//           ReadConnection::Turn turno(c);
//           ...a short read on c.handle(), the table in "main"...
//       }                     // the lock given back: another copy's write gets in
//   });                       // closed at the end of its scope, on the worker
//
// It holds no read transaction of its own: each statement holds the file's
// read lock while it runs (or a BEGIN ... COMMIT of a turn, its own), and
// every read runs inside a Turn, which tells the store a read of this
// program's own is in progress. A long read of many rows is read in turns,
// each a short read of its own, so that another copy's write gets in between
// (the lock of a reader keeps every writer out). It sees what is stored, not
// what the store's open transaction wrote: inside a transaction a read goes
// through the store's connection, on the store's thread
// (Database::transactionDepth()). It waits for another copy's lock as the
// store does (Database::busyTimeout()), and for the store's own write however
// long it takes (Database::writeInProgress()); a write of the store to its
// file waits for it to give its lock back (readInProgress()), so a timer that
// stores a row during a long read is served once the read's turn is over.
//
// The rule of a turn: nothing done inside one waits for the windows' thread.
// The store's write, on that thread, waits for the turn to end; a turn that
// waited for that thread would wait for ever (and the program with it). What
// the rows read go to that needs the windows' thread (a list that adopts
// them) is handed over after the turn, its lock given back (Traspaso,
// core/Traspaso.h, waits for nothing while this thread is in a turn).
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

struct sqlite3;
class Recordset;

class ReadConnection {
public:
    // What a worker needs to open the file: found on the store's thread.
    struct File {
        QByteArray path;      // as the engine opened it
        QString table;        // named in an error
        int busyTimeoutMs = 0;
    };
    // The file holding the record set's table (the one its statements read).
    static File fileOf(const Recordset& rs);

    // Opens the file read-only for this thread (no lock taken: a Turn reads);
    // result() tells how it went.
    explicit ReadConnection(const File& file);
    ~ReadConnection();
    ReadConnection(const ReadConnection&) = delete;
    ReadConnection& operator=(const ReadConnection&) = delete;

    // SQLITE_OK once open, else the engine's result.
    int result() const { return m_result; }
    // Throws the RuntimeError of a failed opening ("No se pudo leer la
    // tabla X: <causa>.").
    void check() const;
    sqlite3* handle() const { return m_db; }

    // Whether a read of this program's own holds a file's read lock now, or
    // is taking it (on any thread): it ends by itself, without the windows'
    // thread, so the store waits for it when it needs the file's write lock.
    static bool readInProgress();
    // How many times a read of this program's own has given a read lock back
    // so far: it grows before readInProgress() turns false for that read, so
    // a wait that finds no read in progress and the same count as at its
    // previous look knows no read of this program's was in its way meanwhile.
    static quint64 locksGivenBack();

    // Whether this thread is inside a Turn now: it must not wait for the
    // windows' thread.
    static bool inTurnOnThisThread();

    // One turn of a read: a read in progress (readInProgress()) while it
    // lasts, its lock taken by the statement stepped in it and given back by
    // the statement's reset (or the turn's COMMIT) before it ends.
    class Turn {
    public:
        explicit Turn(ReadConnection& connection);
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

    private:
        ReadConnection& m_connection;
    };

private:
    static int waitForLock(void* connection, int tries);
    void beginReading();
    void endReading();

    sqlite3* m_db = nullptr;
    int m_result = 0;
    bool m_counted = false;  // counted in readInProgress()
    QString m_table;
    int m_busyTimeoutMs = 0;
    QElapsedTimer m_wait;  // since it began to wait for another copy's lock
};
