/*
 * Converts between doubles and text for display and input. Output first turns the value into at
 * most 15 significant decimal digits (Decimal) and rounds them as a string, so binary noise past
 * the 15th digit never shows. Format lays those digits into a pattern of '#', '0' and '.'
 * placeholders, and CStr gives a plain or exponent form; both use the region's decimal separator.
 * Val reads a leading number leniently with '.' as the point, CDbl demands the whole text in the
 * region's form, and both pass the gathered ASCII to parseAscii.
 */
#include "platform/system/Numbers.h"

#include "platform/system/Regional.h"
#include "platform/system/Errores.h"
#include "platform/system/RuntimeError.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A finite value as 15 significant decimal digits: value = 0.d1d2...d15 * 10^point.
struct Decimal {
    bool negative = false;
    std::string digits;  // significant digits, no leading zeros (empty for zero)
    int point = 0;       // digits before the decimal point (may be <= 0 or > size)
};

// The %.14e form has one digit before its point and fourteen after, so joined they give 15 digits,
// and point is the exponent plus one: 123.45 prints as 1.23450000000000e+02, giving digits 12345
// and point 3. Zero and non-finite values come back with no digits and print as zero.
Decimal toDecimal(double value)
{
    Decimal d;
    if (value == 0 || !std::isfinite(value))
        return d;
    d.negative = value < 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    // buf: "d.dddddddddddddde+XX"
    std::string s(buf);
    const auto e = s.find('e');
    d.digits = s.substr(0, 1) + s.substr(2, e - 2);
    d.point = std::atoi(s.c_str() + e + 1) + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Rounds half away from zero to `decimals` digits after the point.
void roundDecimal(Decimal& d, int decimals)
{
    // Example: 0.995 at 2 decimals has digits 995, point 0 and keep 2; the dropped 5 rounds up,
    // the carry turns 99 into 00 and prepends 1 with point 1, and trimming leaves 1.
    const int keep = d.point + decimals;  // digits to keep
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    // The value lies below half a unit of the last kept place, so it rounds to zero: 0.0006 at 2
    // decimals has point -3 and keep -1.
    if (keep < 0) {
        d.digits.clear();
        d.point = 0;
        return;
    }
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    // Reached when keep is 0 and the first digit is below 5, as 0.004 at 2 decimals.
    if (d.digits.empty())
        d.point = 0;
}

// The digit at `index` counted from the first significant digit; zeros beyond both ends.
char digitAt(const Decimal& d, int index)
{
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
}

// Integer digits and fraction digits (exactly `decimals` of them) of a rounded value.
void splitDecimal(const Decimal& d, int decimals, std::string& integer, std::string& fraction)
{
    integer.clear();
    // With point at zero or below the integer string stays empty, so Format writes no integer
    // digit unless the pattern has a '0' there: 0.5 with '#.##' gives the separator and 5 alone.
    for (int i = 0; i < d.point; ++i)
        integer += digitAt(d, i);
    fraction.clear();
    for (int i = 0; i < decimals; ++i)
        fraction += digitAt(d, d.point + i);
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

[[noreturn]] void typeMismatch()
{
    throw Error(ErrNum::TypeMismatch);
}

// A number past the range of a double is refused (error 6), never taken as
// an infinity; one too small to tell from zero reads 0.
double parseAscii(const std::string& s)
{
    const double v = std::strtod(s.c_str(), nullptr);  // only digits, '.', 'e' and signs reach here
    if (std::isinf(v))
        throw Error(ErrNum::Overflow);
    return v;
}

}  // namespace

NumberRegion CurrentNumberRegion()
{
    const RegionalValues v = Regional::current();
    return NumberRegion{v.decimalSeparator, v.currencySymbol};
}

QString Format(double value, const QString& pattern)
{
    return Format(value, pattern, CurrentNumberRegion());
}

QString Format(double value, const QString& pattern, const NumberRegion& region)
{
    // The numeric section runs from the first placeholder to the last one;
    // what stands around it is copied as it is.
    auto isPlaceholder = [](QChar c) { return c == u'#' || c == u'0' || c == u'.'; };
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (isPlaceholder(pattern[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return pattern;
    const QString prefix = pattern.left(first);
    const QString suffix = pattern.mid(last + 1);
    const QString body = pattern.mid(first, last - first + 1);

    const qsizetype dot = body.indexOf(u'.');
    const QString intPart = dot < 0 ? body : body.left(dot);
    const QString fracPart = dot < 0 ? QString() : body.mid(dot + 1);
    // Only zeros set the integer part's minimum width, and the integer always shows all its
    // digits; any other character in the body is dropped. After the point, zeros are always shown
    // and '#' digits only when not trailing zeros: '0.0#' shows 2.5 as 2.5 and 2.57 as 2.57.
    const int intMin = static_cast<int>(intPart.count(u'0'));
    const int fracMin = static_cast<int>(fracPart.count(u'0'));
    const int fracMax = fracMin + static_cast<int>(fracPart.count(u'#'));

    Decimal d = toDecimal(value);
    roundDecimal(d, fracMax);

    std::string integer, fraction;
    splitDecimal(d, fracMax, integer, fraction);
    // Example: 3.1 with '0.0##' rounds to 3 decimals, gets fraction 100 and trims it to 1.
    while (static_cast<int>(fraction.size()) > fracMin && !fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    while (static_cast<int>(integer.size()) < intMin)
        integer.insert(integer.begin(), '0');

    QString out;
    // Tested after rounding, so a negative value that rounds to zero prints with no minus; the
    // sign goes before the prefix, as -$5 for -5 with '$0'.
    if (d.negative && !d.digits.empty())
        out += u'-';
    out += prefix;
    out += QString::fromLatin1(integer.data(), static_cast<qsizetype>(integer.size()));
    // A point with no fraction digit left shows no separator: 3 with '0.##' gives 3.
    if (dot >= 0 && !fraction.empty()) {
        out += region.decimal;
        out += QString::fromLatin1(fraction.data(), static_cast<qsizetype>(fraction.size()));
    }
    out += suffix;
    return out;
}

// Blanks are skipped before the sign and anywhere among digits and exponent, the point is always
// '.', and reading stops quietly at the first other character; no digit gives 0. Example: ' - 1
// 2.5e3x' collects -12.5e3 and returns 12500.
double Val(const QString& text)
{
    std::string s;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && isBlank(text[i]))
            ++i;
    };
    skipBlanks();
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        s += static_cast<char>(text[i].unicode());
        ++i;
    }
    bool anyDigit = false;
    bool seenPoint = false;
    for (;;) {
        skipBlanks();
        if (i >= n)
            break;
        const QChar c = text[i];
        if (isDigit(c)) {
            s += static_cast<char>(c.unicode());
            anyDigit = true;
            ++i;
        } else if (c == u'.' && !seenPoint) {
            s += '.';
            seenPoint = true;
            ++i;
        } else {
            // A second point ends the number: '1.5.2' reads 1.5.
            break;
        }
    }
    if (!anyDigit)
        return 0;
    // Exponent: E or D, an optional sign and at least one digit.
    skipBlanks();
    if (i < n && (text[i] == u'E' || text[i] == u'e' || text[i] == u'D' || text[i] == u'd')) {
        qsizetype j = i + 1;
        std::string exp = "e";
        while (j < n && isBlank(text[j]))
            ++j;
        if (j < n && (text[j] == u'-' || text[j] == u'+'))
            exp += static_cast<char>(text[j++].unicode());
        bool expDigit = false;
        for (;;) {
            while (j < n && isBlank(text[j]))
                ++j;
            if (j < n && isDigit(text[j])) {
                exp += static_cast<char>(text[j++].unicode());
                expDigit = true;
            } else {
                break;
            }
        }
        // An exponent mark with no digit after it is left out rather than refused, so '5E' reads
        // 5.
        if (expDigit)
            s += exp;
    }
    return parseAscii(s);
}

double CDbl(const QString& text)
{
    return CDbl(text, CurrentNumberRegion());
}

// The whole trimmed text must be the number, else TypeMismatch is thrown: one sign, optionally the
// currency with a sign after it when none came before, digits with at most one region separator
// and no grouping, and an E exponent with digits. With ',' and '$', '-$ 1234,5' collects -1234.5.
double CDbl(const QString& text, const NumberRegion& region)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    std::string s;
    bool signSeen = false;
    auto takeSign = [&] {
        if (!signSeen && i < n && (t[i] == u'-' || t[i] == u'+')) {
            s += static_cast<char>(t[i].unicode());
            signSeen = true;
            ++i;
            while (i < n && isBlank(t[i]))
                ++i;
        }
    };
    takeSign();
    if (!region.currency.isEmpty() && t.mid(i).startsWith(region.currency)) {
        i += region.currency.size();
        while (i < n && isBlank(t[i]))
            ++i;
        takeSign();
    }
    bool anyDigit = false;
    bool seenPoint = false;
    while (i < n) {
        if (isDigit(t[i])) {
            s += static_cast<char>(t[i].unicode());
            anyDigit = true;
            ++i;
        } else if (!seenPoint && !region.decimal.isEmpty() && t.mid(i).startsWith(region.decimal)) {
            s += '.';
            seenPoint = true;
            i += region.decimal.size();
        } else {
            break;
        }
    }
    if (!anyDigit)
        typeMismatch();
    if (i < n && (t[i] == u'E' || t[i] == u'e')) {
        ++i;
        s += 'e';
        if (i < n && (t[i] == u'-' || t[i] == u'+'))
            s += static_cast<char>(t[i++].unicode());
        bool expDigit = false;
        while (i < n && isDigit(t[i])) {
            s += static_cast<char>(t[i++].unicode());
            expDigit = true;
        }
        if (!expDigit)
            typeMismatch();
    }
    // Any leftover character refuses the text, blanks between digits included: '1 2' fails.
    if (i != n)
        typeMismatch();
    return parseAscii(s);
}

QString CStr(double value)
{
    return CStr(value, CurrentNumberRegion());
}

QString CStr(double value, const NumberRegion& region)
{
    // Exponent form from 1E+15 up and below 0.0001: 1e15 gives 1E+15, 0.00001 gives 1E-05, 0.0001
    // stays 0.0001, and 1200 gives 1200.
    const Decimal d = toDecimal(value);
    if (d.digits.empty())
        return QStringLiteral("0");
    QString out;
    if (d.negative)
        out += u'-';
    const int exponent = d.point - 1;
    const QString digits = QString::fromLatin1(d.digits.data(), static_cast<qsizetype>(d.digits.size()));
    if (exponent >= 15 || exponent < -4) {
        out += digits.left(1);
        if (digits.size() > 1)
            out += region.decimal + digits.mid(1);
        out += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
        out += QString::number(std::abs(exponent)).rightJustified(2, u'0');
        return out;
    }
    if (d.point <= 0) {
        out += u'0' + region.decimal + QString(-d.point, u'0') + digits;
    } else if (d.point >= digits.size()) {
        out += digits + QString(d.point - digits.size(), u'0');
    } else {
        out += digits.left(d.point) + region.decimal + digits.mid(d.point);
    }
    return out;
}

// Plain digits and minus, with no region applied.
QString CStr(long long value)
{
    return QString::number(value);
}

QString FormatDate(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString FormatTime(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm"));
}

// Needs exactly the day/month/year form after trimming; anything else gives an invalid QDate.
QDate ParseDate(const QString& text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
}
