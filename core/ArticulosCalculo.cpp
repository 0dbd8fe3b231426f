/*
 * Pure computations for the article window's rows and inputs: sale price, VAT, stock colour,
 * price-box key checks and category codes. Amounts are read and written with data/Importe.h and
 * the platform number helpers, with the caller's currency symbol and decimal separator.
 * CeldasDeArticulo and CeldasDeArticuloEn compute a row's amounts in whole cents when the texts
 * are plain and the separator matches the current region. Every other case falls back to
 * CeldasDeArticuloGeneral, so the two paths must give identical texts. The stock colour follows
 * the same pattern: a quick sign scan first, and Val only when the text is not plain.
 */
#include "core/ArticulosCalculo.h"

#include "data/Importe.h"
#include "platform/system/Numbers.h"
#include "platform/system/RuntimeError.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace Articulos {

QString PrecioVenta(double subtotal, double porcentaje, const QString& decimal)
{
    NumberRegion region;
    region.decimal = decimal;
    // Only the decimal member of the region is set here; the rest keeps NumberRegion's defaults.
    // For example, 10.05 and 21 give 12.1605, written "12,16" with ",".
    return Format(subtotal + porcentaje / 100.0 * subtotal, QStringLiteral("###0.00"), region);
}

double PorcentajeDeEntrada(const QString& entrada)
{
    // Section -1 is the part after the last " - ", so a name that itself contains " - " does not
    // matter.
    QString t = entrada.section(QStringLiteral(" - "), -1).trimmed();
    if (t.endsWith(QLatin1Char('%')))
        t.chop(1);
    // Any RuntimeError from CDbl, such as for text that is not a number, yields 0.
    try {
        return CDbl(t.trimmed());
    } catch (const RuntimeError&) {
        return 0;
    }
}

namespace {

// The sign of Val(texto) for the plain texts a stock column holds: an
// optional "-", one to fifteen digits and, after a ".", one to four more;
// nothing for any other text (Val reads it then).
template <class Char>
std::optional<int> SignoSencillo(const Char* t, qsizetype n)
{
    auto digito = [&](qsizetype i) { return t[i] >= Char('0') && t[i] <= Char('9'); };
    // Examples: "-0.01" gives -1, "-0.000" gives 0, and "5." or ".5" give nothing (no digit after
    // or before the "."), so Val decides.
    qsizetype i = n > 0 && t[0] == Char('-') ? 1 : 0;
    const qsizetype inicio = i;
    bool cero = true;
    for (; i < n && digito(i); ++i)
        cero = cero && t[i] == Char('0');
    // No integer digits, or more than fifteen, and the plain reading is refused.
    if (i == inicio || i - inicio > 15)
        return std::nullopt;
    if (i < n) {
        if (t[i] != Char('.'))
            return std::nullopt;
        const qsizetype fraccion = ++i;
        for (; i < n && digito(i); ++i)
            cero = cero && t[i] == Char('0');
        // The fraction must end the text and have one to four digits.
        if (i < n || i == fraccion || i - fraccion > 4)
            return std::nullopt;
    }
    return cero ? 0 : inicio == 1 ? -1 : 1;
}

// Takes a double so that both the quick sign and Val's result can be passed.
QColor ColorDeSigno(double signo)
{
    if (signo == 0)
        return QColor(0, 128, 0);
    if (signo < 0)
        return QColor(255, 0, 0);
    return QColor(0, 0, 255);
}

}  // namespace

QColor ColorStock(const QString& stock)
{
    const auto signo = SignoSencillo(stock.utf16(), stock.size());
    return ColorDeSigno(signo ? *signo : Val(stock));
}

QColor ColorStockGuardado(QByteArrayView stock)
{
    // Bytes are scanned as char; any non-ASCII byte fails the digit test, so that text is decoded
    // from UTF-8 and read through ColorStock.
    const auto signo = SignoSencillo(stock.data(), stock.size());
    return signo ? ColorDeSigno(*signo) : ColorStock(QString::fromUtf8(stock));
}

QString CodigoDeEntrada(const QString& entrada)
{
    const qsizetype p = entrada.indexOf(QLatin1String(" - "));
    return p < 0 ? entrada : entrada.left(p);
}

static bool esSeparador(QChar c)
{
    return c == QLatin1Char(',') || c == QLatin1Char('.');
}

bool PrecioAdmite(const QString& texto, int selStart, int selLength, int keyAscii)
{
    // 8 is Backspace, always allowed.
    if (keyAscii == 8)
        return true;
    const QChar c(keyAscii);
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return true;
    if (!esSeparador(c))
        return false;
    // A separator only when the text that stays has none.
    const QString resto = texto.left(selStart) + texto.mid(selStart + selLength);
    for (QChar r : resto)
        if (esSeparador(r))
            return false;
    return true;
}

QString FiltrarPrecio(const QString& texto)
{
    QString t;
    bool separador = false;
    for (QChar c : texto) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            t += c;
        } else if (esSeparador(c) && !separador) {
            t += c;
            separador = true;
        }
    }
    return t;
}

CeldasPrecio CeldasDeArticuloGeneral(const QString& pcompra, const QString& subtotal, const double* porcentaje,
                                     const QString& regDecimal, const QString& regMoneda)
{
    CeldasPrecio c;
    c.pcompra = FormatearImporte(pcompra, true);
    c.subtotal = FormatearImporte(subtotal, true);
    QString venta = QStringLiteral("0");
    if (porcentaje) {
        // An empty separator falls back to "." for writing the sale price.
        const QString decimal = regDecimal.isEmpty() ? QStringLiteral(".") : regDecimal;
        // The sale price is built from the subtotal as formatted into the cell, so it agrees with
        // what the row shows.
        venta = PrecioVenta(LeerImporteRegionalizado(c.subtotal, regMoneda, regDecimal), *porcentaje, decimal);
    }
    c.venta = FormatearImporte(venta, true);
    NumberRegion region = CurrentNumberRegion();
    // VAT is the difference of the two shown amounts, not percent times subtotal.
    const double diferencia = ValImporte(c.venta, regMoneda) - ValImporte(c.subtotal, regMoneda);
    c.iva = FormatearImporte(CStr(diferencia, region), true);
    return c;
}

namespace {

// 10^14 cents is 10^12 currency units.
constexpr long long kTopeCentavos = 100000000000000LL;  // twelve integer digits
constexpr long long kTopeExacto = 10000000000LL;          // 10^8 in cents

}  // namespace

CeldasPrecio CeldasDeArticulo(const QString& pcompra, const QString& subtotal, const double* porcentaje,
                              const QString& regDecimal, const QString& regMoneda)
{
    CeldasPrecio c;
    CeldasDeArticuloEn(pcompra, subtotal, porcentaje, regDecimal, regMoneda, c);
    return c;
}

void CeldasDeArticuloEn(const QString& pcompra, const QString& subtotal, const double* porcentaje,
                        const QString& regDecimal, const QString& regMoneda, CeldasPrecio& c)
{
    const NumberRegion region = CurrentNumberRegion();
    // The cents path is taken only when the caller's separator is "," or "." and is also the
    // current region's separator, so the texts it writes match the general formatting.
    if ((regDecimal == QLatin1String(",") || regDecimal == QLatin1String(".")) && regDecimal == region.decimal) {
        const char16_t sep = regDecimal[0].unicode();
        const auto pc = CentavosSencillos(pcompra);
        const auto sb = CentavosSencillos(subtotal);
        if (pc && sb) {
            std::optional<long long> vc = 0;
            if (porcentaje) {
                const double p = *porcentaje;
                // n is in hundredths of a cent, and |sb| < 10^10 with 100+p <= 1100 keeps it below
                // 1.1*10^13. Example: 10,05 (1005 cents) at 21% gives n = 121605 and
                // (121605+50)/100 = 1216, that is 12,16.
                if (p >= 0 && p <= 1000 && p == std::floor(p) && *sb < kTopeExacto && *sb > -kTopeExacto) {
                    // Whole percentages of amounts below 10^8: the exact value,
                    // rounded half away from zero, is what the floating-point
                    // sum gives at 15 significant digits.
                    const long long n = *sb * (100 + static_cast<long long>(p));
                    vc = n >= 0 ? (n + 50) / 100 : -((-n + 50) / 100);
                } else {
                    const double s = double(*sb) / 100.0;
                    // Fractional or large percentages go through the same text PrecioVenta writes;
                    // an unreadable result leaves vc empty and the general path is used.
                    vc = CentavosSencillos(PrecioVenta(s, p, regDecimal));
                }
            }
            // With no percentage vc stays 0, so venta is 0 and iva is minus the subtotal, as in
            // the general path.
            if (vc && *vc < kTopeCentavos && *vc > -kTopeCentavos) {
                char16_t prefijo[64];
                const qsizetype largo = regMoneda.size() + 1;
                // A currency symbol too long for the 64-unit prefix buffer falls through to the
                // general path.
                if (largo <= qsizetype(std::size(prefijo))) {
                    std::copy_n(reinterpret_cast<const char16_t*>(regMoneda.constData()), regMoneda.size(), prefijo);
                    prefijo[largo - 1] = u' ';
                    const QStringView p(prefijo, largo);
                    TextoCentavosEn(p, *pc, sep, c.pcompra);
                    TextoCentavosEn(p, *sb, sep, c.subtotal);
                    TextoCentavosEn(p, *vc, sep, c.venta);
                    TextoCentavosEn(p, *vc - *sb, sep, c.iva);
                    return;
                }
            }
        }
    }
    // Reached for every case the cents path refuses; the general result replaces all four cells.
    c = CeldasDeArticuloGeneral(pcompra, subtotal, porcentaje, regDecimal, regMoneda);
}

}  // namespace Articulos
