/*
 * Checks fromLocale against several locales, and checks that an injected pair overrides current()
 * only while its guard lives.
 */
#include "platform/system/Regional.h"
#include "platform/system/SeamGuard.h"

#include <gtest/gtest.h>

TEST(Regional, ValuesFromLocale)
{
    struct Case {
        QLocale locale;
        const char* decimal;
        const char* currency;
    };
    // The C and POSIX locales both take the "," and "$" fallback; the Spain row shows the symbol
    // comes from the locale, not from the default.
    const Case cases[] = {
        {QLocale(QLocale::Spanish, QLocale::Argentina), ",", "$"},
        {QLocale(QLocale::English, QLocale::UnitedStates), ".", "$"},
        {QLocale(QLocale::Spanish, QLocale::Spain), ",", "€"},
        {QLocale::c(), ",", "$"},
        {QLocale(QStringLiteral("POSIX")), ",", "$"},
    };
    for (const Case& c : cases) {
        const RegionalValues v = Regional::fromLocale(c.locale);
        EXPECT_EQ(v.decimalSeparator, QString::fromUtf8(c.decimal)) << c.locale.name().toStdString();
        EXPECT_EQ(v.currencySymbol, QString::fromUtf8(c.currency)) << c.locale.name().toStdString();
    }
}

TEST(Regional, OverrideWinsUntilRemoved)
{
    {
        SeamGuard regional(Regional::setOverride, RegionalValues{QStringLiteral("."), QString()});
        EXPECT_EQ(Regional::current().decimalSeparator, QStringLiteral("."));
        // An empty currency here shows the override is returned without fromLocale's "$" fallback.
        EXPECT_EQ(Regional::current().currencySymbol, QString());
    }
    // Once the guard's scope has ended, the system values are back.
    const RegionalValues sys = Regional::fromLocale(QLocale::system());
    EXPECT_EQ(Regional::current().decimalSeparator, sys.decimalSeparator);
    EXPECT_EQ(Regional::current().currencySymbol, sys.currencySymbol);
}
