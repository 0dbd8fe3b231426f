#include "platform/db/ReadConnection.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/db/Conexion.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqliteUtil.h"

namespace {
// Reads of this program's own that hold a file's read lock or are taking it.
std::atomic<int> g_reading{0};
// Read locks given back so far (counted before the read stops counting in
// g_reading: see Database's wait for a lock).
std::atomic<quint64> g_givenBack{0};
// Turns this thread is in.
thread_local int t_turns = 0;
}

ReadConnection::File ReadConnection::fileOf(const Recordset& rs)
{
    File f;
    if (const char* path = sqlite3_db_filename(rs.database().handle(), rs.schema().toUtf8().constData()))
        f.path = path;
    f.table = rs.Name();
    f.busyTimeoutMs = Database::busyTimeout();
    return f;
}

ReadConnection::ReadConnection(const File& file) : m_table(file.table), m_busyTimeoutMs(file.busyTimeoutMs)
{
    if (file.path.isEmpty()) {
        m_result = SQLITE_CANTOPEN;
        return;
    }
    // (no mutex of the engine's: the connection is this thread's alone; no
    // code the file brings runs, Conexion)
    m_result = Conexion::abrir(file.path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, &m_db);
    if (m_result != SQLITE_OK)
        return;
    sqlite3_busy_handler(m_db, waitForLock, this);
}

ReadConnection::~ReadConnection()
{
    sqlite3_close_v2(m_db);
}

void ReadConnection::beginReading()
{
    ++g_reading;
    m_counted = true;
}

void ReadConnection::endReading()
{
    m_counted = false;
    ++g_givenBack;
    --g_reading;
}

ReadConnection::Turn::Turn(ReadConnection& connection) : m_connection(connection)
{
    m_connection.beginReading();
    ++t_turns;
}

ReadConnection::Turn::~Turn()
{
    --t_turns;
    m_connection.endReading();
}

bool ReadConnection::inTurnOnThisThread()
{
    return t_turns > 0;
}

int ReadConnection::waitForLock(void* arg, int tries)
{
    auto* c = static_cast<ReadConnection*>(arg);
    if (Database::writeInProgress()) {
        // The store's write refused the lock (it alone can, while it holds
        // the file's write lock): it ends by itself, so this read waits for
        // it however long it takes, counted meanwhile as no read in progress
        // (it holds no lock), so that the store does not wait for it.
        const bool counted = c->m_counted;
        if (counted)
            --g_reading;
        while (Database::writeInProgress())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (counted)
            ++g_reading;
        c->m_wait.invalidate();
        return 1;
    }
    // another copy's lock: up to the busy timeout
    if (tries == 0 || !c->m_wait.isValid())
        c->m_wait.start();
    if (c->m_wait.elapsed() >= c->m_busyTimeoutMs)
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(tries + 1, 10)));
    return 1;
}

bool ReadConnection::readInProgress()
{
    return g_reading.load() > 0;
}

quint64 ReadConnection::locksGivenBack()
{
    return g_givenBack.load();
}

void ReadConnection::check() const
{
    if (m_result != SQLITE_OK)
        db_detail::throwSqlError(m_db, m_result, m_table, QStringLiteral("leer"));
}
