#pragma once
// The wall clock that windows stamp movements with. Tests fix it.
#include <QDateTime>
#include <optional>

namespace Clock {

// Local date and time now, or the fixed moment when one is set.
QDateTime now();

// Test seam: make now() answer this moment; nullopt returns to the real clock.
void setFixed(std::optional<QDateTime> moment);

}
