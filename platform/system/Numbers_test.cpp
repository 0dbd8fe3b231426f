/*
 * These tests pin down the number and date texts of Numbers.h. Most tables give each case once
 * with its expected text under a comma region and a point region, so the only difference is the
 * separator. The overloads without a region are checked by installing the regional values through
 * SeamGuard, which keeps the override only for its scope. Unreadable text must throw error 13 and
 * numbers past the range of a double must throw error 6, from both Val and CDbl.
 */
#include "platform/system/Numbers.h"

#include "platform/system/Regional.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/SeamGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The two regions differ only in the decimal separator, so a row whose two texts differ in
// anything else would show a region leaking into more than the separator.
const NumberRegion kComma{QStringLiteral(","), QStringLiteral("$")};
const NumberRegion kPoint{QStringLiteral("."), QStringLiteral("$")};

struct FormatCase {
    double value;
    const char* comma;
    const char* point;
};

TEST(Numbers, FormatAmountPattern)
{
    // 2.675 taken with 15 significant digits is 2.67500000000000, so half away from zero gives
    // 2.68 even though the binary value lies just below 2.675; 9.995 shows the carry adding an
    // integer digit.
    const FormatCase cases[] = {
        {2.675, "2,68", "2.68"},       // binary 2.67499999... must still round up
        {1.005, "1,01", "1.01"},
        {0.125, "0,13", "0.13"},
        {-0.125, "-0,13", "-0.13"},   // half away from zero
        {1234.567, "1234,57", "1234.57"},  // no grouping
        {12.5, "12,50", "12.50"},
        {0, "0,00", "0.00"},
        {-3.2, "-3,20", "-3.20"},
        {-150, "-150,00", "-150.00"},
        {7, "7,00", "7.00"},
        {0.004, "0,00", "0.00"},
        {-0.004, "0,00", "0.00"},      // rounds to zero: no minus sign
        {9.995, "10,00", "10.00"},     // carry into a new digit
        {999999.995, "1000000,00", "1000000.00"},
        {0.1 + 0.2, "0,30", "0.30"},
        {1e15, "1000000000000000,00", "1000000000000000.00"},
        {123456789.125, "123456789,13", "123456789.13"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Format(c.value, "###0.00", kComma), QString::fromUtf8(c.comma)) << c.value;
        EXPECT_EQ(Format(c.value, "###0.00", kPoint), QString::fromUtf8(c.point)) << c.value;
    }
}

TEST(Numbers, FormatOtherPatterns)
{
    EXPECT_EQ(Format(5, "00", kComma), "05");
    // 2.5 with no decimals gives 3, half away from zero, not the round-half-even 2.
    EXPECT_EQ(Format(2.5, "0", kComma), "3");
    EXPECT_EQ(Format(2.5, "0.0#", kComma), "2,5");
    EXPECT_EQ(Format(2.567, "0.0#", kComma), "2,57");
    // With '#' as the only integer digit, 0.5 writes no integer digit at all, leaving the text to
    // start with the separator.
    EXPECT_EQ(Format(0.5, "#.00", kComma), ",50");
    // The blank and '%' are not pattern characters, so they are copied after the digits as they
    // stand.
    EXPECT_EQ(Format(21, "0 %", kComma), "21 %");
}

struct ValCase {
    const char* text;
    double value;
};

TEST(Numbers, ValReadsTheLeadingNumber)
{
    // Val does not depend on the regional values: the same table under both.
    const ValCase cases[] = {
        {"21%", 21},
        {"", 0},
        {"abc", 0},
        {"  12.5", 12.5},
        {"1 2 3", 123},       // blanks are skipped anywhere
        {"1,5", 1},           // the comma stops the number
        {"-3.25x", -3.25},
        {"+7", 7},
        {"- 4", -4},
        {".5", 0.5},
        {"1.2.3", 1.2},
        {"1e3", 1000},
        {"2E-2", 0.02},
        {"1e", 1},
        {"3D2", 300},
        {"-", 0},
        {"12 unidades", 12},
        {"$ 3.63", 0},        // a leading symbol is no number
    };
    // The same table under both regions shows Val ignores the regional values: "1,5" stays 1 even
    // where ',' is the decimal separator.
    for (const NumberRegion& region : {kComma, kPoint}) {
        SeamGuard regional(Regional::setOverride, RegionalValues{region.decimal, region.currency});
        for (const auto& c : cases)
            EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

struct CDblCase {
    const char* comma;   // text under "," "$"
    const char* point;   // the same number under "." "$"
    double value;
};

TEST(Numbers, CDblReadsTheWholeTextRegionally)
{
    // Each row is one number in both regions; the sign may stand before or after the currency
    // symbol, and the blank after the symbol is optional.
    const CDblCase cases[] = {
        {"3,63", "3.63", 3.63},
        {"$ 3,63", "$ 3.63", 3.63},      // read whole, symbol and blank included
        {"$3,63", "$3.63", 3.63},
        {"$ -150,00", "$ -150.00", -150},
        {"-$ 2,5", "-$ 2.5", -2.5},
        {"  42  ", "  42  ", 42},
        {"0", "0", 0},
        {",5", ".5", 0.5},
        {"5,", "5.", 5},
        {"1234567,891", "1234567.891", 1234567.891},
        {"1E+15", "1E+15", 1e15},
        {"1,5E-05", "1.5E-05", 1.5e-5},
        {"+8", "+8", 8},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(CDbl(QString::fromUtf8(c.comma), kComma), c.value) << c.comma;
        EXPECT_DOUBLE_EQ(CDbl(QString::fromUtf8(c.point), kPoint), c.value) << c.point;
    }
}

TEST(Numbers, CDblRejectsUnreadableText)
{
    // The two lists mirror each other: the other region's separator, grouping, a trailing symbol
    // or percent, an inner blank, a lone sign and a bare exponent are each rejected.
    const char* comma[] = {"", "   ", "abc", "12,5,3", "12.5", "1.234,5", "$", "-", "12 5", "21%", "3,6 $", "1E", "$ $ 3"};
    const char* point[] = {"", "   ", "abc", "12.5.3", "12,5", "1,234.5", "$", "-", "12 5", "21%", "3.6 $", "1E", "$ $ 3"};
    // A read that returns instead of throwing is reported with its text; only error 13 with its
    // description passes.
    auto expectMismatch = [](const char* text, const NumberRegion& region) {
        try {
            CDbl(QString::fromUtf8(text), region);
            ADD_FAILURE() << "read without error: " << text;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.Number(), 13) << text;
            EXPECT_EQ(e.Description(), "No coinciden los tipos");
        }
    };
    for (const char* t : comma)
        expectMismatch(t, kComma);
    for (const char* t : point)
        expectMismatch(t, kPoint);
}

TEST(Numbers, ValAndCDblRefuseNumbersPastTheRange)
{
    // Past the range of a double: error 6, never an infinity shown as 0,00.
    const std::string mil(400, '9');
    // mil is 400 nines, far past the range of a double; in the last text Val stops at the comma
    // but has already overflowed, so both readers must still throw error 6.
    const std::string pasados[] = {"1e309", "-1E400", "1E+999", mil, "-" + mil + ",5"};
    for (const std::string& t : pasados) {
        // Each text goes through Val and through CDbl under the comma region.
        for (const bool regional : {false, true}) {
            try {
                const double v = regional ? CDbl(QString::fromStdString(t), kComma) : Val(QString::fromStdString(t));
                ADD_FAILURE() << "read as " << v << ": " << t.substr(0, 12) << (regional ? " (CDbl)" : " (Val)");
            } catch (const RuntimeError& e) {
                EXPECT_EQ(e.Number(), 6) << t.substr(0, 12);
                EXPECT_EQ(e.Description(), "Desbordamiento");
            }
        }
    }
    // The D exponent overflows as E does; only the error's type is checked here.
    EXPECT_THROW(Val(QStringLiteral("1D999")), RuntimeError);
    // the largest finite values and those too small to tell from zero still read
    EXPECT_DOUBLE_EQ(Val(QStringLiteral("1.7976931348623157e308")), 1.7976931348623157e308);
    EXPECT_DOUBLE_EQ(CDbl(QStringLiteral("-1,7976931348623157E+308"), kComma), -1.7976931348623157e308);
    // A value too small to tell from zero reads as 0 and is not an error, unlike overflow.
    EXPECT_EQ(Val(QStringLiteral("1e-400")), 0);
    EXPECT_EQ(CDbl(QStringLiteral("1E-400"), kComma), 0);
}

TEST(Numbers, CDblAndFormatFollowTheRegionalProvider)
{
    {
        // The inner block ends this guard before the next one is made, so each half sees only its
        // own regional values.
        SeamGuard regional(Regional::setOverride, RegionalValues{QStringLiteral("."), QStringLiteral("US$")});
        EXPECT_DOUBLE_EQ(CDbl("US$ 12.5"), 12.5);
        EXPECT_EQ(Format(12.5, "###0.00"), "12.50");
        EXPECT_EQ(CStr(0.25), "0.25");
    }
    SeamGuard regional(Regional::setOverride, RegionalValues{QStringLiteral(","), QStringLiteral("$")});
    EXPECT_DOUBLE_EQ(CDbl("$ 12,5"), 12.5);
    EXPECT_EQ(Format(12.5, "###0.00"), "12,50");
    EXPECT_EQ(CStr(0.25), "0,25");
}

struct CStrCase {
    double value;
    const char* comma;
    const char* point;
};

TEST(Numbers, CStrWritesFifteenSignificantDigits)
{
    const CStrCase cases[] = {
        {0, "0", "0"},
        {12.5, "12,5", "12.5"},
        {-3.2, "-3,2", "-3.2"},
        {0.5, "0,5", "0.5"},
        {100, "100", "100"},
        {0.1 + 0.2, "0,3", "0.3"},
        {1.0 / 3, "0,333333333333333", "0.333333333333333"},
        {2.675, "2,675", "2.675"},
        {123456789012345.0, "123456789012345", "123456789012345"},
        {1e15, "1E+15", "1E+15"},
        {0.0001, "0,0001", "0.0001"},
        {0.000015, "1,5E-05", "1.5E-05"},
        {-1234.5678, "-1234,5678", "-1234.5678"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CStr(c.value, kComma), QString::fromUtf8(c.comma)) << c.value;
        EXPECT_EQ(CStr(c.value, kPoint), QString::fromUtf8(c.point)) << c.value;
        // What CStr writes, CDbl reads back to the 15-digit value.
        EXPECT_EQ(CStr(CDbl(CStr(c.value, kComma), kComma), kComma), QString::fromUtf8(c.comma));
    }
    // The whole-number overloads write plain digits; the int goes through the long long overload.
    EXPECT_EQ(CStr(42), "42");
    EXPECT_EQ(CStr(-7LL), "-7");
}

TEST(Numbers, DatesAndTimesKeepTheirSeparators)
{
    EXPECT_EQ(FormatDate(QDate(2026, 3, 5)), "05/03/2026");
    // Seconds are dropped, not rounded: 09:07:59 gives "09:07".
    EXPECT_EQ(FormatTime(QTime(9, 7, 59)), "09:07");
    EXPECT_EQ(FormatTime(QTime(23, 45)), "23:45");
    EXPECT_EQ(ParseDate("13/12/2026"), QDate(2026, 12, 13));
    EXPECT_FALSE(ParseDate("2026-12-13").isValid());
    // A day the month does not have gives an invalid QDate and does not roll over into March.
    EXPECT_FALSE(ParseDate("31/02/2026").isValid());
}

}  // namespace
