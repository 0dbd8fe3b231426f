#include "platform/system/Clock.h"

namespace {
std::optional<QDateTime>& fixedMoment()
{
    static std::optional<QDateTime> moment;
    return moment;
}
}

namespace Clock {

QDateTime now()
{
    if (fixedMoment())
        return *fixedMoment();
    return QDateTime::currentDateTime();
}

int msToNextMinute()
{
    const QTime t = now().time();
    return 60000 - (t.second() * 1000 + t.msec());
}

void setFixed(std::optional<QDateTime> moment)
{
    fixedMoment() = std::move(moment);
}

}
