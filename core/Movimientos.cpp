/*
 * Turns the stored text of a Ventas row into a Tipo, checks stored dates and times, and derives
 * from the Tipo the row's amount cells, cell colour and sign in the cash sums. TipoDe's result
 * drives CeldasDe, TagCaja and SignoCaja, while ClaveFecha and HoraDe stand alone. Unreadable
 * input never stops a caller: an unknown text gives Otro, a bad date an empty key, a bad time
 * "00:00".
 */
#include "core/Movimientos.h"

#include <QDate>

#include "data/Importe.h"
#include "data/frmBases.h"

namespace Cuentas {

namespace {
const QColor kAzul(0, 0, 255);
const QColor kVerde(0, 128, 0);
const QColor kRojo(255, 0, 0);
const QColor kVioleta(128, 0, 128);
const QColor kMarron(128, 64, 0);

// True only when each of the n characters from desde exists and is an ASCII digit, so callers need
// no length check first; a run past the end gives false and n of 0 gives true.
bool digitos(const QString& t, qsizetype desde, qsizetype n)
{
    for (qsizetype i = desde; i < desde + n; ++i)
        if (i >= t.size() || t[i] < u'0' || t[i] > u'9')
            return false;
    return true;
}
}  // namespace

Tipo TipoDe(const QString& tipo)
{
    // The match is exact and case-sensitive: "credito" or "Credito " gives Otro.
    if (tipo == QLatin1String("Credito"))
        return Tipo::Credito;
    if (tipo == QLatin1String("Recibo"))
        return Tipo::Recibo;
    if (tipo == QLatin1String("Contado"))
        return Tipo::Contado;
    if (tipo == QLatin1String("DevContado"))
        return Tipo::DevContado;
    if (tipo == QLatin1String("NotaCredito"))
        return Tipo::NotaCredito;
    return Tipo::Otro;
}

// Same texts and order as the QString overload; the two lists have to be kept alike.
Tipo TipoDe(QByteArrayView tipo)
{
    if (tipo == QByteArrayView("Credito"))
        return Tipo::Credito;
    if (tipo == QByteArrayView("Recibo"))
        return Tipo::Recibo;
    if (tipo == QByteArrayView("Contado"))
        return Tipo::Contado;
    if (tipo == QByteArrayView("DevContado"))
        return Tipo::DevContado;
    if (tipo == QByteArrayView("NotaCredito"))
        return Tipo::NotaCredito;
    return Tipo::Otro;
}

QString ClaveFecha(const QString& fecha)
{
    // The shape check comes first so the toInt calls below only see digit runs: "5/3/2024" or
    // "05-03-2024" is refused here.
    if (fecha.size() != 10 || fecha[2] != u'/' || fecha[5] != u'/' || !digitos(fecha, 0, 2) || !digitos(fecha, 3, 2)
        || !digitos(fecha, 6, 4))
        return QString();
    // QDate refuses impossible days, so "31/02/2024" passes the shape check but gives an empty
    // key.
    const QDate d(fecha.mid(6, 4).toInt(), fecha.mid(3, 2).toInt(), fecha.left(2).toInt());
    if (!d.isValid())
        return QString();
    // "05/03/2024" becomes "2024/03/05", a key whose text order is date order.
    return fecha.mid(6, 4) + u'/' + fecha.mid(3, 2) + u'/' + fecha.left(2);
}

QString HoraDe(const QString& hora)
{
    const QString t = hora.trimmed();
    const qsizetype dosPuntos = t.indexOf(u':');
    // The colon must sit at index 1 or 2, giving a one- or two-digit hour followed by two minute
    // digits.
    if (dosPuntos < 1 || dosPuntos > 2 || !digitos(t, 0, dosPuntos) || !digitos(t, dosPuntos + 1, 2))
        return QStringLiteral("00:00");
    const qsizetype fin = dosPuntos + 3;
    // fin is just past the minutes; anything after them must be exactly ":ss", so "9:05" and
    // "9:05:30" pass but "9:05 am" does not.
    if (fin != t.size() && !(t.size() == fin + 3 && t[fin] == u':' && digitos(t, fin + 1, 2)))
        return QStringLiteral("00:00");
    const int h = t.left(dosPuntos).toInt();
    const int m = t.mid(dosPuntos + 1, 2).toInt();
    // Seconds are range-checked only, then dropped; "24:00" or "9:60" gives "00:00", "9:05" gives
    // "09:05".
    if (h > 23 || m > 59 || (t.size() > fin && t.mid(fin + 1, 2).toInt() > 59))
        return QStringLiteral("00:00");
    return QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
}

Celdas CeldasDe(Tipo tipo, QByteArrayView total, const EscritorImporte& escribir, const QString& cero)
{
    Celdas c;
    // Otro returns before escribir is called, leaving every cell empty and columnaColor 0.
    if (tipo == Tipo::Otro)
        return c;
    const QString monto = escribir(total);
    switch (tipo) {
    case Tipo::Credito:
        c.debe = monto;
        c.subtotal = monto;
        c.haber = cero;
        c.columnaColor = 5;
        c.color = kAzul;
        break;
    case Tipo::Contado:
    case Tipo::DevContado:
        c.debe = monto;
        c.haber = monto;
        c.subtotal = cero;
        c.columnaColor = 6;
        c.color = kVerde;
        break;
    case Tipo::Recibo:
    case Tipo::NotaCredito:
        c.debe = cero;
        c.haber = monto;
        // The subtotal is the negated stored amount, so a Recibo of "$ 10,00" gets Subtotal "$
        // -10,00". A total past the amount range makes CeldasDe throw RuntimeError 6 naming it
        // instead of writing a wrapped figure.
        c.subtotal = escribir(-CentavosGuardados(QString::fromUtf8(total)));
        c.columnaColor = 6;
        c.color = kRojo;
        break;
    case Tipo::Otro:
        break;
    }
    return c;
}

namespace {
const QString& TextoConocido(Tipo t)
{
    // Indexed by the enum's value, so this array must keep the order of Tipo.
    static const QString textos[] = {QStringLiteral("Credito"), QStringLiteral("Contado"), QStringLiteral("Recibo"),
                                     QStringLiteral("DevContado"), QStringLiteral("NotaCredito")};
    return textos[int(t)];
}
}  // namespace

QString TagCaja(Tipo tipo)
{
    // Only DevContado and NotaCredito reach TextoConocido, since SignoCaja is 1 for every other
    // kind, Otro included.
    return SignoCaja(tipo) == 1 ? QString() : TextoConocido(tipo);
}

QColor ColorDetalle(const QString& descripcion)
{
    // Case-sensitive prefixes: "Nota de crédito (...)" and "Devolución contado (...)" turn purple,
    // "Recibo" brown.
    if (descripcion.startsWith(QLatin1String("Nota")) || descripcion.startsWith(QLatin1String("Devo")))
        return kVioleta;
    if (descripcion.startsWith(QLatin1String("Recibo")))
        return kMarron;
    return QColor();
}

// DevContado is money paid out and NotaCredito moves no cash; every other kind, Otro included,
// adds.
int SignoCaja(Tipo tipo)
{
    switch (tipo) {
    case Tipo::DevContado:
        return -1;
    case Tipo::NotaCredito:
        return 0;
    default:
        return 1;
    }
}

}
