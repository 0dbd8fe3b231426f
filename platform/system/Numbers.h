#pragma once
// Number and date texts as the windows write and read them.
//
//   Format(1234.567, "###0.00")  -> "1234,57"  (regional decimal separator, no grouping)
//   Val("21%")                   -> 21         (leading number, "." decimal point, blanks skipped)
//   CDbl("$ 3,63")               -> 3.63       (whole text, regional; throws error 13 when unreadable)
//   CStr(0.5)                    -> "0,5"      (up to 15 significant digits, regional separator)
//   FormatDate(date)             -> "dd/mm/yyyy", FormatTime(time) -> "HH:nn" ("/" and ":" always)
//
// Rounding is decimal: the value is first taken with 15 significant digits and
// then rounded half away from zero (2,675 -> 2,68; 1,005 -> 1,01), never with
// the binary value's own rounding.
//
// The functions without a NumberRegion argument use the regional values of the
// system (platform/system/Regional.h, whose test seam injects them). The
// overloads taking a NumberRegion are for callers and tests that hold the
// values themselves.
#include <QDate>
#include <QString>
#include <QTime>

struct NumberRegion {
    QString decimal = QStringLiteral(",");   // decimal separator
    QString currency = QStringLiteral("$");  // currency symbol
};

// The system's regional values, as the Regional provider reports them.
NumberRegion CurrentNumberRegion();

// Number pattern made of '0' (a digit always written), '#' (a digit written when
// needed) and one '.' (the decimal separator); other characters are copied as
// they stand. No grouping. "###0.00" gives at least one integer digit and
// exactly two decimals; a value that rounds to zero never carries a minus sign.
QString Format(double value, const QString& pattern);
QString Format(double value, const QString& pattern, const NumberRegion& region);

// Leading-number reading: from the start of the text, skipping blanks (spaces,
// tabs, line ends) anywhere in it, an optional sign, digits, one "." decimal
// point and an optional exponent (E or D); stops at the first character that
// cannot continue the number. No number gives 0. Not regional: "1,5" gives 1.
// A number past the range of a double ("1E400") throws RuntimeError 6
// "Desbordamiento", as CDbl does.
double Val(const QString& text);

// Regional reading of the whole text: blanks around it, an optional leading
// currency symbol followed by blanks, an optional sign (before or after the
// symbol), digits with the regional decimal separator and an optional exponent.
// Anything else (an empty text, letters, the other separator) throws
// RuntimeError 13 "No coinciden los tipos"; a number past the range of a
// double ("1E+400") throws RuntimeError 6 "Desbordamiento".
double CDbl(const QString& text);
double CDbl(const QString& text, const NumberRegion& region);

// Plain number text: up to 15 significant digits, the regional decimal
// separator, no grouping, no trailing zeros; exponent form ("1E+15", "1,5E-05")
// for magnitudes from 1E15 up and below 1E-4.
QString CStr(double value);
QString CStr(double value, const NumberRegion& region);
// Whole numbers as plain digits.
QString CStr(long long value);
inline QString CStr(int value) { return CStr(static_cast<long long>(value)); }

// "dd/mm/yyyy" and "HH:nn", with "/" and ":" whatever the locale.
QString FormatDate(const QDate& date);
QString FormatTime(const QTime& time);
// Reads a stored "dd/mm/yyyy" date; an invalid QDate when the text is not one.
QDate ParseDate(const QString& text);
