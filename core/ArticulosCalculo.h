#pragma once
// Computations of the article window that need no widgets: the sale price
// and VAT of a list row, the stock colour, the key filter of the price boxes
// and the code of a category entry. The window passes the data form's
// currency symbol and decimal separator (Reg_Moneda, Reg_Decimal). Amount
// texts are read and written by data/Importe.h.
#include <QByteArrayView>
#include <QColor>
#include <QString>
#include <QStringList>

namespace Articulos {

// Subtotal plus the VAT percentage of it, written "###0.00" with the given
// separator.
QString PrecioVenta(double subtotal, double porcentaje, const QString& decimal);

// The percentage at the end of a VAT combo entry ("1 - General - 21%" -> 21,
// "2 - Reducido - 10,5%" -> 10,5): the part after the last " - " without its
// "%", by the regional reading, as the list and the sale window read rates;
// unreadable gives 0.
double PorcentajeDeEntrada(const QString& entrada);

// Text colour of a stock cell: green for 0 (and for text without a number),
// red below 0, blue above, by the leading number (Val). The second takes the
// stored text (UTF-8) of a long list's row as it is read.
QColor ColorStock(const QString& stock);
QColor ColorStockGuardado(QByteArrayView stock);

// The code of a category entry "codigo - categoria": its text before the
// first " - " (the whole text when there is none).
QString CodigoDeEntrada(const QString& entrada);

// Price boxes: may the character c be typed into text (with the selection
// selStart/selLength about to be replaced)? Digits, Backspace (8) and one
// decimal separator ("," or ".") in the whole text.
bool PrecioAdmite(const QString& texto, int selStart, int selLength, int keyAscii);

// What a price box keeps of a pasted or otherwise set text: the digits and the
// first decimal separator.
QString FiltrarPrecio(const QString& texto);

// The amount cells of a list row: purchase price and subtotal as amount text
// (FormatearImporte), sale price (the subtotal shown plus `porcentaje` per cent
// of it, written "###0.00", or 0 when the article's VAT type was not found:
// porcentaje null) and VAT amount (sale price minus subtotal, as shown). Plain
// amounts of up to twelve integer digits are worked out in whole cents, which
// gives the same texts as the general reading and formatting, only faster.
struct CeldasPrecio {
    QString pcompra, subtotal, iva, venta;
};
CeldasPrecio CeldasDeArticulo(const QString& pcompra, const QString& subtotal, const double* porcentaje,
                              const QString& regDecimal, const QString& regMoneda);
// The same cells written into c, whose strings are kept from one row of a
// long list to the next (TextoCentavosEn): nothing is allocated for them
// while they are large enough. An error leaves c as it was.
void CeldasDeArticuloEn(const QString& pcompra, const QString& subtotal, const double* porcentaje,
                        const QString& regDecimal, const QString& regMoneda, CeldasPrecio& c);
// The same cells, always by the general reading and formatting.
CeldasPrecio CeldasDeArticuloGeneral(const QString& pcompra, const QString& subtotal, const double* porcentaje,
                                     const QString& regDecimal, const QString& regMoneda);

}  // namespace Articulos
