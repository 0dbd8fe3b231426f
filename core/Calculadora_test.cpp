// The calculator's key behaviour as one table: each row types its keys on a
// fresh calculator (separator ",") and reads the display, the running result
// and whether the last key beeped.
#include "core/Calculadora.h"

#include <gtest/gtest.h>

namespace {

struct Caso {
    const char* teclas;   // 0-9 + - x / = . ; n: +/-; e: CE; c: C; b: backspace
    const char* display;
    double acumulado;
    bool pito = false;
};

struct Tecleo {
    QString display;
    double acumulado;
    bool pito;
};

Tecleo teclear(const char* teclas, QString separador = QStringLiteral(","))
{
    Calculadora c(separador);
    bool pito = false;
    for (const char* k = teclas; *k; ++k) {
        pito = false;
        switch (*k) {
        case '+': c.Operador(Calculadora::Suma); break;
        case '-': c.Operador(Calculadora::Resta); break;
        case 'x': c.Operador(Calculadora::Producto); break;
        case '/': c.Operador(Calculadora::Division); break;
        case '=': c.Igual(); break;
        case '.': pito = !c.Decimal(); break;
        case 'n': c.MasMenos(); break;
        case 'e': c.BorrarEntrada(); break;
        case 'c': c.Borrar(); break;
        case 'b': c.BorrarDigito(); break;
        default: c.Digito(*k - '0');
        }
    }
    return {c.display, c.Acumulado, pito};
}

} // namespace

TEST(Calculadora, KeysGiveTheDisplayAndTheRunningResult)
{
    const Caso casos[] = {
        {"2+3x4=", "20", 20},             // left to right, no precedence
        {"7==", "7", 7},
        {"2+3==", "5", 5},
        {"5+=", "10", 10},                // the pending operator on the shown value
        {"5+-3=", "7", 7},
        {"05", "05", 0},                  // no leading zero removed
        {"8/0=", "", 0},                  // division by zero empties the display
        {"8/0=2=", "0", 0},               // the division is still pending: 0 / 2
        {"3.5+1.5=", "5", 5},
        {"3.5.", "3,5", 0, true},         // a second separator beeps
        {"2.5=.", "2,5", 2.5, true},      // also right after "="
        {".5=", "0,5", 0.5},
        {"1/3=", "0,333333333333333", 1.0 / 3},
        {"10-15=", "-5", -5},
        {"n", "-", 0},
        {"n=", "0", 0},                   // "-" alone reads as 0
        {"5n", "-5", 0},
        {"5nn", "5", 0},
        {"5+3e4=", "9", 9},               // CE clears the entry only
        {"5+c4=", "4", 4},                // C clears the pending addition
        {"5nb", "0", 0},                  // -5 less its digit
        {"123b", "12", 0},
        {"b", "0", 0},
        {"99999999x99999999=", "9,9999998E+15", 9999999800000001.0},
        {"2=n+3=", "1", 1},               // "+/-" after a result negates it
    };
    for (const Caso& c : casos) {
        const Tecleo r = teclear(c.teclas);
        EXPECT_EQ(r.display, QString::fromUtf8(c.display)) << c.teclas;
        EXPECT_DOUBLE_EQ(r.acumulado, c.acumulado) << c.teclas;
        EXPECT_EQ(r.pito, c.pito) << c.teclas;
    }
}

TEST(Calculadora, OverflowAndUnreadableDisplaysShowZeroNeverInfinity)
{
    Calculadora c(QStringLiteral(","));
    c.display = QStringLiteral("1E+308");
    c.Operador(Calculadora::Producto);
    c.display = QStringLiteral("10");
    c.Igual();
    EXPECT_EQ(c.display, "0");
    EXPECT_DOUBLE_EQ(c.Acumulado, 1e308);   // left as it was
    c.Borrar();
    EXPECT_EQ(c.Acumulado, 0);

    c.display = QStringLiteral("abc");      // pasted letters
    c.Igual();
    EXPECT_EQ(c.display, "0");

    QString t;
    EXPECT_FALSE(Calculadora::FormatoGeneral(std::numeric_limits<double>::quiet_NaN(), ",", t));
    EXPECT_TRUE(Calculadora::FormatoGeneral(-0.0, ",", t));
    EXPECT_EQ(t, "0");
    EXPECT_TRUE(Calculadora::FormatoGeneral(1.5e-20, ",", t));
    EXPECT_EQ(t, "1,5E-20");
}

TEST(Calculadora, AnUnreadableSeparatorBecomesACommaAtTheFirstDecimalKey)
{
    Calculadora c{QString()};
    EXPECT_TRUE(c.Decimal());
    EXPECT_EQ(c.separador, ",");
    EXPECT_EQ(c.display, ",");
    Calculadora punto(QStringLiteral("."));
    punto.Digito(1);
    punto.Decimal();
    punto.Digito(5);
    punto.Operador(Calculadora::Suma);
    punto.Digito(1);
    punto.Igual();
    EXPECT_EQ(punto.display, "2.5");
}
