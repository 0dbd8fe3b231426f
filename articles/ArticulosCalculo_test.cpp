#include "articles/ArticulosCalculo.h"

#include <gtest/gtest.h>

using namespace Articulos;

TEST(ArticulosCalculo, StoredPriceTextOfAmountText)
{
    struct Case { const char* importe; const char* moneda; const char* guardado; };
    const Case cases[] = {
        {"$ 10,00", "$", "10"},       {"$ 0,00", "$", "0"},       {"$ 7,05", "$", "7,05"},
        {"$ 100,10", "$", "100,1"},   {"$ 12,50", "$", "12,5"},   {"$ 12.50", "$", "12.5"},
        {"$ 50,50", "$", "50,5"},     {"EUR 3,20", "EUR", "3,2"}, {" 4,00", "", "4"},
        {"$ 100,00", "$", "100"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextoPrecio(c.importe, c.moneda), QString(c.guardado)) << c.importe;
}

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
        const double s = SubtotalDeImporte(c.subtotal, "$", c.decimal);
        const QString venta = PrecioVenta(s, c.pct, c.decimal);
        EXPECT_EQ(venta, QString(c.venta)) << c.subtotal;
        const double iva = ValorImporte("$ " + venta, "$") - ValorImporte(c.subtotal, "$");
        EXPECT_NEAR(iva, c.iva, 1e-9) << c.subtotal;
    }
}

TEST(ArticulosCalculo, PercentageAtTheEndOfAVatEntry)
{
    EXPECT_EQ(PorcentajeDeEntrada("01 - General - 21%"), 21);
    EXPECT_EQ(PorcentajeDeEntrada("2 - Reducido - 5%"), 5);
    EXPECT_EQ(PorcentajeDeEntrada("3 - Exento - 0%"), 0);
    EXPECT_EQ(PorcentajeDeEntrada(""), 0);
}

TEST(ArticulosCalculo, StockColourBySign)
{
    const QColor verde(0, 128, 0), rojo(255, 0, 0), azul(0, 0, 255);
    EXPECT_EQ(ColorStock("0"), verde);
    EXPECT_EQ(ColorStock(""), verde);
    EXPECT_EQ(ColorStock("-3"), rojo);
    EXPECT_EQ(ColorStock("12"), azul);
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
    EXPECT_EQ(ValorPrecioTecleado("0,50"), 0.5);
    EXPECT_EQ(ValorPrecioTecleado("0.50"), 0.5);
    EXPECT_EQ(ValorPrecioTecleado(""), 0);
}

TEST(ArticulosCalculo, SearchAndCategoryCode)
{
    EXPECT_TRUE(Contiene("XAB1", "ab"));
    EXPECT_TRUE(Contiene("Tabla", "AB"));
    EXPECT_FALSE(Contiene("", ""));
    EXPECT_FALSE(Contiene("Silla", "ab"));
    EXPECT_EQ(CodigoDeEntrada("12 - Bebidas"), QString("12"));
    EXPECT_EQ(CodigoDeEntrada("12 - A - B"), QString("12"));
    EXPECT_EQ(CodigoDeEntrada("Sin categoría"), QString("Sin categoría"));
}

TEST(ArticulosCalculo, PagesOfThePrintedList)
{
    struct Case { long long filas, paginas; };
    const Case cases[] = {{0, 1}, {1, 1}, {50, 1}, {51, 2}, {101, 2}, {102, 3}, {152, 3}, {153, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(PaginasListado(c.filas), c.paginas) << c.filas;
    EXPECT_TRUE(FinDePagina(50));
    EXPECT_FALSE(FinDePagina(51));
    EXPECT_TRUE(FinDePagina(101));
    EXPECT_FALSE(FinDePagina(100));
}
