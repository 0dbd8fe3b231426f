// The designer driven as a user drives it: dragging, hiding, the two dialogs,
// saving and opening layout files, and the test print.
#include "invoice_designer/frmFactura.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <cerrno>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "data/TestData.h"
#include "data/frmBases.h"
#include "invoice_designer/frmFacturaAdmin.h"
#include "invoice_designer/frmFacturaEtiqueta.h"
#include "invoice_designer/ImpresionFactura.h"
#include "platform/forms/CommonDialog.h"
#include "platform/db/FaultHook.h"
#include "platform/forms/Keys.h"
#include "platform/forms/ModalRunner.h"
#include "platform/forms/Nota.h"
#include "platform/system/Clock.h"
#include "platform/system/OpArchivo.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/SeamGuard.h"
#include "platform/system/Settings.h"
#include "platform/testing/FakePrinters.h"
#include "platform/testing/Golden.h"
#include "platform/testing/ScriptedMsgBox.h"
#include "platform/testing/UiDriver.h"

namespace {

// Designer field indices the tests use. By valorDe below, fields 8 to 12 belong to a sale line, so
// DetSubtotal is the line's subtotal and Subtotal the invoice's.
enum { CliCodigo = 0, Fecha = 6, DetSubtotal = 12, Subtotal = 15 };

class FacturaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Runs after the members are built, so it writes into the temporary settings file. With
        // printers "Otra" and "Tickets", this names the printer the first test expects to be
        // current.
        SaveSetting("ImpTick", "Tickets");
        ASSERT_TRUE(CrearCarpetaFacturas());  // as the program's start does
    }
    void TearDown() override
    {
        // The designer is one shared instance: unloading it and pumping events lets the next
        // test's abrir start on a fresh load.
        frmFactura::unloadInstance();
        ui::pump();
        // Puts back the runner and file-dialog responder saved when the fixture was built, undoing
        // what a test set.
        Form::setModalRunner(m_runnerAnterior);
        CommonDialog::setResponder(m_dialogoAnterior);
    }

    frmFactura& abrir()
    {
        // Show, then pump, so the load is finished before the test looks, including the reading of
        // the current layout and any message it raises.
        frmFactura& f = frmFactura::instance();
        f.Show();
        ui::pump();
        return f;
    }
    // Paths under the program's "facturas" folder; an empty name gives the folder with a trailing
    // "/".
    QString facturas(const QString& nombre) const { return m_data.programFolder() + "/facturas/" + nombre; }

    // The file dialogs answer these paths in turn ("" cancels).
    void dialogos(QStringList respuestas)
    {
        m_respuestas = respuestas;
        // Each file dialog is answered from the front of m_respuestas, and its title and starting
        // folder are recorded; a save dialog's title gets " (guardar)". Once the answers run out
        // it returns an empty path, which cancels. So {path, ""} lets a dialog shown again after a
        // "No" be cancelled.
        CommonDialog::setResponder([this](const CommonDialog& d, bool save) {
            m_titulos << d.DialogTitle + (save ? " (guardar)" : "");
            m_carpetas << d.InitDir;
            return m_respuestas.isEmpty() ? QString() : m_respuestas.takeFirst();
        });
    }

    // Drags an item: press on it, the cursor moved by (dx, dy) pixels, release.
    static void arrastrar(frmFactura& f, int item, QPoint desde, QPoint hasta)
    {
        QWidget* w = f.ControlDe(item);
        // The distance moved comes from PosicionCursor, not from the mouse event positions. The
        // press sees desde and the move and release see hasta, so the item moves by hasta − desde
        // pixels.
        f.PosicionCursor = [desde] { return desde; };
        QTest::mousePress(w, Qt::LeftButton, {}, QPoint(2, 2));
        f.PosicionCursor = [hasta] { return hasta; };
        QTest::mouseMove(w, QPoint(3, 3));
        QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(3, 3));
    }

    // Declared before m_ajustes, which builds its settings path from it; members are built in
    // declaration order.
    QTemporaryDir m_settings;
    TestData m_data;
    SeamGuard<QString> m_ajustes{Settings::setFileOverride, m_settings.filePath("corvo.ini")};
    // Fixes the clock for anything a test timestamps.
    SeamGuard<std::optional<QDateTime>> m_reloj{Clock::setFixed, QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7))};
    Form::ModalRunner m_runnerAnterior = modalRunnerInUse();
    CommonDialog::Responder m_dialogoAnterior = CommonDialog::responder();
    // Printers "Otra" then "Tickets"; tests read what was printed from its log.
    FakePrinters m_printers{{"Otra", "Tickets"}};
    QStringList m_respuestas, m_titulos, m_carpetas;
};

TEST_F(FacturaTest, WithNoCurrentLayoutTheItemsStandWhereDesigned)
{
    frmFactura& f = abrir();
    EXPECT_EQ(f.Caption(), "Orvantis Corvo 2.9 - Diseñador de facturas");
    EXPECT_EQ(f.lblCampos[CliCodigo]->Caption(), "Código Cliente");
    EXPECT_EQ(f.lblCampos[CliCodigo]->geometry(), QRect(256, 24, 83, 16));
    EXPECT_TRUE(f.imgLogo->Visible());
    for (Label* l : f.lblPers)
        EXPECT_FALSE(l->Visible());
    EXPECT_EQ(f.lblPers[12]->geometry().topLeft(), QPoint(16 + 16, 160 + 32));
    EXPECT_EQ(Printer().DeviceName(), "Tickets");  // the ticket printer is current
}

// The start makes the "facturas" folder and leaves what it holds; the open and
// save dialogs start there, or in the program folder when a file has its name.
TEST_F(FacturaTest, TheLayoutDialogsStartInTheFacturasFolderThatTheStartMakes)
{
    frmFactura& f = abrir();
    const QString programa = m_data.programFolder();
    // The facturas folder itself: chopped(1) removes the "/" that facturas("") ends with.
    const QString carpeta = facturas("").chopped(1);
    auto escribir = [](const QString& ruta) {
        QFile a(ruta);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.write("de antes");
    };
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        bool hecha;
        QString inicio;
    };
    // The cases share the folder in order. The first removes it and CrearCarpetaFacturas makes it
    // again. The second puts a layout in it. The third removes it and leaves a plain file with its
    // name, so making the folder fails and both dialogs start in the program folder.
    const Caso casos[] = {
        {"sin carpeta", [&] { ASSERT_TRUE(QDir(carpeta).removeRecursively()); }, true, carpeta},
        {"con un diseño", [&] { escribir(facturas("a.ovf")); }, true, carpeta},
        {"un archivo en su lugar",
         [&] {
             ASSERT_TRUE(QDir(carpeta).removeRecursively());
             escribir(carpeta);
         },
         false, programa},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        c.preparar();
        EXPECT_EQ(CrearCarpetaFacturas(), c.hecha);
        m_carpetas.clear();
        // Both dialogs are cancelled; only their starting folders are checked.
        dialogos({"", ""});
        f.cmdAbrir_Click();
        f.cmdGuardar_Click();
        EXPECT_EQ(m_carpetas, QStringList({c.inicio, c.inicio}));
    }
    // The failed attempt neither removed nor rewrote the file in the way, and the cancelled
    // dialogs recorded no current layout.
    EXPECT_TRUE(QFileInfo(carpeta).isFile());
    QFile a(carpeta);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), "de antes");
    EXPECT_TRUE(frmBases::instance().camFacRutaFactura.Text().isEmpty());
}

// Drag, hide, add a label, save "prueba.ovf", reopen: everything comes back.
TEST_F(FacturaTest, ALayoutSavedAndOpenedAgainComesBackWhole)
{
    frmFactura& f = abrir();
    // Carried by the cursor alone: 10 px right and 20 px down move the item 150 and 300 twips.
    const double left0 = f.Diseno.campos[Fecha].left, top0 = f.Diseno.campos[Fecha].top;
    // The baseline is read after a drag that moves the cursor nowhere, so only the second drag's
    // 10 × 15 and 20 × 15 twips are measured.
    arrastrar(f, Fecha, {500, 500}, {500, 500});
    const double dl = f.Diseno.campos[Fecha].left, dt = f.Diseno.campos[Fecha].top;
    arrastrar(f, Fecha, {500, 500}, {510, 520});
    EXPECT_EQ(f.Diseno.campos[Fecha].left - dl, 150);
    EXPECT_EQ(f.Diseno.campos[Fecha].top - dt, 300);
    EXPECT_TRUE(f.CampoArrastrado.isEmpty());
    EXPECT_NE(f.Diseno.campos[Fecha].left, left0);
    // Dropped past the top right corner: pulled back inside the page.
    arrastrar(f, Fecha, {0, 0}, {5000, -5000});
    // Pulled back so the item's right edge is at 10430: its left is 10430 minus its own width. The
    // same limit shows below with CliCodigo's 1245 and the label's 3000, and 6260 bounds the
    // bottom.
    EXPECT_EQ(f.Diseno.campos[Fecha].left, 10430 - 1125);
    EXPECT_EQ(f.Diseno.campos[Fecha].top, 0);
    EXPECT_NE(top0, 0);
    // ... past the bottom right one.
    arrastrar(f, CliCodigo, {0, 0}, {5000, 5000});
    EXPECT_EQ(f.Diseno.campos[CliCodigo].left, 10430 - 1245);
    EXPECT_EQ(f.Diseno.campos[CliCodigo].top, 6260 - 240);
    // ... and past the top left one.
    arrastrar(f, frmFactura::kItemLogo, {0, 0}, {-500, -500});
    EXPECT_EQ(f.Diseno.logo.left, 0);
    EXPECT_EQ(f.Diseno.logo.top, 0);

    // A right-button drag moves nothing.
    const double antes = f.Diseno.campos[Subtotal].left;
    f.PosicionCursor = [] { return QPoint(900, 900); };
    QTest::mousePress(f.lblCampos[Subtotal], Qt::RightButton);
    QTest::mouseMove(f.lblCampos[Subtotal], QPoint(5, 5));
    QTest::mouseRelease(f.lblCampos[Subtotal], Qt::RightButton);
    EXPECT_EQ(f.Diseno.campos[Subtotal].left, antes);

    {
        ScriptedMsgBox boxes;
        // Answers No, then Yes, to the two double-clicks in that order; the first leaves the field
        // shown.
        boxes.expect("Desea ocultar el campo seleccionado?", vbYesNo | vbQuestion | vbDefaultButton1, vbNo)
            .expect("Desea ocultar el campo seleccionado?", vbYesNo | vbQuestion | vbDefaultButton1, vbYes);
        ui::doubleClick(f.lblCampos[DetSubtotal]);
        EXPECT_TRUE(f.lblCampos[DetSubtotal]->Visible());
        ui::doubleClick(f.lblCampos[DetSubtotal]);
        EXPECT_FALSE(f.lblCampos[DetSubtotal]->Visible());
        // The double-click left no drag behind: moving over the item later moves nothing.
        const double l = f.Diseno.campos[DetSubtotal].left;
        f.PosicionCursor = [] { return QPoint(50, 50); };
        QTest::mouseMove(f.lblCampos[Fecha], QPoint(4, 4));
        EXPECT_EQ(f.Diseno.campos[DetSubtotal].left, l);
    }

    // A custom label, bold and centred, 200 pixels wide.
    Form::setModalRunner([](Form& dlg) {
        auto* e = qobject_cast<frmFacturaEtiqueta*>(&dlg);
        ASSERT_TRUE(e);
        ui::type(e->txtTexto, "  Gracias por su compra  ");
        e->txtSize->setText("200");
        ui::click(e->chkNegrita);
        ui::click(e->optCen);
        ui::click(e->cmdAgregarEtiqueta);
    });
    f.cmdInsEtiqueta_Click();
    const EtiquetaPers& e = f.Diseno.pers[0];
    EXPECT_TRUE(e.visible && e.negrita && !e.cursiva);
    EXPECT_EQ(e.texto, "Gracias por su compra");
    EXPECT_EQ(e.alineacion, 2);
    // 200 px × 15 = 3000 twips.
    EXPECT_EQ(e.width, 3000);
    EXPECT_TRUE(f.lblPers[0]->Visible());
    EXPECT_TRUE(f.lblPers[0]->font().bold());
    arrastrar(f, frmFactura::kPrimerPers, {0, 0}, {5000, 0});
    EXPECT_EQ(e.left, 10430 - 3000);

    dialogos({facturas("prueba.ovf")});
    f.cmdGuardar_Click();
    EXPECT_EQ(m_titulos, QStringList{"Guardar factura... (guardar)"});
    EXPECT_EQ(frmBases::instance().camFacRutaFactura.Text(), facturas("prueba.ovf"));
    QFile archivo(facturas("prueba.ovf"));
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    // Latin-1 turns each byte into one character, so the golden text shows the file's bytes as
    // they are.
    EXPECT_GOLDEN(QString::fromLatin1(archivo.readAll()), "invoice_designer/testdata/prueba.ovf");

    // Copy kept before unloading. Reopening loads the layout the save made current, and each item
    // is compared with the copy.
    const DisenoFactura guardado = f.Diseno;
    frmFactura::unloadInstance();
    ui::pump();
    frmFactura& g = abrir();  // loads the current layout
    for (int i = 0; i < kCamposFactura; ++i) {
        EXPECT_EQ(g.Diseno.campos[i].left, guardado.campos[i].left);
        EXPECT_EQ(g.Diseno.campos[i].top, guardado.campos[i].top);
        EXPECT_EQ(g.lblCampos[i]->Visible(), guardado.campos[i].visible);
    }
    EXPECT_EQ(g.Diseno.logo.left, 0);
    EXPECT_EQ(g.lblPers[0]->Caption(), "Gracias por su compra");
    EXPECT_TRUE(g.lblPers[0]->Visible());
    EXPECT_TRUE(g.lblPers[0]->font().bold());
    // Back in pixels: 3000 / 15 = 200.
    EXPECT_EQ(g.lblPers[0]->width(), 200);
    EXPECT_EQ(g.Diseno.pers[0].left, 10430 - 3000);
    EXPECT_FALSE(g.lblPers[1]->Visible());
}

// "Abrir factura" lists the ".ovf" files: a name typed without that
// extension gets it, and the question for a file already there names it.
TEST_F(FacturaTest, ALayoutSavedWithoutItsExtensionGetsIt)
{
    frmFactura& f = abrir();
    QFile existe(facturas("existe.ovf"));
    ASSERT_TRUE(existe.open(QIODevice::WriteOnly));
    existe.close();
    const struct {
        const char* escrito;
        const char* guardado;
    } casos[] = {
        {"sin-extension", "sin-extension.ovf"},
        {"mayusculas.OVF", "mayusculas.OVF"},
        {"otra.txt", "otra.txt.ovf"},
        {"existe", "existe.ovf"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escrito);
        ScriptedMsgBox boxes;
        // The question is expected only when the final name already exists, which here is only
        // "existe".
        if (QFile::exists(facturas(c.guardado)))
            boxes.expect("\"" + facturas(c.guardado) + "\" ya existe.\n\nDesea reemplazarlo?", vbYesNo, vbYes);
        dialogos({facturas(c.escrito)});
        f.cmdGuardar_Click();
        EXPECT_EQ(frmBases::instance().camFacRutaFactura.Text(), facturas(c.guardado));
        EXPECT_TRUE(QFileInfo(facturas(c.guardado)).size() > 0);
        // No file was also written under the name as typed.
        if (QString(c.escrito) != c.guardado) {
            EXPECT_FALSE(QFile::exists(facturas(c.escrito)));
        }
    }
}

TEST_F(FacturaTest, SavingOverAFileAsksAndNoShowsTheDialogAgain)
{
    frmFactura& f = abrir();
    QFile viejo(facturas("a.ovf"));
    ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
    viejo.write("viejo");
    viejo.close();
    const QString pregunta = "\"" + facturas("a.ovf") + "\" ya existe.\n\nDesea reemplazarlo?";
    {
        ScriptedMsgBox boxes;
        // Answering No shows the save dialog again, and its second answer, "", cancels it. So two
        // titles are recorded, the old bytes stay and no layout becomes current.
        boxes.expect(pregunta, vbYesNo, vbNo);
        dialogos({facturas("a.ovf"), ""});
        f.cmdGuardar_Click();
        EXPECT_EQ(m_titulos.size(), 2);
    }
    QFile a(facturas("a.ovf"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), "viejo");
    a.close();
    EXPECT_TRUE(frmBases::instance().camFacRutaFactura.Text().isEmpty());
    {
        ScriptedMsgBox boxes;
        boxes.expect(pregunta, vbYesNo, vbNo).expect(pregunta, vbYesNo, vbYes);
        dialogos({facturas("a.ovf"), facturas("a.ovf")});
        f.cmdGuardar_Click();
    }
    EXPECT_EQ(frmBases::instance().camFacRutaFactura.Text(), facturas("a.ovf"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    // The rewritten file holds as many commas as kItemsArchivoFactura.
    EXPECT_EQ(a.readAll().count(','), kItemsArchivoFactura);
}

TEST_F(FacturaTest, ASaveTheDiskRefusesKeepsTheOldLayoutAndSaysWhy)
{
    frmFactura& f = abrir();
    struct Caso {
        OpArchivo::Op op;
        int errnum;
        QString mensaje;
        int icono;
        bool nuevo;  // the new layout is in place and current
    };
    // A failed write or file sync keeps the old file and the old current layout. A failure only in
    // syncing the folder comes after the new file is in place, so that layout is current and the
    // message is a warning, not an error.
    const Caso casos[] = {
        {OpArchivo::Op::Escritura, ENOSPC, "No hay espacio suficiente en el disco: " + facturas("a.ovf"), vbCritical, false},
        {OpArchivo::Op::Sincronizacion, EIO, "Error de entrada/salida en el disco: " + facturas("a.ovf"), vbCritical, false},
        {OpArchivo::Op::SincronizacionCarpeta, EIO,
         "El archivo " + facturas("a.ovf") + " quedó escrito, pero el disco no confirmó que se guardara (error de entrada/salida en el disco).",
         vbExclamation, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(OpArchivo::nombre(c.op));
        // Each case starts from the same current layout and the same old "a.ovf".
        frmBases::instance().camFacRutaFactura.setText(facturas("antes.ovf"));
        QFile viejo(facturas("a.ovf"));
        ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
        viejo.write("viejo");
        viejo.close();
        // Returns the case's error number for its operation, and 0, no fault, for every other
        // operation.
        SeamGuard gancho(OpArchivo::setGancho, [&](OpArchivo::Op op, const QString&) { return op == c.op ? c.errnum : 0; });
        {
            ScriptedMsgBox boxes;
            boxes.expect("\"" + facturas("a.ovf") + "\" ya existe.\n\nDesea reemplazarlo?", vbYesNo, vbYes).expect(c.mensaje, c.icono);
            dialogos({facturas("a.ovf")});
            f.cmdGuardar_Click();
        }
        gancho.restore();
        ASSERT_TRUE(viejo.open(QIODevice::ReadOnly));
        EXPECT_EQ(viejo.readAll() == "viejo", !c.nuevo);
        viejo.close();
        EXPECT_EQ(frmBases::instance().camFacRutaFactura.Text(), c.nuevo ? facturas("a.ovf") : facturas("antes.ovf"));
    }
}

TEST_F(FacturaTest, ALayoutWrittenButNotStoredAsCurrentSaysBoth)
{
    frmFactura& f = abrir();
    frmBases::instance().camFacRutaFactura.setText(facturas("antes.ovf"));
    // Only the Factura table write throws. The layout file is on disk by then, and the message
    // says both things.
    SeamGuard falla(setWriteFaultHook, [](const QString& table) {
        if (table == "Factura")
            throw RuntimeError(3043, "No se pudo guardar en la tabla Factura: el disco está lleno.");
    });
    {
        ScriptedMsgBox boxes;
        boxes.expect("El diseño se guardó en " + facturas("nuevo.ovf")
                         + ", pero no quedó como el diseño actual.\nNo se pudo guardar en la tabla Factura: el disco está lleno.",
                     vbCritical);
        dialogos({facturas("nuevo.ovf")});
        f.cmdGuardar_Click();
    }
    falla.restore();
    EXPECT_TRUE(QFile::exists(facturas("nuevo.ovf")));
}

TEST_F(FacturaTest, AnUnreadableCurrentLayoutIsToldAndKept)
{
    // Points the current layout at a file that does not exist, before the designer opens.
    frmBases::instance().camFacRutaFactura.setText(facturas("borrado.ovf"));
    {
        ScriptedMsgBox boxes;
        boxes.expect("No se encuentra el archivo \"" + facturas("borrado.ovf") + "\".", vbCritical);
        frmFactura& f = abrir();
        // Loading failed, so the designed positions stay, and the current path is kept, not
        // cleared.
        EXPECT_TRUE(f.lblCampos[CliCodigo]->Visible());
    }
    EXPECT_EQ(frmBases::instance().camFacRutaFactura.Text(), facturas("borrado.ovf"));

    // The open command says the same and leaves the current layout as it was.
    frmFactura& f = frmFactura::instance();
    QFile roto(facturas("roto.ovf"));
    ASSERT_TRUE(roto.open(QIODevice::WriteOnly));
    roto.write(" a,b,c,d,1,2,");
    roto.close();
    ScriptedMsgBox boxes;
    boxes.expect("No se reconoce el formato del archivo.", vbInformation);
    dialogos({facturas("roto.ovf")});
    f.cmdAbrir_Click();
    EXPECT_EQ(m_titulos, QStringList{"Abrir factura..."});
    EXPECT_EQ(frmBases::instance().camFacRutaFactura.Text(), facturas("borrado.ovf"));
}

// A layout whose logo's file is gone (its folder too) names that file,
// whether the designer opens on it or the open command reads it; what was
// read before the logo stays shown, and the current layout as it was.
TEST_F(FacturaTest, ALayoutWhoseLogoIsGoneNamesIt)
{
    int n = 0;
    // Once with the logo in the facturas folder, and once in a "fotos" folder that does not exist.
    for (const QString& logo : {facturas("logo.png"), facturas("fotos/logo.png")}) {
        SCOPED_TRACE(logo.toStdString());
        DisenoFactura d = DisenoFactura::Inicial();
        d.rutaLogo = logo;
        d.campos[Fecha].left = 240;
        const QString ruta = facturas(QStringLiteral("sin-logo%1.ovf").arg(++n));
        // Written directly with Fecha at 240, so the test can tell whether fields read before the
        // logo survive.
        GuardarArchivoFactura(ruta, d, QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        const QString mensaje = "No se encuentra el archivo del logotipo \"" + QDir::toNativeSeparators(logo) + "\".";
        frmBases::instance().camFacRutaFactura.setText(ruta);
        {
            ScriptedMsgBox boxes;
            boxes.expect(mensaje, vbCritical);
            EXPECT_EQ(abrir().Diseno.campos[Fecha].left, 240);
        }
        frmBases::instance().camFacRutaFactura.setText(facturas("antes.ovf"));
        frmFactura& f = frmFactura::instance();
        // Moved away so the open command is seen to set it back to 240.
        f.Diseno.campos[Fecha].left = 9000;
        {
            ScriptedMsgBox boxes;
            boxes.expect(mensaje, vbCritical);
            dialogos({ruta});
            f.cmdAbrir_Click();
        }
        EXPECT_EQ(f.Diseno.campos[Fecha].left, 240);
        EXPECT_TRUE(f.Diseno.rutaLogo.isEmpty());  // the logo as it was
        EXPECT_EQ(frmBases::instance().camFacRutaFactura.Text(), facturas("antes.ovf"));
        // Unloaded so the next pass opens the designer afresh on its own layout.
        frmFactura::unloadInstance();
        ui::pump();
    }
}

TEST_F(FacturaTest, TheLabelDialogRefusesWhatCannotBePlaced)
{
    frmFactura& f = abrir();
    struct Caso { const char* texto; const char* ancho; const char* mensaje; };
    const Caso casos[] = {
        {"   ", "75", "Debe ingresar el contenido de la etiqueta."},
        {"Uno, dos", "75", "La etiqueta no puede contener comas."},
        {"Texto", "601", "El tamaño máximo de la etiqueta es de 600 pixels."},
        {"Texto", "9", "El tañamo mínimo de la etiqueta es de 10 pixels."},
        {"Texto", "", "El tañamo mínimo de la etiqueta es de 10 pixels."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        bool abierto = false;
        // setText bypasses the key filters, so the click's own checks are what refuse each case;
        // the dialog must still be loaded afterwards.
        Form::setModalRunner([&](Form& dlg) {
            auto* e = qobject_cast<frmFacturaEtiqueta*>(&dlg);
            e->txtTexto->setText(c.texto);
            e->txtSize->setText(c.ancho);
            ScriptedMsgBox boxes;
            boxes.expect(c.mensaje, vbInformation);
            e->cmdAgregarEtiqueta_Click();
            abierto = !e->isUnloaded();
        });
        f.cmdInsEtiqueta_Click();
        EXPECT_TRUE(abierto);
    }
    // No refused case took a slot.
    for (const EtiquetaPers& e : f.Diseno.pers)
        EXPECT_FALSE(e.visible);

    // Widths 10 and 600 are taken; with every label in use the dialog says so and closes.
    for (int k = 0; k < kEtiquetasPers; ++k) {
        Form::setModalRunner([k](Form& dlg) {
            auto* e = qobject_cast<frmFacturaEtiqueta*>(&dlg);
            e->txtTexto->setText(QString("E%1").arg(k));
            e->txtSize->setText(k % 2 ? "600" : "10");
            e->cmdAgregarEtiqueta_Click();
        });
        f.cmdInsEtiqueta_Click();
    }
    EXPECT_EQ(f.Diseno.pers[29].texto, "E29");
    EXPECT_EQ(f.Diseno.pers[1].width, 9000);
    bool cerrado = false;
    Form::setModalRunner([&](Form& dlg) {
        auto* e = qobject_cast<frmFacturaEtiqueta*>(&dlg);
        e->txtTexto->setText("Otra");
        ScriptedMsgBox boxes;
        boxes.expect("No hay etiquetas disponibles.", vbInformation);
        e->cmdAgregarEtiqueta_Click();
        cerrado = e->isUnloaded();
    });
    f.cmdInsEtiqueta_Click();
    EXPECT_TRUE(cerrado);

    // A removed label is the next one used, where it was, with the new text.
    {
        ScriptedMsgBox boxes;
        boxes.expect("Desea eliminar la etiqueta?", vbYesNo | vbQuestion | vbDefaultButton1, vbYes);
        // Removing label 3 hides it and makes it the lowest free slot. The next label keeps its
        // top, and the untouched width box gives 75 × 15 = 1125.
        ui::doubleClick(f.lblPers[3]);
    }
    const double top3 = f.Diseno.pers[3].top;
    Form::setModalRunner([](Form& dlg) {
        auto* e = qobject_cast<frmFacturaEtiqueta*>(&dlg);
        e->txtTexto->setText("Nueva");
        e->cmdAgregarEtiqueta_Click();
    });
    f.cmdInsEtiqueta_Click();
    EXPECT_EQ(f.Diseno.pers[3].texto, "Nueva");
    EXPECT_EQ(f.Diseno.pers[3].top, top3);
    EXPECT_EQ(f.Diseno.pers[3].width, 1125);
}

// A custom label's text pasted with Ctrl+V keeps no control character (the
// label is written into the layout file) and is cut to the box's 100.
TEST_F(FacturaTest, APastedLabelTextHasNoControlCharactersAndIsCutToTheBox)
{
    frmFactura& f = abrir();
    // One text holds a tab, a bell, a NUL and an escape, all of which must be dropped; the other
    // has 10000 characters and is cut to the box's 100.
    const QString pegados[] = {QStringLiteral("Gra\tcias\x07 por") + QChar(u'\0') + QStringLiteral(" su compra\x1b"),
                               QString(10000, u'g')};
    for (const QString& pegado : pegados) {
        // Each pass sets its runner and puts back the one in use when it ends.
        SeamGuard modal(Form::setModalRunner, [&](Form& dlg) {
            auto* e = qobject_cast<frmFacturaEtiqueta*>(&dlg);
            ASSERT_TRUE(e);
            QGuiApplication::clipboard()->setText(pegado);
            ui::focus(e->txtTexto);
            ui::key(e->txtTexto, Qt::Key_V, Qt::ControlModifier);
            e->txtSize->setText("200");
            e->cmdAgregarEtiqueta_Click();
        }, modalRunnerInUse());
        f.cmdInsEtiqueta_Click();
    }
    EXPECT_EQ(f.Diseno.pers[0].texto, "Gracias por su compra");
    EXPECT_EQ(f.Diseno.pers[1].texto, QString(100, u'g'));
    dialogos({facturas("pegado.ovf")});
    f.cmdGuardar_Click();
    QFile archivo(facturas("pegado.ovf"));
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QByteArray escrito = archivo.readAll();
    EXPECT_TRUE(escrito.contains("Gracias por su compra"));
    // No control character but the line end.
    for (char c : escrito.left(escrito.size() - 2))
        EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) << int(c);
}

// The layout file is in the Windows code page: a label text takes € and ñ,
// and refuses what the file could not hold (typed, pasted, or there by any
// other way), saying why.
TEST_F(FacturaTest, ALabelTextTakesOnlyWhatTheLayoutFileCanHold)
{
    frmFactura& f = abrir();
    const QString porque = QStringLiteral(": el archivo del diseño de factura no puede guardar ese carácter.");
    SeamGuard modal(Form::setModalRunner, [&](Form& dlg) {
        auto* e = qobject_cast<frmFacturaEtiqueta*>(&dlg);
        ASSERT_TRUE(e);
        ui::focus(e->txtTexto);
        // Typed one character at a time: "日" alone is dropped and a note says why, and the rest
        // stays.
        ui::type(e->txtTexto, QStringLiteral("Precio € ñ 日"));
        EXPECT_EQ(e->txtTexto->Text(), "Precio € ñ ");
        EXPECT_EQ(TextoDeNota(), "No se tomó «日»" + porque);
        ui::type(e->txtTexto, QStringLiteral("😀"));
        EXPECT_EQ(e->txtTexto->Text(), "Precio € ñ ");
        EXPECT_EQ(TextoDeNota(), "No se tomó «😀»" + porque);

        e->txtTexto->setText("");
        QGuiApplication::clipboard()->setText(QStringLiteral("Precio € ñ 日本語"));
        // A paste with any unfit character is not taken at all, and the note names the first such
        // character.
        ui::key(e->txtTexto, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(e->txtTexto->Text(), "");  // nothing of it
        EXPECT_EQ(TextoDeNota(), "No se tomó el texto por «日»" + porque);
        QGuiApplication::clipboard()->setText(QStringLiteral("Precio € ñ"));
        ui::key(e->txtTexto, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(e->txtTexto->Text(), "Precio € ñ");

        // the text is checked again when the label is added
        const QString entrada = e->txtTexto->Text();
        // setText skips the key filter, so the add itself must refuse "語" and keep the dialog
        // open.
        e->txtTexto->setText(entrada + QStringLiteral(" 語"));
        {
            ScriptedMsgBox boxes;
            boxes.expect("La etiqueta no puede contener «語»" + porque, vbInformation);
            e->cmdAgregarEtiqueta_Click();
        }
        ASSERT_FALSE(e->isUnloaded());
        e->txtTexto->setText(entrada);
        e->cmdAgregarEtiqueta_Click();
    }, modalRunnerInUse());
    f.cmdInsEtiqueta_Click();
    EXPECT_EQ(f.Diseno.pers[0].texto, "Precio € ñ");
    EXPECT_EQ(f.lblPers[0]->Caption(), "Precio € ñ");
    dialogos({facturas("euro.ovf")});
    f.cmdGuardar_Click();
    // Read back, € and ñ survive the Windows code page file.
    DisenoFactura leido = DisenoFactura::Inicial();
    LeerArchivoFactura(facturas("euro.ovf"), leido);
    EXPECT_EQ(leido.pers[0].texto, "Precio € ñ");
}

TEST_F(FacturaTest, TheFieldChooserAppliesEveryChangeAtOnce)
{
    frmFactura& f = abrir();
    {
        ScriptedMsgBox boxes;
        boxes.expect("Desea ocultar el campo seleccionado?", vbYesNo | vbQuestion | vbDefaultButton1, vbYes);
        ui::doubleClick(f.lblCampos[CliCodigo]);
    }
    Form::setModalRunner([&](Form& dlg) {
        auto* a = qobject_cast<frmFacturaAdmin*>(&dlg);
        ASSERT_TRUE(a);
        EXPECT_FALSE(a->Marcado(CliCodigo));  // hidden by the double-click
        EXPECT_TRUE(a->Marcado(Fecha));
        a->setMarcado(Fecha, false);
        EXPECT_FALSE(f.lblCampos[Fecha]->Visible());
        a->setMarcado(Subtotal, false);  // the invoice's subtotal, not the line's
        EXPECT_FALSE(f.Diseno.campos[Subtotal].visible);
        EXPECT_TRUE(f.Diseno.campos[DetSubtotal].visible);
        // CliCodigo, Fecha and Subtotal are unticked now, so inverting leaves only those three
        // shown.
        a->cmdSelInvertir_Click();
        for (int i = 0; i < kCamposFactura; ++i)
            EXPECT_EQ(f.Diseno.campos[i].visible, i == CliCodigo || i == Fecha || i == Subtotal) << i;
        a->cmdSelTodo_Click();
        ui::click(a->chkLogo);
        EXPECT_FALSE(f.imgLogo->Visible());
        // The QPointer turns null if Escape deletes the dialog, so the check holds whether the
        // dialog was deleted or only unloaded.
        QPointer<frmFacturaAdmin> sigue(a);
        ui::focus(a->lstCampos);
        ui::key(a->lstCampos, Qt::Key_Escape);
        EXPECT_TRUE(!sigue || sigue->isUnloaded());
    });
    f.cmdAdminCampos_Click();
    for (int i = 0; i < kCamposFactura; ++i)
        EXPECT_TRUE(f.lblCampos[i]->Visible()) << i;
    EXPECT_FALSE(f.Diseno.logo.visible);

    // Opened and closed at once, it changes nothing.
    const DisenoFactura antes = f.Diseno;
    Form::setModalRunner([](Form&) {});
    f.cmdAdminCampos_Click();
    for (int i = 0; i < kCamposFactura; ++i)
        EXPECT_EQ(f.Diseno.campos[i].visible, antes.campos[i].visible);
    EXPECT_FALSE(f.Diseno.logo.visible);
}

TEST_F(FacturaTest, TheTestPagePrintsEachShownItemAtItsPlace)
{
    frmFactura& f = abrir();
    // Fields from 1 on are shown, except the line subtotal; field 0 keeps its state.
    for (int i = 1; i < kCamposFactura; ++i)
        f.Diseno.campos[i].visible = i != DetSubtotal;
    f.Diseno.pers[0] = {true, 600, 3000, 3000, "Negrita subrayada", 1, true, false, false, true};
    f.Diseno.pers[1] = {true, 600, 3300, 1125, "Sola", 2, false, true, false, false};
    f.cmdImprimir_Click();
    const RecordedDocument* doc = m_printers.log().lastPrinted();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->printer, "Tickets");
    ASSERT_EQ(doc->pages.size(), 1u);
    ASSERT_EQ(doc->pages[0].pictures.size(), 1u);
    EXPECT_EQ(doc->pages[0].pictures[0].size, QSize(160, 90));
    EXPECT_GOLDEN(doc->toText(), "invoice_designer/testdata/prueba_impresa.txt");
}

TEST_F(FacturaTest, APrinterFailureIsToldAndTheJobAbandoned)
{
    frmFactura& f = abrir();
    // Makes the device fail during the test print. The job must be abandoned, not recorded as
    // printed, while the designer stays open.
    m_printers.lastDevice()->failAfter(3);
    {
        ScriptedMsgBox boxes;
        boxes.expect("Ha ocurrido un error en la impresión.", vbInformation);
        f.cmdImprimir_Click();
    }
    EXPECT_TRUE(f.isFormLoaded());
    EXPECT_EQ(m_printers.log().lastPrinted(), nullptr);
    ASSERT_FALSE(m_printers.log().documents.empty());
    EXPECT_TRUE(m_printers.log().documents.back().aborted);
}

TEST_F(FacturaTest, WithNoPrinterTheTestPrintOnlySaysSo)
{
    FakePrinters ninguna({});
    frmFactura& f = abrir();
    ScriptedMsgBox boxes;
    boxes.expect("No es posible imprimir la factura. No hay impresoras instaladas.", vbInformation);
    f.cmdImprimir_Click();
    boxes.verify();
    frmFactura::unloadInstance();
    ui::pump();

    // a server that did not answer is not one without printers
    ServidorCups cups("127.0.0.1:6310");
    // A server that does not answer gets its own message naming it, not the no-printers one.
    ninguna.arrancarSinRespuesta();
    frmFactura& g = abrir();
    boxes.expect("No se imprimió la página de prueba: el servidor de impresión \"127.0.0.1:6310\" no respondió.",
                 vbInformation);
    g.cmdImprimir_Click();
}

// The layout a sale prints on is the one chosen: opened, saved, or read
// when the designer opened; whatever becomes of its file and its logo's
// afterwards, the print reads neither.
TEST_F(FacturaTest, ASalePrintsOnTheLayoutAsChosenWhateverBecomesOfItsFiles)
{
    // The chosen layout: a custom label whose text is found nowhere else, and a 300 × 150 logo.
    DisenoFactura elegido = DisenoFactura::Inicial();
    elegido.pers[0] = {true, 3000, 4200, 3000, "Diseño elegido", 2, false, false, false, false};
    elegido.rutaLogo = facturas("elegido.png");
    const auto escribirElegido = [&](const QString& ruta) {
        QImage logo(300, 150, QImage::Format_RGB32);
        logo.fill(Qt::darkGreen);
        ASSERT_TRUE(logo.save(elegido.rutaLogo));
        GuardarArchivoFactura(ruta, elegido, QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    };
    const struct {
        const char* como;
        std::function<void(const QString& ruta)> elegir;
    } actos[] = {
        {"abierto con Abrir factura",
         [&](const QString& ruta) {
             escribirElegido(ruta);
             dialogos({ruta});
             abrir().cmdAbrir_Click();
         }},
        {"guardado",
         [&](const QString& ruta) {
             escribirElegido(facturas("origen.ovf"));
             frmFactura& f = abrir();
             f.CargarFactura(facturas("origen.ovf"));
             dialogos({ruta});
             f.cmdGuardar_Click();
         }},
        {"leído al abrir el diseñador",
         [&](const QString& ruta) {
             escribirElegido(ruta);
             frmBases::instance().camFacRutaFactura.setText(ruta);
             abrir();
         }},
    };
    const struct {
        const char* que;
        std::function<void(const QString& ruta)> hacer;
    } despues[] = {
        {"cambiado", [&](const QString& ruta) {
             QFile f(ruta);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(" otro,archivo,\r\n");
             QImage(10, 10, QImage::Format_RGB32).save(elegido.rutaLogo);
         }},
        {"borrado", [&](const QString& ruta) {
             ASSERT_TRUE(QFile::remove(ruta));
             ASSERT_TRUE(QFile::remove(elegido.rutaLogo));
         }},
    };
    int n = 0;
    // Three ways of choosing times two fates for the files. Each run has its own file name, so no
    // run sees another's files.
    for (const auto& acto : actos)
        for (const auto& d : despues) {
            SCOPED_TRACE(std::string(acto.como) + ", " + d.que);
            const QString ruta = facturas(QStringLiteral("elegido%1.ovf").arg(++n));
            frmBases::instance().camFacRutaFactura.setText("");  // (the designer opens on no layout)
            acto.elegir(ruta);
            frmFactura::unloadInstance();
            ui::pump();
            // Every way of choosing left this file as the current layout after the designer
            // closed.
            ASSERT_EQ(frmBases::instance().camFacRutaFactura.Text(), ruta);
            // Changed or deleted after the designer closed. The print must read neither, yet show
            // the chosen label and the 300 × 150 picture.
            d.hacer(ruta);
            ScriptedMsgBox boxes;  // and no message
            VentaImpresa venta;
            venta.lineas = {{"A001", "Arroz", "$ 1,00", "1", "$ 1,00"}};
            ImprimirVentaEnFacturaActual(venta);
            const RecordedDocument* doc = m_printers.log().lastPrinted();
            ASSERT_TRUE(doc);
            EXPECT_TRUE(doc->toText().contains("\"Diseño elegido\""));
            ASSERT_EQ(doc->pages[0].pictures.size(), 1u);
            EXPECT_EQ(doc->pages[0].pictures[0].size, QSize(300, 150));
        }
}

TEST_F(FacturaTest, ALogoIsTakenOnlyFromAPictureFile)
{
    frmFactura& f = abrir();
    f.Diseno.logo.visible = false;
    // Bytes that are not an image, under a picture extension.
    const QString malo = facturas("malo.jpg");
    QFile m(malo);
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    m.write("no es una imagen");
    m.close();
    {
        ScriptedMsgBox boxes;
        boxes.expect("La imagen seleccionada no es válida.", vbCritical);
        dialogos({malo});
        f.cmdSelImagen_Click();
    }
    EXPECT_TRUE(f.Diseno.rutaLogo.isEmpty());
    // a picture whose path the layout file could not hold (it would be written as "???")
    const QString lejano = facturas("ロゴ.png");
    QImage(320, 180, QImage::Format_RGB32).save(lejano);
    {
        ScriptedMsgBox boxes;
        boxes.expect("La ruta de la imagen tiene «ロ», que el archivo del diseño de factura no puede guardar:\n" + lejano
                         + "\nUse una imagen cuya carpeta y nombre no tengan ese carácter.",
                     vbInformation);
        dialogos({lejano});
        f.cmdSelImagen_Click();
    }
    EXPECT_TRUE(f.Diseno.rutaLogo.isEmpty());
    const QString bueno = facturas("logo.png");
    QImage(320, 180, QImage::Format_RGB32).save(bueno);
    dialogos({bueno});
    f.cmdSelImagen_Click();
    EXPECT_EQ(f.txtImgLogo->Text(), bueno);
    EXPECT_TRUE(f.imgLogo->Visible());
    EXPECT_EQ(f.imgLogo->size(), QSize(160, 90));  // the item's box, the picture in it
    EXPECT_EQ(f.Diseno.imagenLogo.size(), QSize(320, 180));
}

namespace {

// 15 twips per pixel, the scale these tests use throughout.
QRectF enTwips(const QRect& px) { return QRectF(px.x() * 15, px.y() * 15, px.width() * 15, px.height() * 15); }

// Where the designer draws the logo's picture on the page, in twips: the
// part of the logo's control its picture covers.
QRectF imagenDibujada(const Image& logo)
{
    // Scans every pixel and joins those with any opacity, which gives the part of the control the
    // picture covers. That rectangle, moved to the control's place, is then scaled to twips.
    const QImage img = logo.Picture().toImage().convertToFormat(QImage::Format_ARGB32);
    QRect cubierta;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0)
                cubierta |= QRect(x, y, 1, 1);
    return enTwips(cubierta.translated(logo.geometry().topLeft()));
}

// A sale of `lineas` lines whose every text is its own, long ones among them.
VentaImpresa ventaLarga(int lineas)
{
    // Distinct texts let each printed run be traced back to one field and one line. The long names
    // and many lines force cuts and page breaks.
    VentaImpresa v;
    v.cliCodigo = "C-0042";
    v.cliNombre = "Cooperativa de Trabajo Agropecuario del Valle Inferior";
    v.cliIdFiscal = "Responsable Inscripto";
    v.cliCFinal = "No";
    v.nComprobante = "0001-00000042";
    v.tipoComprobante = "Factura crédito";
    v.fecha = "14/12/2026";
    v.hora = "09:05";
    for (int i = 1; i <= lineas; ++i)
        v.lineas.push_back({QStringLiteral("A%1").arg(i, 3, 10, QLatin1Char('0')),
                            QStringLiteral("Artículo %1 de nombre largo, en una botella de 1500 ml").arg(i, 2, 10, QLatin1Char('0')),
                            QStringLiteral("$ %1,25").arg(i), QStringLiteral("%1 u").arg(i), QStringLiteral("$ %1,50").arg(i)});
    v.vendedor = "01 - Ana María";
    v.descuento = "10 %";
    v.subtotal = "$ 1.234,56";
    v.impuesto1 = "$ 259,26";
    v.impuesto2 = "$ 12,00";
    v.total = "$ 1.505,82";
    v.totalDesc = "$ 1.355,24";
    return v;
}

QString valorDe(const VentaImpresa& v, int campo)
{
    // Indexed by field number; fields 8 to 12 are a line's fields and have no value for the sale
    // as a whole.
    const QString* campos[] = {&v.cliCodigo, &v.cliNombre, &v.cliIdFiscal, &v.cliCFinal, &v.nComprobante,
                               &v.tipoComprobante, &v.fecha, &v.hora, nullptr, nullptr, nullptr, nullptr, nullptr,
                               &v.vendedor, &v.descuento, &v.subtotal, &v.impuesto1, &v.impuesto2, &v.total, &v.totalDesc};
    return campos[campo] ? *campos[campo] : QString();
}

QString valorDeLinea(const LineaVentaImpresa& l, int campo)
{
    const QString* campos[] = {&l.codigo, &l.articulo, &l.pUnitario, &l.cantidad, &l.subtotal};
    // Field 8 is the code, 12 the line's subtotal.
    return *campos[campo - 8];
}

}  // namespace

// The page printed for a sale is the page the designer shows, at the same
// scale: each text lies within the box the designer draws for its item (the
// n-th detail line of a page within the detail field's box moved n lines
// down) and starts at its left edge (a custom label as it is aligned), the
// logo's picture where the designer draws it, every shown item on every
// page, and nothing over anything else. Three layouts, three sales; and with
// no layout chosen, the page the designer shows then.
TEST_F(FacturaTest, ThePrintedPageIsTheDesignedPage)
{
    frmFactura& f = abrir();
    const QString logo = facturas("logo.png");
    QImage imagen(300, 150, QImage::Format_RGB32);
    imagen.fill(Qt::darkRed);
    ASSERT_TRUE(imagen.save(logo));
    // Height of one printed line, the step between detail lines.
    const double alto = cellMetrics(PrintFont{"Courier New", 10}).lineHeight;
    struct Diseno {
        const char* nombre;
        const char* archivo;  // null: none chosen, the designer as it opened
        std::function<void()> preparar;
        std::map<int, size_t> paginas;  // pages of a sale of so many lines
    };
    // Lines per sale mapped to the pages expected. With the totals moved beside the detail, 13
    // lines fit on one page.
    const Diseno disenos[] = {
        {"ninguno elegido", nullptr, [] {}, {{3, 1}, {13, 2}, {45, 4}}},
        {"inicial", "inicial.ovf", [] {}, {{3, 1}, {13, 2}, {45, 4}}},
        {"totales al lado del detalle", "totales.ovf",
         [&] {
             f.Diseno.campos[DetSubtotal].visible = false;
             for (int i = Subtotal; i < kCamposFactura; ++i)
                 f.Diseno.campos[i].top = 1800 + 285 * (i - Subtotal);
         },
         {{3, 1}, {13, 1}, {45, 3}}},
        {"propio, con logo y campos movidos", "propio.ovf",
         [&] {
             dialogos({logo});
             f.cmdSelImagen_Click();
             f.Diseno.logo = {true, 240, 4305};
             f.Diseno.campos[Fecha] = {true, 240, 360};
             f.Diseno.campos[Fecha + 1] = {true, 240, 720};
             f.Diseno.pers[0] = {true, 3000, 5400, 3000, "Gracias por su compra", 2, true, false, false, false};
             f.Diseno.pers[1] = {true, 5880, 6000, 1500, "Original", 1, false, true, false, false};
         },
         {{3, 1}, {13, 2}, {45, 5}}},
    };
    for (const Diseno& d : disenos) {
        SCOPED_TRACE(d.nombre);
        if (d.archivo) {
            f.Diseno = DisenoFactura::Inicial();
            d.preparar();
            f.MostrarTodo();
            dialogos({facturas(d.archivo)});
            f.cmdGuardar_Click();
        } else {
            ASSERT_TRUE(frmBases::instance().camFacRutaFactura.Text().isEmpty());
        }

        // The boxes the designer draws, in twips of the page.
        std::vector<QRectF> cajas;  // items 0..kItems-1
        std::vector<bool> visibles;
        for (int item = 0; item < frmFactura::kItems; ++item) {
            cajas.push_back(enTwips(f.ControlDe(item)->geometry()));
            visibles.push_back(f.ControlDe(item)->isVisibleTo(f.picFactura));
        }
        // Where the logo's picture is drawn, to compare with the picture printed on each page.
        const QRectF logoDibujado = imagenDibujada(*f.imgLogo);

        for (const auto& [lineas, paginas] : d.paginas) {
            SCOPED_TRACE(std::to_string(lineas) + " líneas");
            const VentaImpresa venta = ventaLarga(lineas);
            ImprimirVentaEnFacturaActual(venta);
            const RecordedDocument* doc = m_printers.log().lastPrinted();
            ASSERT_TRUE(doc);
            ASSERT_EQ(doc->pages.size(), paginas);
            // what each printed text is: item and sale line (-1 for none)
            std::map<QString, std::pair<int, int>> textos;
            for (int i = 0; i < kCamposFactura; ++i)
                if (i < 8 || i > DetSubtotal)
                    textos[valorDe(venta, i)] = {i, -1};
            for (int n = 0; n < lineas; ++n)
                for (int i = 8; i <= DetSubtotal; ++i)
                    textos[valorDeLinea(venta.lineas[n], i)] = {i, n};
            for (int k = 0; k < kEtiquetasPers; ++k)
                if (visibles[frmFactura::kPrimerPers + k])
                    textos[f.Diseno.pers[k].texto] = {frmFactura::kPrimerPers + k, -1};

            int impresas = 0;
            for (size_t p = 0; p < doc->pages.size(); ++p) {
                SCOPED_TRACE("página " + std::to_string(p + 1));
                const RecordedPage& pagina = doc->pages[p];
                std::vector<std::pair<QRectF, QString>> impresos;
                std::set<int> items;
                int primera = -1;
                std::vector<std::tuple<const RecordedRun*, int, int>> corridas;
                for (const RecordedRun& r : pagina.runs) {
                    auto it = textos.find(r.text);
                    // A run not found whole must be the start of exactly one longer text: that
                    // field, cut to fit its box.
                    if (it == textos.end())  // cut: the one text it starts
                        for (auto c = textos.begin(); c != textos.end(); ++c)
                            if (c->first.startsWith(r.text) && c->first.size() > r.text.size()) {
                                ASSERT_TRUE(it == textos.end()) << "\"" << r.text.toStdString() << "\" no es de un solo campo";
                                it = c;
                            }
                    ASSERT_TRUE(it != textos.end()) << "\"" << r.text.toStdString() << "\" no es de la venta";
                    const auto [item, linea] = it->second;
                    // primera is the earliest sale line on this page, so line n is expected n −
                    // primera lines below the detail box.
                    if (linea >= 0 && (primera < 0 || linea < primera))
                        primera = linea;
                    corridas.emplace_back(&r, item, linea);
                }
                for (const auto& [r, item, linea] : corridas) {
                    const QRectF disenada = cajas[item].translated(0, linea < 0 ? 0 : (linea - primera) * alto);
                    const QRectF impresa(r->x, r->y, textWidth(r->font, r->text), cellMetrics(r->font).lineHeight);
                    EXPECT_TRUE(visibles[item]) << r->text.toStdString();
                    // One pixel, 15 twips, of slack on each side.
                    EXPECT_TRUE(disenada.adjusted(-15, -15, 15, 15).contains(impresa))
                        << "\"" << r->text.toStdString() << "\" en " << impresa.x() << "," << impresa.y() << " "
                        << impresa.width() << "x" << impresa.height() << ", fuera de " << disenada.x() << ","
                        << disenada.y() << " " << disenada.width() << "x" << disenada.height();
                    // Fields start at their box's left edge. Custom labels are exempt, since they
                    // may be centred or right-aligned.
                    if (item < kCamposFactura) {
                        EXPECT_NEAR(impresa.left(), disenada.left(), 15) << r->text.toStdString();
                    }
                    items.insert(item);
                    // Counts the code field's runs over all pages, so each sale line must print
                    // exactly once.
                    impresas += item == 8;
                    // Shrunk by one twip at top and bottom, so lines that only touch are not
                    // counted as overlapping.
                    impresos.push_back({impresa.adjusted(0, 1, 0, -1), r->text});
                }
                ASSERT_EQ(pagina.pictures.size(), 1u);
                const RecordedPicture& fig = pagina.pictures[0];
                const QRectF impresa(fig.x, fig.y, fig.width, fig.height);
                EXPECT_NEAR(impresa.left(), logoDibujado.left(), 15);
                EXPECT_NEAR(impresa.top(), logoDibujado.top(), 15);
                EXPECT_NEAR(impresa.right(), logoDibujado.right(), 15);
                EXPECT_NEAR(impresa.bottom(), logoDibujado.bottom(), 15);
                impresos.push_back({impresa, "(logo)"});
                // every shown item on every page
                for (int item = 0; item < frmFactura::kItems; ++item) {
                    if (item != frmFactura::kItemLogo) {
                        // Each shown item but the logo prints on every page, and no hidden one
                        // does.
                        EXPECT_EQ(items.count(item), size_t(visibles[item])) << frmFactura::ClaveArrastre(item).toStdString();
                    }
                }
                for (size_t i = 0; i < impresos.size(); ++i)
                    for (size_t j = i + 1; j < impresos.size(); ++j)
                        EXPECT_FALSE(impresos[i].first.intersects(impresos[j].first))
                            << "\"" << impresos[i].second.toStdString() << "\" sobre \"" << impresos[j].second.toStdString() << "\"";
            }
            EXPECT_EQ(impresas, lineas);
        }
    }
}

// Items print in the order the designer stacks them: wherever two printed
// things meet, the one printed last is of the item the designer shows in
// front at that spot. The user stacks them: a custom label inserted and
// carried over the logo, a field carried over it too, then the logo pressed
// (and that layout opened again), then the label pressed; each time the test
// page and the ticket are compared with the designer, thing by thing.
TEST_F(FacturaTest, ThePageIsStackedOnPaperAsInTheDesigner)
{
    const int pers = frmFactura::kPrimerPers, logo = frmFactura::kItemLogo;
    frmFactura* f = &abrir();
    // Carries an item so that its top left corner lands near (left, top) of the page.
    const auto llevar = [&f](int item, double left, double top) {
        // Rounds up to whole pixels, since a drag moves by pixels.
        const auto px = [](double twips) { return int(std::ceil(twips / 15)); };
        arrastrar(*f, item, {0, 0},
                  {px(left + f->Left() + f->frFactura->Left() + f->picFactura->Left() + 60),
                   px(top + f->Top() + f->frFactura->Top() + f->picFactura->Top() + 360)});
    };
    const auto pulsar = [&f](int item) {
        QTest::mousePress(f->ControlDe(item), Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseRelease(f->ControlDe(item), Qt::LeftButton, {}, QPoint(2, 2));
    };
    // The item the designer shows in front at a spot of the page (twips).
    const auto delante = [&f](QPointF punto) {
        // Finds the widget at the point, climbs to the direct child of picFactura and returns its
        // item, or −1 for bare page.
        QWidget* w = f->picFactura->childAt((punto / 15).toPoint());
        while (w && w->parentWidget() != f->picFactura)
            w = w->parentWidget();
        for (int item = 0; item < frmFactura::kItems; ++item)
            if (f->ControlDe(item) == w)
                return item;
        return -1;
    };
    // The page's printed things that meet, as (behind, in front) on paper,
    // each checked against the designer where they meet.
    using Encuentros = std::set<std::pair<int, int>>;
    const auto encuentros = [&](const RecordedPage& pagina, const std::function<QString(int)>& texto) {
        struct Impreso {
            QRectF caja;
            int item, orden;
        };
        std::vector<Impreso> impresos;
        for (const RecordedRun& r : pagina.runs) {
            const QRectF caja(r.x, r.y, textWidth(r.font, r.text), cellMetrics(r.font).lineHeight);
            int item = -1;
            // The run belongs to the shown item whose text starts with it and whose box holds its
            // top left; if several match, the last one is taken.
            for (int i = 0; i < frmFactura::kItems; ++i)
                if (i != logo && f->ControlDe(i)->isVisibleTo(f->picFactura) && texto(i).startsWith(r.text)
                    && enTwips(f->ControlDe(i)->geometry()).adjusted(-15, -15, 15, 15).contains(caja.topLeft()))
                    item = i;
            EXPECT_GE(item, 0) << r.text.toStdString();
            impresos.push_back({caja.adjusted(0, 1, 0, -1), item, r.orden});
        }
        for (const RecordedPicture& p : pagina.pictures)
            impresos.push_back({QRectF(p.x, p.y, p.width, p.height), logo, p.orden});
        Encuentros vistos;
        for (size_t i = 0; i < impresos.size(); ++i)
            for (size_t j = i + 1; j < impresos.size(); ++j) {
                const QRectF comun = impresos[i].caja & impresos[j].caja;
                if (comun.isEmpty())
                    continue;
                // orden tells which of the two was printed later; that one must be what the
                // designer shows in front at the centre of the overlap.
                const Impreso& atras = impresos[i].orden < impresos[j].orden ? impresos[i] : impresos[j];
                const Impreso& frente = impresos[i].orden < impresos[j].orden ? impresos[j] : impresos[i];
                EXPECT_EQ(frmFactura::ClaveArrastre(frente.item), frmFactura::ClaveArrastre(delante(comun.center())))
                    << "en el papel, " << frmFactura::ClaveArrastre(frente.item).toStdString() << " sobre "
                    << frmFactura::ClaveArrastre(atras.item).toStdString();
                vistos.insert({atras.item, frente.item});
            }
        return vistos;
    };
    const VentaImpresa venta = ventaLarga(1);
    const auto enLaVenta = [&venta](int item) {
        if (item >= frmFactura::kPrimerPers)
            return frmFactura::instance().Diseno.pers[item - frmFactura::kPrimerPers].texto;
        return item >= 8 && item <= DetSubtotal ? valorDeLinea(venta.lineas[0], item) : valorDe(venta, item);
    };
    const auto enLaPrueba = [](int item) {
        if (item >= frmFactura::kPrimerPers)
            return frmFactura::instance().Diseno.pers[item - frmFactura::kPrimerPers].texto;
        // The test page prints field titles and the ticket prints the sale's values; custom labels
        // print their own text on both.
        return CamposFactura()[item].titulo;
    };
    int guardados = 0;
    // The test page and the ticket of the layout as it stands (saved, the current one).
    const auto enElPapel = [&](const Encuentros& esperados) {
        // Checks the spot where the label and the logo meet against which of them the expected
        // pairs put in front.
        EXPECT_EQ(delante(QPointF(1800, 600)), esperados.count({logo, pers}) ? pers : logo);  // the designer, as the user left it
        f->cmdImprimir_Click();
        const RecordedDocument* prueba = m_printers.log().lastPrinted();
        ASSERT_TRUE(prueba);
        EXPECT_EQ(encuentros(prueba->pages[0], enLaPrueba), esperados) << "página de prueba";
        // Saving under a new name each time makes this layout current, so the ticket prints from
        // it.
        dialogos({facturas(QStringLiteral("apilado%1.ovf").arg(++guardados))});
        f->cmdGuardar_Click();
        ImprimirVentaEnFacturaActual(venta);
        const RecordedDocument* ticket = m_printers.log().lastPrinted();
        ASSERT_TRUE(ticket);
        EXPECT_EQ(encuentros(ticket->pages[0], enLaVenta), esperados) << "ticket";
    };

    Form::setModalRunner([](Form& dlg) {
        auto* e = qobject_cast<frmFacturaEtiqueta*>(&dlg);
        ASSERT_TRUE(e);
        ui::type(e->txtTexto, "Sobre el logo");
        e->txtSize->setText("120");
        ui::click(e->cmdAgregarEtiqueta);
    });
    f->cmdInsEtiqueta_Click();
    llevar(pers, 600, 500);
    llevar(Fecha, 1200, 1100);
    {
        SCOPED_TRACE("etiqueta y campo llevados sobre el logo");
        enElPapel({{logo, pers}, {logo, Fecha}});
    }
    // Pressing the logo brings it in front of both the label and Fecha.
    pulsar(logo);
    {
        SCOPED_TRACE("el logo pulsado");
        enElPapel({{pers, logo}, {Fecha, logo}});
    }
    frmFactura::unloadInstance();
    ui::pump();
    // Reopening reads the saved layout, so the stacking must survive the file.
    f = &abrir();
    {
        SCOPED_TRACE("el diseño abierto de nuevo");
        enElPapel({{pers, logo}, {Fecha, logo}});
    }
    // Pressing the label puts it back in front of the logo, while Fecha stays behind it.
    pulsar(pers);
    {
        SCOPED_TRACE("la etiqueta pulsada");
        enElPapel({{logo, pers}, {Fecha, logo}});
    }
}

TEST_F(FacturaTest, EscClosesWithoutAsking)
{
    frmFactura& f = abrir();
    f.Diseno.campos[0].left = 1;  // an unsaved change
    ScriptedMsgBox boxes;          // and no question
    // Escape pressed on a button, not on the form, still closes the designer.
    ui::key(f.cmdAbrir, Qt::Key_Escape);
    EXPECT_FALSE(frmFactura::isLoaded());
}

TEST_F(FacturaTest, EachOpeningLoadsTheCurrentLayoutAfresh)
{
    QWidget owner;
    int abiertas = 0;
    Form::setModalRunner([&](Form& f) {
        auto& d = dynamic_cast<frmFactura&>(f);
        ++abiertas;
        // Each opening shows the layout's own value, not the 1 written during the opening before
        // it.
        EXPECT_EQ(d.Diseno.campos[CliCodigo].left, 3840);  // an unsaved change is not kept
        d.Diseno.campos[CliCodigo].left = 1;
    });
    MostrarDisenadorFacturas(&owner);
    // The designer is unloaded once its modal run ends.
    EXPECT_FALSE(frmFactura::isLoaded());
    MostrarDisenadorFacturas(&owner);
    EXPECT_EQ(abiertas, 2);
}

}  // namespace
