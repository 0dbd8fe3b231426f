#pragma once
// Amount text, and every way the program reads it back. The one place that
// knows how amounts are written and read: use these, never a reading of your own.
//
// Writing: the currency symbol, one blank and the amount with two decimals
// ("###0.00": regional decimal separator, no grouping), as the lists, the sale
// window's boxes and the amounts of table Ventas hold it.
//
//   FormatearImporte("7", false)             // "7,00"
//   FormatearImporte(1234.567)               // "$ 1234,57"
//
// The symbol and the separator are frmBases' Reg_Moneda and Reg_Decimal, read
// afresh on every call (the system's regional values while frmBases is not
// loaded). Before reading the number, every "." becomes "," when Reg_Decimal
// is ",", and every "," becomes "." otherwise. Rounding is decimal, half away
// from zero (2,675 -> 2,68). A text that holds no number formats as 0,00; a
// number past the range (see kCentavosMaximos) throws RuntimeError 6.
//
// Reading: each reader drops the currency part the same way (QuitarMoneda: the
// text less its first length-of-symbol + 1 characters) and then reads by its
// own rule; pick the one whose rule the window's texts were written for.
//
//   | reader                     | the number is read                                  | no number  |
//   |----------------------------|-----------------------------------------------------|------------|
//   | LeerImporte                | regionally (CDbl)                                   | error 13   |
//   | LeerImporteOCero           | regionally (CDbl)                                   | 0          |
//   | LeerImporteRegionalizado   | regionally, after SeparadorRegional                 | error 13   |
//   | ValImporte                 | "," made ".", then the leading number (Val)         | 0          |
//   | ValorPrecioTecleado        | whole text (no symbol), "," made ".", leading number| 0          |
//
//   LeerImporte("$ 1234,57")                 // 1234.57
//   LeerImporteOCero("$ abc", "$")           // 0
//   ValImporte("$ 12.50", "$")               // 12.5 whatever the regional separator
#include "platform/system/Numbers.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// With the symbol and the separator given (the core of the others).
QString FormatearImporte(const QString& texto, bool conMoneda, const QString& regDecimal,
                         const QString& regMoneda, const NumberRegion& region = CurrentNumberRegion());

QString FormatearImporte(const QString& texto, bool conMoneda = true);
QString FormatearImporte(double valor, bool conMoneda = true);

// The number of an amount text: the text less its first (length of Reg_Moneda
// + 1) characters, read under the regional settings. Throws RuntimeError 13
// when what is left is no number.
double LeerImporte(const QString& importe);
double LeerImporte(const QString& importe, const QString& regMoneda, const NumberRegion& region);

// The range of the amounts the program reads and sums, in cents: up to
// 9999999999999,99 either way (thirteen whole digits: fifteen significant
// digits, as amounts are written, exact as a double and as cents). A stored
// amount past it, or a sum that would leave it, throws RuntimeError 6 with a
// message that says so: it is never counted as another amount.
constexpr int kCifrasEnteras = 13;
constexpr long long kCentavosMaximos = 999'999'999'999'999LL;
// a + b, each and the sum within the range (else RuntimeError 6).
long long SumarCentavos(long long a, long long b);

// A stored amount read whatever currency symbol or decimal separator it was
// written with: the leading characters that cannot start a number are skipped
// ("$ ", "US$ "), then come an optional "-", the digits and, when followed by
// exactly two digits, a "," or "." as the decimal separator; blanks may
// follow. Anything else is unreadable: the result is 0 and ok (when given) is
// set to false. A number of more than kCifrasEnteras whole digits (leading
// zeros aside) is past the range: RuntimeError 6.
//   LeerImporteGuardado("$ -150,00") == -150;  LeerImporteGuardado("US$ 12.50") == 12.5
double LeerImporteGuardado(const QString& importe, bool* ok = nullptr);

// A plain amount: an optional "-", one to twelve digits (leading zeros aside)
// and, after a "," or "." (either, whatever the regional separator), one or two
// more; in cents. Nothing for any other text ("5.", "+5", " 5", "1,234").
//   CentavosSencillos(u"-12,5") == -1250
std::optional<long long> CentavosSencillos(QStringView texto);
// `prefijo` and then the cents with two decimals after `separador`:
//   TextoCentavos(u"$ ", -1205, u',') == "$ -12,05"
QString TextoCentavos(QStringView prefijo, long long centavos, char16_t separador);
// The same into `destino`, a string kept from one row to the next, as
// TextoGuardadoEn writes a text.
void TextoCentavosEn(QStringView prefijo, long long centavos, char16_t separador, QString& destino);

// Amount text of a whole number of cents, exactly as FormatearImporte writes
// that amount, without reading the number back: for long lists. It takes the
// regional values when it is made.
//   EscritorImporte escribir;   escribir(-15000) == "$ -150,00"
class EscritorImporte {
public:
    explicit EscritorImporte(bool conMoneda = true);
    QString operator()(long long centavos) const;
    // A stored amount (UTF-8, read as CentavosGuardados reads it) written as
    // this writer writes it. A stored text that already reads exactly so is
    // taken as it stands, without reading and writing the number again.
    QString operator()(QByteArrayView guardado) const;
    // The same into `destino`, as TextoGuardadoEn writes a text.
    void operator()(QByteArrayView guardado, QString& destino) const;

private:
    bool comoLoEscribe(QByteArrayView guardado) const;

    QString m_prefijo;
    QString m_decimal;
    QByteArray m_prefijoUtf8;
    char m_decimalAscii = 0;   // 0: the separator is no single ASCII character
};

// A stored text (UTF-8) written into `destino`, a string kept from one row to
// the next: while nothing else holds a copy of it and it is large enough, its
// own buffer is written again and nothing is allocated; a copy someone kept
// (a list cell) is never changed, destino then gets a buffer of its own of
// the exact size.
void TextoGuardadoEn(QByteArrayView guardado, QString& destino);

// LeerImporteGuardado as a whole number of cents.
long long CentavosGuardados(const QString& importe, bool* ok = nullptr);

// The text without its currency part: its rightmost (length - length of the
// symbol - 1) characters; empty when nothing is left.
QString QuitarMoneda(const QString& importe, const QString& moneda);

// Every "." made "," when the separator is ",", otherwise every "," made ".".
QString SeparadorRegional(const QString& texto, const QString& decimal);

// The regional reading of the text without its currency part; 0 when that is
// no number (the sale window's lines and totals); RuntimeError 6 past the
// range of a double.
double LeerImporteOCero(const QString& importe, const QString& moneda);

// The regional reading (decimal separator `decimal`, "." when empty) of the
// text without its currency part after its separators are made regional.
// Throws RuntimeError 13 when it is no number (the article editor's subtotal).
double LeerImporteRegionalizado(const QString& importe, const QString& moneda, const QString& decimal);

// The text without its currency part, "," made "." and read as a leading
// number (Val): no number gives 0 (the article list's amounts).
double ValImporte(const QString& importe, const QString& moneda);

// The number typed in a price box (no symbol), "," or "." as the decimal
// point; 0 for an empty box.
double ValorPrecioTecleado(const QString& texto);

// The value rounded as its amount text shows it (two decimals, half away from
// zero, under the current regional values).
double RedondearImporte(double valor);

// The stored form of a price box's amount text: without the currency symbol
// and the blank, then "00" at the end drops with its separator, or one final
// "0" drops ("$ 12,50" -> "12,5", "$ 10,00" -> "10", "$ 7,05" -> "7,05").
QString TextoPrecioGuardado(const QString& importe, const QString& moneda);
