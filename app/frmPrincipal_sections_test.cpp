// Section switching from the function keys and the toolbar, with the
// questions asked when a sale is in progress.
#include "app/frmPrincipal.h"
#include "app/PruebaPrincipal.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QTest>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include "accounts/frmEstados.h"
#include "articles/frmArticulos.h"
#include "button/BotonOrv.h"
#include "data/TestData.h"
#include "partners/frmClientes.h"
#include "partners/frmProveedores.h"
#include "data/frmBases.h"
#include "menus/cMenus.h"
#include "platform/forms/Keys.h"
#include "platform/forms/ListView.h"
#include "platform/forms/PictureBox.h"
#include "platform/testing/ScriptedMsgBox.h"
#include "platform/testing/UiDriver.h"
#include "sales/frmVentas.h"

namespace {

void llenarSecciones(const QString& d)
{
    const qint64 iva = TestData::insertRow(d, "Iva", {{"codigo", "1"}, {"tipo", "General"}, {"porcentaje", "21"}});
    TestData::insertRow(d, "Articulos", {{"codigo", "A001"}, {"nombre", "Arroz largo"}, {"stock", "10"},
                                         {"subtotal", "100"}, {"idtipoiva", QString::number(iva)}});
    TestData::insertRow(d, "Vendedores", {{"codigo", "01"}, {"nombre", "Ana"}});
    TestData::insertRow(d, "Clientes", {{"codigo", "C1"}, {"nombre", "Bazar"}});
}

class SeccionesTest : public PruebaPrincipal {
protected:
    SeccionesTest() : PruebaPrincipal(llenarSecciones) {}

    static void ventaConUnaLinea()
    {
        frmVentas& v = frmVentas::instance();
        v.LVArticulos->setSelectedItem(v.LVArticulos->ListItems().Item(1));
        v.cmdAgregar_Click();
        ASSERT_TRUE(v.cmdQuitar->Enabled());
    }
};

TEST_F(SeccionesTest, F8OpensAndClosesTheSaleWindow)
{
    frmPrincipal& p = frmPrincipal::instance();
    ScriptedMsgBox boxes;
    tecla(Qt::Key_F8);
    ASSERT_TRUE(frmVentas::isLoaded());
    EXPECT_TRUE(frmVentas::instance().Visible());
    EXPECT_TRUE(p.mnuVentas.Checked());
    EXPECT_TRUE(presionado("ventas"));

    // Without lines F8 closes it again without a question.
    tecla(Qt::Key_F8);
    ui::pump();
    EXPECT_FALSE(frmVentas::isLoaded());
    EXPECT_FALSE(p.mnuVentas.Checked());
    EXPECT_FALSE(presionado("ventas"));
}

TEST_F(SeccionesTest, ClosingTheSaleWindowByItsCloseBoxReleasesItsButtonAndCheck)
{
    frmPrincipal& p = frmPrincipal::instance();
    ScriptedMsgBox boxes;
    tecla(Qt::Key_F8);
    ASSERT_TRUE(frmVentas::isLoaded());
    QMdiSubWindow* sub = frmVentas::instance().subWindow();
    ASSERT_NE(sub, nullptr);

    // The close box of the child window closes its sub-window.
    sub->close();
    ui::pump();
    EXPECT_FALSE(frmVentas::isLoaded());
    EXPECT_FALSE(p.mnuVentas.Checked());
    EXPECT_FALSE(p.m_Menus->ItemChecked("ventas"));
    EXPECT_FALSE(presionado("ventas"));

    // One F8 opens it again.
    tecla(Qt::Key_F8);
    ASSERT_TRUE(frmVentas::isLoaded());
    EXPECT_TRUE(frmVentas::instance().Visible());
    EXPECT_TRUE(p.mnuVentas.Checked());
    EXPECT_TRUE(presionado("ventas"));

    // Closed by F8 as before: released once, nothing left pressed.
    tecla(Qt::Key_F8);
    EXPECT_FALSE(frmVentas::isLoaded());
    EXPECT_FALSE(presionado("ventas"));
}

TEST_F(SeccionesTest, LeavingASaleInProgressAsksFirst)
{
    frmPrincipal& p = frmPrincipal::instance();
    ScriptedMsgBox boxes;
    tecla(Qt::Key_F8);
    ventaConUnaLinea();

    // F2 with a sale in progress: No keeps everything and presses "Ventas" again.
    boxes.expect("Confirma que desea salir sin completar la venta?", vbQuestion | vbYesNo | vbDefaultButton2, vbNo);
    tecla(Qt::Key_F2);
    boxes.verify();
    // the button is pressed again once the handler is over (a 1 ms timer)
    ASSERT_TRUE(ui::waitUntil([] { return presionado("ventas"); }));
    ASSERT_TRUE(frmVentas::isLoaded());
    EXPECT_EQ(frmVentas::instance().LVDetalle->ListItems().Count(), 1);
    EXPECT_TRUE(p.mnuVentas.Checked());
    EXPECT_FALSE(p.mnuArticulos.Checked());
    EXPECT_TRUE(presionado("ventas"));
    EXPECT_FALSE(presionado("articulos"));
    EXPECT_FALSE(frmArticulos::isLoaded());

    // The "Ventas" button itself: No presses it again after the click released it.
    boxes.expect("Confirma que desea salir sin completar la venta?", vbQuestion | vbYesNo | vbDefaultButton2, vbNo);
    ui::click(p.tbrPrincipal->Buttons("ventas").widget());
    boxes.verify();
    ASSERT_TRUE(ui::waitUntil([] { return presionado("ventas"); }));
    EXPECT_TRUE(frmVentas::isLoaded());

    // Yes closes the sale and opens the articles.
    boxes.expect("Confirma que desea salir sin completar la venta?", vbQuestion | vbYesNo | vbDefaultButton2, vbYes);
    tecla(Qt::Key_F2);
    boxes.verify();
    ui::pump();
    EXPECT_FALSE(frmVentas::isLoaded());
    EXPECT_TRUE(frmArticulos::isLoaded());
    EXPECT_FALSE(p.mnuVentas.Checked());
    EXPECT_TRUE(p.mnuArticulos.Checked());
    EXPECT_FALSE(presionado("ventas"));
    EXPECT_TRUE(presionado("articulos"));
}

TEST_F(SeccionesTest, AskingCallOnlyProbes)
{
    frmPrincipal& p = frmPrincipal::instance();
    ScriptedMsgBox boxes;
    tecla(Qt::Key_F8);

    p.Origen = "opciones";
    p.Pregunta = true;
    p.mnuVentas_Click();
    EXPECT_TRUE(p.Pregunta);
    EXPECT_TRUE(frmVentas::isLoaded());

    ventaConUnaLinea();
    boxes.expect("Confirma que desea salir sin completar la venta?", vbQuestion | vbYesNo | vbDefaultButton2, vbNo);
    p.mnuVentas_Click();
    boxes.verify();
    p.Origen.clear();
    EXPECT_FALSE(p.Pregunta);
    EXPECT_TRUE(frmVentas::isLoaded());
    EXPECT_EQ(p.BotonPendiente, "ventas");
}

TEST_F(SeccionesTest, ClosingTheProgramWithASaleInProgressAsks)
{
    ScriptedMsgBox boxes;
    tecla(Qt::Key_F8);
    ventaConUnaLinea();

    boxes.expect("Desea cerrar el programa sin completar la venta?", vbQuestion | vbYesNo | vbDefaultButton2, vbNo);
    EXPECT_FALSE(frmPrincipal::instance().Unload(vbFormControlMenu));
    boxes.verify();
    EXPECT_TRUE(frmPrincipal::isLoaded());
    EXPECT_TRUE(frmVentas::isLoaded());

    boxes.expect("Desea cerrar el programa sin completar la venta?", vbQuestion | vbYesNo | vbDefaultButton2, vbYes);
    EXPECT_TRUE(frmPrincipal::instance().Unload(vbFormControlMenu));
    boxes.verify();
    ui::pump();
    EXPECT_FALSE(frmVentas::isLoaded());
}

TEST_F(SeccionesTest, CustomerAndSupplierWindowsFromTheirKeysAndButtons)
{
    frmPrincipal& p = frmPrincipal::instance();
    ScriptedMsgBox boxes;
    tecla(Qt::Key_F4);
    ASSERT_TRUE(frmClientes::isLoaded());
    EXPECT_TRUE(frmClientes::instance().Visible());
    EXPECT_TRUE(p.mnuClientes.Checked());
    EXPECT_TRUE(presionado("clientes"));
    EXPECT_TRUE(p.mnuExportar.Enabled());  // the list has a row

    // a new customer in progress: F3 asks; No keeps the entry and presses "clientes" again
    frmClientes::instance().cmdNuevo_Click();
    boxes.expect("Confirma que desea salir sin completar el ingreso del cliente?",
                 vbQuestion | vbYesNo | vbDefaultButton2, vbNo);
    tecla(Qt::Key_F3);
    boxes.verify();
    ui::pump(20);
    ASSERT_TRUE(frmClientes::isLoaded());
    EXPECT_FALSE(frmClientes::instance().cmdNuevo->Enabled());
    EXPECT_FALSE(frmProveedores::isLoaded());
    EXPECT_TRUE(presionado("clientes"));
    EXPECT_FALSE(presionado("proveedores"));

    // Yes closes it and opens the suppliers from their toolbar button
    boxes.expect("Confirma que desea salir sin completar el ingreso del cliente?",
                 vbQuestion | vbYesNo | vbDefaultButton2, vbYes);
    ui::click(p.tbrPrincipal->Buttons("proveedores").widget());
    boxes.verify();
    ui::pump();
    EXPECT_FALSE(frmClientes::isLoaded());
    ASSERT_TRUE(frmProveedores::isLoaded());
    EXPECT_TRUE(p.mnuProveedores.Checked());
    EXPECT_TRUE(presionado("proveedores"));
    EXPECT_FALSE(p.mnuExportar.Enabled());  // no supplier: the export stays off

    // closing the program during a new supplier asks; No keeps both
    frmProveedores::instance().cmdNuevo_Click();
    boxes.expect("Desea cerrar el programa sin completar el ingreso del proveedor?",
                 vbQuestion | vbYesNo | vbDefaultButton2, vbNo);
    EXPECT_FALSE(p.Unload(vbFormControlMenu));
    boxes.verify();
    EXPECT_TRUE(frmProveedores::isLoaded());
    EXPECT_FALSE(frmProveedores::instance().cmdNuevo->Enabled());

    // F3 on its own open section with the entry in progress asks the supplier question
    boxes.expect("Confirma que desea salir sin completar el ingreso del proveedor?",
                 vbQuestion | vbYesNo | vbDefaultButton2, vbYes);
    tecla(Qt::Key_F3);
    boxes.verify();
    ui::pump();
    EXPECT_FALSE(frmProveedores::isLoaded());
    EXPECT_FALSE(presionado("proveedores"));
}

// Closing a section gives back what its window held, but not the data store's
// cached pages: the section opened again reads its list from them, not from
// the files.
TEST_F(SeccionesTest, ASectionOpenedAgainReadsItsListFromTheStoresCache)
{
    ScriptedMsgBox boxes;
    tecla(Qt::Key_F4);
    ASSERT_TRUE(frmClientes::isLoaded());
    tecla(Qt::Key_F4);
    ASSERT_TRUE(ui::waitUntil([] { return !frmClientes::isLoaded(); }));
    ui::pump();   // what the closed window held is given back once it has gone
    sqlite3* db = frmBases::instance().BaseDatos().handle();
    int leidas = 0, alto = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &leidas, &alto, 1);
    tecla(Qt::Key_F4);
    ASSERT_TRUE(frmClientes::isLoaded());
    EXPECT_EQ(frmClientes::instance().LVClientes->ListItems().Count(), 1);
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &leidas, &alto, 1);
    EXPECT_EQ(leidas, 0) << "pages read again from the files";
}

} // namespace

namespace {

TEST_F(SeccionesTest, F7AndTheReturnCommandsOpenTheAccountWindow)
{
    frmPrincipal& p = frmPrincipal::instance();
    ScriptedMsgBox boxes;
    tecla(Qt::Key_F7);
    ASSERT_TRUE(frmEstados::isLoaded());
    EXPECT_TRUE(p.mnuEstadosClientes.Checked());
    EXPECT_TRUE(presionado("estado"));
    tecla(Qt::Key_F7);
    EXPECT_FALSE(frmEstados::isLoaded());

    // "Por Cliente" with a sale in progress asks first; No starts nothing
    tecla(Qt::Key_F8);
    ventaConUnaLinea();
    boxes.expect("Confirma que desea salir sin completar la venta?", vbQuestion | vbYesNo | vbDefaultButton2, vbNo);
    p.mnuDevCliente_Click();
    ui::pump(20);
    EXPECT_FALSE(frmEstados::isLoaded());
    EXPECT_TRUE(frmVentas::isLoaded());

    // Yes closes the sale, opens the account window and its customer picker
    boxes.expect("Confirma que desea salir sin completar la venta?", vbQuestion | vbYesNo | vbDefaultButton2, vbYes);
    p.mnuDevCliente_Click();
    ASSERT_TRUE(frmEstados::isLoaded());
    EXPECT_FALSE(frmVentas::isLoaded());
    EXPECT_TRUE(frmEstados::instance().DevolucionPendiente);
    EXPECT_TRUE(frmEstados::instance().picClientes->Visible());

    // "Contado" with the account window open: the cash-sales list
    p.mnuDevContado_Click();
    EXPECT_TRUE(frmEstados::instance().LVEstadoContado->Visible());
    EXPECT_TRUE(p.mnuEstadosClientes.Checked());
}

}
