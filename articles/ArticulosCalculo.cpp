#include "articles/ArticulosCalculo.h"

#include "platform/system/Numbers.h"

namespace Articulos {

QString SinMoneda(const QString& importe, const QString& moneda)
{
    const qsizetype n = importe.size() - moneda.size() - 1;
    if (n <= 0)
        return QString();
    return importe.right(n);
}

QString SeparadorRegional(const QString& texto, const QString& decimal)
{
    QString t = texto;
    if (decimal == QLatin1String(","))
        t.replace(QLatin1Char('.'), QLatin1Char(','));
    else
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t;
}

QString TextoPrecio(const QString& importe, const QString& moneda)
{
    QString t = SinMoneda(importe, moneda);
    if (t.endsWith(QLatin1String("00")))
        t.chop(3);
    else if (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    return t;
}

QString PrecioVenta(double subtotal, double porcentaje, const QString& decimal)
{
    NumberRegion region;
    region.decimal = decimal;
    return Format(subtotal + porcentaje / 100.0 * subtotal, QStringLiteral("###0.00"), region);
}

double SubtotalDeImporte(const QString& importe, const QString& moneda, const QString& decimal)
{
    NumberRegion region;
    region.decimal = decimal.isEmpty() ? QStringLiteral(".") : decimal;
    region.currency = moneda;
    return CDbl(SeparadorRegional(SinMoneda(importe, moneda), decimal), region);
}

double PorcentajeDeEntrada(const QString& entrada)
{
    return Val(entrada.right(3));
}

double ValorImporte(const QString& importe, const QString& moneda)
{
    QString t = SinMoneda(importe, moneda);
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return Val(t);
}

QColor ColorStock(const QString& stock)
{
    const double v = Val(stock);
    if (v == 0)
        return QColor(0, 128, 0);
    if (v < 0)
        return QColor(255, 0, 0);
    return QColor(0, 0, 255);
}

QString CodigoDeEntrada(const QString& entrada)
{
    const qsizetype p = entrada.indexOf(QLatin1String(" - "));
    return p < 0 ? entrada : entrada.left(p);
}

bool Contiene(const QString& columna, const QString& buscado)
{
    if (columna.isEmpty())
        return false;
    return columna.toLower().contains(buscado.toLower());
}

static bool esSeparador(QChar c)
{
    return c == QLatin1Char(',') || c == QLatin1Char('.');
}

bool PrecioAdmite(const QString& texto, int selStart, int selLength, int keyAscii)
{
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

double ValorPrecioTecleado(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return Val(t);
}

long long PaginasListado(long long filas)
{
    // Smallest whole number not below (n + 1) / 51.
    return (filas + 1 + 50) / 51;
}

bool FinDePagina(long long fila)
{
    return (fila + 1) % 51 == 0;
}

}  // namespace Articulos
