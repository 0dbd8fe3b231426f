// The options (F9), invoice designer and backup (F6) commands: the open
// section is closed after its question, then the dialog opens; what the
// options window stores reaches the sale window.
#include "app/frmPrincipal.h"
#include "app/PruebaPrincipal.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "button/BotonOrv.h"
#include "data/TestData.h"
#include "data/frmBases.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListView.h"
#include "platform/forms/ModalRunner.h"
#include "platform/forms/TextBox.h"
#include "platform/testing/ScriptedMsgBox.h"
#include "platform/testing/UiDriver.h"
#include "partners/frmClientes.h"
#include "partners/frmProveedores.h"
#include "sales/frmVentas.h"
#include "settings/frmConfig.h"

namespace {

// Seeds the test database: one 21% tax, article A001 (stock 10, subtotal 100) tied to that tax
// through the tax row's returned id, and seller "00 Caja", which the sale's seller list shows
// first.
void llenarOpciones(const QString& d)
{
    const qint64 iva = TestData::insertRow(d, "Iva", {{"codigo", "1"}, {"tipo", "General"}, {"porcentaje", "21"}});
    TestData::insertRow(d, "Articulos", {{"codigo", "A001"}, {"nombre", "Arroz largo"}, {"stock", "10"},
                                         {"subtotal", "100"}, {"idtipoiva", QString::number(iva)}});
    TestData::insertRow(d, "Vendedores", {{"codigo", "00"}, {"nombre", "Caja"}});
}

// The question built from the options wording for the sale section; it is asked with Yes/No and No
// as default, but no icon, unlike an entry-in-progress question.
const QString kPreguntaVentas =
    QStringLiteral("Al ingresar a las opciones del programa se cerrará el formulario de ventas.\nDesea continuar?");

// Every modal form is unloaded as soon as it is shown, so ShowModal returns at once; options
// windows leave their title in abiertas and run enOpciones first, and the designer seam only
// counts its calls.
class OpcionesTest : public PruebaPrincipal {
protected:
    OpcionesTest() : PruebaPrincipal(llenarOpciones) {}

    // Adds the first article to the open sale, which puts an entry in progress, so leaving the
    // sale asks the sale's own question instead of the options one.
    static void unaLinea()
    {
        frmVentas& v = frmVentas::instance();
        v.LVArticulos->setSelectedItem(v.LVArticulos->ListItems().Item(1));
        v.cmdAgregar_Click();
    }

    // Titles of the options windows shown, in the order they opened; empty means the command
    // stopped at a question.
    QStringList abiertas;
    // Optional hook run on the options window while it is shown, before it is unloaded.
    std::function<void(frmConfig&)> enOpciones;
    int disenador = 0;
    // The options window, when it opens, tells its title and closes.
    SeamGuard<Form::ModalRunner> m_modal{Form::setModalRunner,
                                         [this](Form& f) {
                                             // Only options windows are recorded; other modal
                                             // forms are just unloaded below.
                                             if (auto* c = qobject_cast<frmConfig*>(&f)) {
                                                 abiertas << c->lblTitulo->Caption();
                                                 if (enOpciones)
                                                     enOpciones(*c);
                                             }
                                             f.Unload(vbFormCode);
                                         },
                                         modalRunnerInUse()};
    SeamGuard<MostrarDisenadorFn> m_disenador{setMostrarDisenador, [this](QWidget*) { ++disenador; }};
};

TEST_F(OpcionesTest, F9WithNoSectionOpensTheFirstPageAtOnce)
{
    ScriptedMsgBox boxes;
    tecla(Qt::Key_F9);
    EXPECT_EQ(abiertas, QStringList{"Configuración de impuestos"});
    // The options command unloads the window after ShowModal, so no instance is left for the next
    // test or the next opening.
    EXPECT_FALSE(frmConfig::isLoaded());   // every opening starts afresh
}

TEST_F(OpcionesTest, F9WithTheSaleOpenAsksAndNoKeepsTheSale)
{
    frmPrincipal& p = frmPrincipal::instance();
    ScriptedMsgBox boxes;
    tecla(Qt::Key_F8);
    ASSERT_TRUE(frmVentas::isLoaded());

    // With no line added the sale has no entry in progress, so the generic question comes; No ends
    // the command before the options window opens.
    boxes.expect(kPreguntaVentas, vbYesNo | vbDefaultButton2, vbNo);
    tecla(Qt::Key_F9);
    boxes.verify();
    EXPECT_TRUE(abiertas.isEmpty());
    EXPECT_TRUE(frmVentas::isLoaded());
    EXPECT_TRUE(presionado("ventas"));

    // A sale with a line asks only its own question.
    unaLinea();
    // The generic question is skipped; the section's command asks its own question with the
    // question icon, and No re-presses its button through Timer1.
    boxes.expect("Confirma que desea salir sin completar la venta?", vbQuestion | vbYesNo | vbDefaultButton2, vbNo);
    tecla(Qt::Key_F9);
    boxes.verify();
    // No presses the section's button again a moment later: wait for it.
    ASSERT_TRUE(ui::waitUntil([] { return frmPrincipal::instance().BotonPendiente.isEmpty(); }));
    EXPECT_TRUE(abiertas.isEmpty());
    ASSERT_TRUE(frmVentas::isLoaded());
    EXPECT_EQ(frmVentas::instance().LVDetalle->ListItems().Count(), 1);
    EXPECT_TRUE(presionado("ventas"));

    // Yes lets the section close before the options window opens, so the sale is unloaded, its
    // menu is unchecked and its button is up.
    boxes.expect("Confirma que desea salir sin completar la venta?", vbQuestion | vbYesNo | vbDefaultButton2, vbYes);
    tecla(Qt::Key_F9);
    boxes.verify();
    // Lets queued work from the unload run before the section's state is checked.
    ui::pump();
    EXPECT_EQ(abiertas, QStringList{"Configuración de impuestos"});
    EXPECT_FALSE(frmVentas::isLoaded());
    EXPECT_FALSE(p.mnuVentas.Checked());
    EXPECT_FALSE(presionado("ventas"));
}

TEST_F(OpcionesTest, TheDesignerCommandAnsweredNoLeavesNoRequestBehind)
{
    frmPrincipal& p = frmPrincipal::instance();
    ScriptedMsgBox boxes;
    tecla(Qt::Key_F8);
    boxes.expect(kPreguntaVentas, vbYesNo | vbDefaultButton2, vbNo);
    p.mnuFactura_Click();
    boxes.verify();
    // mnuFactura_Click clears the flag after the options command even when the command ended at
    // the question.
    EXPECT_FALSE(AbrirImpresion);
    EXPECT_EQ(disenador, 0);

    boxes.expect(kPreguntaVentas, vbYesNo | vbDefaultButton2, vbYes);
    tecla(Qt::Key_F9);
    boxes.verify();
    EXPECT_EQ(abiertas, QStringList{"Configuración de impuestos"});
    // A plain F9 opens the taxes page and never reaches the designer, because the flag is off
    // again.
    EXPECT_EQ(disenador, 0);

    // With no section open it goes straight to the printing page and the designer.
    p.mnuFactura_Click();
    // With the designer flag set and no section open, the window opens on its printing page and
    // the designer is called once.
    EXPECT_EQ(abiertas, (QStringList{"Configuración de impuestos", "Configuración de impresión"}));
    EXPECT_EQ(disenador, 1);
    EXPECT_FALSE(AbrirImpresion);
}

TEST_F(OpcionesTest, F6ClosesTheSaleAfterItsQuestionAndCallsTheBackupWindow)
{
    int respaldos = 0;
    // The backup window is replaced by a counter; abiertas stays empty because the backup command
    // opens no options window.
    VariableGuard respaldo(frmPrincipal::MostrarRespaldo, [&](QWidget*) { ++respaldos; });
    ScriptedMsgBox boxes;
    tecla(Qt::Key_F8);
    boxes.expect("Al ingresar a las opciones de respaldo se cerrará el formulario de ventas.\nDesea continuar?",
                 vbYesNo | vbDefaultButton2, vbYes);
    tecla(Qt::Key_F6);
    boxes.verify();
    ui::pump();
    EXPECT_FALSE(frmVentas::isLoaded());
    EXPECT_EQ(respaldos, 1);
    EXPECT_TRUE(abiertas.isEmpty());
}

TEST_F(OpcionesTest, ASellerAndTheCustomTaxSetInTheOptionsReachTheSale)
{
    // Adds seller "01 Ana" and a custom 10% tax named "Tasa" while the options window is shown.
    enOpciones = [](frmConfig& c) {
        c.cmdVenNuevo_Click();
        c.txtVenCodigo->setText("01");
        c.txtVenNombre->setText("Ana");
        c.cmdVenGuardar_Click();
        c.chkUtilizar->setValue(vbChecked);
        c.txtNomImp->setText("Tasa");
        c.txtPersPorcentaje->setText("10");
        c.cmdGuardarPersonalizado_Click();
    };
    ScriptedMsgBox boxes;
    tecla(Qt::Key_F9);
    ASSERT_EQ(abiertas.size(), 1);

    tecla(Qt::Key_F8);
    frmVentas& v = frmVentas::instance();
    QStringList vendedores;
    for (int i = 0; i < v.cboxVendedores->ListCount(); ++i)
        vendedores << v.cboxVendedores->List(i);
    // Sellers are listed as "code - name", in the order they were saved.
    EXPECT_EQ(vendedores, (QStringList{"00 - Caja", "01 - Ana"}));
    EXPECT_TRUE(v.lblImpPersonalizado1->Visible());
    EXPECT_EQ(v.lblImpPersonalizado1->Caption(), "Tasa");
    unaLinea();
    // Consistent with 10% of A001's subtotal 100, shown with a comma as the decimal mark.
    EXPECT_EQ(v.lblImpPersonalizado->Caption(), "$ 10,00");
}

TEST_F(OpcionesTest, CustomerAndSupplierSectionsAskBeforeTheDialogs)
{
    frmPrincipal& p = frmPrincipal::instance();
    ScriptedMsgBox boxes;
    tecla(Qt::Key_F4);
    ASSERT_TRUE(frmClientes::isLoaded());

    // no entry in progress: the generic question, with no icon; No keeps the section
    boxes.expect("Al ingresar a las opciones del programa se cerrará el formulario de clientes.\nDesea continuar?",
                 vbYesNo | vbDefaultButton2, vbNo);
    // The clients section uses the same options question; only the section's name in it changes.
    tecla(Qt::Key_F9);
    boxes.verify();
    EXPECT_TRUE(abiertas.isEmpty());
    EXPECT_TRUE(frmClientes::isLoaded());

    // a new customer in progress: only its own question; No leaves no designer request behind
    frmClientes::instance().cmdNuevo_Click();
    boxes.expect("Confirma que desea salir sin completar el ingreso del cliente?",
                 vbQuestion | vbYesNo | vbDefaultButton2, vbNo);
    p.mnuFactura_Click();
    boxes.verify();
    ASSERT_TRUE(ui::waitUntil([&] { return p.BotonPendiente.isEmpty(); }));
    EXPECT_FALSE(AbrirImpresion);
    EXPECT_TRUE(abiertas.isEmpty());
    ASSERT_TRUE(frmClientes::isLoaded());
    // The New button stays disabled, which shows the customer entry is still in progress after No.
    EXPECT_FALSE(frmClientes::instance().cmdNuevo->Enabled());
    EXPECT_TRUE(presionado("clientes"));

    boxes.expect("Confirma que desea salir sin completar el ingreso del cliente?",
                 vbQuestion | vbYesNo | vbDefaultButton2, vbYes);
    tecla(Qt::Key_F9);
    boxes.verify();
    // the button is released after the handler, when the unload has gone through
    EXPECT_TRUE(ui::waitUntil([] { return !presionado("clientes"); }));
    EXPECT_EQ(abiertas, QStringList{"Configuración de impuestos"});
    EXPECT_FALSE(frmClientes::isLoaded());

    // the suppliers before the backup window
    int respaldos = 0;
    VariableGuard respaldo(frmPrincipal::MostrarRespaldo, [&](QWidget*) { ++respaldos; });
    // The suppliers section needs its own question before the backup counter can run.
    tecla(Qt::Key_F3);
    ASSERT_TRUE(frmProveedores::isLoaded());
    boxes.expect("Al ingresar a las opciones de respaldo se cerrará el formulario de proveedores.\nDesea continuar?",
                 vbYesNo | vbDefaultButton2, vbYes);
    tecla(Qt::Key_F6);
    boxes.verify();
    // Waits for both the backup call and the unchecked menu, since the close can end after the key
    // handler returns.
    EXPECT_TRUE(ui::waitUntil([&] { return respaldos == 1 && !p.mnuProveedores.Checked(); }));
    EXPECT_FALSE(frmProveedores::isLoaded());
    EXPECT_EQ(respaldos, 1);
}

}  // namespace
