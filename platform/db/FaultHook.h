#pragma once
// Test seam for a failing write: the hook is called with the table name just
// before every row is inserted, changed or deleted, and may throw a
// RuntimeError to stop the write there (as a full disk or a lost network
// share would). An empty function removes the hook.
#include <QString>
#include <functional>

void setWriteFaultHook(std::function<void(const QString& table)> hook);

namespace db_detail {
void callWriteFaultHook(const QString& table);
}
