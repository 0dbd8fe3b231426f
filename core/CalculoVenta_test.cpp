/*
 * Tests of the sale arithmetic, with the regional settings fixed and amounts compared as the text
 * the window would show.
 */
#include "core/CalculoVenta.h"
#include "data/Importe.h"
#include "platform/system/Numbers.h"
#include "platform/system/Regional.h"
#include "platform/system/SeamGuard.h"

#include <gtest/gtest.h>

namespace {

class CalculoVentaTest : public ::testing::Test {
protected:
    // Every test runs with a comma decimal separator and "$" as the symbol, passed through
    // Regional::setOverride, so readings and formatting do not depend on the machine's settings.
    SeamGuard<std::optional<RegionalValues>> regional{Regional::setOverride, RegionalValues{",", "$"}};

    // Comparing "$ 0,00" texts checks figures at cents, the way the frame shows them, instead of
    // comparing unrounded doubles.
    static QString imp(double v) { return "$ " + Format(v, "###0.00"); }
};

TEST_F(CalculoVentaTest, ReadsAmountTextsBackWhateverTheSymbol)
{
    // The symbol and the blank after it are skipped before the regional reading; empty text or
    // letters give 0 instead of throwing.
    EXPECT_DOUBLE_EQ(LeerImporteOCero("$ 201,20", "$"), 201.2);
    EXPECT_DOUBLE_EQ(LeerImporteOCero("$ -3,20", "$"), -3.2);
    EXPECT_DOUBLE_EQ(LeerImporteOCero(" 7,50", ""), 7.5);        // empty symbol: a leading blank
    EXPECT_DOUBLE_EQ(LeerImporteOCero("EUR 12,00", "EUR"), 12.0);
    EXPECT_DOUBLE_EQ(LeerImporteOCero("", "$"), 0.0);
    EXPECT_DOUBLE_EQ(LeerImporteOCero("$ abc", "$"), 0.0);
}

TEST_F(CalculoVentaTest, VatCellsReadRegionallyAsTheArticleWindowDoes)
{
    // "abc%" loses its "%" and then fails the regional reading, so it counts as 0; "5" without "%"
    // reads 5.
    struct { const char* celda; double tasa; } casos[] = {
        {"21%", 21}, {"10,5%", 10.5}, {"0%", 0}, {"", 0}, {"5", 5}, {"abc%", 0},
    };
    for (auto& c : casos)
        EXPECT_DOUBLE_EQ(TasaDeCelda(c.celda), c.tasa) << c.celda;
}

TEST_F(CalculoVentaTest, DiscountAndQuantityBoxesAlwaysHoldNumbers)
{
    // Non-digits are dropped rather than ending the scan ("1,5" becomes "15"), and a twenty-digit
    // value is capped to "100".
    struct { const char* in; const char* out; } descuentos[] = {
        {"", "0"}, {"15", "15"}, {"007", "007"}, {"100", "100"}, {"150", "100"},
        {"1,5", "15"}, {"abc", "0"}, {"99999999999999999999", "100"},
    };
    for (auto& c : descuentos)
        EXPECT_EQ(NormalizarDescuento(c.in), c.out) << c.in;

    // The reading stops at the blank, so the " %" the box shows after losing focus does not
    // matter.
    EXPECT_DOUBLE_EQ(LeerDescuento("15 %"), 15.0);
    EXPECT_DOUBLE_EQ(LeerDescuento("100"), 100.0);   // box still focused: no suffix to cut
    EXPECT_DOUBLE_EQ(LeerDescuento("100 %"), 100.0);
    EXPECT_DOUBLE_EQ(LeerDescuento(""), 0.0);
    EXPECT_EQ(QuitarSufijoDescuento("10 %"), "10");
    EXPECT_EQ(QuitarSufijoDescuento("10"), "10");

    // Signs, separators, 0 and 10000 all fall back to "1"; "007" stays as typed because its value,
    // 7, is in range.
    struct { const char* in; const char* out; } cantidades[] = {
        {"3", "3"}, {"007", "007"}, {"9999", "9999"}, {"10000", "1"}, {"0", "1"},
        {"", "1"}, {"1,5", "1"}, {"-2", "1"}, {"x", "1"},
    };
    for (auto& c : cantidades)
        EXPECT_EQ(NormalizarCantidad(c.in), c.out) << c.in;
}

TEST_F(CalculoVentaTest, TotalsOfTheCustomTaxCases)
{
    // One line of 100 plus 21 VAT at a rate of 3: the tax is 3.00 on the subtotal, or 121 x 3 /
    // 100 = 3.63 with sobreiva "Si".
    const std::vector<LineaImportes> lineas{{"$ 100,00", "$ 21,00"}};
    struct Caso {
        const char* utilizar; const char* sobreiva; const char* existe; const char* ruc;
        bool visible; const char* tax; const char* total;
    } casos[] = {
        {"Si", "No", "Si", "", true, "$ 0,00", "$ 121,00"},
        {"Si", "No", "Si", "20-1", true, "$ 3,00", "$ 124,00"},
        {"Si", "Si", "Si", "20-1", true, "$ 3,63", "$ 124,63"},
        {"Si", "No", "No", "", true, "$ 3,00", "$ 124,00"},
        {"Si", "No", "", "20-1", true, "$ 0,00", "$ 121,00"},
        {"Si", "No", "x", "20-1", true, "$ 0,00", "$ 121,00"},
        {"si", "No", "No", "20-1", false, "$ 0,00", "$ 121,00"},
    };
    for (auto& c : casos) {
        ImpuestoVenta i{c.utilizar, "Tasa", "3", c.sobreiva, c.existe};
        TotalesVenta t = CalcularTotalesVenta(lineas, i, c.ruc, "0 %", "$");
        SCOPED_TRACE(std::string(c.utilizar) + "/" + c.sobreiva + "/" + c.existe + "/" + c.ruc);
        EXPECT_EQ(t.impuestoVisible, c.visible);
        EXPECT_EQ(imp(t.impuesto), c.tax);
        EXPECT_EQ(imp(t.total), c.total);
    }
}

TEST_F(CalculoVentaTest, TaxEntersRoundedAndDiscountIsTakenOnTheUnroundedTotal)
{
    ImpuestoVenta i{"Si", "T", "5", "No", "No"};
    // Rate 5 on 0.10 gives 0.005, which enters as 0.01; the total is 0.11, and 50 % of it leaves
    // 0.055, shown as 0,06.
    TotalesVenta t = CalcularTotalesVenta({{"$ 0,10", "$ 0,00"}}, i, "", "50 %", "$");
    EXPECT_EQ(imp(t.impuesto), "$ 0,01");
    EXPECT_EQ(imp(t.total), "$ 0,11");
    EXPECT_EQ(imp(t.conDescuento), "$ 0,06");

    ImpuestoVenta ninguno{"No", "", "", "", ""};
    // 10.05 less 10 % is 9.045 before it is shown.
    EXPECT_EQ(imp(CalcularTotalesVenta({{"$ 10,05", "$ 0,00"}}, ninguno, "", "10 %", "$").conDescuento), "$ 9,05");
    EXPECT_EQ(imp(CalcularTotalesVenta({{"$ 10,05", "$ 0,00"}}, ninguno, "", "100 %", "$").conDescuento), "$ 0,00");

    // An unreadable rate counts as 0 instead of stopping the computation.
    ImpuestoVenta malo{"Si", "T", "tres", "No", "No"};
    // "tres" cannot be read, so the rate is 0 and the total is still computed.
    EXPECT_EQ(imp(CalcularTotalesVenta({{"$ 10,00", "$ 0,00"}}, malo, "", "0 %", "$").impuesto), "$ 0,00");
}

TEST_F(CalculoVentaTest, TheSaleOfTheTwoArticles)
{
    // 2 x 100 at 21 % and 3 x 0,40 at 21 % (VAT of the line taken once: 0,252 -> 0,25)
    const std::vector<LineaImportes> lineas{{"$ 200,00", "$ 42,00"}, {"$ 1,20", "$ 0,25"}};
    ImpuestoVenta ninguno{"No", "", "", "", ""};
    TotalesVenta t = CalcularTotalesVenta(lineas, ninguno, "", "10 %", "$");
    EXPECT_EQ(imp(t.subtotal), "$ 201,20");
    EXPECT_EQ(imp(t.iva), "$ 42,25");
    EXPECT_EQ(imp(t.total), "$ 243,45");
    // 243.45 less 10 % is 219.105 before it is shown; no lines at all give a total of 0.
    EXPECT_EQ(imp(t.conDescuento), "$ 219,11");
    EXPECT_EQ(imp(CalcularTotalesVenta({}, ninguno, "", "10 %", "$").total), "$ 0,00");
}

} // namespace
