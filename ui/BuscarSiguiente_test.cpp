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

TEST(BuscarSiguiente, EachPressFindsTheNextMatchingRowAndAPassWithoutOneStartsAgain)
{
    ListView lv;
    llenar(lv, {"Plaza", "Pozo", "ZAMORA", "Lima", "Zaragoza"});
    OpcionesBusqueda op;
    op.columnas = {1};
    // One row per press: the row selected (0: none) and the start row after it.
    struct Paso {
        const char* texto;
        int fila;
        long long inicio;
    };
    const Paso pasos[] = {
        {"za", 1, 2}, {"za", 3, 4},  // lower case on both sides; on after the hit
        {"za", 5, 6},                // the last row: the start row is past it
        {"za", 1, 2},                // so the next press starts from row 1
        {"lima", 4, 5},              // a hit below the start row leaves the rows between alone
        {"lima", 0, 1},              // nothing from row 5 on: the pass is over
        {"lima", 4, 5},              // and the next one starts from row 1
        {"", 0, 5},                  // an empty text finds nothing and changes nothing
        {"xyz", 0, 1},
    };
    long long pos = 1;
    for (const Paso& p : pasos) {
        SCOPED_TRACE(p.texto);
        EXPECT_EQ(buscar(lv, pos, p.texto, op), std::make_pair(p.fila, p.inicio));
    }
    // a start row beyond the rows (the list was reloaded shorter) starts from row 1
    pos = 9;
    EXPECT_EQ(buscar(lv, pos, "pozo", op), std::make_pair(2, 3LL));

    // the item text is column 0; an empty cell never matches
    op.columnas = {0, 1};
    pos = 1;
    EXPECT_EQ(buscar(lv, pos, "FILA 2", op), std::make_pair(2, 3LL));
    EXPECT_FALSE(CeldaContiene(QString(), QString()));
    EXPECT_TRUE(CeldaContiene("Tabla", "AB"));
}

TEST(BuscarSiguiente, EndOfSearchMessageEndsThePassWhereTheWindowAsksForIt)
{
    ListView lv;
    llenar(lv, {"Ana", "Ana María", "Beto"});
    OpcionesBusqueda op;
    op.columnas = {1};
    op.avisarFin = true;
    long long pos = 1;
    EXPECT_EQ(buscar(lv, pos, "ana", op), std::make_pair(1, 2LL));
    EXPECT_EQ(buscar(lv, pos, "ana", op), std::make_pair(2, 3LL));
    {
        ScriptedMsgBox boxes;
        boxes.expect("La búsqueda ha finalizado.", vbInformation);
        EXPECT_EQ(buscar(lv, pos, "ana", op), std::make_pair(0, 1LL));
    }
    EXPECT_EQ(buscar(lv, pos, "ana", op), std::make_pair(1, 2LL));

    // a new text starts from the first row
    TextBox caja;
    ReiniciarAlCambiar(caja, pos);
    caja.setText("otra");
    EXPECT_EQ(pos, 1);
}
