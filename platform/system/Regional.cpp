/*
 * Reads the decimal separator and the currency symbol from a QLocale, falling back to "," and "$"
 * for the C locale or for any empty value; current() returns an injected pair as is when one is
 * set, otherwise the system locale's values.
 */
#include "platform/system/Regional.h"

namespace {
std::optional<RegionalValues>& overrideValues()
{
    static std::optional<RegionalValues> values;
    return values;
}

const QString kDefaultDecimal = QStringLiteral(",");
const QString kDefaultCurrency = QStringLiteral("$");
}

namespace Regional {

RegionalValues fromLocale(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return {kDefaultDecimal, kDefaultCurrency};
    RegionalValues v;
    v.decimalSeparator = locale.decimalPoint();
    v.currencySymbol = locale.currencySymbol(QLocale::CurrencySymbol);
    if (v.decimalSeparator.isEmpty())
        v.decimalSeparator = kDefaultDecimal;
    if (v.currencySymbol.isEmpty())
        v.currencySymbol = kDefaultCurrency;
    return v;
}

RegionalValues current()
{
    // The override skips fromLocale, so an empty field in it stays empty.
    if (overrideValues())
        return *overrideValues();
    return fromLocale(QLocale::system());
}

void setOverride(std::optional<RegionalValues> values)
{
    overrideValues() = std::move(values);
}

}
