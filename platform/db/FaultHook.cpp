/*
 * Keeps one process-wide write-fault hook in a function-local static; setting an empty function
 * removes it.
 */
#include "platform/db/FaultHook.h"

namespace {
std::function<void(const QString&)>& hook()
{
    static std::function<void(const QString&)> h;
    return h;
}
}

void setWriteFaultHook(std::function<void(const QString& table)> h)
{
    hook() = std::move(h);
}

namespace db_detail {
void callWriteFaultHook(const QString& table)
{
    if (hook())
        hook()(table);
}
}
