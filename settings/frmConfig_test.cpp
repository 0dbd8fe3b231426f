// The options window: page tree and start-up, the custom tax, the printing
// page with its detail-line box, the hidden category tree and the ticket
// header panel.
#include "settings/frmConfig.h"

#include "button/BotonOrv.h"
#include "data/TestData.h"
#include "data/frmBases.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListView.h"
#include "platform/forms/ScrollBar.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/Toolbar.h"
#include "platform/forms/TreeView.h"
#include "platform/system/SeamGuard.h"
#include "platform/system/Settings.h"
#include "platform/testing/FakePrinters.h"
#include "platform/testing/ScriptedMsgBox.h"
#include "platform/testing/UiDriver.h"

#include "platform/print/Printer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <functional>
#include <QTableView>
#include <QTemporaryDir>
#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

// Seeds the store every fixture test starts from unless another filler is passed: one tax type
// named "General" at 21 percent, one category and one seller. The tax page shows the first tax
// row, so opening expects "General" in txtIVATipo.
void tienda(const QString& d)
{
    TestData::insertRow(d, "Iva", {{"codigo", "1"}, {"tipo", "General"}, {"porcentaje", "21"}});
    TestData::insertRow(d, "Categorias", {{"codigo", "1"}, {"categoria", "Almacén"}});
    TestData::insertRow(d, "Vendedores", {{"codigo", "01"}, {"nombre", "Ana"}});
}

// Each test gets its own settings file in a temporary directory, two fake printers ("Ticketera" is
// item 1 and "Laser oficina" is item 2 in the lists) and freshly seeded data. Members are built in
// declaration order, so ajustes exists before archivoAjustes points Settings at a file inside it.
class Opciones : public ::testing::Test {
protected:
    explicit Opciones(TestData::Filler fill = tienda) : data(std::move(fill)) {}
    // Unloading and pumping lets the window's closing work run inside this test and not leak into
    // the next one. AbrirImpresion is reset so that a test failing before the window consumes it
    // cannot make the next window open on the printing page.
    ~Opciones() override
    {
        frmConfig::unloadInstance();
        ui::pump();
        AbrirImpresion = false;
    }

    // Returns the single instance, which stays the same until it is unloaded. Activating it lets
    // key and focus events reach its controls, and pumping lets load-time work finish before the
    // caller checks anything.
    frmConfig& abrir()
    {
        frmConfig& f = frmConfig::instance();
        f.Show();
        f.activateWindow();
        ui::pump();
        return f;
    }
    // Only unloads the window. The next abrir builds a new window, which reads the stored values
    // again, so this shows what was really saved.
    void reabrir()
    {
        frmConfig::unloadInstance();
        ui::pump();
    }

    // Lists the visible page frames in a fixed order. Comparing the result with a one-name list
    // asserts that exactly that page shows and the other three are hidden.
    static QStringList visibles(frmConfig& f)
    {
        QStringList l;
        for (Frame* fr : {f.frImpuestos, f.frCategorias, f.frVendedores, f.frImpresion})
            if (fr->Visible())
                l << fr->objectName();
        return l;
    }

    QTemporaryDir ajustes;
    FakePrinters impresoras{{"Ticketera", "Laser oficina"}};
    TestData data;
    SeamGuard<QString> archivoAjustes{Settings::setFileOverride, ajustes.filePath("corvo.ini")};
};

TEST_F(Opciones, OpensOnTheTaxPageAndTheTreeSwitchesPages)
{
    int disenador = 0;
    // The designer hook counts calls. Opening without a request must not show the designer.
    SeamGuard mostrar(setMostrarDisenador, [&](QWidget*) { ++disenador; });
    frmConfig& f = abrir();
    EXPECT_EQ(f.Caption(), "Opciones");
    EXPECT_EQ(f.lblTitulo->Caption(), "Configuración de impuestos");
    EXPECT_EQ(visibles(f), QStringList{"frImpuestos"});
    EXPECT_EQ(f.txtIVATipo->Text(), "General");
    EXPECT_EQ(disenador, 0);

    // The tree has four nodes, numbered from 1. Node 2 ("Artículos") shows the category frame and
    // node 4 shows the printing frame.
    ASSERT_EQ(f.TVOpciones->NodeCount(), 4);
    EXPECT_EQ(f.TVOpciones->NodeText(2), "Artículos");
    f.TVOpciones_NodeClick(2);
    EXPECT_EQ(f.lblTitulo->Caption(), "Configuración de categorías");
    EXPECT_EQ(visibles(f), QStringList{"frCategorias"});
    f.txtCatCategoria->setText("escrito");
    f.TVOpciones_NodeClick(2);   // the same page again keeps what was typed
    EXPECT_EQ(f.txtCatCategoria->Text(), "escrito");
    f.TVOpciones_NodeClick(4);
    EXPECT_EQ(f.lblTitulo->Caption(), "Configuración de impresión");

    // Enter on the tree moves the focus on and does not switch the page.
    f.TVOpciones->setFocus();
    // After Return the printing page is still the only one shown, and focus has left the tree.
    ui::key(f.TVOpciones, Qt::Key_Return);
    EXPECT_EQ(visibles(f), QStringList{"frImpresion"});
    EXPECT_NE(QApplication::focusWidget(), f.TVOpciones);

    // Esc closes the window from any control.
    f.txtLinDetalle->setFocus();
    ui::key(f.txtLinDetalle, Qt::Key_Escape);
    ui::pump();
    EXPECT_FALSE(frmConfig::isLoaded());
}

TEST_F(Opciones, TheDesignerRequestOpensThePrintingPageOnceAndIsSpent)
{
    QString titulo;
    // The hook records the title at the moment the designer is shown. This proves the printing
    // page is already selected when the designer opens.
    SeamGuard mostrar(setMostrarDisenador,
                      [&](QWidget* owner) { titulo = static_cast<frmConfig*>(owner)->lblTitulo->Caption(); });
    AbrirImpresion = true;
    frmConfig& f = abrir();
    EXPECT_EQ(titulo, "Configuración de impresión");
    EXPECT_EQ(visibles(f), QStringList{"frImpresion"});
    EXPECT_EQ(f.TVOpciones->SelectedNode(), 4);
    // Opening clears the flag, so the request works for one opening only.
    EXPECT_FALSE(AbrirImpresion);

    // The title is cleared first, so any designer call during the second opening would leave it
    // non-empty.
    titulo.clear();
    reabrir();
    frmConfig& g = abrir();
    EXPECT_TRUE(titulo.isEmpty());
    EXPECT_EQ(visibles(g), QStringList{"frImpuestos"});
}

TEST_F(Opciones, TheCustomTaxIsShownOnlyWhenInUseAndSavedFromTheControls)
{
    frmBases& b = frmBases::instance();
    // These fields are set before opening because the window reads them on load.
    b.camImpUtilizar.setText("No");
    b.camImpNombre.setText("Tasa");
    b.camImpPorcentaje.setText("3");
    frmConfig& f = abrir();
    // With "No" the box is unchecked, the name box is disabled and grey (192,192,192), and the
    // boxes show blank and "0" rather than the stored "Tasa" and "3".
    EXPECT_EQ(f.chkUtilizar->Value(), vbUnchecked);
    EXPECT_FALSE(f.txtNomImp->isEnabled());
    EXPECT_EQ(f.txtNomImp->BackColor(), QColor(192, 192, 192));
    EXPECT_EQ(f.txtNomImp->Text(), "");
    EXPECT_EQ(f.txtPersPorcentaje->Text(), "0");

    // In use with no name: refused, nothing written.
    ScriptedMsgBox boxes;
    // Ticking the box enables the name box straight away, before anything is saved.
    f.chkUtilizar->setValue(vbChecked);
    EXPECT_TRUE(f.txtNomImp->isEnabled());
    boxes.expect("Debe ingresar un nombre para el impuesto personalizado.", vbInformation);
    ui::click(f.cmdGuardarPersonalizado);
    boxes.verify();
    EXPECT_EQ(b.camImpUtilizar.Text(), "No");

    f.txtNomImp->setText("Municipal");
    f.txtPersPorcentaje->setText("5");
    // The spinner always holds the negative of the box's number: 5 gives -5.
    EXPECT_EQ(f.FSB2->Value(), -5);
    f.chkGravarSobre->setValue(vbChecked);
    ui::click(f.cmdGuardarPersonalizado);
    EXPECT_EQ(b.camImpUtilizar.Text(), "Si");
    EXPECT_EQ(b.camImpNombre.Text(), "Municipal");
    EXPECT_EQ(b.camImpPorcentaje.Text(), "5");
    EXPECT_EQ(b.camImpSobreIVA.Text(), "Si");
    EXPECT_EQ(b.camImpExisteIFiscal.Text(), "No");
    EXPECT_EQ(TestData::readRows(data.datosFolder(), "Impuesto")[0]["nombre"], "Municipal");   // stored at once

    // A lower-case flag counts as not set.
    b.camImpSobreIVA.setText("si");
    reabrir();
    frmConfig& g = abrir();
    // With "Si" the box is ticked again. The percentage comes back from the store as "5".
    EXPECT_EQ(g.chkUtilizar->Value(), vbChecked);
    EXPECT_EQ(g.chkGravarSobre->Value(), vbUnchecked);
    EXPECT_EQ(g.txtPersPorcentaje->Text(), "5");
}

// The custom tax's name (it reaches the sale's tax label) takes no control
// character from a paste, and a paste longer than its 8 characters is cut.
TEST_F(Opciones, APastedCustomTaxNameIsStoredWithoutControlCharactersAndCut)
{
    frmBases& b = frmBases::instance();
    // The tax is marked in use before opening, so the name box is enabled and can take the paste.
    b.camImpUtilizar.setText("Si");
    frmConfig& f = abrir();
    f.txtPersPorcentaje->setText("5");
    QClipboard* cb = QGuiApplication::clipboard();
    // There are two cases. Tab, bell, NUL and Esc are removed, leaving "Tasa". Ten thousand M's
    // are cut to eight.
    for (const auto& [pegado, guardado] : {std::pair{QStringLiteral("\tTa\x07sa") + QChar(u'\0') + QStringLiteral("\x1b"),
                                                      QStringLiteral("Tasa")},
                                            std::pair{QString(10000, u'M'), QString(8, u'M')}}) {
        // Clearing the box first makes the paste the whole content, not an addition to the
        // previous case.
        f.txtNomImp->setText("");
        cb->setText(pegado);
        ui::focus(f.txtNomImp);
        // Pasting through Ctrl+V runs the box's own paste handling. setText would bypass it.
        ui::key(f.txtNomImp, Qt::Key_V, Qt::ControlModifier);
        ui::click(f.cmdGuardarPersonalizado);
        EXPECT_EQ(TestData::readRows(data.datosFolder(), "Impuesto")[0]["nombre"], guardado);
    }
}

TEST_F(Opciones, PercentageBoxesStepWithinTheirRange)
{
    frmConfig& f = abrir();
    struct Caso {
        const char* antes;
        Qt::Key tecla;
        const char* despues;
    };
    // Cases traced: at 99 Up stays at 99 (the top), at 0 Down stays at 0, 9 Up gives 10, an empty
    // box counts as 0 so Up gives 1, and 21 Down gives 20.
    const Caso casos[] = {
        {"99", Qt::Key_Up, "99"}, {"0", Qt::Key_Down, "0"}, {"9", Qt::Key_Up, "10"},
        {"", Qt::Key_Up, "1"},    {"21", Qt::Key_Down, "20"},
    };
    for (TextBox* caja : {f.txtIVAPorcentaje, f.txtPersPorcentaje}) {
        ScrollBar* fsb = caja == f.txtIVAPorcentaje ? f.FSB1 : f.FSB2;
        // Both controls are enabled by hand because the custom-tax pair starts disabled while that
        // tax is not in use.
        caja->setEnabled(true);
        fsb->setEnabled(true);
        for (const Caso& c : casos) {
            SCOPED_TRACE(caja->objectName().toStdString() + " " + c.antes);
            caja->setText(QString::fromUtf8(c.antes));
            ui::focus(caja);
            ui::key(caja, c.tecla);
            EXPECT_EQ(caja->Text(), QString::fromUtf8(c.despues));
            // After every key the spinner follows the box: its value is minus the box's number.
            EXPECT_EQ(fsb->Value(), -NumeroDeCaja(caja->Text()));
        }
        caja->setText("4");
        // A letter is refused, so the text stays "4".
        ui::type(caja, "x");
        EXPECT_EQ(caja->Text(), "4");
        fsb->setValue(-7);   // the spinner writes the box
        EXPECT_EQ(caja->Text(), "7");
    }
}

TEST_F(Opciones, NumberBoxesMayBeEmptiedWhileTypingAndTheirArrowsAndStoredValueReadEmptyAsZero)
{
    frmBases& b = frmBases::instance();
    frmConfig& f = abrir();
    f.chkUtilizar->setValue(vbChecked);
    f.txtNomImp->setText("Municipal");
    // Each box with its spinner and the act that stores it, giving the stored text.
    struct Caja {
        TextBox* caja;
        ScrollBar* flechas;
        std::function<QString()> guardar;
    };
    // Only the IVA box asks for confirmation; it is answered Yes. The custom tax is stored by its
    // button. The detail-line box needs no act, because typing already stores the count, so its
    // getter just reads the bound field.
    const Caja cajas[] = {
        {f.txtIVAPorcentaje, f.FSB1,
         [&] {
             ScriptedMsgBox boxes;
             boxes.expect("Está seguro de querer modificar los datos del Tipo de IVA seleccionado?",
                          vbQuestion | vbYesNo | vbDefaultButton2, vbYes);
             ui::click(f.cmdIVAGuardar);
             // Reads the first Iva row, which is the one seeded as "General".
             return TestData::readRows(data.datosFolder(), "Iva")[0]["porcentaje"];
         }},
        {f.txtPersPorcentaje, f.FSB2,
         [&] {
             ui::click(f.cmdGuardarPersonalizado);
             return TestData::readRows(data.datosFolder(), "Impuesto")[0]["porcentaje"];
         }},
        {f.txtLinDetalle, f.FSBLinDetalle, [&] { return b.camFacCantLineas.Text(); }},
    };
    for (const Caja& c : cajas) {
        SCOPED_TRACE(c.caja->objectName().toStdString());
        // The detail-line box belongs to the printing page, so that page is shown before its keys
        // are sent.
        if (c.caja == f.txtLinDetalle)
            f.TVOpciones_NodeClick(4);
        // erasing "10" and typing "9" gives 9, the spinner following
        c.caja->setText("10");
        ui::focus(c.caja);
        // The cursor goes at the end, so the two backspaces erase both digits of "10" and leave
        // the box empty, which is allowed.
        c.caja->setCursorPosition(2);
        ui::key(c.caja, Qt::Key_Backspace);
        ui::key(c.caja, Qt::Key_Backspace);
        EXPECT_EQ(c.caja->Text(), "");
        ui::type(c.caja, "9");
        EXPECT_EQ(c.caja->Text(), "9");
        EXPECT_EQ(c.flechas->Value(), -9);
        EXPECT_EQ(c.guardar(), "9");
        // an empty box is stored as 0
        c.caja->setText("");
        EXPECT_EQ(c.guardar(), "0");
        // the arrows step from 0 within the limits: the upper one raises the number
        struct Paso {
            const char* antes;
            QAbstractSlider::SliderAction flecha;
            const char* despues;
        };
        // The detail-line box has a range of 1 to 30. The two percentage boxes have 0 to 99, so
        // the boundary cases differ.
        const bool lineas = c.caja == f.txtLinDetalle;
        // Because the spinner is negated, SingleStepSub raises the number. An empty box steps up
        // to 1, stepping down from empty leaves it empty, 7 goes to 8 or 6, and each limit holds
        // against a step past it.
        const Paso pasos[] = {
            {"", QAbstractSlider::SliderSingleStepSub, "1"},
            {"", QAbstractSlider::SliderSingleStepAdd, ""},
            {"7", QAbstractSlider::SliderSingleStepSub, "8"},
            {"7", QAbstractSlider::SliderSingleStepAdd, "6"},
            {lineas ? "30" : "99", QAbstractSlider::SliderSingleStepSub, lineas ? "30" : "99"},
            {lineas ? "1" : "0", QAbstractSlider::SliderSingleStepAdd, lineas ? "1" : "0"},
        };
        for (const Paso& p : pasos) {
            SCOPED_TRACE(std::string(p.antes) + (p.flecha == QAbstractSlider::SliderSingleStepSub ? " up" : " down"));
            // Writing "5" first resets the spinner to -5, so every step starts from the same
            // position whatever the previous case left behind.
            c.caja->setText("5");
            c.caja->setText(QString::fromUtf8(p.antes));
            c.flechas->triggerAction(p.flecha);
            EXPECT_EQ(c.caja->Text(), QString::fromUtf8(p.despues));
            // An empty box has no number to compare the spinner with.
            if (!c.caja->Text().isEmpty()) {
                EXPECT_EQ(c.flechas->Value(), -c.caja->Text().toInt());
            }
        }
    }
}

TEST_F(Opciones, DetailLineBox)
{
    frmBases& b = frmBases::instance();
    frmConfig& f = abrir();
    f.TVOpciones_NodeClick(4);
    // The box opens with the stored count, 20, and the spinner at -20.
    EXPECT_EQ(f.txtLinDetalle->Text(), "20");   // the stored count
    EXPECT_EQ(f.FSBLinDetalle->Value(), -20);

    struct Caso {
        const char* antes;
        Qt::Key tecla;   // Qt::Key_unknown: no key
        const char* despues;
        const char* guardado;
        int spinner;
    };
    const Caso casos[] = {
        {"30", Qt::Key_Up, "30", "30", -30},
        {"29", Qt::Key_Up, "30", "30", -30},
        {"45", Qt::Key_Up, "45", "45", -30},   // above 30 Up does nothing
        {"1", Qt::Key_Down, "1", "1", -1},
        {"2", Qt::Key_Down, "1", "1", -1},
        {"0", Qt::Key_Down, "0", "0", -30},    // below 1 Down does nothing; the spinner stays
        {"", Qt::Key_Down, "", "0", -30},      // an empty box stores 0
        {"", Qt::Key_Up, "1", "1", -1},
        {"7", Qt::Key_unknown, "7", "7", -7},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.antes) + " " + std::to_string(int(c.tecla)));
        f.txtLinDetalle->setText(QStringLiteral("30"));   // the spinner starts at -30
        f.txtLinDetalle->setText(QString::fromUtf8(c.antes));
        ui::focus(f.txtLinDetalle);
        // Key_unknown cases only focus the box. The "7" row checks that the earlier setText alone
        // stored 7 and moved the spinner.
        if (c.tecla != Qt::Key_unknown)
            ui::key(f.txtLinDetalle, c.tecla);
        EXPECT_EQ(f.txtLinDetalle->Text(), QString::fromUtf8(c.despues));
        // The stored field changes with each key, not only when focus leaves the box.
        EXPECT_EQ(b.camFacCantLineas.Text(), QString::fromUtf8(c.guardado));
        EXPECT_EQ(f.FSBLinDetalle->Value(), c.spinner);
    }

    // Typed: letters are dropped, two digits at most; leaving above 30 says so and keeps 30.
    ScriptedMsgBox boxes;
    f.txtLinDetalle->setText("");
    ui::focus(f.txtLinDetalle);
    // From "4a57": the "a" is dropped, and the "7" would be a third digit, so it is dropped too,
    // leaving "45". 45 is stored while typing, even though it is above 30.
    ui::type(f.txtLinDetalle, "4a57");
    EXPECT_EQ(f.txtLinDetalle->Text(), "45");
    EXPECT_EQ(b.camFacCantLineas.Text(), "45");
    boxes.expect("La cantidad de lineas de detalle debe ser menor o igual a 30.", vbInformation);
    // Moving focus away triggers the check: the message appears, the box becomes 30, and 30
    // reaches the Factura row on disk.
    ui::focus(f.cmdTicket);
    ui::pump();
    boxes.verify();
    EXPECT_EQ(f.txtLinDetalle->Text(), "30");
    EXPECT_EQ(b.camFacCantLineas.Text(), "30");
    EXPECT_EQ(TestData::readRows(data.datosFolder(), "Factura")[0]["cantlineas"], "30");

    // Emptied and left: 0, no message.
    f.txtLinDetalle->setText("");
    ui::focus(f.cmdTicket);
    EXPECT_EQ(b.camFacCantLineas.Text(), "0");

    // Closed while the box still holds more than 30: 30 is stored.
    f.txtLinDetalle->setText("");
    ui::focus(f.txtLinDetalle);
    ui::type(f.txtLinDetalle, "88");
    // Unloading while the box still holds 88 stores the 30 cap, not 88.
    frmConfig::unloadInstance();
    ui::pump();
    EXPECT_EQ(b.camFacCantLineas.Text(), "30");
}

// A count the store refuses (another running copy holds the file) is not lost
// in silence: typing goes on without a message, leaving the box says why, and
// the count is stored once the file is free again.
TEST_F(Opciones, ARefusedDetailLineCountIsToldOnLeavingAndStoredLater)
{
    frmConfig& f = abrir();
    f.TVOpciones_NodeClick(4);
    ScriptedMsgBox boxes;
    {
        // If the copy does not really hold the file, the rest proves nothing, so the test stops
        // here.
        TestData::OtraCopia otra(data.datosFolder(), "config.mdb");
        ASSERT_TRUE(otra.bloquea());
        f.txtLinDetalle->setText("");
        ui::focus(f.txtLinDetalle);
        ui::type(f.txtLinDetalle, "12");
        boxes.verify();   // nothing while typing
        boxes.expect("No se guardó la cantidad de líneas de detalle: la base de datos está bloqueada por otro "
                     "usuario.",
                     vbCritical);
        // The refusal is reported only when focus leaves the box, as a critical message.
        ui::focus(f.cmdTicket);
        ui::pump();
        boxes.verify();
    }
    // After the scope ends the lock is released, yet the row still holds the count stored before
    // the lock.
    EXPECT_EQ(TestData::readRows(data.datosFolder(), "Factura")[0]["cantlineas"], "20");
    // Entering and leaving the box again retries the pending count, and 12 reaches disk.
    ui::focus(f.txtLinDetalle);
    ui::focus(f.cmdTicket);
    ui::pump();
    EXPECT_EQ(TestData::readRows(data.datosFolder(), "Factura")[0]["cantlineas"], "12");
}

TEST_F(Opciones, PrinterListsTickOneAndStoreItAtOnce)
{
    // The stored choice is read on load, so item 2 ("Laser oficina") opens ticked in the listing
    // printers.
    SaveSetting("ImpList", "Laser oficina");
    frmConfig& f = abrir();
    f.TVOpciones_NodeClick(4);
    ASSERT_EQ(f.LVImpList->ListItems().Count(), 2);
    EXPECT_TRUE(f.LVImpList->ListItems().Item(2)->Checked());
    EXPECT_FALSE(f.LVImpTick->ListItems().Item(1)->Checked());

    // A click on a row moves the tick there and stores the name.
    QTableView* v = f.LVImpTick->view();
    // The click lands 60 pixels right of the first cell's centre on row 1. The row click alone
    // must move the tick and store "Ticketera".
    const QRect r = v->visualRect(v->model()->index(0, 0));
    ui::clickAt(v->viewport(), r.center().x() + 60, r.center().y());
    EXPECT_TRUE(f.LVImpTick->ListItems().Item(1)->Checked());
    EXPECT_EQ(GetSetting("ImpTick"), "Ticketera");

    f.LVImpList_ItemClick(nullptr);   // selected row: the first
    // After the null call, the first row is selected explicitly and clicked. The tick moves off
    // item 2 and the name is stored.
    f.LVImpList->setSelectedItem(f.LVImpList->ListItems().Item(1));
    f.LVImpList_ItemClick(f.LVImpList->ListItems().Item(1));
    EXPECT_TRUE(f.LVImpList->ListItems().Item(1)->Checked());
    EXPECT_FALSE(f.LVImpList->ListItems().Item(2)->Checked());
    EXPECT_EQ(GetSetting("ImpList"), "Ticketera");

    // "Agregar" with nothing to open says so; the lists stay.
    SeamGuard abrirImpresoras(setAbrirConfigImpresoras, [] { return false; });
    ScriptedMsgBox boxes;
    boxes.expect("No se encontró ninguna herramienta para configurar las impresoras del sistema.", vbInformation);
    ui::click(f.cmdImpAgregar);
    boxes.verify();
    EXPECT_EQ(f.LVImpList->ListItems().Count(), 2);
}

// A print server that has not said which printers it has holds nothing up:
// the printing page opens at once saying so, "Actualizar" waits at most the
// limit and says which server did not answer; once it answers the lists
// show its printers.
TEST_F(Opciones, ThePrintingPageOpensAtOnceWhileTheServerDoesNotGiveItsList)
{
    // The delivery limit is 200 ms, while the server below holds its list for 5 seconds scaled by
    // the wait factor.
    SeamGuard limite(setLimiteEntrega, std::chrono::milliseconds(200));
    ServidorCups cups("127.0.0.1:6310");
    ListaQueNoResponde servidor(impresoras, std::chrono::milliseconds(int(5000 * ui::waitFactor())));
    // The printer list is requested before the window opens. Opening must not wait for this
    // request.
    PrefetchPrinters();

    QElapsedTimer reloj;
    reloj.start();
    AbrirImpresion = true;
    frmConfig& f = abrir();
    // Opening takes under a second (scaled), well short of the server's delay. respondioSolo stays
    // false because the server has not answered yet.
    EXPECT_LT(reloj.elapsed(), 1000 * ui::waitFactor());
    EXPECT_FALSE(servidor.respondioSolo()) << "the window waited for the server";
    EXPECT_EQ(visibles(f), QStringList{"frImpresion"});
    EXPECT_EQ(f.LVImpTick->ListItems().Count(), 0);
    EXPECT_EQ(f.lblImpTick->Caption(), "Impresora para facturas (el servidor de impresión aún no respondió)");

    ScriptedMsgBox boxes;
    boxes.expect("La lista de impresoras no se actualizó: el servidor de impresión \"127.0.0.1:6310\" no respondió "
                 "en 1 segundo.",
                 vbInformation);
    // Actualizar gives up at the limit and names the server that did not answer. The server still
    // has not answered on its own afterwards.
    ui::click(f.cmdImpActualizar);
    boxes.verify();
    EXPECT_FALSE(servidor.respondioSolo()) << "the server was waited for past the limit";

    // Once the server answers and the printers are known, Actualizar fills the ticket list with
    // both printers and the labels lose their notes.
    servidor.responder();
    ASSERT_TRUE(ui::waitUntil(PrintersKnown));
    ui::click(f.cmdImpActualizar);
    EXPECT_EQ(f.LVImpTick->ListItems().Count(), 2);
    EXPECT_EQ(f.lblImpTick->Caption(), "Impresora para facturas");
    EXPECT_EQ(f.lblImpList->Caption(), "Impresora para listados");
}

// A print server that did not answer (it closes every connection) is not
// one without printers: the printing page and the test ticket say which
// server did not answer; once it answers, "Actualizar" shows its printers.
TEST_F(Opciones, AServerThatDidNotAnswerIsNotOneWithoutPrinters)
{
    ServidorCups cups("127.0.0.1:6310");
    // This server closes every connection. Both labels name it, and the lists stay empty rather
    // than being shown as a server without printers.
    impresoras.arrancarSinRespuesta();
    AbrirImpresion = true;
    frmConfig& f = abrir();
    EXPECT_EQ(f.LVImpTick->ListItems().Count(), 0);
    EXPECT_EQ(f.lblImpTick->Caption(), "Impresora para facturas (el servidor de impresión \"127.0.0.1:6310\" no respondió)");
    EXPECT_EQ(f.lblImpList->Caption(), "Impresora para listados (el servidor de impresión \"127.0.0.1:6310\" no respondió)");

    ScriptedMsgBox boxes;
    boxes.expect("La lista de impresoras no se actualizó: el servidor de impresión \"127.0.0.1:6310\" no respondió.",
                 vbInformation);
    ui::click(f.cmdImpActualizar);
    boxes.verify();
    // The test ticket asks first. After Yes, it says which server did not answer instead of
    // printing.
    boxes.expect("Desea imprimir un ticket de prueba?", vbYesNo | vbQuestion, vbYes)
        .expect("No se imprimió el ticket de prueba: el servidor de impresión \"127.0.0.1:6310\" no respondió.",
                vbInformation);
    f.tbrTicket_ButtonClick();
    boxes.verify();

    // When the server answers again, Actualizar shows its two printers.
    impresoras.setSinRespuesta(false);
    ui::click(f.cmdImpActualizar);
    EXPECT_EQ(f.LVImpTick->ListItems().Count(), 2);
    EXPECT_EQ(f.lblImpTick->Caption(), "Impresora para facturas");
}

TEST_F(Opciones, TheHiddenCategoryTreeHangsLongerCodesUnderTheLatestRoot)
{
    frmConfig& f = abrir();
    // The seeded row is removed, so only the rows below build the tree.
    f.LVCategorias->ListItems().Clear();
    // Traced: "10" comes before any root, so it stays at the top. "1" and "2" are roots. "11"
    // hangs under Almacén, and "21" and "22" under Limpieza. The row with an empty code gets no
    // node.
    const char* filas[][2] = {{"10", "Suelta"}, {"1", "Almacén"}, {"11", "Arroz"}, {"2", "Limpieza"},
                              {"21", "Lavandina"}, {"22", "Jabón"}, {"", "Sin código"}};
    for (auto& r : filas) {
        ListItem* it = f.LVCategorias->ListItems().Add(r[0]);
        it->setSubItems(1, r[1]);
    }
    f.Command1_Click();
    QStringList arbol;
    // Nodes are numbered from 1. A parent of 0 means a root, which is written without a prefix.
    for (int i = 1; i <= f.TVCategorias->NodeCount(); ++i) {
        const int padre = f.TVCategorias->NodeParent(i);
        arbol << (padre ? f.TVCategorias->NodeText(padre) + "/" : QString()) + f.TVCategorias->NodeText(i);
    }
    EXPECT_EQ(arbol, (QStringList{"Suelta", "Almacén", "Almacén/Arroz", "Limpieza", "Limpieza/Lavandina",
                                  "Limpieza/Jabón"}));
}

TEST_F(Opciones, TicketHeaderPanelShowsSavesAndPrintsATestTicket)
{
    frmBases& b = frmBases::instance();
    b.camTicLinea2.setText("Mi Tienda");
    b.camTicN2.setText("S");
    b.camTicN3.setText("s");
    frmConfig& f = abrir();
    EXPECT_TRUE(f.txtLinea2->FontBold());
    EXPECT_EQ(f.tbrNegrita2->Buttons("negrita").Value(), tbrPressed);
    EXPECT_FALSE(f.txtLinea3->FontBold());

    f.txtLinea1->setText("AB");
    f.txtLinea3->setText("Calle 123");
    f.tbrNegrita2->Buttons("negrita").setValue(tbrUnpressed);
    f.tbrNegrita_ButtonClick(2);
    EXPECT_FALSE(f.txtLinea2->FontBold());

    // The test ticket prints what the panel shows, centred on 28 columns.
    ScriptedMsgBox boxes;
    boxes.expect("Desea imprimir un ticket de prueba?", vbYesNo | vbQuestion, vbYes);
    f.tbrTicket_ButtonClick();
    boxes.verify();
    const RecordedDocument* doc = impresoras.log().lastPrinted();
    ASSERT_NE(doc, nullptr);
    QStringList runs;
    for (const RecordedRun& r : doc->pages.at(0).runs)
        if (!r.text.isEmpty())
            runs << QStringLiteral("%1 %2%3").arg(r.column).arg(r.text, r.font.bold ? " bold" : "");
    EXPECT_EQ(runs, (QStringList{"13 AB", "10 Mi Tienda", "10 Calle 123"}));
    EXPECT_EQ(doc->pages.at(0).runs.at(0).font.name, "Courier New");

    ui::click(f.cmdGuardarTicket);
    EXPECT_EQ(b.camTicLinea1.Text(), "AB");
    EXPECT_EQ(b.camTicN2.Text(), "N");
    EXPECT_EQ(b.camTicN3.Text(), "N");

    // A printer that fails: the message, the job abandoned, the window open.
    impresoras.lastDevice()->failAfter(2);
    boxes.expect("Desea imprimir un ticket de prueba?", vbYesNo | vbQuestion, vbYes)
        .expect("No se han encontrado impresoras instaladas.", vbInformation);
    const size_t antes = impresoras.log().printed().size();
    f.tbrTicket_ButtonClick();
    boxes.verify();
    EXPECT_EQ(impresoras.log().printed().size(), antes);
    EXPECT_TRUE(impresoras.log().documents.back().aborted);
    EXPECT_TRUE(frmConfig::isLoaded());
}

// Every box answered with OK and remembered, whatever its text.
struct Avisos : MsgBoxResponder {
    Avisos() : anterior(msgBoxResponder()) { setMsgBoxResponder(this); }
    ~Avisos() override { setMsgBoxResponder(anterior); }
    int respond(const QString& texto, int flags) override
    {
        textos << texto;
        banderas << flags;
        return vbOK;
    }
    MsgBoxResponder* anterior;
    QStringList textos;
    QList<int> banderas;
};

// The header's ten values are one act: a refusal half way stores none of them.
TEST_F(Opciones, TicketHeaderIsStoredWholeOrNotAtAll)
{
    frmBases& b = frmBases::instance();
    b.camTicLinea1.setText("Antes");
    b.camTicN3.setText("N");
    frmConfig& f = abrir();
    b.BaseDatos().exec("CREATE TEMP TRIGGER negrita_rechazada BEFORE UPDATE ON Ticket "
                       "WHEN NEW.negrita3 IS NOT OLD.negrita3 BEGIN SELECT RAISE(ABORT, 'rechazado'); END");
    f.txtLinea1->setText("Despues");
    f.tbrNegrita3->Buttons("negrita").setValue(tbrPressed);
    {
        // The responder lives only in this block, so later boxes go back to the previous
        // responder.
        Avisos avisos;
        ui::click(f.cmdGuardarTicket);
        ASSERT_EQ(avisos.textos.size(), 1);
        EXPECT_TRUE(avisos.banderas.at(0) & vbCritical);
        EXPECT_EQ(avisos.textos.at(0), "No se guardó el encabezado del ticket: el dato no cumple una regla de la tabla.");
    }
    b.BaseDatos().exec("DROP TRIGGER negrita_rechazada");
    b.datTicket.Refresh();
    EXPECT_EQ(b.camTicLinea1.Text(), "Antes");
    EXPECT_EQ(b.camTicN3.Text(), "N");

    // Accepted, all of it is stored.
    ui::click(f.cmdGuardarTicket);
    EXPECT_EQ(b.camTicLinea1.Text(), "Despues");
    EXPECT_EQ(b.camTicN3.Text(), "S");
}

}  // namespace
