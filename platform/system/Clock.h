#pragma once
// The wall clock that windows stamp movements with. Tests fix it.
#include <QDateTime>
#include <optional>

namespace Clock {

// Local date and time now, or the fixed moment when one is set.
QDateTime now();

// Milliseconds from now() to the start of the next minute (1 to 60000): a
// clock that shows hours and minutes, or the date, changes only then.
int msToNextMinute();

// Test seam: make now() answer this moment; nullopt returns to the real clock.
void setFixed(std::optional<QDateTime> moment);

}
