#pragma once
// Amount text: the currency symbol, one blank and the amount with two decimals
// ("###0.00": regional decimal separator, no grouping), as the lists, the sale
// window's boxes and the amounts of table Ventas hold it.
//
//   FormatearImporte(txtAux, true);          // the box's "12.5" becomes "$ 12,50"
//   FormatearImporte("7", false)             // "7,00"
//   FormatearImporte(1234.567)               // "$ 1234,57"
//   LeerImporte("$ 1234,57")                 // 1234.57
//
// The symbol and the separator are frmBases' Reg_Moneda and Reg_Decimal, read
// afresh on every call (the system's regional values while frmBases is not
// loaded). Before reading the number, every "." becomes "," when Reg_Decimal
// is ",", and every "," becomes "." otherwise. Rounding is decimal, half away
// from zero (2,675 -> 2,68). A text that holds no number formats as 0,00.
#include "platform/system/Numbers.h"

#include <QString>

class TextBox;

// With the symbol and the separator given (the core of the others).
QString FormatearImporte(const QString& texto, bool conMoneda, const QString& regDecimal,
                         const QString& regMoneda, const NumberRegion& region = CurrentNumberRegion());

QString FormatearImporte(const QString& texto, bool conMoneda = true);
QString FormatearImporte(double valor, bool conMoneda = true);
// Rewrites the box's text in place.
void FormatearImporte(TextBox& caja, bool conMoneda);

// The number of an amount text: the text less its first (length of Reg_Moneda
// + 1) characters, read under the regional settings. Throws RuntimeError 13
// when what is left is no number.
double LeerImporte(const QString& importe);
double LeerImporte(const QString& importe, const QString& regMoneda, const NumberRegion& region);

// A stored amount read whatever currency symbol or decimal separator it was
// written with: the leading characters that cannot start a number are skipped
// ("$ ", "US$ "), then come an optional "-", the digits and, when followed by
// exactly two digits, a "," or "." as the decimal separator; blanks may
// follow. Anything else is unreadable: the result is 0 and ok (when given) is
// set to false.
//   LeerImporteGuardado("$ -150,00") == -150;  LeerImporteGuardado("US$ 12.50") == 12.5
double LeerImporteGuardado(const QString& importe, bool* ok = nullptr);

// Amount text of a whole number of cents, exactly as FormatearImporte writes
// that amount, without reading the number back: for long lists. It takes the
// regional values when it is made.
//   EscritorImporte escribir;   escribir(-15000) == "$ -150,00"
class EscritorImporte {
public:
    explicit EscritorImporte(bool conMoneda = true);
    QString operator()(long long centavos) const;

private:
    QString m_prefijo;
    QString m_decimal;
};

// LeerImporteGuardado as a whole number of cents.
long long CentavosGuardados(const QString& importe, bool* ok = nullptr);
