#include "ui/BuscarSiguiente.h"

#include "platform/forms/ListView.h"
#include "platform/forms/TextBox.h"
#include "platform/testing/ScriptedMsgBox.h"

#include <gtest/gtest.h>

namespace {

// Rows 1..n with the item text "fila k" and sub-item 1 the given names.
void llenar(ListView& lv, const QStringList& nombres)
{
    lv.ColumnHeaders().Add(QStringLiteral("Código"), 1000);
    lv.ColumnHeaders().Add(QStringLiteral("Nombre"), 1000);
    for (int i = 0; i < nombres.size(); ++i)
        lv.ListItems().Add(QStringLiteral("fila %1").arg(i + 1))->setSubItems(1, nombres[i]);
}

// Presses "Buscar" once: the row index selected (0: none) and the start row after it.
std::pair<int, long long> buscar(ListView& lv, long long& pos, const QString& texto, const OpcionesBusqueda& op)
{
    ListItem* hit = BuscarSiguiente(lv, pos, texto, op);
    if (hit) {
        EXPECT_EQ(lv.SelectedItem(), hit);
    }
    return {hit ? hit->Index() : 0, pos};
}

}  // namespace

TEST(BuscarSiguiente, EachHitMovesTheStartRowOnByOne)
{
    ListView lv;
    llenar(lv, {"Plaza", "Pozo", "ZAMORA"});
    OpcionesBusqueda op;
    op.columnas = {1};
    long long pos = 1;
    // lower case on both sides; the start row grows by one, not past the hit
    EXPECT_EQ(buscar(lv, pos, "za", op), std::make_pair(1, 2LL));
    EXPECT_EQ(buscar(lv, pos, "za", op), std::make_pair(3, 3LL));
    EXPECT_EQ(buscar(lv, pos, "za", op), std::make_pair(3, 4LL));
    // beyond the last row: starts again from row 1
    EXPECT_EQ(buscar(lv, pos, "za", op), std::make_pair(1, 2LL));

    // only row 2 of 3 matches and the start row is past it: nothing, start row kept
    pos = 3;
    EXPECT_EQ(buscar(lv, pos, "pozo", op), std::make_pair(0, 3LL));
    EXPECT_EQ(buscar(lv, pos, "pozo", op), std::make_pair(0, 3LL));
    // the item text is column 0; an empty cell never matches; an empty text finds nothing
    op.columnas = {0, 1};
    pos = 1;
    EXPECT_EQ(buscar(lv, pos, "FILA 2", op), std::make_pair(2, 2LL));
    EXPECT_EQ(buscar(lv, pos, "", op), std::make_pair(0, 2LL));
    lv.ListItems().Item(1)->setSubItems(1, QString());
    EXPECT_FALSE(CeldaContiene(QString(), QString()));
    EXPECT_TRUE(CeldaContiene("Tabla", "AB"));
}

TEST(BuscarSiguiente, EndOfSearchMessageAndResetRulesAreTheCallersChoice)
{
    ListView lv;
    llenar(lv, {"Ana", "Beto", "Ana María"});
    OpcionesBusqueda op;
    op.columnas = {1};
    op.avisarFin = true;
    long long pos = 4;  // beyond the rows
    {
        ScriptedMsgBox boxes;
        boxes.expect("La búsqueda ha finalizado.", vbInformation);
        EXPECT_EQ(buscar(lv, pos, "zz", op), std::make_pair(0, 1LL));
    }
    pos = 3;
    op.reiniciarSinHallazgo = true;
    {
        ScriptedMsgBox boxes;
        boxes.expect("La búsqueda ha finalizado.", vbInformation);
        EXPECT_EQ(buscar(lv, pos, "beto", op), std::make_pair(0, 1LL));
    }
    EXPECT_EQ(buscar(lv, pos, "beto", op), std::make_pair(2, 2LL));

    TextBox caja;
    ReiniciarAlCambiar(caja, pos);
    caja.setText("otra");
    EXPECT_EQ(pos, 1);
}
