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

void setFixed(std::optional<QDateTime> moment)
{
    fixedMoment() = std::move(moment);
}

}
