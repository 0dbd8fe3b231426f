/*
 * Checks the article computations against the general amount reading and formatting. Several tests
 * set the regional separator and currency through a SeamGuard override, which holds only while the
 * guard is in scope. The central test feeds fixed and pseudo-random prices through both the
 * whole-cents path and the general path and requires identical texts.
 */
#include "core/ArticulosCalculo.h"

#include "data/Importe.h"
#include "platform/system/Regional.h"
#include "platform/system/SeamGuard.h"

#include <gtest/gtest.h>
#include <random>

using namespace Articulos;

TEST(ArticulosCalculo, SalePriceAndVatAsTheListShowsThem)
{
    struct Case { const char* subtotal; double pct; const char* decimal; const char* venta; double iva; };
    const Case cases[] = {
        {"$ 100,00", 21, ",", "121,00", 21.00},
        {"$ 10,05", 21, ",", "12,16", 2.11},   // VAT is the difference of the rounded amounts
        {"$ 80,00", 21, ",", "96,80", 16.80},
        {"$ 100.00", 21, ".", "121.00", 21.00},
        {"$ 7,00", 0, ",", "7,00", 0.0},
    };
    for (const Case& c : cases) {
        const double s = LeerImporteRegionalizado(c.subtotal, "$", c.decimal);
        const QString venta = PrecioVenta(s, c.pct, c.decimal);
        EXPECT_EQ(venta, QString(c.venta)) << c.subtotal;
        const double iva = ValImporte("$ " + venta, "$") - ValImporte(c.subtotal, "$");
        EXPECT_NEAR(iva, c.iva, 1e-9) << c.subtotal;
    }
}

TEST(ArticulosCalculo, PercentageAtTheEndOfAVatEntry)
{
    EXPECT_EQ(PorcentajeDeEntrada("01 - General - 21%"), 21);
    EXPECT_EQ(PorcentajeDeEntrada("2 - Reducido - 5%"), 5);
    EXPECT_EQ(PorcentajeDeEntrada("3 - Exento - 0%"), 0);
    EXPECT_EQ(PorcentajeDeEntrada(""), 0);
    // A rate with decimals reads whole, as the list and the sale window read it.
    SeamGuard regional(Regional::setOverride, RegionalValues{",", "$"});
    EXPECT_DOUBLE_EQ(PorcentajeDeEntrada("4 - Reducido - 10,5%"), 10.5);
}

TEST(ArticulosCalculo, StockColourBySign)
{
    const QColor verde(0, 128, 0), rojo(255, 0, 0), azul(0, 0, 255);
    EXPECT_EQ(ColorStock("0"), verde);
    EXPECT_EQ(ColorStock(""), verde);
    EXPECT_EQ(ColorStock("-3"), rojo);
    EXPECT_EQ(ColorStock("12"), azul);
    // Whatever the text, the colour is the sign of its leading number (Val),
    // from the text and from its stored bytes alike.
    for (const char* stock : {"0", "-0", "000", "0.0", "-0.000", "12", "007", "-3", "-0.01", "0.0001", "1.5", "5.",
                              ".5", "-.5", "+5", " 5", "- 5", "5abc", "abc", "", "-", "1e3", "-1e3", "1E-400",
                              "1,5", "-0,5", "0x10", "&H10", "123456789012345", "1234567890123456789",
                              "0.00000000000000000001", "-0.00001", "٣", "1 000", "99999999999999999999"}) {
        const QString texto = QString::fromUtf8(stock);
        const double v = Val(texto);
        const QColor esperado = v == 0 ? verde : v < 0 ? rojo : azul;
        EXPECT_EQ(ColorStock(texto), esperado) << stock;
        EXPECT_EQ(ColorStockGuardado(QByteArrayView(stock)), esperado) << stock;
    }
}

TEST(ArticulosCalculo, PriceBoxKeepsANumber)
{
    // typed characters: digits, backspace and a single separator
    EXPECT_TRUE(PrecioAdmite("12", 2, 0, '5'));
    EXPECT_TRUE(PrecioAdmite("12", 2, 0, ','));
    EXPECT_TRUE(PrecioAdmite("12", 2, 0, '.'));
    EXPECT_FALSE(PrecioAdmite("12,5", 4, 0, '.'));
    EXPECT_FALSE(PrecioAdmite("12,5", 4, 0, ','));
    EXPECT_TRUE(PrecioAdmite("12,5", 2, 1, '.'));   // replaces the selected separator
    EXPECT_FALSE(PrecioAdmite("12", 2, 0, 'a'));
    EXPECT_FALSE(PrecioAdmite("12", 2, 0, '-'));
    EXPECT_FALSE(PrecioAdmite("12", 2, 0, 13));
    EXPECT_TRUE(PrecioAdmite("12", 2, 0, 8));
    // pasted text
    EXPECT_EQ(FiltrarPrecio("1.2.3"), QString("1.23"));
    EXPECT_EQ(FiltrarPrecio("$ 1.234,50"), QString("1.23450"));
    EXPECT_EQ(FiltrarPrecio("abc"), QString());
    // A typed price reads the same with either separator, and empty reads as 0.
    EXPECT_EQ(ValorPrecioTecleado("0,50"), 0.5);
    EXPECT_EQ(ValorPrecioTecleado("0.50"), 0.5);
    EXPECT_EQ(ValorPrecioTecleado(""), 0);
}

TEST(ArticulosCalculo, CategoryCode)
{
    EXPECT_EQ(CodigoDeEntrada("12 - Bebidas"), QString("12"));
    // Only the first " - " separates the code.
    EXPECT_EQ(CodigoDeEntrada("12 - A - B"), QString("12"));
    EXPECT_EQ(CodigoDeEntrada("Sin categoría"), QString("Sin categoría"));
}

TEST(ArticulosCalculo, RowAmountsInCentsMatchTheGeneralReading)
{
    // The quick whole-cents path must give exactly the texts of the general
    // reading and formatting, rounding included.
    for (const char* sep : {",", "."}) {
        SeamGuard regional(Regional::setOverride, RegionalValues{sep, "$"});
        // Fixed cases cover texts the cents path refuses ("12,", "x", "1.2.3", " 5", "+5"), which
        // must fall back, and twelve-digit amounts at the top limit.
        std::vector<std::pair<QString, QString>> precios = {
            {"20", "30"}, {"10", "10,05"}, {"5", "100"}, {"1234,5", "7"}, {"0", "0"}, {"-3,2", "0,5"},
            {"12.5", "1,05"}, {"007", "0,005"}, {"1,234", "2,675"}, {"12,", "x"}, {"", "abc"},
            {"999999999999,99", "999999999999,99"}, {"1000000000000", "1"}, {" 5", "+5"}, {"1.2.3", "-0"},
            {"0,55", "0,05"}, {"15,00", "19,50"}};
        // A fixed seed keeps the 20000 random prices the same on every run.
        std::mt19937 rng(7);
        for (int i = 0; i < 20000; ++i) {
            auto precio = [&] {
                // small prices most of the time, now and then up to 10^9
                const unsigned long long c = (i % 4 == 3) ? (std::uint64_t(rng()) << 32 | rng()) % 100000000000ULL
                                                          : rng() % 50000000;
                QString t = QString::number(c / 100);
                // Prices get no decimals, one digit, or two zero-padded digits.
                switch (rng() % 3) {
                case 0: break;
                case 1: t += "," + QString::number(c % 10); break;
                default: t += "," + QString::number(c % 100).rightJustified(2, '0'); break;
                }
                return t;
            };
            precios.emplace_back(precio(), precio());
        }
        const double porcentajes[] = {0, 5, 10, 10.5, 21, 27, 99};
        int k = 0;
        for (const auto& [pc, sb] : precios) {
            // Every eighth row has no percentage; 10.5 exercises the non-whole branch.
            const double* p = (k % 8 == 7) ? nullptr : &porcentajes[k % 7];
            ++k;
            const CeldasPrecio rapido = CeldasDeArticulo(pc, sb, p, sep, "$");
            const CeldasPrecio general = CeldasDeArticuloGeneral(pc, sb, p, sep, "$");
            ASSERT_EQ(rapido.pcompra, general.pcompra) << pc.toStdString();
            ASSERT_EQ(rapido.subtotal, general.subtotal) << sb.toStdString();
            ASSERT_EQ(rapido.venta, general.venta) << sb.toStdString() << " " << (p ? *p : -1);
            ASSERT_EQ(rapido.iva, general.iva) << sb.toStdString() << " " << (p ? *p : -1);
        }
    }
    const double iva21 = 21;
    const CeldasPrecio c = [&] {
        SeamGuard regional(Regional::setOverride, RegionalValues{",", "$"});
        // 80 * 1,21 = 96,80, with VAT 16,80; the purchase price does not enter either.
        return CeldasDeArticulo("50,5", "80", &iva21, ",", "$");
    }();
    EXPECT_EQ(c.venta, "$ 96,80");
    EXPECT_EQ(c.iva, "$ 16,80");
}
