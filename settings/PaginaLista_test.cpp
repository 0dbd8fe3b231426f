// The three list pages of the options window (categories, VAT types,
// sellers) share one pattern; every behaviour is checked on all three from
// one table of what each page names and says.
#include "settings/PaginaLista.h"

#include "button/BotonOrv.h"
#include "data/TestData.h"
#include "data/frmBases.h"
#include "platform/forms/Keys.h"
#include "platform/forms/ListView.h"
#include "platform/forms/TextArea.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/TreeView.h"
#include "platform/system/SeamGuard.h"
#include "platform/system/Settings.h"
#include "platform/testing/FakePrinters.h"
#include "platform/testing/ScriptedMsgBox.h"
#include "platform/testing/UiDriver.h"
#include "settings/frmConfig.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Row = TestData::Row;

// What differs from page to page, as the user sees it.
struct Pagina {
    const char* nombre;
    const char* tabla;
    // Accessor for the page object inside frmConfig; the two fields after it point to the page's
    // code and name boxes.
    PaginaLista& (frmConfig::*pagina)();
    TextBox* frmConfig::* codigo;
    TextBox* frmConfig::* nombreCaja;
    const char* columnaNombre;   // the table column shown in the second list column
    const char* campoNombre;     // the name in "Debe llenar el campo"
    // False for categories: there only the code must be unique, and mensajeNombre is empty.
    bool nombreUnico;
    const char* mensajeNombre;
    const char* preguntaModificar;
    const char* preguntaEliminar;
    const char* minimo;
    // Expected width settings, matched against each page's definition by the column-width test.
    int filasSinEstrechar;
    int ancho;
    int anchoEstrecho;
};

// One entry per page: categories, VAT types, sellers. The lock test relies on index 1 being the
// VAT page.
const Pagina kPaginas[] = {
    {"categorias", "Categorias", &frmConfig::paginaCategorias, &frmConfig::txtCatCodigo, &frmConfig::txtCatCategoria,
     "categoria", "Categoría", false, "",
     "Está seguro de querer modificar los datos de la categoría seleccionada?",
     "Está seguro de querer eliminar la categoría seleccionada?", "Debe existir al menos una categoría.", 12, 2600, 2360},
    {"iva", "Iva", &frmConfig::paginaIVA, &frmConfig::txtIVACodigo, &frmConfig::txtIVATipo, "tipo", "Tipo de IVA", true,
     "El tipo de iva ingresado ya existe en la base de datos.",
     "Está seguro de querer modificar los datos del Tipo de IVA seleccionado?",
     "Está seguro de querer eliminar el Tipo de IVA seleccionado?", "Debe existir al menos un tipo de IVA.", 11, 2300, 2060},
    {"vendedores", "Vendedores", &frmConfig::paginaVendedores, &frmConfig::txtVenCodigo, &frmConfig::txtVenNombre,
     "nombre", "Nombre", true, "El nombre ingresado ya existe en la base de datos.",
     "Está seguro de querer modificar los datos del vendedor seleccionado?",
     "Está seguro de querer eliminar el vendedor seleccionado?", "Debe existir al menos un vendedor.", 7, 2800, 2560},
};

// The duplicate-code message is the same on every page.
const QString kCodigoExiste = QStringLiteral("El código ingresado ya existe en la base de datos.");

// Two rows in each table: codes "1" and "AB", names "Uno" and "Dos".
void dosFilas(const QString& d)
{
    for (const Pagina& p : kPaginas) {
        // "AB" lets the tests try a case-only difference ("ab") and a trailing blank ("AB ").
        TestData::insertRow(d, p.tabla, {{"codigo", "1"}, {p.columnaNombre, "Uno"}});
        TestData::insertRow(d, p.tabla, {{"codigo", "AB"}, {p.columnaNombre, "Dos"}});
    }
}

class Paginas : public ::testing::Test {
protected:
    // The window is closed before the tables go, so no window outlives its data.
    ~Paginas() override
    {
        cerrar();
        data.reset();
    }

    // A fresh window over fresh tables.
    frmConfig& abrir(TestData::Filler fill = dosFilas)
    {
        // Close the old window, replace the tables through the filler, then show and pump events
        // so the first load has run before the test acts.
        cerrar();
        data.reset();
        data = std::make_unique<TestData>(std::move(fill));
        frmConfig& f = frmConfig::instance();
        f.Show();
        f.activateWindow();
        ui::pump();
        return f;
    }
    static void cerrar()
    {
        frmConfig::unloadInstance();
        ui::pump();
    }

    // Shows the page as the tree would.
    static void ir(frmConfig& f, const Pagina& p)
    {
        // Maps the table to its tree key; any table other than "Iva" or "Categorias" goes to
        // "Vendedores".
        const char* clave = p.tabla == QLatin1String("Iva")          ? "Impuestos"
                            : p.tabla == QLatin1String("Categorias") ? "Categorías"
                                                                     : "Vendedores";
        f.TVOpciones_NodeClick(f.TVOpciones->IndexOfKey(QString::fromUtf8(clave)));
        ui::pump();
    }

    static QStringList columna(ListView* lv, int c)
    {
        QStringList l;
        for (int i = 1; i <= lv->ListItems().Count(); ++i)
            l << (c == 0 ? lv->ListItems().Item(i)->Text() : lv->ListItems().Item(i)->SubItems(c));
        return l;
    }

    QStringList guardados(const Pagina& p, const char* col = "codigo") const
    {
        QStringList l;
        // Reads what is stored, in stored order, bypassing the window.
        for (const auto& r : TestData::readRows(data->datosFolder(), p.tabla))
            l << r[col];
        return l;
    }

    QTemporaryDir ajustes;
    // Settings go to a file in a temporary folder for as long as the fixture lives.
    SeamGuard<QString> archivoAjustes{Settings::setFileOverride, ajustes.filePath("corvo.ini")};
    FakePrinters impresoras{{"Ticketera"}};
    std::unique_ptr<TestData> data;
};

TEST_F(Paginas, ANewRowIsStoredWithoutAQuestionAndTheFirstRowIsShownAfterwards)
{
    for (const Pagina& p : kPaginas) {
        SCOPED_TRACE(p.nombre);
        frmConfig& f = abrir();
        ir(f, p);
        const DefinicionPagina& d = (f.*p.pagina)().definicion();
        // No expectations: a new row is stored without any message box.
        ScriptedMsgBox boxes;

        ui::click(d.nuevo);
        // Entry mode: "Nuevo" off, "Cancelar" on, and the tree and list disabled so the pending
        // row cannot be abandoned by navigation.
        EXPECT_FALSE(d.nuevo->Enabled());
        EXPECT_TRUE(d.cancelar->Enabled());
        EXPECT_FALSE(f.TVOpciones->isEnabled());
        EXPECT_FALSE(d.lista->isEnabled());
        EXPECT_EQ((f.*p.codigo)->Text(), QString());

        (f.*p.codigo)->setText("7");
        (f.*p.nombreCaja)->setText("Siete");
        ui::click(d.guardar);

        EXPECT_EQ(guardados(p), (QStringList{"1", "AB", "7"}));
        EXPECT_EQ(guardados(p, p.columnaNombre), (QStringList{"Uno", "Dos", "Siete"}));
        EXPECT_EQ(columna(d.lista, 0), (QStringList{"1", "AB", "7"}));
        EXPECT_EQ((f.*p.codigo)->Text(), "1");   // the first row, not the one saved
        EXPECT_TRUE(d.nuevo->Enabled());
        EXPECT_FALSE(d.cancelar->Enabled());
        EXPECT_TRUE(f.TVOpciones->isEnabled());
        EXPECT_TRUE(d.lista->isEnabled());
    }
}

TEST_F(Paginas, RequiredFieldsAndUniquenessRefuseTheSaveAndKeepWhatWasTyped)
{
    struct Caso {
        const char* codigo;
        const char* nombre;
        // Placeholders are resolved per page below; categories resolve "nombre" to an empty
        // message, so a duplicate name is stored there.
        const char* mensaje;   // "" stored; "campo", "codigo", "nombre": the page's messages
    };
    const Caso casos[] = {
        {"", "Nuevo", "Debe llenar el campo \"Código\""},
        {"9", "", "campo"},
        {"ab", "Otro", "codigo"},     // letter case does not count
        {"9", "dos", "nombre"},       // names are unique on the VAT and seller pages
        {"AB ", "Otro", ""},          // a blank does count
    };
    for (const Pagina& p : kPaginas) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(p.nombre) + " / '" + c.codigo + "' / '" + c.nombre + "'");
            frmConfig& f = abrir();
            ir(f, p);
            const DefinicionPagina& d = (f.*p.pagina)().definicion();
            QString mensaje = QString::fromUtf8(c.mensaje);
            // Turns each placeholder into the exact text the page shows.
            if (mensaje == "campo")
                mensaje = QStringLiteral("Debe llenar el campo \"%1\"").arg(QString::fromUtf8(p.campoNombre));
            else if (mensaje == "codigo")
                mensaje = kCodigoExiste;
            else if (mensaje == "nombre")
                mensaje = QString::fromUtf8(p.mensajeNombre);
            ScriptedMsgBox boxes;
            // A box is expected only for a refusal; any other box fails verify.
            if (!mensaje.isEmpty())
                boxes.expect(mensaje, vbInformation);
            ui::click(d.nuevo);
            (f.*p.codigo)->setText(QString::fromUtf8(c.codigo));
            (f.*p.nombreCaja)->setText(QString::fromUtf8(c.nombre));
            ui::click(d.guardar);
            boxes.verify();
            if (mensaje.isEmpty()) {
                // Stored: three rows, and the page is back to browsing.
                EXPECT_EQ(guardados(p).size(), 3);
                EXPECT_TRUE(d.nuevo->Enabled());
            } else {
                EXPECT_EQ(guardados(p), (QStringList{"1", "AB"}));
                EXPECT_FALSE(d.nuevo->Enabled());   // still entering, nothing lost
                EXPECT_EQ((f.*p.codigo)->Text(), QString::fromUtf8(c.codigo));
                EXPECT_EQ((f.*p.nombreCaja)->Text(), QString::fromUtf8(c.nombre));
            }
        }
    }
}

// Text pasted with Ctrl+V into the name of a category, a VAT type or a seller
// and into the seller's "Otros" is stored without its control characters (a
// line break stays in "Otros"), and a paste longer than the box is cut to it.
TEST_F(Paginas, APasteIsStoredWithoutControlCharactersAndCutToTheBox)
{
    const QString nul(QChar(u'\0'));
    const QString diezMil(10000, u'x');
    QClipboard* cb = QGuiApplication::clipboard();
    // Puts the text on the clipboard, focuses the box and sends Ctrl+V, the way a user pastes.
    auto pegar = [&](QWidget* caja, const QString& texto) {
        cb->setText(texto);
        ui::focus(caja);
        ui::key(caja, Qt::Key_V, Qt::ControlModifier);
    };
    for (const Pagina& p : kPaginas) {
        SCOPED_TRACE(p.nombre);
        frmConfig& f = abrir();
        ir(f, p);
        const DefinicionPagina& d = (f.*p.pagina)().definicion();
        TextBox* nombre = f.*p.nombreCaja;
        ScriptedMsgBox boxes;

        ui::click(d.nuevo);
        (f.*p.codigo)->setText("7");
        // Tab, bell, NUL and the escape character are control characters and are dropped; the
        // printable "[1m" stays, as the expectation shows.
        pegar(nombre, QStringLiteral("Si\tet\x07" "e") + nul + QStringLiteral("\x1b[1m"));
        if (p.tabla == QLatin1String("Vendedores"))
            pegar(f.txtVenOtros, QStringLiteral("Turno\tmañana\r\nLlamar") + nul + QStringLiteral(" antes\x07"));
        ui::click(d.guardar);
        EXPECT_EQ(guardados(p, p.columnaNombre), (QStringList{"Uno", "Dos", "Siete[1m"}));
        if (p.tabla == QLatin1String("Vendedores")) {
            // Carriage return dropped, line feed kept, tab, NUL and bell dropped.
            EXPECT_EQ(guardados(p, "otros"), (QStringList{"", "", "Turnomañana\nLlamar antes"}));
        }

        ui::click(d.nuevo);
        (f.*p.codigo)->setText("8");
        // 10000 characters plus a bell: the name is expected cut to the box's MaxLength.
        pegar(nombre, diezMil + QStringLiteral("\x07"));
        if (p.tabla == QLatin1String("Vendedores"))
            pegar(f.txtVenOtros, diezMil + nul);
        ui::click(d.guardar);
        // value(3) is the fourth stored row, the one with code "8".
        EXPECT_EQ(guardados(p, p.columnaNombre).value(3), QString(nombre->MaxLength(), u'x'));
        if (p.tabla == QLatin1String("Vendedores")) {
            EXPECT_EQ(guardados(p, "otros").value(3), diezMil);   // no limit
        }
    }
}

TEST_F(Paginas, AChangeAsksFirstAndSkipsOnlyTheRowBeingChanged)
{
    struct Caso {
        const char* codigo;
        const char* nombre;
        int respuesta;
        const char* mensaje;   // after Yes: "" stored, "codigo" refused
        QStringList codigos;   // stored afterwards
    };
    // Each case starts with the first row (code "1") shown and no entry begun, so Guardar is a
    // change.
    const QList<Caso> casos = {
        {"1", "Uno cambiado", vbYes, "", {"1", "AB"}},        // keeps its own code
        {"5", "Cinco", vbNo, "", {"1", "AB"}},                // No: nothing stored
        {"5", "Cinco", vbYes, "", {"5", "AB"}},
        {"ab", "Cinco", vbYes, "codigo", {"1", "AB"}},        // another row's code
    };
    for (const Pagina& p : kPaginas) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(p.nombre) + " / " + c.codigo + " / " + (c.respuesta == vbYes ? "Si" : "No"));
            frmConfig& f = abrir();
            ir(f, p);
            const DefinicionPagina& d = (f.*p.pagina)().definicion();
            ScriptedMsgBox boxes;
            // The question is expected with Yes/No and No as default, and is answered with the
            // case's reply.
            boxes.expect(QString::fromUtf8(p.preguntaModificar), vbQuestion | vbYesNo | vbDefaultButton2, c.respuesta);
            if (QString::fromUtf8(c.mensaje) == "codigo")
                boxes.expect(kCodigoExiste, vbInformation);
            (f.*p.codigo)->setText(QString::fromUtf8(c.codigo));
            (f.*p.nombreCaja)->setText(QString::fromUtf8(c.nombre));
            ui::click(d.guardar);
            boxes.verify();
            EXPECT_EQ(guardados(p), c.codigos);
            if (c.respuesta == vbNo) {   // the stored values are shown again
                EXPECT_EQ((f.*p.nombreCaja)->Text(), "Uno");
            }
            if (QString::fromUtf8(c.mensaje) == "codigo") {   // refused: the typing stays
                EXPECT_EQ((f.*p.codigo)->Text(), "ab");
            }
        }
    }
}

TEST_F(Paginas, AChangeWithNoRowSelectedActsOnTheRowShown)
{
    for (const Pagina& p : kPaginas) {
        SCOPED_TRACE(p.nombre);
        frmConfig& f = abrir();
        ir(f, p);
        const DefinicionPagina& d = (f.*p.pagina)().definicion();
        // The second row shown, then the selection lost.
        d.lista->setSelectedItem(d.lista->ListItems().Item(2));
        (f.*p.pagina)().Mostrar();
        d.lista->setSelectedItem(nullptr);
        ScriptedMsgBox boxes;
        boxes.expect(QString::fromUtf8(p.preguntaModificar), vbQuestion | vbYesNo | vbDefaultButton2, vbYes);
        (f.*p.nombreCaja)->setText("Dos cambiado");
        ui::click(d.guardar);
        boxes.verify();
        EXPECT_EQ(guardados(p, p.columnaNombre), (QStringList{"Uno", "Dos cambiado"}));
    }
}

TEST_F(Paginas, DeleteAsksAndTheLastRowCannotGo)
{
    for (const Pagina& p : kPaginas) {
        SCOPED_TRACE(p.nombre);
        frmConfig& f = abrir();
        ir(f, p);
        const DefinicionPagina& d = (f.*p.pagina)().definicion();
        const QString pregunta = QString::fromUtf8(p.preguntaEliminar);
        ScriptedMsgBox boxes;

        // The second row shown: No keeps it, Yes deletes that row.
        ui::clickAt(d.lista->view()->viewport(), 20,
                    d.lista->view()->visualRect(d.lista->view()->model()->index(1, 0)).center().y());
        ASSERT_EQ((f.*p.codigo)->Text(), "AB");
        boxes.expect(pregunta, vbQuestion | vbYesNo | vbDefaultButton2, vbNo);
        ui::click(d.eliminar);
        EXPECT_EQ(guardados(p), (QStringList{"1", "AB"}));
        boxes.expect(pregunta, vbQuestion | vbYesNo | vbDefaultButton2, vbYes);
        // TeclaLista takes the key code as an int, so it is kept in a variable.
        int tecla = vbKeyDelete;
        (f.*p.pagina)().TeclaLista(tecla);
        boxes.verify();
        // Both the stored table and the reloaded list lose the row.
        EXPECT_EQ(guardados(p), QStringList{"1"});
        EXPECT_EQ(columna(d.lista, 0), QStringList{"1"});

        // One row left: the button and the Delete key refuse.
        const QString minimo = QStringLiteral("No se puede borrar.\n") + QString::fromUtf8(p.minimo);
        // One expectation for the button and one for the Delete key, in that order.
        boxes.expect(minimo, vbInformation).expect(minimo, vbInformation);
        ui::click(d.eliminar);
        (f.*p.pagina)().TeclaLista(tecla);
        boxes.verify();
        EXPECT_EQ(guardados(p), QStringList{"1"});
    }
}

TEST_F(Paginas, AnEmptyTableGreysTheBoxesUntilNuevoAndCancelStoresNothing)
{
    for (const Pagina& p : kPaginas) {
        SCOPED_TRACE(p.nombre);
        // A filler that inserts nothing gives empty tables.
        frmConfig& f = abrir([](const QString&) {});
        ir(f, p);
        const DefinicionPagina& d = (f.*p.pagina)().definicion();
        for (const CajaPagina& c : d.cajas) {
            EXPECT_FALSE(c.control->isEnabled());
            // The grey the page uses for boxes of an empty table.
            EXPECT_EQ(c.propiedades->BackColor(), QColor(0xC0, 0xC0, 0xC0));
        }
        EXPECT_TRUE(d.nuevo->Enabled());
        EXPECT_TRUE(d.actualizar->Enabled());
        EXPECT_FALSE(d.guardar->Enabled());
        EXPECT_FALSE(d.eliminar->Enabled());
        EXPECT_FALSE(d.cancelar->Enabled());

        ui::click(d.nuevo);
        for (const CajaPagina& c : d.cajas)
            EXPECT_TRUE(c.control->isEnabled());
        (f.*p.codigo)->setText("3");
        // Cancelar drops the pending row, so code "3" is never stored.
        ui::click(d.cancelar);
        EXPECT_TRUE(guardados(p).isEmpty());
        EXPECT_TRUE(f.TVOpciones->isEnabled());
        EXPECT_TRUE(d.nuevo->Enabled());
    }
}

TEST_F(Paginas, ARowRefusedByTheLockOfAnotherCopyIsNeverStoredLater)
{
    // VAT types only: the lock acts on the shared file config.mdb.
    const Pagina& p = kPaginas[1];  // VAT types
    frmConfig& f = abrir();
    ir(f, p);
    const DefinicionPagina& d = (f.*p.pagina)().definicion();
    const QString bloqueada = QStringLiteral("la base de datos está bloqueada por otro usuario");
    ScriptedMsgBox boxes;
    {
        // no entry can begin meanwhile, and the page stays as it was
        TestData::OtraCopia otra(data->datosFolder(), "config.mdb");
        boxes.expect("No se pudo comenzar el ingreso: " + bloqueada + ".", vbCritical);
        // The refused AddNew leaves the page browsing with the first row still shown.
        ui::click(d.nuevo);
        boxes.verify();
        EXPECT_TRUE(d.nuevo->Enabled());
        EXPECT_EQ((f.*p.codigo)->Text(), "1");
    }
    ui::click(d.nuevo);
    (f.*p.codigo)->setText("9");
    (f.*p.nombreCaja)->setText("Nueve");
    {
        TestData::OtraCopia otra(data->datosFolder(), "config.mdb");
        // Guards that the lock really holds before the save is tried.
        ASSERT_TRUE(otra.bloquea());
        boxes.expect("No se guardó el tipo de IVA: " + bloqueada + ".", vbCritical);
        ui::click(d.guardar);
        boxes.verify();
        // A refused save returns early, so the pending entry and its typing remain.
        EXPECT_FALSE(d.nuevo->Enabled()) << "the entry goes on";

        // "Cancelar" while the lock is held: the load says so once and keeps the list
        boxes.expect("No se pudo cargar la lista de tipos de IVA: " + bloqueada + ".", vbCritical);
        // CancelUpdate runs, then the reload fails once; the list keeps its old rows and is
        // enabled because Cancelar enables it before reloading.
        ui::click(d.cancelar);
        boxes.verify();
        EXPECT_EQ(columna(d.lista, 0), (QStringList{"1", "AB"}));
        EXPECT_TRUE(d.lista->isEnabled());
    }
    // the lock gone, every later load shows the table without the refused row
    for (int i = 0; i < 2; ++i) {
        ui::click(d.actualizar);
        EXPECT_EQ(columna(d.lista, 0), (QStringList{"1", "AB"}));
    }
    // The window and frmBases are unloaded before reading, so the check sees what stays stored
    // once nothing holds the data open.
    cerrar();
    frmBases::unloadInstance();
    EXPECT_EQ(guardados(p), (QStringList{"1", "AB"}));
}

TEST_F(Paginas, TheNameColumnNarrowsWhenTheListScrolls)
{
    for (const Pagina& p : kPaginas) {
        // The boundary: exactly filasSinEstrechar rows keeps the full width, and one row more
        // narrows it.
        for (int filas : {p.filasSinEstrechar, p.filasSinEstrechar + 1}) {
            SCOPED_TRACE(std::string(p.nombre) + " " + std::to_string(filas));
            frmConfig& f = abrir([&](const QString& d) {
                for (int i = 1; i <= filas; ++i)
                    TestData::insertRow(d, p.tabla, {{"codigo", QString::number(i)}, {p.columnaNombre, "N"}});
            });
            // No ir here: the width is expected to be set already by the load at opening.
            const DefinicionPagina& d = (f.*p.pagina)().definicion();
            // Header 2 is the default columnaAjustable.
            EXPECT_EQ(d.lista->ColumnHeaders().Item(2)->Width(),
                      filas > p.filasSinEstrechar ? p.anchoEstrecho : p.ancho);
        }
    }
}

}  // namespace
