// The customer pickers' find-next: the column each caption names, the next
// hit on each press, and where the focus goes.
#include "ui/BusquedaClientes.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "platform/forms/ListView.h"
#include "platform/forms/TextBox.h"
#include "platform/testing/ScriptedMsgBox.h"

TEST(BusquedaClientes, EachCaptionSearchesItsColumnAndEachPressFindsTheNextRow)
{
    ListView lv;
    for (int i = 0; i < 5; ++i)
        lv.ColumnHeaders().Add(QStringLiteral("c%1").arg(i), 1000);
    // The code is the item text, and name, phone and fiscal id are sub-items 1 to 3, the columns
    // kModos maps. C3 has no phone, and C4 has neither a phone nor a fiscal id; those empty cells
    // never match.
    const QStringList filas[] = {{"C1", "Ana Sur", "555-10", "30-1"}, {"C2", "Juan", "555-20", "30-2"}, {"C3", "Ana Norte", "", "20-3"}, {"C4", "Pedro", "", ""}};
    for (const QStringList& f : filas) {
        ListItem* it = lv.ListItems().Add(f[0]);
        for (int j = 1; j < f.size(); ++j)
            it->setSubItems(j, f[j]);
    }
    TextBox caja;
    const BusquedaClientes busqueda(QStringLiteral("Buscar por i.fiscal"));
    EXPECT_EQ(busqueda.Titulo("ruc"), "Buscar por i.fiscal") << "the window's own wording";
    EXPECT_EQ(busqueda.Titulo("telefono"), "Buscar por teléfono");
    EXPECT_EQ(busqueda.Titulo("otra"), "");

    struct Caso {
        const char* clave;
        const char* texto;
        QStringList hallados;  // the code of each press's hit, in order, until the pass ends
    };
    // "ana" by name hits C1 and C3 but skips C2. "555" by phone hits only C1 and C2 because the
    // later phones are empty. "30-" under the name caption finds nothing, so its first press
    // already ends the pass.
    const Caso casos[] = {
        {"nombre", "ana", {"C1", "C3"}},
        {"codigo", "c2", {"C2"}},
        {"telefono", "555", {"C1", "C2"}},
        {"ruc", "30-", {"C1", "C2"}},
        {"nombre", "30-", {}},  // not in that column
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.clave) + " " + c.texto);
        // Each case starts at row 1, so the position left by the previous case's ended pass cannot
        // carry over.
        long long pos = 1;
        caja.setText(QString::fromUtf8(c.texto));
        for (const QString& codigo : c.hallados) {
            busqueda.Buscar(lv, pos, caja, busqueda.Titulo(c.clave));
            ASSERT_TRUE(lv.SelectedItem());
            EXPECT_EQ(lv.SelectedItem()->Text(), codigo);
            EXPECT_EQ(caja.BackColor(), EntryFocusColor());
        }
        // After the listed hits, one more press finds no row. It must show the end-of-search
        // message and leave the box in its leave colour.
        ScriptedMsgBox boxes;
        boxes.expect("La búsqueda ha finalizado.", vbInformation);
        busqueda.Buscar(lv, pos, caja, busqueda.Titulo(c.clave));
        boxes.verify();
        EXPECT_EQ(caja.BackColor(), EntryLeaveColor());
    }

    // an empty box searches nothing
    lv.setSelectedItem(nullptr);
    // The selection is cleared above and the start row is 1, so the checks below show that an
    // empty box neither selects a row nor moves the start row.
    long long pos = 1;
    caja.setText(QString());
    busqueda.Buscar(lv, pos, caja, busqueda.Titulo("nombre"));
    EXPECT_EQ(lv.SelectedItem(), nullptr);
    EXPECT_EQ(pos, 1);
}
