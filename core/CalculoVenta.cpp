/*
 * Turns the texts of the sale window's controls into numbers and back into box texts, and computes
 * the totals frame. Each line's amount texts are read with LeerImporteOCero and summed; the custom
 * tax is then decided from the Impuesto row and the fiscal id, rounded to cents, and added; the
 * discount is taken last on that total. Unreadable numbers never throw out of here: digit scans
 * stop at the first non-digit, and a failed regional reading counts as 0.
 */
#include "core/CalculoVenta.h"

#include "data/Importe.h"
#include "platform/system/Numbers.h"
#include "platform/system/RuntimeError.h"

namespace {

bool soloDigitos(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Value of the digits a text starts with.
double digitosIniciales(const QString& texto)
{
    // Empty text, or text that starts with a non-digit, gives 0; "1,5" gives 1.
    double d = 0;
    for (QChar c : texto) {
        if (c < u'0' || c > u'9')
            break;
        d = d * 10 + (c.unicode() - u'0');
    }
    return d;
}

double leerRegional(const QString& texto)
{
    // A RuntimeError from CDbl is caught, so an unreadable rate reads as 0 instead of failing the
    // whole total.
    try {
        return CDbl(texto);
    } catch (const RuntimeError&) {
        return 0;
    }
}

} // namespace

double LeerTasa(const QString& porcentaje)
{
    return leerRegional(porcentaje.trimmed());
}

double TasaDeCelda(const QString& celda)
{
    QString t = celda.trimmed();
    // Only one trailing "%" is dropped, and the text is trimmed again so "10,5 %" reads 10.5.
    if (t.endsWith(u'%'))
        t.chop(1);
    return leerRegional(t.trimmed());
}

double LeerDescuento(const QString& texto)
{
    const double d = digitosIniciales(texto);
    // The box never keeps more than 100 once it is left; while it is being
    // edited the figure may be higher, and a discount beyond the whole total
    // would make it negative.
    return d > 100 ? 100 : d;
}

QString NormalizarDescuento(const QString& texto)
{
    // Every non-digit is dropped rather than stopping the scan, so "1,5" becomes "15"; leading
    // zeros stay, as in "007".
    QString digitos;
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9')
            digitos += c;
    if (digitos.isEmpty())
        return QStringLiteral("0");
    if (digitosIniciales(digitos) > 100)
        return QStringLiteral("100");
    return digitos;
}

QString QuitarSufijoDescuento(const QString& texto)
{
    // Only the exact " %" suffix is cut; "10%" is returned unchanged.
    if (texto.endsWith(QLatin1String(" %")))
        return texto.left(texto.size() - 2);
    return texto;
}

QString NormalizarCantidad(const QString& texto)
{
    if (!soloDigitos(texto))
        return QStringLiteral("1");
    // The text is all digits here, so leading zeros are allowed: "007" reads 7 and is kept as
    // typed.
    const double v = digitosIniciales(texto);
    if (v < 1 || v > 9999)
        return QStringLiteral("1");
    return texto;
}

TotalesVenta CalcularTotalesVenta(const std::vector<LineaImportes>& lineas, const ImpuestoVenta& imp,
                                  const QString& ruc, const QString& descuento, const QString& moneda)
{
    TotalesVenta t;
    t.impuestoVisible = imp.utilizar == QLatin1String("Si");
    for (const LineaImportes& l : lineas) {
        t.subtotal += LeerImporteOCero(l.subtotal, moneda);
        t.iva += LeerImporteOCero(l.iva, moneda);
    }
    // Comparisons are case-sensitive. The tax applies when existeifiscal is "No", or when it is
    // "Si" and a fiscal id is given; any other value, such as "" or "x", never applies.
    t.impuestoAplica = t.impuestoVisible
        && ((!ruc.isEmpty() && imp.existeifiscal == QLatin1String("Si")) || imp.existeifiscal == QLatin1String("No"));
    if (t.impuestoAplica) {
        // Subtotal 100, VAT 21, rate 3: "No" gives 3.00, "Si" gives 121 x 3 / 100 = 3.63.
        const double base = imp.sobreiva == QLatin1String("Si") ? t.subtotal + t.iva : t.subtotal;
        t.impuesto = RedondearImporte(base * LeerTasa(imp.porcentaje) / 100);
    }
    t.total = t.subtotal + t.iva + t.impuesto;
    const double d = LeerDescuento(descuento);
    // conDescuento is left unrounded; 50 % of 0.11 gives 0.055.
    t.conDescuento = t.total - d / 100 * t.total;
    return t;
}
