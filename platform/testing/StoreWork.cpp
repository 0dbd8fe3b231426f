/*
 * Measures the work SQLite does while a test step runs on one connection. A profile trace adds up
 * the virtual machine steps of each statement as it finishes, and the cache hit and miss counters,
 * reset before the step and read after it, give the pages visited. measureRawRead applies the same
 * measurement to reading every row of one query, as a baseline for comparison.
 */
#include "platform/testing/StoreWork.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

// Hits plus misses counts every page request, whether served from the cache or the file; with
// restart, sqlite3_db_status zeroes each counter after reading it.
long long pagesVisited(sqlite3* db, bool restart)
{
    int hits = 0, misses = 0, highest = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_HIT, &hits, &highest, restart);
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, restart);
    return (long long)hits + misses;
}

StoreWork measureStoreWork(sqlite3* db, const std::function<void()>& step)
{
    StoreWork work;
    sqlite3_trace_v2(
        db, SQLITE_TRACE_PROFILE,
        [](unsigned, void* w, void* st, void*) {
            // The reset flag 1 zeroes the statement's step count as it is read, so a statement
            // that runs again adds only its new steps.
            static_cast<StoreWork*>(w)->steps += sqlite3_stmt_status(static_cast<sqlite3_stmt*>(st), SQLITE_STMTSTATUS_VM_STEP, 1);
            return 0;
        },
        &work);
    // Discards earlier counts so that only the pages visited by step are reported.
    pagesVisited(db, true);
    step();
    work.pages = pagesVisited(db, true);
    // Removes the trace, whose context points at the local work, before returning.
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    return work;
}

StoreWork measureRawRead(sqlite3* db, const char* sql, int* rows)
{
    int n = 0;
    const StoreWork work = measureStoreWork(db, [&] {
        sqlite3_stmt* st = nullptr;
        // A failing ASSERT_EQ returns from this lambda only, so no rows are stepped.
        ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sql;
        while (sqlite3_step(st) == SQLITE_ROW)
            ++n;
        sqlite3_finalize(st);
    });
    if (rows)
        *rows = n;
    return work;
}
