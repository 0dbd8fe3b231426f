// Reading a table's rows, the combo filled from a table and an amount box,
// over the test databases.
#include "data/TestData.h"
#include "data/frmBases.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/TextBox.h"
#include "platform/system/RuntimeError.h"
#include "ui/ComboTabla.h"
#include "ui/Controles.h"
#include "core/LeerFilas.h"

#include <gtest/gtest.h>

namespace {

void categorias(const QString& d)
{
    TestData::insertRow(d, "Categorias", {{"codigo", "01"}, {"categoria", "Bebidas"}});
    TestData::insertRow(d, "Categorias", {{"codigo", "02"}, {"categoria", "Limpieza"}});
    TestData::insertRow(d, "Categorias", {{"codigo", "01"}, {"categoria", "Bebidas"}});  // same entry again
    TestData::insertRow(d, "Iva", {{"codigo", "1"}, {"tipo", "General"}, {"porcentaje", "21"}});
}

}  // namespace

TEST(LeerFilas, ReadsEveryRowInOrderOrStopsOnTheRowAsked)
{
    TestData data(categorias);
    frmBases& b = data.bases();
    QStringList leidas;
    LeerFilas(b.datCategorias, [&] { leidas << b.camCatCategoria.Text(); });
    EXPECT_EQ(leidas, (QStringList{"Bebidas", "Limpieza", "Bebidas"}));

    int vistas = 0;
    LeerFilas(b.datCategorias, [&] {
        ++vistas;
        return b.camCatCodigo.Text() != "02";
    });
    EXPECT_EQ(vistas, 2);
    EXPECT_EQ(b.camCatCategoria.Text(), "Limpieza") << "the row it stopped on stays current";
    EXPECT_TRUE(BuscarFila(b.datCategorias, [&] { return b.camCatId.Text() == "3"; }));
    EXPECT_FALSE(BuscarFila(b.datCategorias, [&] { return b.camCatId.Text() == "9"; }));

    int llamadas = 0;
    LeerFilas(b.datVendedores, [&] { ++llamadas; });
    EXPECT_EQ(llamadas, 0) << "an empty table reads nothing";
}

TEST(LeerFilas, FilteredReadGivesTheRowsThatMeetEveryConditionThenTheWholeTable)
{
    TestData data(categorias);
    frmBases& b = data.bases();
    using C = Recordset::Condition;
    const struct {
        QList<C> condiciones;
        QStringList ids;
    } casos[] = {
        {{{"codigo", C::Equal, "01"}}, {"1", "3"}},
        {{{"codigo", C::Equal, "01"}, {"id", C::AtLeast, "2"}}, {"3"}},
        {{{"id", C::AtLeast, "2"}, {"id", C::AtMost, "2"}}, {"2"}},
        {{{"codigo", C::Equal, "09"}}, {}},
    };
    for (const auto& caso : casos) {
        QStringList ids;
        LeerFilasFiltradas(b.datCategorias, caso.condiciones, [&] { ids << b.camCatId.Text(); });
        EXPECT_EQ(ids, caso.ids) << caso.condiciones.first().column.toStdString();
        EXPECT_EQ(b.datCategorias.Recordset().RecordCount(), 3) << "the whole table is back";
    }

    // a failing callback leaves no filter behind
    EXPECT_THROW(LeerFilasFiltradas(b.datCategorias, {{"codigo", C::Equal, "02"}}, [] { throw RuntimeError(5, "x"); }),
                 RuntimeError);
    EXPECT_FALSE(b.datCategorias.Recordset().isFiltered());
    // an unknown column is refused before anything is read
    EXPECT_THROW(LeerFilasFiltradas(b.datCategorias, {{"nada", C::Equal, "1"}}, [] {}), RuntimeError);
}

TEST(ComboTabla, FillsEntriesAndFindsIdsBothWays)
{
    TestData data(categorias);
    frmBases& b = data.bases();
    const TablaCombo cats{b.datCategorias, b.camCatId, EntradaDeCampos({&b.camCatCodigo, &b.camCatCategoria})};
    ComboBox combo;
    combo.AddItem("vieja");
    LlenarCombo(combo, cats);
    ASSERT_EQ(combo.ListCount(), 3);
    EXPECT_EQ(combo.List(0), "01 - Bebidas");
    EXPECT_EQ(combo.List(1), "02 - Limpieza");
    EXPECT_EQ(IdDeEntrada(cats, "02 - Limpieza"), "2");
    EXPECT_EQ(IdDeEntrada(cats, "01 - Bebidas"), "1") << "the first row with the entry";
    EXPECT_EQ(IdDeEntrada(cats, "03 - Otra"), QString());
    EXPECT_EQ(EntradaDeId(cats, "2"), "02 - Limpieza");
    EXPECT_EQ(EntradaDeId(cats, "7"), QString());

    const TablaCombo iva{b.datIVA, b.camIVAId, EntradaDeCampos({&b.camIVACodigo, &b.camIVATipo, &b.camIVAPorcentaje},
                                                               " - ", "%")};
    EXPECT_EQ(EntradaDeId(iva, "1"), "1 - General - 21%");
}

TEST(Importe, ABoxIsRewrittenAsAmountText)
{
    TestData data;  // Reg_Decimal "," and Reg_Moneda "$"
    TextBox txtAux;
    txtAux.setText("201.2");
    FormatearImporte(txtAux, true);
    EXPECT_EQ(txtAux.Text(), "$ 201,20");
    FormatearImporte(txtAux, false);  // a leading symbol still reads
    EXPECT_EQ(txtAux.Text(), "201,20");
}
