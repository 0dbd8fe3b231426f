// The combo filled from a table and an amount box, over the test databases.
#include "data/TestData.h"
#include "data/frmBases.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/TextBox.h"
#include "ui/ComboTabla.h"
#include "ui/Controles.h"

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
    EXPECT_EQ(combo.ItemData(2), 3) << "each entry keeps its row's id, the same entries too";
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
