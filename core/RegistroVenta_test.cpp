/*
 * Builds a store of two sellers and two articles, then checks the stored sale, stock lowered from
 * the stored figure, all or nothing on a failed write, a seller no longer stored, and article ids
 * at the 64-bit extremes.
 */
#include "core/RegistroVenta.h"

#include "data/TestData.h"
#include "data/frmBases.h"
#include "platform/db/FaultHook.h"
#include "platform/system/SeamGuard.h"
#include "platform/system/RuntimeError.h"

#include <gtest/gtest.h>

namespace {

// Stock "05" is stored with a leading zero so the tests show it is read as a number.
void tienda(const QString& d)
{
    TestData::insertRow(d, "Vendedores", {{"codigo", "V1"}, {"nombre", "Ana"}});
    TestData::insertRow(d, "Vendedores", {{"codigo", "V2"}, {"nombre", "Beto"}});
    TestData::insertRow(d, "Articulos", {{"codigo", "A"}, {"stock", "10"}});
    TestData::insertRow(d, "Articulos", {{"codigo", "B"}, {"stock", "05"}});
}

VentaARegistrar venta()
{
    VentaARegistrar v;
    v.fecha = "14/12/2026";
    v.hora = "10:05";
    v.idCliente = "0";
    v.tipo = "Contado";
    v.descripcion = "Factura contado";
    v.subtotal = "$ 10,00";
    v.iva = "$ 2,10";
    v.total = "$ 12,10";
    v.numComp = "0001";
    v.idVendedor = "2";
    // The lines name articles 1 and 2 and seller 2 as tienda inserts them.
    v.lineas = {{"1", "3"}, {"2", "1"}, {"99", "4"}};  // article 99 is no longer stored
    return v;
}

QStringList stocks(const TestData& data)
{
    QStringList s;
    for (const auto& r : TestData::readRows(data.datosFolder(), "Articulos"))
        s << r["stock"];
    return s;
}

}  // namespace

TEST(RegistroVenta, StoresTheSaleAndTheStockLessTheQuantityFromTheStoredFigure)
{
    TestData data(tienda);
    // Another running copy sold 2 of A after this window read its list.
    {
        // Writes the first article's stored stock as 8, so the sale must give 8 - 3 = 5, not 10 -
        // 3 = 7, and B 05 - 1 = 4.
        frmBases& b = data.bases();
        b.datArticulos.Recordset().MoveFirst();
        b.camArtStock.setText("8");
        b.datArticulos.Refresh();
    }
    const QString id = RegistrarVenta(venta());
    const auto ventas = TestData::readRows(data.datosFolder(), "Ventas");
    ASSERT_EQ(ventas.size(), 1);
    EXPECT_EQ(ventas[0]["id"], id);
    EXPECT_EQ(ventas[0]["fecha"], "14/12/2026");
    EXPECT_EQ(ventas[0]["total"], "$ 12,10");
    EXPECT_EQ(ventas[0]["idoperador"], "2");
    EXPECT_EQ(ventas[0]["tipo"], "Contado");
    EXPECT_EQ(stocks(data), (QStringList{"5", "4"}));
}

TEST(RegistroVenta, AFailureHalfWayStoresNothing)
{
    TestData data(tienda);
    int escrituras = 0;
    {
        // Throws on the second Articulos write, after the Ventas row and the first stock are
        // written, so all of them must be undone.
        SeamGuard falla(setWriteFaultHook, [&](const QString& table) {
            if (table == "Articulos" && ++escrituras == 2)
                throw RuntimeError(3043, "Error de disco o de red.");
        });
        EXPECT_THROW(RegistrarVenta(venta()), RuntimeError);
    }
    EXPECT_TRUE(TestData::readRows(data.datosFolder(), "Ventas").isEmpty());
    EXPECT_EQ(stocks(data), (QStringList{"10", "05"}));

    // the data store is usable again at once
    RegistrarVenta(venta());
    EXPECT_EQ(TestData::readRows(data.datosFolder(), "Ventas").size(), 1);
    EXPECT_EQ(stocks(data), (QStringList{"7", "4"}));
}

TEST(RegistroVenta, ASellerNoLongerStoredStoresNoSeller)
{
    TestData data(tienda);
    VentaARegistrar v = venta();
    // No seller has id 7, so none is written.
    v.idVendedor = "7";
    RegistrarVenta(v);
    const auto ventas = TestData::readRows(data.datosFolder(), "Ventas");
    ASSERT_EQ(ventas.size(), 1);
    EXPECT_EQ(ventas[0]["idoperador"], "");
}

TEST(RegistroVenta, LowersTheStockOfArticlesWhateverTheirId)
{
    // Ids another tool may have stored: 0, negative ones and the extremes.
    TestData data([](const QString& d) {
        TestData::insertRow(d, "Articulos", {{"id", "-9223372036854775808"}, {"codigo", "A"}, {"stock", "10"}});
        TestData::insertRow(d, "Articulos", {{"id", "-3"}, {"codigo", "B"}, {"stock", "10"}});
        TestData::insertRow(d, "Articulos", {{"id", "0"}, {"codigo", "C"}, {"stock", "10"}});
        TestData::insertRow(d, "Articulos", {{"id", "9223372036854775807"}, {"codigo", "D"}, {"stock", "10"}});
    });
    VentaARegistrar v = venta();
    // Lines come in another order than the rows, each a different quantity, so stocks listed as A,
    // B, C, D give 10 - 1, 10 - 2, 10 - 3, 10 - 4.
    v.lineas = {{"-3", "2"}, {"0", "3"}, {"-9223372036854775808", "1"}, {"9223372036854775807", "4"}};
    RegistrarVenta(v);
    EXPECT_EQ(TestData::readRows(data.datosFolder(), "Ventas").size(), 1);
    EXPECT_EQ(stocks(data), (QStringList{"9", "8", "7", "6"}));
}
