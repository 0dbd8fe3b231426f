#pragma once
// Computations of the article window that need no widgets: the price text
// stored for an amount text, the sale price and VAT of a list row, the stock
// colour, the key filter of the price boxes, the search match and the page
// arithmetic of the printed list. The window passes the data form's currency
// symbol and decimal separator (Reg_Moneda, Reg_Decimal).
#include <QColor>
#include <QString>
#include <QStringList>

namespace Articulos {

// The amount text without its currency part: the rightmost
// (length - length of the symbol - 1) characters.
QString SinMoneda(const QString& importe, const QString& moneda);

// Every "." made "," when the separator is ",", otherwise every "," made ".".
QString SeparadorRegional(const QString& texto, const QString& decimal);

// The stored form of a price box's amount text: without the currency symbol
// and the blank, then "00" at the end drops with its separator, or one final
// "0" drops ("$ 12,50" -> "12,5", "$ 10,00" -> "10", "$ 7,05" -> "7,05").
QString TextoPrecio(const QString& importe, const QString& moneda);

// Subtotal plus the VAT percentage of it, written "###0.00" with the given
// separator.
QString PrecioVenta(double subtotal, double porcentaje, const QString& decimal);

// The subtotal of an amount text, read by the regional rules after its
// separators are made regional. Throws RuntimeError 13 when it is no number.
double SubtotalDeImporte(const QString& importe, const QString& moneda, const QString& decimal);

// The percentage at the end of a VAT combo entry ("1 - General - 21%" -> 21,
// "2 - Reducido - 10,5%" -> 10,5): the part after the last " - " without its
// "%", by the regional reading, as the list and the sale window read rates;
// unreadable gives 0.
double PorcentajeDeEntrada(const QString& entrada);

// The value of an amount text as shown: without its currency part, "," made
// "." and read as a leading number (no number gives 0).
double ValorImporte(const QString& importe, const QString& moneda);

// Text colour of a stock cell: green for 0 (and for text without a number),
// red below 0, blue above.
QColor ColorStock(const QString& stock);

// The code of a category entry "codigo - categoria": its text before the
// first " - " (the whole text when there is none).
QString CodigoDeEntrada(const QString& entrada);

// Case-insensitive substring test of the article search; an empty column
// contains nothing.
bool Contiene(const QString& columna, const QString& buscado);

// Price boxes: may the character c be typed into text (with the selection
// selStart/selLength about to be replaced)? Digits, Backspace (8) and one
// decimal separator ("," or ".") in the whole text.
bool PrecioAdmite(const QString& texto, int selStart, int selLength, int keyAscii);

// What a price box keeps of a pasted or otherwise set text: the digits and the
// first decimal separator.
QString FiltrarPrecio(const QString& texto);

// The number typed in a price box, "," or "." as the decimal point; 0 for an
// empty box.
double ValorPrecioTecleado(const QString& texto);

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
// The same cells, always by the general reading and formatting.
CeldasPrecio CeldasDeArticuloGeneral(const QString& pcompra, const QString& subtotal, const double* porcentaje,
                                     const QString& regDecimal, const QString& regMoneda);

// Printed list: number of pages for n rows (50 on the first, 51 on each later
// page, at least one page) and whether row i (from 1) ends its page.
long long PaginasListado(long long filas);
bool FinDePagina(long long fila);

}  // namespace Articulos
