#include "core/Calculadora.h"

#include <cmath>
#include <cstdio>

void Calculadora::Digito(int d)
{
    const QString t = QString::number(d);
    if (NuevoNumero) {
        display = t;
        NuevoNumero = false;
    } else {
        display += t;
    }
}

void Calculadora::Operador(int k)
{
    Igual();
    NuevoNumero = true;
    Operador_ = k;
}

bool Calculadora::FormatoGeneral(double v, const QString& sep, QString& texto)
{
    if (!std::isfinite(v))
        return false;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", v);
    QString s = QString::fromLatin1(buf);
    // Trailing zeros of the mantissa go, and the separator is the regional one.
    QString mant = s, exp;
    const int e = s.indexOf(QLatin1Char('E'));
    if (e >= 0) {
        mant = s.left(e);
        exp = s.mid(e);   // "E+20"
        // Exponent without leading zeros, sign kept: "E+020" never appears with %G, "E+05" may.
        const QChar signo = exp.at(1);
        QString digitos = exp.mid(2);
        while (digitos.size() > 1 && digitos.startsWith(QLatin1Char('0')))
            digitos.remove(0, 1);
        exp = QStringLiteral("E") + signo + digitos;
    }
    if (mant.contains(QLatin1Char('.'))) {
        while (mant.endsWith(QLatin1Char('0')))
            mant.chop(1);
        if (mant.endsWith(QLatin1Char('.')))
            mant.chop(1);
    }
    if (mant == QLatin1String("-0"))
        mant = QStringLiteral("0");
    mant.replace(QLatin1Char('.'), sep);
    texto = mant + exp;
    return true;
}

namespace {

// The display's number under the given separator; false when it is none.
bool leer(const QString& texto, const QString& sep, double& x)
{
    if (texto.isEmpty() || texto == QLatin1String("-")) {
        x = 0;
        return true;
    }
    QString t = texto;
    if (sep != QLatin1String("."))
        t.replace(sep, QStringLiteral("."));
    else if (t.contains(QLatin1Char(',')))
        return false;
    // A lone separator (". 5 =" starts with it) reads as zero before it.
    bool ok = false;
    x = t.toDouble(&ok);
    if (!ok && (t == QLatin1String(".") || t == QLatin1String("-."))) {
        x = 0;
        ok = true;
    }
    return ok && std::isfinite(x);
}

} // namespace

void Calculadora::Igual()
{
    double x = 0;
    if (!leer(display, separador, x)) {
        display = QStringLiteral("0");
        return;
    }
    double r = Acumulado;
    switch (Operador_) {
    case Ninguno: r = x; break;
    case Suma: r = x + Acumulado; break;
    case Resta: r = Acumulado - x; break;
    case Producto: r = x * Acumulado; break;
    case Division:
        if (x == 0) {
            Acumulado = 0;
            display.clear();
            return;
        }
        r = Acumulado / x;
        break;
    }
    QString texto;
    if (!FormatoGeneral(r, separador, texto)) {
        // Beyond the range of a double: the display shows 0 and the running
        // result is left as it was; "C" resets it.
        display = QStringLiteral("0");
        return;
    }
    Acumulado = r;
    Operador_ = Ninguno;
    NuevoNumero = true;
    display = texto;
}

bool Calculadora::Decimal()
{
    if (display.endsWith(QLatin1Char(',')) || display.endsWith(QLatin1Char('.')))
        return true;
    if (separador != QLatin1String(",") && separador != QLatin1String("."))
        separador = QStringLiteral(",");
    if (display.contains(separador))
        return false;
    if (NuevoNumero) {
        display = separador;
        NuevoNumero = false;
    } else {
        display += separador;
    }
    return true;
}

void Calculadora::MasMenos()
{
    if (display.startsWith(QLatin1Char('-')))
        display.remove(0, 1);
    else
        display.prepend(QLatin1Char('-'));
}

void Calculadora::BorrarEntrada() { display.clear(); }

void Calculadora::Borrar()
{
    BorrarEntrada();
    Acumulado = 0;
    Operador_ = Ninguno;
}

void Calculadora::BorrarDigito()
{
    const int m = display.startsWith(QLatin1Char('-')) ? 2 : 1;
    if (display.size() <= m)
        display = QStringLiteral("0");
    else
        display.chop(1);
}
