#pragma once
// A table-type record set over one SQLite table: a cursor over the rows in id
// order with the operations the windows use (RecordCount, MoveFirst,
// MoveNext, EOF, AddNew, Delete, Index/Seek, Fields) and the pending-row rules
// of bound fields:
//   - AddNew reserves the new row's id at once (never reused) and makes the
//     new row current; its fields read empty until written.
//   - A begun row none of whose fields was written is dropped at the next
//     move, Refresh or close; a second AddNew simply begins afresh.
//   - Written fields (of a new or a stored row) are stored at the next move,
//     Refresh or close; in a one-row table they are stored at once.
// Rows are read in blocks by a prepared statement stepping in id order, so a
// full read costs one index walk; the statement is reset after every block so
// no read lock is kept between events.
#include <cstdio>  // EOF is a macro there; the member below takes its name
#undef EOF

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/db/ReadConnection.h"
#include "platform/db/TableDef.h"

struct sqlite3;
struct sqlite3_stmt;
class Database;

class Recordset {
public:
    Recordset(Database& db, const TableDef& def, const QString& schema);
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    const QString& Name() const { return m_def.name; }
    const TableDef& definition() const { return m_def; }
    // The store it belongs to, and the schema (file) its table is in.
    Database& database() const { return m_db; }
    const QString& schema() const { return m_schema; }

    // Stored rows of the table (a begun, unstored row does not count).
    long RecordCount();
    void MoveFirst();
    void MoveNext();
    bool EOF();
    bool BOF();

    void AddNew();
    // Deletes the current row (a begun new row is abandoned first).
    void Delete();

    // Index "primarykey" (on id). Seek("=", id) makes the row with that id
    // (any 64-bit id the file holds) current; NoMatch() tells whether none has it (then no row is current).
    void setIndex(const QString& name);
    QString Index() const { return m_index; }
    void Seek(const QString& comparison, const QString& key);
    bool NoMatch() const { return m_noMatch; }

    // ---- filtered read
    // While a filter is set the record set holds only the rows that meet every
    // condition, still in id order: RecordCount, the moves, EOF, Seek and the
    // bound fields work on them as they do on the whole table, and writes go on
    // as usual. Equalities are read in blocks, as the whole table is; the
    // rows of a range are read in one block. A condition's column
    // must be one of the table's (or "id"); its value is bound, never part of
    // the statement.
    struct Condition {
        enum Op { Equal, AtLeast, AtMost };
        QString column;
        Op op = Equal;
        QString value;
        bool dateKey = false;  // compare the column's "dd/mm/yyyy" text as "yyyy/mm/dd"
    };
    //
    // With columns named, only those (and id) are read: a long read then
    // copies only what it uses. Reading another column of a filtered row
    // raises error 3265; writing any column goes on as usual.
    void setFilter(const QList<Condition>& conditions, const QStringList& columns = {});
    // Back to the whole table; the filtered block is released.
    void clearFilter();
    bool isFiltered() const { return m_filterFetch != nullptr; }

    // Text of a column of the current row ("id" included), name in any case.
    QString Fields(const QString& column);

    // Column access by position: 0 is id, 1.. the columns of the definition.
    int columnIndex(const QString& column) const;
    QString value(int column);
    void setValue(int column, const QString& text);
    // The same text as stored bytes (UTF-8), without making a string of it:
    // for long reads that compare or share the texts of many rows. The view
    // holds until the next move, write or read of the record set.
    QByteArrayView valueUtf8(int column);

    // A long read of a few columns: every stored row of the table (a filter
    // set meanwhile counts for nothing here), in id order, handed to `row`
    // as the stored bytes (UTF-8) of the named columns in the order named
    // ("id" as its digits, a NULL as an empty text), valid during the call
    // only. No block of rows is made and the current row stays as it was;
    // the pending row is stored first, as a move stores it. A column not of
    // the table raises error 3265 before anything is read.
    void readColumns(const QStringList& columns, const std::function<void(const QByteArrayView* cells)>& row);

    // The same long read, of the rows that meet the conditions (as a filter's;
    // none: every row), made here (the pending row stored first, the names
    // checked as readColumns checks them), its rows handed by run(), and a
    // failed run reported by check() on the thread that made it. Through the
    // store's connection, run() runs on the thread that made the read (run()
    // elsewhere is refused: check() says so): the connection is used by one
    // thread at a time. ReadThrough::OwnConnection makes it a read for a
    // worker thread while the windows go on: outside a transaction it reads
    // through a read-only connection of its own to the table's file, opened by
    // run() on the thread that runs it (ReadConnection); inside one it reads
    // through the store's connection, so what the transaction wrote counts,
    // on this thread (ownConnection() is false). Through the store's
    // connection it is one statement: every row it hands is of one stored
    // state of the table. Through its own it reads in short turns, each its
    // own read of the rows after the last one read, in id order, so that
    // another copy's write gets in between (ReadConnection::Turn);
    // with a range among the conditions, the ids that meet them are read
    // first, in one statement, then their rows by id in turns.
    //
    //   Recordset::ColumnRead lectura = rs.columnRead({"fecha", "total"}, {{"idcliente", Recordset::Condition::Equal, "0"}},
    //                                                 Recordset::ReadThrough::OwnConnection);
    //   int rc = 0;
    //   auto leer = [&] { rc = lectura.run([&](const QByteArrayView* c) { ...copy c[0], c[1]... }); };
    //   if (lectura.ownConnection()) EnSegundoPlano(leer); else leer();
    //   lectura.check(rc);
    enum class ReadThrough { Store, OwnConnection };
    class ColumnRead {
    public:
        ColumnRead(ColumnRead&& other) noexcept;
        ColumnRead& operator=(ColumnRead&&) = delete;
        ~ColumnRead();
        // Whether it reads through a connection of its own (run() may run on
        // another thread).
        bool ownConnection() const { return m_own; }
        // Hands every row's cells, as readColumns does; the engine's result
        // (SQLITE_DONE when every row was read). An error of `row` is thrown.
        // Through its own connection, afterTurn is called after each turn,
        // the turn's lock given back (also after the last turn, and after a
        // turn that failed, before its error is returned): what the turn's
        // rows go to may then wait for the windows' thread, which `row` must
        // never do (ReadConnection.h). It returns false to stop the read:
        // run() then returns SQLITE_INTERRUPT when rows were left.
        int run(const std::function<void(const QByteArrayView* cells)>& row, const std::function<bool()>& afterTurn = {});
        // (called by `row`) the turn ends after this row.
        void endTurn();
        // Throws the error of a run that did not read every row.
        void check(int rc) const;

        // A long read in parts, each on a thread of its own. A read through
        // its own connection of rows that equal its conditions (no range)
        // can be split by id: idExtent() gives the first and last id of the
        // rows that meet the conditions and about how many rows they are
        // (as many as `samples` evenly spaced ids of that range that meet
        // them tell, each a look into an index; when none does, counted up
        // to `enough`), read now on the calling thread; nothing when no row
        // meets them or the read cannot be split. stretch() is the same read of the rows with ids from `first`
        // to `last` only (run() on any thread, check() on this one).
        struct Extent {
            qint64 first = 0, last = 0;
            double rows = 0;
        };
        std::optional<Extent> idExtent(int samples, qint64 enough) const;
        ColumnRead stretch(qint64 first, qint64 last) const;

        // For the tests: called on the thread that runs a read, with the
        // connection it steps, before its first row. Empty: nothing is called.
        static void setObserver(std::function<void(sqlite3* connection)> observer);

    private:
        friend class Recordset;
        ColumnRead(const Recordset& rs, int columns) : m_rs(rs), m_columns(columns) {}
        // Hands the rows the statement steps; with `last` (the id is the
        // column after the named ones), for one turn only: SQLITE_ROW when it
        // stopped with rows left, the id of the last row handed in *last.
        // The observer is called on the first turn.
        int step(sqlite3_stmt* st, const std::function<void(const QByteArrayView* cells)>& row, qint64* last = nullptr,
                 bool first = true) const;
        // Through its own connection, with a range: the ids that meet the
        // conditions in one statement, then their rows in turns.
        int runByIds(ReadConnection& connection, const std::function<void(const QByteArrayView* cells)>& row,
                     const std::function<bool()>& afterTurn) const;
        const Recordset& m_rs;
        int m_columns;
        bool m_own = false;
        // through the store's connection: the statement, made on this thread
        sqlite3_stmt* m_st = nullptr;
        std::thread::id m_thread;
        // through its own: what run() prepares there
        QByteArray m_sql;
        QByteArray m_idsSql;  // with a range: the ids read first
        qint64 m_firstId = std::numeric_limits<qint64>::min();
        qint64 m_lastId = std::numeric_limits<qint64>::max();
        QStringList m_values;
        QList<Condition> m_conditions;
        ReadConnection::File m_file;
        mutable bool m_endTurn = false;  // asked by `row`
        bool m_refused = false;  // run() through the store's connection off its thread
    };
    ColumnRead columnRead(const QStringList& columns, const QList<Condition>& conditions = {},
                          ReadThrough through = ReadThrough::Store);

    // Stores the pending new or changed row now (nothing when none is
    // written). A begun row with nothing written is dropped unless keepBlank.
    // A row the store refuses is forgotten, as CancelUpdate forgets it, and
    // the error is thrown: it is never stored by a later move or read.
    void storePending(bool keepBlank = false);
    // The Data control's Refresh: store, forget the index, re-read and stand
    // on the first row.
    void requery();
    // Discards the pending new or changed row: nothing of it is stored and
    // the rows are read again from the database. When a row was pending no
    // row is current afterwards (a stray write cannot land on another row);
    // move or Seek before reading again. Nothing pending: the current row stays.
    void CancelUpdate();
    // After a rolled-back transaction: pending rows are forgotten and the
    // rows are read again from the database.
    void afterRollback();
    // Whether a written, unstored row is pending.
    bool hasWrittenPending() const;
    // Whether a row begun by AddNew is pending with nothing written yet.
    bool isNewRowBegun() const { return m_mode == Mode::Add && !m_written; }

private:
    enum class Mode { None, Edit, Add };
    struct Cell {
        int offset;
        int length;  // -1: NULL
    };

    void ensurePositioned();
    bool fetchFrom(qint64 firstId, int limit);
    int keepFilteredFrom(qint64 firstId);
    // stands on the first row with id >= the given one (a small block when
    // only that row is likely to be read)
    void moveTo(qint64 id, bool small = false);
    // stands on the first row with an id above the given one
    void moveAfter(qint64 id);
    void requireCurrent();
    // Drops the pending row without reading anything.
    void forgetPending();
    void refreshCurrentIfStale();
    QString cellText(int row, int column) const;
    const Cell* cellOf(int row, int column) const;  // throws when the block lacks the column
    qint64 reserveId();
    void insertPending();
    void updatePending();
    bool changesStoredRow(const QStringList& columns, const QStringList& values);
    void patchCurrentRow();
    [[noreturn]] void fail(int rc, const QString& what) const;
    // " WHERE a = ?1 AND ..." of the conditions (empty when none); the values are bound apart
    QString whereOf(const QList<Condition>& conditions) const;
    sqlite3_stmt* prepare(const QString& sql) const;

    Database& m_db;
    TableDef m_def;
    QString m_qualified;  // "schema"."Table"
    QString m_schema;
    int m_columns;        // columns including id

    sqlite3_stmt* m_fetch = nullptr;  // SELECT id, c1.. WHERE id >= ? ORDER BY id LIMIT ?
    sqlite3_stmt* m_count = nullptr;
    sqlite3_stmt* m_filterFetch = nullptr;  // SELECT .. WHERE <conditions>
    sqlite3_stmt* m_filterCount = nullptr;
    std::vector<int> m_filterSlots;  // the filtered statement's cells, as m_blockSlots
    bool m_filterPaged = false;  // equalities only: read in blocks like the whole table
    int m_filterConditions = 0;
    std::optional<qint64> m_blockFrom;  // first id asked for by the block read last

    // the block of rows read last
    std::vector<qint64> m_ids;
    std::vector<Cell> m_cells;
    // cell of each column (1..) in a row of the block, -1 when it was not
    // read; empty: every column, in order
    std::vector<int> m_blockSlots;
    int m_blockWidth = 0;  // cells a row of the block has
    std::string m_arena;  // text of the block's cells, one after another
    bool m_blockComplete = false;  // no rows after the block
    int m_pos = -1;

    bool m_positioned = false;   // false until the first access after opening
    bool m_eof = true;
    bool m_bof = true;
    bool m_stale = false;        // block may differ from the database
    bool m_deleted = false;      // current row was deleted
    qint64 m_curId = 0;          // id of the current stored row (any: 0 and negative ones too; none when m_eof)

    Mode m_mode = Mode::None;
    qint64 m_newId = 0;
    std::vector<std::optional<QString>> m_pending;
    bool m_written = false;
    QByteArray m_viewScratch;    // valueUtf8 of a pending or id value

    QString m_index;
    bool m_noMatch = false;
};

// A filtered read for the length of a scope:
//   { FilteredRead f(rs, {{"idcliente", Recordset::Condition::Equal, id}}); ...read... }
//   { FilteredRead f(rs, {{"idcliente", Recordset::Condition::Equal, id}}, {"fecha", "total"}); ...read those... }
class FilteredRead {
public:
    FilteredRead(Recordset& rs, const QList<Recordset::Condition>& conditions, const QStringList& columns = {}) : m_rs(rs)
    {
        m_rs.setFilter(conditions, columns);
    }
    ~FilteredRead() { m_rs.clearFilter(); }
    FilteredRead(const FilteredRead&) = delete;
    FilteredRead& operator=(const FilteredRead&) = delete;

private:
    Recordset& m_rs;
};
