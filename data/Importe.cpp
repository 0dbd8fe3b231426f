/*
 * Writes amount texts and reads them back as cents or doubles. FormatearImporte takes a fast path
 * for plain texts (CentavosSencillos, then TextoCentavos) and otherwise reads the number with CDbl
 * and writes it with "###0.00"; both paths keep to thirteen whole digits. EscritorImporte takes
 * the regional values once when it is made, then writes cents, or passes through stored UTF-8
 * texts that are already in its exact form. The readers strip the currency part with QuitarMoneda
 * and differ in how they read and what they give for no number. TextoCentavosEn and
 * TextoGuardadoEn write into reused strings through escribirEn.
 */
#include "data/Importe.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "data/frmBases.h"
#include "platform/system/Errores.h"
#include "platform/system/Regional.h"
#include "platform/system/RuntimeError.h"

namespace {

// Reg_Decimal and Reg_Moneda of the data form, or the system's values while it
// is not loaded.
void valoresRegionales(QString& regDecimal, QString& regMoneda)
{
    if (frmBases::isLoaded()) {
        regDecimal = frmBases::instance().Reg_Decimal;
        regMoneda = frmBases::instance().Reg_Moneda;
    } else {
        const RegionalValues v = Regional::current();
        regDecimal = v.decimalSeparator;
        regMoneda = v.currencySymbol;
    }
}

// Room for n characters in `destino`, a string kept from one row to the
// next: while nothing else holds a copy of it and it is large enough, its own
// buffer; a copy someone kept (a list cell) is never changed, destino then
// gets a buffer of its own of the exact size.
char16_t* escribirEn(QString& destino, qsizetype n)
{
    // A buffer shared with a copy held elsewhere must not be written; resizing within the existing
    // capacity allocates nothing.
    if (destino.isDetached() && destino.capacity() >= n)
        destino.resize(n);
    else
        destino = QString(n, Qt::Uninitialized);
    // The n characters are uninitialised, so the caller must write every one.
    return reinterpret_cast<char16_t*>(destino.data());
}

[[noreturn]] void fueraDeRango(const QString& importe)
{
    // The echoed text is trimmed and cut to 40 characters so a long input cannot swell the
    // message.
    throw RuntimeError(ErrNum::Overflow, QStringLiteral("El importe «%1» supera el máximo que maneja el programa "
                                                        "(9999999999999,99): no se cuenta como otro importe.")
                                             .arg(importe.trimmed().left(40)));
}

}  // namespace

long long SumarCentavos(long long a, long long b)
{
    // kCentavosMaximos is far below the long long limit, so once a and b are in range, a + b
    // cannot overflow before it is checked.
    auto dentro = [](long long c) { return c >= -kCentavosMaximos && c <= kCentavosMaximos; };
    // (each within the range first: their sum then cannot overflow)
    if (!dentro(a) || !dentro(b) || !dentro(a + b))
        throw RuntimeError(ErrNum::Overflow, QStringLiteral("La suma de los importes supera el máximo que maneja el programa "
                                                            "(9999999999999,99)."));
    return a + b;
}

// A plain amount: an optional "-", one to twelve digits (leading zeros
// aside) and, after a "," or ".", one or two more. Its text in cents is what
// reading and writing the number gives (fourteen digits at most are exact).
std::optional<long long> CentavosSencillos(QStringView t)
{
    const qsizetype n = t.size();
    qsizetype i = 0;
    const bool negativo = n > 0 && t[0] == u'-';
    if (negativo)
        ++i;
    const qsizetype inicio = i;
    long long entero = 0;
    int cifras = 0;
    for (; i < n && t[i] >= u'0' && t[i] <= u'9'; ++i) {
        entero = entero * 10 + (t[i].unicode() - u'0');
        // Digits count only once the value is non-zero, so leading zeros are free: "00012" counts
        // 2. Twelve digits plus two decimals stay within fourteen.
        if (entero != 0 && ++cifras > 12)
            return std::nullopt;
    }
    // No digit after the optional "-": "-" or ",5" gives nothing.
    if (i == inicio)
        return std::nullopt;
    long long fraccion = 0;
    if (i < n) {
        if (t[i] != u',' && t[i] != u'.')
            return std::nullopt;
        ++i;
        // Everything after the separator must be the decimals, one or two digits, so "5." and
        // "1,234" give nothing.
        const qsizetype decimales = n - i;
        if (decimales < 1 || decimales > 2)
            return std::nullopt;
        for (; i < n; ++i) {
            if (t[i] < u'0' || t[i] > u'9')
                return std::nullopt;
            fraccion = fraccion * 10 + (t[i].unicode() - u'0');
        }
        // A single decimal is tenths: "-12,5" gives entero 12 and fraccion 50, so the result is
        // -1250.
        if (decimales == 1)
            fraccion *= 10;
    }
    const long long c = entero * 100 + fraccion;
    return negativo ? -c : c;
}

void TextoCentavosEn(QStringView prefijo, long long c, char16_t sep, QString& destino)
{
    // The magnitude is taken by unsigned negation, which stays defined even for the most negative
    // long long.
    unsigned long long a = c < 0 ? 0ULL - static_cast<unsigned long long>(c) : static_cast<unsigned long long>(c);
    // Room for the twenty digits of the largest unsigned long long, the separator and the sign.
    char16_t cifras[24];
    int k = int(std::size(cifras));
    // Filled from the end: two cent digits, the separator, at least one whole digit, then the
    // sign. -1205 writes 5, 0, ",", 2, 1, "-", which reads "-12,05".
    for (int d = 0; d < 2; ++d, a /= 10)
        cifras[--k] = char16_t(u'0' + a % 10);
    cifras[--k] = sep;
    do {
        cifras[--k] = char16_t(u'0' + a % 10);
        a /= 10;
    } while (a);
    if (c < 0)
        cifras[--k] = u'-';
    const qsizetype largo = qsizetype(std::size(cifras)) - k;
    char16_t* d = escribirEn(destino, prefijo.size() + largo);
    std::copy_n(prefijo.utf16(), prefijo.size(), d);
    std::copy_n(cifras + k, largo, d + prefijo.size());
}

QString TextoCentavos(QStringView prefijo, long long c, char16_t sep)
{
    QString t;
    TextoCentavosEn(prefijo, c, sep, t);
    return t;
}

QString FormatearImporte(const QString& texto, bool conMoneda, const QString& regDecimal,
                         const QString& regMoneda, const NumberRegion& region)
{
    // Long lists write plain amounts without reading them as a number.
    if (regDecimal.size() == 1 && regDecimal == region.decimal
        && (regDecimal[0] == u',' || regDecimal[0] == u'.') && regMoneda.size() < 60) {
        if (const auto c = CentavosSencillos(texto)) {
            char16_t prefijo[64];
            qsizetype largo = 0;
            if (conMoneda) {
                std::copy_n(reinterpret_cast<const char16_t*>(regMoneda.constData()), regMoneda.size(), prefijo);
                largo = regMoneda.size();
                prefijo[largo++] = u' ';
            }
            // "7" with "$" and "," gives cents 700 and then "$ 7,00".
            return TextoCentavos(QStringView(prefijo, largo), *c, regDecimal[0].unicode());
        }
    }
    QString t = texto;
    // Otherwise the separators are made regional before CDbl reads the text.
    if (regDecimal == QLatin1String(","))
        t.replace(u'.', u',');
    else
        t.replace(u',', u'.');

    double valor = 0;
    try {
        valor = CDbl(t, region);
    } catch (const RuntimeError& e) {
        // Text that is no number becomes 0,00, but an overflow is rethrown.
        if (e.Number() == ErrNum::Overflow)
            throw;  // a number past the range is never written as another
        valor = 0;
    }
    const QString numero = Format(valor, QStringLiteral("###0.00"), region);
    // the whole digits: all but the sign, the separator and two decimals
    if (numero.size() - (numero.startsWith(u'-') ? 1 : 0) - region.decimal.size() - 2 > kCifrasEnteras)
        fueraDeRango(texto);
    return conMoneda ? regMoneda + u' ' + numero : numero;
}

QString FormatearImporte(const QString& texto, bool conMoneda)
{
    QString regDecimal, regMoneda;
    valoresRegionales(regDecimal, regMoneda);
    return FormatearImporte(texto, conMoneda, regDecimal, regMoneda);
}

QString FormatearImporte(double valor, bool conMoneda)
{
    return FormatearImporte(CStr(valor), conMoneda);
}

double LeerImporte(const QString& importe, const QString& regMoneda, const NumberRegion& region)
{
    return CDbl(QuitarMoneda(importe, regMoneda), region);
}

double LeerImporte(const QString& importe)
{
    QString regDecimal, regMoneda;
    valoresRegionales(regDecimal, regMoneda);
    return LeerImporte(importe, regMoneda, CurrentNumberRegion());
}

double LeerImporteGuardado(const QString& importe, bool* ok)
{
    if (ok)
        *ok = false;
    const qsizetype n = importe.size();
    auto digito = [&](qsizetype i) { return i < n && importe[i] >= u'0' && importe[i] <= u'9'; };
    // the number starts at the first digit, or at a "-" right before one
    qsizetype i = 0;
    // Skips everything that cannot start a number; a "-" starts one only right before a digit, so
    // "$ -150,00" starts at the "-".
    while (i < n && !digito(i) && !(importe[i] == u'-' && digito(i + 1)))
        ++i;
    if (i == n)
        return 0;
    const bool negativo = importe[i] == u'-';
    if (negativo)
        ++i;
    double entero = 0;
    int cifras = 0;
    while (digito(i)) {
        entero = entero * 10 + (importe[i].unicode() - u'0');
        // Leading zeros aside, a fourteenth whole digit is past the range and throws.
        if (entero != 0 && ++cifras > kCifrasEnteras)
            fueraDeRango(importe);
        ++i;
    }
    double centavos = 0;
    if (i < n && (importe[i] == u',' || importe[i] == u'.')) {
        // The separator must be followed by exactly two digits; "12,5" or "12,500" is unreadable,
        // so it gives 0 with ok left false.
        if (!(digito(i + 1) && digito(i + 2) && !digito(i + 3)))
            return 0;
        centavos = (importe[i + 1].unicode() - u'0') * 10 + (importe[i + 2].unicode() - u'0');
        i += 3;
    }
    while (i < n && importe[i].isSpace())
        ++i;
    // Only blanks may follow the number.
    if (i != n)
        return 0;
    if (ok)
        *ok = true;
    // cents added as a whole number keep the decimal value exact to two places
    const double valor = (entero * 100 + centavos) / 100;
    return negativo ? -valor : valor;
}

long long CentavosGuardados(const QString& importe, bool* ok)
{
    // Rounding the product to the nearest integer recovers the whole cents that
    // LeerImporteGuardado built.
    return std::llround(LeerImporteGuardado(importe, ok) * 100);
}

EscritorImporte::EscritorImporte(bool conMoneda)
{
    QString regDecimal, regMoneda;
    valoresRegionales(regDecimal, regMoneda);
    // The separator comes from CurrentNumberRegion, while the symbol comes from Reg_Moneda.
    m_decimal = CurrentNumberRegion().decimal;
    if (conMoneda)
        m_prefijo = regMoneda + u' ';
    m_prefijoUtf8 = m_prefijo.toUtf8();
    // Pass-through is possible only for a single ASCII separator; otherwise comoLoEscribe is false
    // and every text is rewritten.
    if (m_decimal.size() == 1 && m_decimal[0].unicode() < 0x80)
        m_decimalAscii = char(m_decimal[0].unicode());
    // a prefix holding what a number may start with would be read as part of it
    for (const char c : std::as_const(m_prefijoUtf8))
        if ((c >= '0' && c <= '9') || c == '-')
            m_decimalAscii = 0;
}

void TextoGuardadoEn(QByteArrayView g, QString& destino)
{
    const qsizetype n = g.size();
    // Any non-ASCII byte falls back to full UTF-8 decoding; pure ASCII is widened byte by byte
    // into the reused buffer.
    for (const char c : g)
        if (static_cast<unsigned char>(c) >= 0x80) {
            destino = QString::fromUtf8(g);
            return;
        }
    char16_t* d = escribirEn(destino, n);
    for (qsizetype i = 0; i < n; ++i)
        d[i] = static_cast<unsigned char>(g[i]);
}

// Is it exactly prefix, optional "-", the whole part without leading zeros,
// the separator and two digits (and no "-0,00")?
bool EscritorImporte::comoLoEscribe(QByteArrayView g) const
{
    auto digito = [&](qsizetype i) { return i < g.size() && g[i] >= '0' && g[i] <= '9'; };
    bool tal = m_decimalAscii != 0 && g.startsWith(m_prefijoUtf8);
    qsizetype i = m_prefijoUtf8.size();
    const bool negativo = tal && i < g.size() && g[i] == '-';
    if (negativo)
        ++i;
    const qsizetype inicio = i;
    while (tal && digito(i))
        ++i;
    const qsizetype entero = i - inicio;
    // With prefix "$ " and ",", "$ 150,00" passes, but "$ 0150,00", "$ 150,5" and "$ 150.00" do
    // not.
    tal = tal && entero >= 1 && entero <= kCifrasEnteras && (entero == 1 || g[inicio] != '0') && i + 3 == g.size()
          && g[i] == m_decimalAscii && digito(i + 1) && digito(i + 2);
    // "-0,00" is refused because writing 0 cents gives "0,00".
    if (tal && negativo && entero == 1 && g[inicio] == '0' && g[i + 1] == '0' && g[i + 2] == '0')
        tal = false;
    return tal;
}

QString EscritorImporte::operator()(QByteArrayView g) const
{
    if (comoLoEscribe(g))
        return QString::fromUtf8(g);
    // Anything else is read as CentavosGuardados reads it and written again; an unreadable text
    // reads as 0 cents and comes out as the zero amount.
    return (*this)(CentavosGuardados(QString::fromUtf8(g)));
}

void EscritorImporte::operator()(QByteArrayView g, QString& destino) const
{
    if (comoLoEscribe(g))
        TextoGuardadoEn(g, destino);
    else
        destino = (*this)(CentavosGuardados(QString::fromUtf8(g)));
}

QString EscritorImporte::operator()(long long centavos) const
{
    const bool negativo = centavos < 0;
    // -15000 gives magnitude 15000, whole part "150" and cents "00", so "$ -150,00".
    const unsigned long long v = negativo ? 0ULL - static_cast<unsigned long long>(centavos) : static_cast<unsigned long long>(centavos);
    QString t;
    t.reserve(m_prefijo.size() + 24);
    t += m_prefijo;
    if (negativo)
        t += u'-';
    t += QString::number(v / 100);
    t += m_decimal;
    const unsigned c = unsigned(v % 100);
    t += QChar(u'0' + c / 10);
    t += QChar(u'0' + c % 10);
    return t;
}

QString QuitarMoneda(const QString& importe, const QString& moneda)
{
    // "$ 12,50" with "$": 7 - 1 - 1 = 5 characters from the right, giving "12,50"; a text no
    // longer than the symbol plus one gives empty.
    const qsizetype resto = importe.size() - moneda.size() - 1;
    return resto > 0 ? importe.right(resto) : QString();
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

double LeerImporteOCero(const QString& importe, const QString& moneda)
{
    const QString numero = QuitarMoneda(importe, moneda);
    if (numero.isEmpty())
        return 0;
    try {
        return CDbl(numero);
    } catch (const RuntimeError& e) {
        if (e.Number() == ErrNum::Overflow)
            throw;
        return 0;
    }
}

double LeerImporteRegionalizado(const QString& importe, const QString& moneda, const QString& decimal)
{
    NumberRegion region;
    // An empty separator reads with ".".
    region.decimal = decimal.isEmpty() ? QStringLiteral(".") : decimal;
    region.currency = moneda;
    return CDbl(SeparadorRegional(QuitarMoneda(importe, moneda), decimal), region);
}

double ValImporte(const QString& importe, const QString& moneda)
{
    // "$ 12.50" with "$" becomes "12.50" and reads as 12.5.
    return ValorPrecioTecleado(QuitarMoneda(importe, moneda));
}

double ValorPrecioTecleado(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return Val(t);
}

double RedondearImporte(double valor)
{
    try {
        // Rounds by writing the value with two decimals and reading that text back; a failed
        // reading gives 0.
        return CDbl(Format(valor, QStringLiteral("###0.00")));
    } catch (const RuntimeError&) {
        return 0;
    }
}

QString TextoPrecioGuardado(const QString& importe, const QString& moneda)
{
    QString t = QuitarMoneda(importe, moneda);
    // "12,50" ends in a single "0" and becomes "12,5"; "10,00" ends in "00" and loses its
    // separator too, giving "10".
    if (t.endsWith(QLatin1String("00")))
        t.chop(3);
    else if (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    return t;
}
