#include "platform/db/ReadConnection.h"

#include <sqlite3.h>

#include <atomic>

#include "platform/db/Conexion.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqliteUtil.h"

namespace {
std::atomic<int> g_reading{0};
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

ReadConnection::ReadConnection(const File& file) : m_table(file.table)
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
    sqlite3_busy_timeout(m_db, file.busyTimeoutMs);
    // One read transaction, its lock taken now (a look at the schema).
    m_result = sqlite3_exec(m_db, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (m_result != SQLITE_OK)
        return;
    m_reading = true;
    ++g_reading;
}

ReadConnection::~ReadConnection()
{
    if (m_reading) {
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        --g_reading;
    }
    sqlite3_close_v2(m_db);
}

bool ReadConnection::readInProgress()
{
    return g_reading.load() > 0;
}

void ReadConnection::check() const
{
    if (m_result != SQLITE_OK)
        db_detail::throwSqlError(m_db, m_result, m_table, QStringLiteral("leer"));
}
