#pragma once
// Regional number values of the user's locale: the decimal separator and the
// currency symbol. Read only; the program never changes the system's values.
#include <QLocale>
#include <QString>
#include <optional>

struct RegionalValues {
    QString decimalSeparator;
    QString currencySymbol;
};

namespace Regional {

// The values of a locale. A C/POSIX locale counts as unreadable and gives ","
// and "$"; a locale without a currency symbol gives "$" as its symbol.
RegionalValues fromLocale(const QLocale& locale);

// The values of the system locale, or the injected ones when set.
RegionalValues current();

// Test seam: answer these values instead of the system's; nullopt removes it.
void setOverride(std::optional<RegionalValues> values);

}
