#include "platform/db/Recordset.h"

#include <sqlite3.h>

#include <QElapsedTimer>

#include <algorithm>
#include <limits>
#include <thread>
#include <utility>

#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"
#include "platform/db/FaultHook.h"
#include "platform/db/SqliteUtil.h"
#include "platform/system/RuntimeError.h"

using db_detail::quoteId;

namespace {
// The first block is small (a window that reads one row pays little); later
// blocks are larger so a full walk costs few index seeks.
constexpr int kFirstBlock = 64;
constexpr int kNextBlock = 1024;
// A file may hold any 64-bit id (0 and negative ones too): a walk starts at
// the smallest.
constexpr qint64 kFirstId = std::numeric_limits<qint64>::min();
constexpr qint64 kLastId = std::numeric_limits<qint64>::max();

struct Statement {
    sqlite3_stmt* st = nullptr;
    ~Statement() { sqlite3_finalize(st); }
};

[[noreturn]] void noCurrentRecord()
{
    throw RuntimeError(DbErr::NoCurrentRecord, QStringLiteral("No hay un registro activo."));
}
}

Recordset::Recordset(Database& db, const TableDef& def, const QString& schema)
    : m_db(db), m_def(def), m_schema(schema), m_columns(int(def.columns.size()) + 1)
{
    m_qualified = quoteId(schema) + QLatin1Char('.') + quoteId(def.name);
    QStringList cols{QStringLiteral("id")};
    for (const QString& c : def.columns)
        cols << quoteId(c);
    m_fetch = prepare(QStringLiteral("SELECT %1 FROM %2 WHERE id >= ?1 ORDER BY id LIMIT ?2")
                          .arg(cols.join(QLatin1Char(',')), m_qualified));
    m_count = prepare(QStringLiteral("SELECT count(*) FROM %1").arg(m_qualified));
    m_pending.resize(size_t(m_columns));
}

Recordset::~Recordset()
{
    sqlite3_finalize(m_fetch);
    sqlite3_finalize(m_count);
    sqlite3_finalize(m_filterFetch);
    sqlite3_finalize(m_filterCount);
}

void Recordset::setFilter(const QList<Condition>& conditions, const QStringList& columns)
{
    clearFilter();
    // the columns read: id, then those named (all when none is), in table order
    std::vector<int> leidas;
    if (!columns.isEmpty()) {
        leidas.assign(size_t(m_columns), -1);
        for (const QString& c : columns) {
            const int col = columnIndex(c);
            if (col < 0)
                throw RuntimeError(DbErr::ItemNotFound,
                                   QStringLiteral("No se encontró el campo %1 en la tabla %2.").arg(c, m_def.name));
            if (col > 0)
                leidas[size_t(col)] = 0;
        }
        int slot = 0;
        for (int& s : leidas)
            if (s == 0)
                s = slot++;
    }
    // Equalities are read in blocks in id order like the whole table (the
    // index of an equality keeps its rows in id order); a range is read in
    // one block and put in id order after reading.
    bool paged = true;
    for (const Condition& c : conditions)
        if (c.op != Condition::Equal || c.dateKey)
            paged = false;
    const QString cond = whereOf(conditions);
    QStringList cols{QStringLiteral("id")};
    for (int i = 0; i < m_def.columns.size(); ++i)
        if (leidas.empty() || leidas[size_t(i + 1)] >= 0)
            cols << quoteId(m_def.columns[i]);
    // No ORDER BY for a range: the planner then walks the index of the
    // condition; the rows are put in id order after reading.
    const int n = int(conditions.size());
    const QString paging = paged ? QStringLiteral("%1 id >= ?%2 ORDER BY id LIMIT ?%3")
                                       .arg(cond.isEmpty() ? QStringLiteral(" WHERE") : QStringLiteral(" AND"))
                                       .arg(n + 1)
                                       .arg(n + 2)
                                 : QString();
    sqlite3_stmt* fetch = prepare(QStringLiteral("SELECT %1 FROM %2%3%4").arg(cols.join(QLatin1Char(',')), m_qualified, cond, paging));
    sqlite3_stmt* count = nullptr;
    try {
        count = prepare(QStringLiteral("SELECT count(*) FROM %1%2").arg(m_qualified, cond));
    } catch (...) {
        sqlite3_finalize(fetch);
        throw;
    }
    for (int i = 0; i < conditions.size(); ++i) {
        db_detail::bindText(fetch, i + 1, conditions[i].value);
        db_detail::bindText(count, i + 1, conditions[i].value);
    }
    storePending();
    m_filterFetch = fetch;
    m_filterCount = count;
    m_filterPaged = paged;
    m_filterConditions = n;
    m_filterSlots = std::move(leidas);
    m_positioned = false;
    m_stale = true;
}

QString Recordset::whereOf(const QList<Condition>& conditions) const
{
    QStringList where;
    for (const Condition& c : conditions) {
        const int col = columnIndex(c.column);
        if (col < 0)
            throw RuntimeError(DbErr::ItemNotFound,
                               QStringLiteral("No se encontró el campo %1 en la tabla %2.").arg(c.column, m_def.name));
        const QString name = col == 0 ? QStringLiteral("id") : m_def.columns[col - 1];
        const char* op = c.op == Condition::Equal ? "=" : c.op == Condition::AtLeast ? ">=" : "<=";
        where << QStringLiteral("%1 %2 ?%3").arg(db_detail::indexExpression(name, c.dateKey), QLatin1String(op)).arg(where.size() + 1);
    }
    return where.isEmpty() ? QString() : QLatin1String(" WHERE ") + where.join(QLatin1String(" AND "));
}

void Recordset::clearFilter()
{
    if (!m_filterFetch)
        return;
    sqlite3_finalize(m_filterFetch);
    sqlite3_finalize(m_filterCount);
    m_filterFetch = nullptr;
    m_filterCount = nullptr;
    m_filterSlots.clear();
    // the filtered block may be large: give its memory back
    std::vector<qint64>().swap(m_ids);
    std::vector<Cell>().swap(m_cells);
    std::string().swap(m_arena);
    m_pos = -1;
    m_blockFrom.reset();
    m_stale = true;
}

sqlite3_stmt* Recordset::prepare(const QString& sql) const
{
    sqlite3_stmt* st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(m_db.handle(), utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        fail(rc, QStringLiteral("leer"));
    }
    return st;
}

void Recordset::fail(int rc, const QString& what) const
{
    m_db.throwError(rc, m_def.name, what);
}

// ---- reading ----------------------------------------------------------------

bool Recordset::fetchFrom(qint64 firstId, int limit)
{
    m_ids.clear();
    m_cells.clear();
    m_arena.clear();
    m_pos = -1;
    m_blockComplete = true;
    // a filtered read of a range takes every row it meets in one block
    const bool oneBlock = m_filterFetch && !m_filterPaged;
    sqlite3_stmt* st = m_filterFetch ? m_filterFetch : m_fetch;
    if (!oneBlock) {
        const int first = m_filterFetch ? m_filterConditions + 1 : 1;
        sqlite3_bind_int64(st, first, firstId);
        sqlite3_bind_int(st, first + 1, limit);
    }
    int rc;
    int rows = 0;
    m_blockSlots = m_filterFetch ? m_filterSlots : std::vector<int>();
    const int textColumns = sqlite3_column_count(st) - 1;
    m_blockWidth = textColumns;
    size_t expected = 0;
    if (oneBlock) {
        // the whole filtered block is read at once: its size is known from
        // the count, so the block grows once instead of by doubling
        if (sqlite3_step(m_filterCount) == SQLITE_ROW)
            expected = size_t(std::max<sqlite3_int64>(0, sqlite3_column_int64(m_filterCount, 0)));
        sqlite3_reset(m_filterCount);
        m_ids.reserve(expected);
        m_cells.reserve(expected * size_t(textColumns));
    }
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (rows == 64 && expected > 128)
            m_arena.reserve(m_arena.size() / 64 * expected + expected * 8);
        m_ids.push_back(sqlite3_column_int64(st, 0));
        for (int c = 1; c <= textColumns; ++c) {
            const unsigned char* text = sqlite3_column_text(st, c);
            if (!text) {
                m_cells.push_back({0, -1});
                continue;
            }
            const int len = sqlite3_column_bytes(st, c);
            m_cells.push_back({int(m_arena.size()), len});
            m_arena.append(reinterpret_cast<const char*>(text), size_t(len));
        }
        ++rows;
    }
    sqlite3_reset(st);
    if (rc != SQLITE_DONE)
        fail(rc, QStringLiteral("leer"));
    if (oneBlock)
        rows = keepFilteredFrom(firstId);
    m_blockComplete = oneBlock ? true : rows < limit;
    m_blockFrom = firstId;
    m_stale = false;
    return rows > 0;
}

int Recordset::keepFilteredFrom(qint64 firstId)
{
    // id order, then only the rows from firstId on
    const size_t width = size_t(m_blockWidth);
    if (!std::is_sorted(m_ids.begin(), m_ids.end())) {
        std::vector<size_t> order(m_ids.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return m_ids[a] < m_ids[b]; });
        std::vector<qint64> ids;
        std::vector<Cell> cells;
        ids.reserve(m_ids.size());
        cells.reserve(m_cells.size());
        for (size_t i : order) {
            ids.push_back(m_ids[i]);
            cells.insert(cells.end(), m_cells.begin() + std::ptrdiff_t(i * width), m_cells.begin() + std::ptrdiff_t((i + 1) * width));
        }
        m_ids.swap(ids);
        m_cells.swap(cells);
    }
    const size_t skip = size_t(std::lower_bound(m_ids.begin(), m_ids.end(), firstId) - m_ids.begin());
    if (skip > 0) {
        m_ids.erase(m_ids.begin(), m_ids.begin() + std::ptrdiff_t(skip));
        m_cells.erase(m_cells.begin(), m_cells.begin() + std::ptrdiff_t(skip * width));
    }
    return int(m_ids.size());
}

void Recordset::moveTo(qint64 id, bool small)
{
    m_deleted = false;
    if (m_filterFetch && !m_filterPaged && !m_stale && m_blockFrom && *m_blockFrom <= id) {
        // the filtered block already holds every row from here on
        const auto it = std::lower_bound(m_ids.begin(), m_ids.end(), id);
        if (it != m_ids.end()) {
            m_pos = int(it - m_ids.begin());
            m_curId = *it;
            m_eof = false;
        } else {
            m_pos = -1;
            m_curId = 0;
            m_eof = true;
        }
        m_positioned = true;
        return;
    }
    if (fetchFrom(id, small || id == kFirstId ? kFirstBlock : kNextBlock)) {
        m_pos = 0;
        m_curId = m_ids[0];
        m_eof = false;
    } else {
        m_curId = 0;
        m_eof = true;
    }
    m_positioned = true;
}

void Recordset::ensurePositioned()
{
    if (m_positioned)
        return;
    moveTo(kFirstId);
    m_bof = m_eof;
}

void Recordset::refreshCurrentIfStale()
{
    if (!m_stale || m_eof || m_deleted)
        return;
    const qint64 id = m_curId;
    if (!fetchFrom(id, kNextBlock) || m_ids[0] != id) {
        // the row went away behind our back
        m_deleted = true;
        m_stale = true;
        return;
    }
    m_pos = 0;
}

void Recordset::requireCurrent()
{
    ensurePositioned();
    if (m_eof)
        noCurrentRecord();
    refreshCurrentIfStale();
    if (m_deleted)
        throw RuntimeError(DbErr::RecordDeleted, QStringLiteral("El registro se ha eliminado."));
}

const Recordset::Cell* Recordset::cellOf(int row, int column) const
{
    const int slot = m_blockSlots.empty() ? column - 1 : m_blockSlots[size_t(column)];
    if (slot < 0)
        throw RuntimeError(DbErr::ItemNotFound,
                           QStringLiteral("El campo %1 de la tabla %2 no se leyó.").arg(m_def.columns[column - 1], m_def.name));
    return &m_cells[size_t(row) * size_t(m_blockWidth) + size_t(slot)];
}

QString Recordset::cellText(int row, int column) const
{
    const Cell& cell = *cellOf(row, column);
    if (cell.length <= 0)
        return QString(QLatin1String(""));
    return QString::fromUtf8(m_arena.data() + cell.offset, cell.length);
}

long Recordset::RecordCount()
{
    if (m_filterFetch && !m_filterPaged && !m_stale && m_blockFrom == kFirstId && m_mode != Mode::Add)
        return long(m_ids.size());
    sqlite3_stmt* st = m_filterFetch ? m_filterCount : m_count;
    const int rc = sqlite3_step(st);
    long n = 0;
    if (rc == SQLITE_ROW)
        n = long(sqlite3_column_int64(st, 0));
    sqlite3_reset(st);
    if (rc != SQLITE_ROW)
        fail(rc, QStringLiteral("leer"));
    return n;
}

void Recordset::MoveFirst()
{
    storePending();
    moveTo(kFirstId);
    m_bof = m_eof;
}

void Recordset::MoveNext()
{
    storePending();
    ensurePositioned();
    if (m_eof)
        noCurrentRecord();
    m_bof = false;
    if (m_stale || m_pos < 0) {
        moveAfter(m_curId);
        return;
    }
    m_deleted = false;
    if (m_pos + 1 < int(m_ids.size())) {
        ++m_pos;
        m_curId = m_ids[size_t(m_pos)];
        return;
    }
    if (m_blockComplete) {
        m_eof = true;
        m_curId = 0;
        m_pos = -1;
        return;
    }
    moveAfter(m_ids.back());
}

void Recordset::moveAfter(qint64 id)
{
    if (id < kLastId) {
        moveTo(id + 1);
        return;
    }
    m_deleted = false;
    m_eof = true;
    m_curId = 0;
    m_pos = -1;
}

bool Recordset::EOF()
{
    ensurePositioned();
    return m_eof;
}

bool Recordset::BOF()
{
    ensurePositioned();
    return m_bof;
}

int Recordset::columnIndex(const QString& column) const
{
    if (column.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
        return 0;
    for (int i = 0; i < m_def.columns.size(); ++i)
        if (m_def.columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return i + 1;
    return -1;
}

QString Recordset::Fields(const QString& column)
{
    const int c = columnIndex(column);
    if (c < 0)
        throw RuntimeError(DbErr::ItemNotFound,
                           QStringLiteral("No se encontró el campo %1 en la tabla %2.").arg(column, m_def.name));
    return value(c);
}

QString Recordset::value(int column)
{
    if (m_mode == Mode::Add) {
        if (column == 0)
            return QString::number(m_newId);
        const auto& p = m_pending[size_t(column)];
        return p ? *p : QString(QLatin1String(""));
    }
    if (m_mode == Mode::Edit && m_pending[size_t(column)])
        return *m_pending[size_t(column)];
    requireCurrent();
    if (column == 0)
        return QString::number(m_curId);
    return cellText(m_pos, column);
}

QByteArrayView Recordset::valueUtf8(int column)
{
    if (m_mode == Mode::Add || column == 0 || (m_mode == Mode::Edit && m_pending[size_t(column)])) {
        m_viewScratch = value(column).toUtf8();
        return m_viewScratch;
    }
    requireCurrent();
    const Cell& cell = *cellOf(m_pos, column);
    if (cell.length <= 0)
        return QByteArrayView("", 0);
    return QByteArrayView(m_arena.data() + cell.offset, cell.length);
}

void Recordset::readColumns(const QStringList& columns, const std::function<void(const QByteArrayView* cells)>& row)
{
    ColumnRead read = columnRead(columns);
    read.check(read.run(row));
}

Recordset::ColumnRead Recordset::columnRead(const QStringList& columns, const QList<Condition>& conditions, ReadThrough through)
{
    QStringList names;
    for (const QString& c : columns) {
        const int col = columnIndex(c);
        if (col < 0)
            throw RuntimeError(DbErr::ItemNotFound, QStringLiteral("No se encontró el campo %1 en la tabla %2.").arg(c, m_def.name));
        names << (col == 0 ? QStringLiteral("id") : quoteId(m_def.columns[col - 1]));
    }
    const QString cond = whereOf(conditions);
    storePending();
    if (names.isEmpty())
        names << QStringLiteral("id");
    ColumnRead read(*this, int(columns.size()));
    for (const Condition& c : conditions)
        read.m_values << c.value;
    read.m_conditions = conditions;
    if (through == ReadThrough::OwnConnection && m_db.transactionDepth() == 0) {
        // the table's file, read through a connection of the read's own
        read.m_own = true;
        read.m_file = ReadConnection::fileOf(*this);
        // read in short turns, each from the id after the last one read (the
        // id, after the named columns)
        const QString table = quoteId(m_def.name);
        const QString and_ = cond.isEmpty() ? QStringLiteral(" WHERE") : QStringLiteral(" AND");
        const bool range = std::any_of(conditions.begin(), conditions.end(), [](const Condition& c) { return c.op != Condition::Equal; });
        if (!range) {
            // (an index of an equality holds its rows in id order)
            read.m_sql = QStringLiteral("SELECT %1,id FROM %2%3%4 id >= ?%5 AND id <= ?%6 ORDER BY id")
                             .arg(names.join(QLatin1Char(',')), table, cond, and_)
                             .arg(conditions.size() + 1)
                             .arg(conditions.size() + 2)
                             .toUtf8();
        } else {
            // A range walks its index and sorts what it finds (an id after the
            // last one read would make the engine walk the whole table
            // instead): the ids of the rows that meet it are read first, in
            // one statement, then the rows by id in turns, each row still
            // meeting the conditions.
            read.m_idsSql = QStringLiteral("SELECT id FROM %1%2 ORDER BY id").arg(table, cond).toUtf8();
            read.m_sql = QStringLiteral("SELECT %1,id FROM %2%3%4 id = ?%5")
                             .arg(names.join(QLatin1Char(',')), table, cond, and_)
                             .arg(conditions.size() + 1)
                             .toUtf8();
        }
        return read;
    }
    const QByteArray sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY id").arg(names.join(QLatin1Char(',')), m_qualified, cond).toUtf8();
    const int prc = sqlite3_prepare_v2(m_db.handle(), sql.constData(), int(sql.size()), &read.m_st, nullptr);
    if (prc != SQLITE_OK)
        fail(prc, QStringLiteral("leer"));
    for (int i = 0; i < read.m_values.size(); ++i)
        db_detail::bindText(read.m_st, i + 1, read.m_values[i]);
    read.m_thread = std::this_thread::get_id();
    return read;
}

namespace {
std::function<void(sqlite3*)>& columnReadObserver()
{
    static std::function<void(sqlite3*)> observer;
    return observer;
}
}  // namespace

void Recordset::ColumnRead::setObserver(std::function<void(sqlite3*)> observer)
{
    columnReadObserver() = std::move(observer);
}

Recordset::ColumnRead::ColumnRead(ColumnRead&& other) noexcept
    : m_rs(other.m_rs), m_columns(other.m_columns), m_own(other.m_own), m_st(std::exchange(other.m_st, nullptr)),
      m_thread(other.m_thread), m_sql(std::move(other.m_sql)), m_idsSql(std::move(other.m_idsSql)), m_firstId(other.m_firstId),
      m_lastId(other.m_lastId), m_values(std::move(other.m_values)), m_conditions(std::move(other.m_conditions)), m_file(std::move(other.m_file)), m_refused(other.m_refused)
{
}

std::optional<Recordset::ColumnRead::Extent> Recordset::ColumnRead::idExtent(int samples, qint64 enough) const
{
    if (!m_own || !m_idsSql.isEmpty())
        return std::nullopt;
    // The first and last id that meet the conditions, and the first after
    // each of some evenly spaced ids between them: each a look into the
    // index of the conditions (or the table's), never a walk of the rows.
    const QString cond = m_rs.whereOf(m_conditions);
    const QString and_ = cond.isEmpty() ? QStringLiteral(" WHERE") : QStringLiteral(" AND");
    const int n = int(m_values.size());
    Statement after, last;
    const QByteArray afterSql =
        QStringLiteral("SELECT id FROM %1%2%3 id >= ?%4 ORDER BY id LIMIT 1").arg(m_rs.m_qualified, cond, and_).arg(n + 1).toUtf8();
    const QByteArray lastSql = QStringLiteral("SELECT id FROM %1%2 ORDER BY id DESC LIMIT 1").arg(m_rs.m_qualified, cond).toUtf8();
    sqlite3* db = m_rs.m_db.handle();
    if (sqlite3_prepare_v2(db, afterSql.constData(), int(afterSql.size()), &after.st, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, lastSql.constData(), int(lastSql.size()), &last.st, nullptr) != SQLITE_OK)
        return std::nullopt;
    for (int i = 0; i < n; ++i) {
        db_detail::bindText(after.st, i + 1, m_values[i]);
        db_detail::bindText(last.st, i + 1, m_values[i]);
    }
    auto firstFrom = [&](qint64 from) -> std::optional<qint64> {
        sqlite3_bind_int64(after.st, n + 1, from);
        std::optional<qint64> id;
        if (sqlite3_step(after.st) == SQLITE_ROW)
            id = sqlite3_column_int64(after.st, 0);
        sqlite3_reset(after.st);
        return id;
    };
    Extent e;
    const std::optional<qint64> first = firstFrom(std::numeric_limits<qint64>::min());
    if (!first || sqlite3_step(last.st) != SQLITE_ROW)
        return std::nullopt;
    e.first = *first;
    e.last = sqlite3_column_int64(last.st, 0);
    sqlite3_reset(last.st);
    // (in floating point and unsigned arithmetic: ids may be any 64-bit values)
    const double width = double(e.last) - double(e.first) + 1;
    // as many rows as the ids of a sample that meet the conditions tell
    int hits = 0;
    if (width > samples) {
        for (int k = 0; k < samples; ++k) {
            const qint64 at = qint64(quint64(e.first) + quint64(width * (2 * k + 1) / (2 * samples)));
            hits += firstFrom(at) == at;
        }
    }
    e.rows = width * hits / std::max(samples, 1);
    if (hits == 0) {
        // None of them (a short range, or rows few among its ids): counted,
        // up to `enough`, in the index of the conditions: as long as they are
        // few.
        Statement count;
        const QByteArray countSql =
            QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1%2 LIMIT ?%3)").arg(m_rs.m_qualified, cond).arg(n + 1).toUtf8();
        if (sqlite3_prepare_v2(db, countSql.constData(), int(countSql.size()), &count.st, nullptr) == SQLITE_OK) {
            for (int i = 0; i < n; ++i)
                db_detail::bindText(count.st, i + 1, m_values[i]);
            sqlite3_bind_int64(count.st, n + 1, enough);
            if (sqlite3_step(count.st) == SQLITE_ROW)
                e.rows = double(sqlite3_column_int64(count.st, 0));
        }
    }
    return e;
}

Recordset::ColumnRead Recordset::ColumnRead::stretch(qint64 first, qint64 last) const
{
    ColumnRead read(m_rs, m_columns);
    read.m_own = m_own;
    read.m_sql = m_sql;
    read.m_idsSql = m_idsSql;
    read.m_values = m_values;
    read.m_conditions = m_conditions;
    read.m_file = m_file;
    read.m_firstId = std::max(first, m_firstId);
    read.m_lastId = std::min(last, m_lastId);
    return read;
}

Recordset::ColumnRead::~ColumnRead()
{
    sqlite3_finalize(m_st);
}

int Recordset::ColumnRead::run(const std::function<void(const QByteArrayView* cells)>& row, const std::function<bool()>& afterTurn)
{
    if (!m_own) {
        // The store's connection is used by one thread at a time: never by
        // another while the thread that made the read goes on.
        if (std::this_thread::get_id() != m_thread) {
            m_refused = true;
            return SQLITE_MISUSE;
        }
        return step(m_st, row);
    }
    // A long read holds the file's read lock in short turns, each its own
    // read of the stored rows after the last one read, in id order: between
    // them another copy's write gets in (in the journal mode the store keeps,
    // a reader's lock keeps every writer out), so a sale at another till is
    // never refused because this one reads a long list. The rows are those of
    // several stored states, each row as it was stored when it was read.
    ReadConnection connection(m_file);
    if (connection.result() != SQLITE_OK)
        return connection.result();
    if (!m_idsSql.isEmpty())
        return runByIds(connection, row, afterTurn);
    Statement st;
    int prc;
    {
        // (the statement's making reads the file's schema)
        ReadConnection::Turn turn(connection);
        prc = sqlite3_prepare_v2(connection.handle(), m_sql.constData(), int(m_sql.size()), &st.st, nullptr);
    }
    if (prc != SQLITE_OK)
        return prc;
    for (int i = 0; i < m_values.size(); ++i)
        db_detail::bindText(st.st, i + 1, m_values[i]);
    qint64 from = m_firstId;
    sqlite3_bind_int64(st.st, int(m_values.size()) + 2, m_lastId);
    for (bool first = true;; first = false) {
        sqlite3_bind_int64(st.st, int(m_values.size()) + 1, from);
        qint64 last = from;
        int rc;
        {
            ReadConnection::Turn turn(connection);
            rc = step(st.st, row, &last, first);
        }
        // (the turn's lock given back: what waits for the windows' thread may)
        const bool goOn = !afterTurn || afterTurn();
        if (rc != SQLITE_ROW)
            return rc;
        if (last >= m_lastId)
            return SQLITE_DONE;  // no id after it in the read
        if (!goOn)
            return SQLITE_INTERRUPT;
        from = last + 1;
    }
}

void Recordset::ColumnRead::endTurn()
{
    m_endTurn = true;
}

namespace {
// How long a long read holds the file's read lock at a time.
constexpr qint64 kReadTurnMs = 40;

// The row's first n columns as the stored bytes (valid until the next step).
void rowCells(sqlite3_stmt* st, int n, std::vector<QByteArrayView>& cells)
{
    for (int c = 0; c < n; ++c) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        cells[size_t(c)] = text ? QByteArrayView(text, sqlite3_column_bytes(st, c)) : QByteArrayView("", 0);
    }
}
}

int Recordset::ColumnRead::runByIds(ReadConnection& connection, const std::function<void(const QByteArrayView* cells)>& row,
                                    const std::function<bool()>& afterTurn) const
{
    std::vector<qint64> ids;
    Statement byId;
    {
        // the ids, in one statement (and the row statement made meanwhile)
        ReadConnection::Turn turn(connection);
        Statement st;
        int rc = sqlite3_prepare_v2(connection.handle(), m_idsSql.constData(), int(m_idsSql.size()), &st.st, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v2(connection.handle(), m_sql.constData(), int(m_sql.size()), &byId.st, nullptr);
        if (rc != SQLITE_OK)
            return rc;
        for (int i = 0; i < m_values.size(); ++i) {
            db_detail::bindText(st.st, i + 1, m_values[i]);
            db_detail::bindText(byId.st, i + 1, m_values[i]);
        }
        if (columnReadObserver())
            columnReadObserver()(connection.handle());
        while ((rc = sqlite3_step(st.st)) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(st.st, 0));
        sqlite3_reset(st.st);
        if (rc != SQLITE_DONE)
            return rc;
    }
    const int n = m_columns;
    std::vector<QByteArrayView> cells(size_t(std::max(n, 1)));
    size_t next = 0;
    while (next < ids.size()) {
        // a turn: one read transaction of the rows of some ids
        std::optional<ReadConnection::Turn> turn(std::in_place, connection);
        int rc = sqlite3_exec(connection.handle(), "BEGIN", nullptr, nullptr, nullptr);
        QElapsedTimer t;
        t.start();
        m_endTurn = false;
        for (int k = 1; rc == SQLITE_OK && next < ids.size(); ++k) {
            sqlite3_bind_int64(byId.st, int(m_values.size()) + 1, ids[next++]);
            rc = sqlite3_step(byId.st);
            if (rc == SQLITE_ROW) {
                rowCells(byId.st, n, cells);
                row(cells.data());
                rc = SQLITE_OK;
            } else if (rc == SQLITE_DONE) {
                rc = SQLITE_OK;  // gone since, or no longer meeting the conditions
            }
            sqlite3_reset(byId.st);
            if (m_endTurn || ((k & 63) == 0 && t.elapsed() >= kReadTurnMs))
                break;
        }
        sqlite3_exec(connection.handle(), rc == SQLITE_OK ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
        turn.reset();
        const bool goOn = !afterTurn || afterTurn();
        if (rc != SQLITE_OK)
            return rc;
        if (!goOn && next < ids.size())
            return SQLITE_INTERRUPT;
    }
    return SQLITE_DONE;
}

int Recordset::ColumnRead::step(sqlite3_stmt* st, const std::function<void(const QByteArrayView* cells)>& row, qint64* last, bool first) const
{
    if (columnReadObserver() && first)
        columnReadObserver()(sqlite3_db_handle(st));
    const int n = m_columns;
    std::vector<QByteArrayView> cells(size_t(std::max(n, 1)));
    QElapsedTimer turn;
    turn.start();
    int rc;
    int rows = 0;
    m_endTurn = false;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        rowCells(st, n, cells);
        if (last)
            *last = sqlite3_column_int64(st, n);  // the id, after the named columns
        row(cells.data());
        // (SQLITE_ROW: the turn is over, the read goes on from the next row)
        if (last && (m_endTurn || ((++rows & 63) == 0 && turn.elapsed() >= kReadTurnMs)))
            break;
    }
    // (the read lock is given back at once, not at the statement's end)
    sqlite3_reset(st);
    return rc;
}

void Recordset::ColumnRead::check(int rc) const
{
    if (m_refused)
        throw RuntimeError(DbErr::WriteFailed,
                           QStringLiteral("No se pudo leer la tabla %1: la lectura se pidió desde un hilo distinto del de las ventanas.").arg(m_rs.Name()));
    if (rc != SQLITE_DONE)
        m_rs.fail(rc, QStringLiteral("leer"));
}

// ---- writing ----------------------------------------------------------------

void Recordset::setValue(int column, const QString& text)
{
    if (column == 0)
        throw RuntimeError(DbErr::FieldNotUpdatable, QStringLiteral("No se puede modificar el campo id de la tabla %1.").arg(m_def.name));
    if (m_mode == Mode::None) {
        requireCurrent();
        m_mode = Mode::Edit;
    }
    m_pending[size_t(column)] = text.isNull() ? QString(QLatin1String("")) : text;
    m_written = true;
    if (m_def.singleRow)
        storePending();
}

bool Recordset::hasWrittenPending() const
{
    return m_mode != Mode::None && m_written;
}

void Recordset::AddNew()
{
    storePending();
    m_newId = reserveId();
    m_mode = Mode::Add;
    m_written = false;
    for (auto& p : m_pending)
        p.reset();
}

qint64 Recordset::reserveId()
{
    // The id is taken from the table's AUTOINCREMENT counter and the counter
    // moved past it, so no other row (of this or another running copy) gets
    // it, and an abandoned row leaves only a gap.
    const bool ownTransaction = m_db.transactionDepth() == 0;
    if (ownTransaction)
        m_db.exec(QStringLiteral("SAVEPOINT corvo_reserve"));
    try {
        const QString seq = quoteId(m_schema) + QLatin1String(".sqlite_sequence");
        Statement up;
        up.st = prepare(QStringLiteral("UPDATE %1 SET seq = seq + 1 WHERE name = ?1").arg(seq));
        db_detail::bindText(up.st, 1, m_def.name);
        int rc = sqlite3_step(up.st);
        if (rc != SQLITE_DONE)
            fail(rc, QStringLiteral("agregar un registro a"));
        if (sqlite3_changes(m_db.handle()) == 0) {
            Statement ins;
            ins.st = prepare(QStringLiteral("INSERT INTO %1(name, seq) SELECT ?1, coalesce(max(id), 0) + 1 FROM %2")
                                 .arg(seq, m_qualified));
            db_detail::bindText(ins.st, 1, m_def.name);
            rc = sqlite3_step(ins.st);
            if (rc != SQLITE_DONE)
                fail(rc, QStringLiteral("agregar un registro a"));
        }
        Statement get;
        get.st = prepare(QStringLiteral("SELECT seq FROM %1 WHERE name = ?1").arg(seq));
        db_detail::bindText(get.st, 1, m_def.name);
        rc = sqlite3_step(get.st);
        if (rc != SQLITE_ROW)
            fail(rc, QStringLiteral("agregar un registro a"));
        const qint64 id = sqlite3_column_int64(get.st, 0);
        if (ownTransaction)
            m_db.exec(QStringLiteral("RELEASE corvo_reserve"));
        return id;
    } catch (...) {
        if (ownTransaction) {
            try {
                m_db.exec(QStringLiteral("ROLLBACK TO corvo_reserve"));
                m_db.exec(QStringLiteral("RELEASE corvo_reserve"));
            } catch (...) {
            }
        }
        throw;
    }
}

void Recordset::storePending(bool keepBlank)
{
    if (m_mode == Mode::None)
        return;
    if (!m_written) {
        if (m_mode == Mode::Add && !keepBlank)
            m_mode = Mode::None;  // a begun row nobody wrote is dropped
        else if (m_mode == Mode::Edit)
            m_mode = Mode::None;
        return;
    }
    try {
        if (m_mode == Mode::Add) {
            m_db.runWrite([this] { insertPending(); });
            m_stale = true;
        } else {
            m_db.runWrite([this] { updatePending(); });
            patchCurrentRow();
        }
    } catch (...) {
        // A row the store refused is forgotten: no later move, read or
        // close may store it behind the user's back.
        forgetPending();
        throw;
    }
    m_mode = Mode::None;
    m_written = false;
    for (auto& p : m_pending)
        p.reset();
}

void Recordset::patchCurrentRow()
{
    // The stored change is copied into the block, so a walk that writes as it
    // goes does not read the table again.
    if (m_stale || m_deleted || m_pos < 0 || m_pos >= int(m_ids.size()) || m_ids[size_t(m_pos)] != m_curId) {
        m_stale = true;
        return;
    }
    for (int c = 1; c < m_columns; ++c) {
        if (!m_pending[size_t(c)] || (!m_blockSlots.empty() && m_blockSlots[size_t(c)] < 0))
            continue;  // (a column the block did not read stays unread)
        const QByteArray utf8 = m_pending[size_t(c)]->toUtf8();
        Cell& cell = const_cast<Cell&>(*cellOf(m_pos, c));
        cell = {int(m_arena.size()), int(utf8.size())};
        m_arena.append(utf8.constData(), size_t(utf8.size()));
    }
}

void Recordset::insertPending()
{
    QStringList cols{QStringLiteral("id")};
    QStringList params{QStringLiteral("?1")};
    std::vector<int> which;
    for (int c = 1; c < m_columns; ++c) {
        if (!m_pending[size_t(c)])
            continue;
        which.push_back(c);
        cols << quoteId(m_def.columns[c - 1]);
        params << QStringLiteral("?%1").arg(which.size() + 1);
    }
    Statement st;
    st.st = prepare(QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(m_qualified, cols.join(QLatin1Char(',')), params.join(QLatin1Char(','))));
    sqlite3_bind_int64(st.st, 1, m_newId);
    QStringList values;
    for (size_t i = 0; i < which.size(); ++i) {
        db_detail::bindText(st.st, int(i) + 2, *m_pending[size_t(which[i])]);
        values << *m_pending[size_t(which[i])];
    }
    db_detail::callWriteFaultHook(m_def.name);
    const int rc = sqlite3_step(st.st);
    if (rc != SQLITE_DONE)
        fail(rc, QStringLiteral("guardar en"));
    cols.removeFirst();
    m_db.noteInsert(m_qualified, m_newId, cols, values);
}

bool Recordset::changesStoredRow(const QStringList& columns, const QStringList& values)
{
    // Whether the stored row differs from what is about to be written, so
    // that finding the new values later proves the write is in.
    Statement st;
    st.st = prepare(QStringLiteral("SELECT %1 FROM %2 WHERE id = ?1").arg(columns.join(QLatin1Char(',')), m_qualified));
    sqlite3_bind_int64(st.st, 1, m_curId);
    if (sqlite3_step(st.st) != SQLITE_ROW)
        return false;
    for (int i = 0; i < values.size(); ++i) {
        const unsigned char* t = sqlite3_column_text(st.st, i);
        if (!t || QString::fromUtf8(reinterpret_cast<const char*>(t)) != values[i])
            return true;
    }
    return false;
}

void Recordset::updatePending()
{
    QStringList sets;
    std::vector<int> which;
    for (int c = 1; c < m_columns; ++c) {
        if (!m_pending[size_t(c)])
            continue;
        which.push_back(c);
        sets << QStringLiteral("%1 = ?%2").arg(quoteId(m_def.columns[c - 1])).arg(which.size() + 1);
    }
    QStringList columns, values;
    for (int c : which) {
        columns << quoteId(m_def.columns[c - 1]);
        values << *m_pending[size_t(c)];
    }
    const bool witness = m_db.transactionDepth() > 0 && m_db.wantsChangeWitness() && changesStoredRow(columns, values);
    Statement st;
    st.st = prepare(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?1").arg(m_qualified, sets.join(QLatin1Char(','))));
    sqlite3_bind_int64(st.st, 1, m_curId);
    for (size_t i = 0; i < which.size(); ++i)
        db_detail::bindText(st.st, int(i) + 2, *m_pending[size_t(which[i])]);
    db_detail::callWriteFaultHook(m_def.name);
    const int rc = sqlite3_step(st.st);
    if (rc != SQLITE_DONE)
        fail(rc, QStringLiteral("guardar en"));
    if (witness)
        m_db.noteUpdate(m_qualified, m_curId, columns, values);
}

void Recordset::Delete()
{
    if (m_mode != Mode::None) {
        // a begun or changed row is abandoned; the stored current row goes
        m_mode = Mode::None;
        m_written = false;
        for (auto& p : m_pending)
            p.reset();
    }
    requireCurrent();
    m_db.runWrite([this] {
        Statement st;
        st.st = prepare(QStringLiteral("DELETE FROM %1 WHERE id = ?1").arg(m_qualified));
        sqlite3_bind_int64(st.st, 1, m_curId);
        db_detail::callWriteFaultHook(m_def.name);
        const int rc = sqlite3_step(st.st);
        if (rc != SQLITE_DONE)
            fail(rc, QStringLiteral("eliminar un registro de"));
        if (sqlite3_changes(m_db.handle()) > 0 && m_db.wantsChangeWitness())
            m_db.noteDelete(m_qualified, m_curId);
    });
    m_deleted = true;
    m_stale = true;
}

// ---- index and seek ---------------------------------------------------------

void Recordset::setIndex(const QString& name)
{
    if (!name.isEmpty() && name.compare(QLatin1String("primarykey"), Qt::CaseInsensitive) != 0)
        throw RuntimeError(DbErr::NotAnIndex, QStringLiteral("'%1' no es un índice en la tabla %2.").arg(name, m_def.name));
    m_index = name;
}

void Recordset::Seek(const QString& comparison, const QString& key)
{
    if (m_index.isEmpty())
        throw RuntimeError(DbErr::NoCurrentIndex, QStringLiteral("Operación no válida sin un índice activo."));
    if (comparison.trimmed() != QLatin1String("="))
        throw RuntimeError(DbErr::InvalidComparison, QStringLiteral("Comparación no válida en la búsqueda: %1.").arg(comparison));
    storePending();
    bool ok = false;
    const qint64 id = key.trimmed().toLongLong(&ok);
    m_positioned = true;
    m_bof = false;
    if (ok) {
        moveTo(id, true);
        if (!m_eof && m_curId == id) {
            m_noMatch = false;
            return;
        }
    }
    // no row is current after a failed seek
    m_noMatch = true;
    m_eof = true;
    m_curId = 0;
    m_pos = -1;
}

// ---- refresh and transactions -----------------------------------------------

void Recordset::requery()
{
    storePending();
    m_index.clear();
    m_noMatch = false;
    MoveFirst();
}

void Recordset::CancelUpdate()
{
    afterRollback();
}

void Recordset::afterRollback()
{
    forgetPending();
    if (m_def.singleRow) {
        moveTo(kFirstId);
        m_bof = m_eof;
    }
}

void Recordset::forgetPending()
{
    const bool hadPending = m_mode != Mode::None;
    m_mode = Mode::None;
    m_written = false;
    for (auto& p : m_pending)
        p.reset();
    m_stale = true;
    if (m_def.singleRow) {
        m_positioned = false;  // the one row is read afresh at the next use
    } else if (hadPending) {
        // the window's begun or changed row is gone: no row is current, so a
        // stray write cannot land on another row
        m_eof = true;
        m_curId = 0;
        m_pos = -1;
    }
}
