// The customer and supplier windows, driven as a user would: every scenario
// runs on both windows, which differ only in their table and texts.
#include "partners/SociosPrueba.h"

#include "button/BotonOrv.h"
#include "data/TestData.h"
#include "data/frmBases.h"
#include "platform/db/Database.h"
#include "platform/db/FaultHook.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Label.h"
#include "platform/forms/PictureBox.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/SeamGuard.h"
#include "platform/system/Settings.h"
#include "platform/testing/ScriptedMsgBox.h"
#include "platform/testing/StoreWork.h"
#include "platform/testing/UiDriver.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace socios_prueba;

namespace {

// Eight partners, listed C1 to C8. Only rows 3 and 5 have "ab" in their
// name; row 7's phone is "4455-1234"; row 8's fiscal name has an accent.
template <class T>
void Ocho(const QString& d)
{
    const char* nombres[] = {"Zapatería Sol", "Luz y Gas", "Cabaña Sur", "Mercado", "Abasto Norte",
                             "Kiosco", "Tienda Uno", "Bazar"};
    // stored out of order, so the list's sort shows
    const int orden[] = {4, 1, 8, 3, 5, 2, 7, 6};
    for (int k : orden) {
        TestData::insertRow(d, T::tabla,
                            {{"codigo", QStringLiteral("C%1").arg(k)},
                             {"nombre", QString::fromUtf8(nombres[k - 1])},
                             {"nfiscal", k == 8 ? QStringLiteral("Camión SA") : QStringLiteral("Fiscal %1").arg(k)},
                             {"ifiscal", QStringLiteral("30-%1").arg(k)},
                             {T::colTelefono, k == 7 ? QStringLiteral("4455-1234") : QStringLiteral("555-000%1").arg(k)},
                             {"fax", QStringLiteral("fax %1").arg(k)}});
    }
}

template <class T>
class Socios : public ::testing::Test {
protected:
    using V = typename T::Ventana;

    explicit Socios(TestData::Filler fill = Ocho<T>) : data(fill) {}
    ~Socios() override
    {
        V::unloadInstance();
        ui::pump();
    }

    V& abrir()
    {
        V& f = V::instance();
        f.Show();
        f.activateWindow();
        ui::pump();
        return f;
    }

    // Clicks a list row as a user would.
    static void clicFila(V& f, ListItem* it)
    {
        QTableView* v = T::lista(f)->view();
        it->EnsureVisible();
        const QRect r = v->visualRect(v->model()->index(it->Index() - 1, 1));
        ui::clickAt(v->viewport(), r.center().x(), r.center().y());
    }

    QList<QMap<QString, QString>> filas() const { return TestData::readRows(data.datosFolder(), T::tabla); }
    QString t(const char* plantilla) const { return QString::fromUtf8(plantilla).arg(T::singular); }

    QTemporaryDir settingsDir;
    FakeMainLink main;
    TestData data;
    SeamGuard<QString> ajustes{Settings::setFileOverride, settingsDir.filePath("corvo.ini")};
    SeamGuard<MainLink*> enlace{setMainLink, &main};
};

template <class T>
class SociosVacios : public Socios<T> {
protected:
    SociosVacios() : Socios<T>(TestData::Filler{}) {}
};

using Ventanas = ::testing::Types<Clientes, Proveedores>;
TYPED_TEST_SUITE(Socios, Ventanas);
TYPED_TEST_SUITE(SociosVacios, Ventanas);

const int kPregunta = vbYesNo | vbQuestion | vbDefaultButton2;

}  // namespace

// ---- the list ---------------------------------------------------------------------

TYPED_TEST(Socios, ListIsSortedByTextShowsTheSelectedRowAndTurnsExportOn)
{
    auto& f = this->abrir();
    ListView* lv = TypeParam::lista(f);
    EXPECT_EQ(f.lblTitulo->Caption(), QString::fromUtf8(TypeParam::Ventana::Diseno().titulo));
    EXPECT_EQ(codigos(lv), QStringList({"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8"}));
    EXPECT_EQ(celdas(fila(lv, "C7")), "C7 | Tienda Uno | Fiscal 7 | 30-7 | 4455-1234");
    EXPECT_EQ(lv->ColumnHeaders().Item(5)->Text(), QString::fromUtf8(TypeParam::Ventana::Diseno().columnaTelefono));
    EXPECT_EQ(lv->ColumnHeaders().Item(6)->Width(), 0);
    EXPECT_EQ(lv->ColumnHeaders().Item(1)->Icon(), "arriba");
    EXPECT_EQ(this->main.calls, QStringList({"Comando exportar 1", "ActDesMenu 1 exportar 1"}));

    // the first row added (C4, stored first) is selected and shown
    ASSERT_NE(lv->SelectedItem(), nullptr);
    EXPECT_EQ(lv->SelectedItem()->Text(), "C4");
    EXPECT_EQ(f.txtNombre->Text(), "Mercado");
    EXPECT_EQ(f.IdMostrado(), lv->SelectedItem()->SubItems(5));
    EXPECT_FALSE(f.cmdCancelar->Enabled());

    // "10" sorts before "9": text order; the same header twice reverses it
    this->clicFila(f, fila(lv, "C2"));
    EXPECT_EQ(f.txtNombre->Text(), "Luz y Gas");
    f.txtCodigo->setText("C10");
    {
        ScriptedMsgBox boxes;
        boxes.expect(this->t("Está seguro de querer modificar los datos del %1 seleccionado?"), kPregunta, vbYes);
        f.cmdGuardar_Click();
    }
    EXPECT_EQ(codigos(lv).mid(0, 3), QStringList({"C1", "C10", "C3"}));
    QHeaderView* h = lv->view()->horizontalHeader();
    auto clicEncabezado = [&](int col0) { ui::clickAt(h->viewport(), h->sectionViewportPosition(col0) + 5, 5); };
    clicEncabezado(0);
    EXPECT_EQ(lv->SortOrder(), lvwDescending);
    EXPECT_EQ(lv->ColumnHeaders().Item(1)->Icon(), "abajo");
    EXPECT_EQ(codigos(lv).first(), "C8");
    clicEncabezado(1);  // by name, ascending
    EXPECT_EQ(lv->SortKey(), 1);
    EXPECT_EQ(lv->ColumnHeaders().Item(1)->Icon(), "");
    EXPECT_EQ(lv->ColumnHeaders().Item(2)->Icon(), "arriba");
    EXPECT_EQ(codigos(lv).first(), "C5");  // "Abasto Norte"

    this->main.calls.clear();
    TypeParam::Ventana::unloadInstance();
    EXPECT_EQ(this->main.calls, QStringList({"Comando exportar 0", "ActDesMenu 1 exportar 0"}));
}

TYPED_TEST(SociosVacios, EmptyTableLocksTheEditorUntilTheFirstPartnerIsStored)
{
    auto& f = this->abrir();
    ListView* lv = TypeParam::lista(f);
    EXPECT_EQ(lv->ListItems().Count(), 0);
    for (TextBox* c : f.cajas()) {
        EXPECT_FALSE(c->Enabled());
        EXPECT_EQ(c->BackColor(), QColor(0xC0, 0xC0, 0xC0));
    }
    EXPECT_TRUE(f.cmdNuevo->Enabled());
    EXPECT_TRUE(f.cmdActualizar->Enabled());
    EXPECT_TRUE(f.cmdBuscar->Enabled());
    EXPECT_TRUE(f.cmdImprimir->Enabled());
    for (BotonOrv* b : {f.cmdGuardar, f.cmdEliminar, f.cmdCancelar})
        EXPECT_FALSE(b->Enabled());
    EXPECT_TRUE(this->main.calls.isEmpty());  // the export stays as it was
    {
        ScriptedMsgBox none;  // Delete in an empty list asks nothing
        ui::focus(lv->view());
        ui::key(lv->view(), Qt::Key_Delete);
    }

    // "Cancelar" after "Nuevo" leaves no row
    f.cmdNuevo_Click();
    EXPECT_TRUE(f.IngresoEnCurso());
    EXPECT_TRUE(f.txtCodigo->Enabled());
    EXPECT_FALSE(lv->Enabled());
    f.cmdCancelar_Click();
    EXPECT_TRUE(this->filas().isEmpty());
    EXPECT_FALSE(f.IngresoEnCurso());

    // the first partner reloads the list, shows it and turns the export on
    f.cmdNuevo_Click();
    f.txtCodigo->setText("P1");
    f.txtNombre->setText("Primero");
    f.cmdGuardar_Click();
    ASSERT_EQ(this->filas().size(), 1);
    EXPECT_EQ(codigos(lv), QStringList({"P1"}));
    EXPECT_EQ(f.txtNombre->Text(), "Primero");
    EXPECT_TRUE(f.cmdEliminar->Enabled());
    EXPECT_TRUE(this->main.calls.contains("ActDesMenu 1 exportar 1"));

    // deleting the last one empties the list and greys the boxes
    this->main.calls.clear();
    {
        ScriptedMsgBox boxes;
        boxes.expect(this->t("Está seguro de querer eliminar los datos del %1 seleccionado?"), kPregunta, vbYes);
        f.cmdEliminar_Click();
    }
    EXPECT_TRUE(this->filas().isEmpty());
    EXPECT_FALSE(f.txtCodigo->Enabled());
    // the customer window switches the export off before a delete; the supplier window leaves it
    EXPECT_EQ(this->main.calls.contains("ActDesMenu 1 exportar 0"), TypeParam::exportarOffAlBorrar);
}

TYPED_TEST(Socios, AListThatCouldNotBeReadAtOpeningIsAnEmptyListUntilReadAgain)
{
    TestData::OtraCopia otra(this->data.datosFolder(), TypeParam::archivo);
    ASSERT_TRUE(otra.bloquea());
    typename TestFixture::V* ventana = nullptr;
    {
        ScriptedMsgBox boxes;
        boxes.expect(QStringLiteral("No se pudo cargar la lista de %1: la base de datos está bloqueada por otro usuario.")
                         .arg(TypeParam::plural),
                     vbCritical);
        ventana = &this->abrir();
    }
    auto& f = *ventana;
    ListView* lv = TypeParam::lista(f);
    EXPECT_EQ(lv->ListItems().Count(), 0);
    for (TextBox* c : f.cajas())
        EXPECT_FALSE(c->Enabled());
    for (BotonOrv* b : {f.cmdGuardar, f.cmdEliminar, f.cmdCancelar})
        EXPECT_FALSE(b->Enabled());
    EXPECT_TRUE(f.cmdActualizar->Enabled());
    EXPECT_TRUE(f.cmdNuevo->Enabled());

    // the file free again, "Actualizar" lists every partner and the editor shows the first
    otra.soltar();
    ui::click(f.cmdActualizar);
    EXPECT_EQ(lv->ListItems().Count(), 8);
    EXPECT_TRUE(f.txtCodigo->Enabled());
    EXPECT_TRUE(f.cmdGuardar->Enabled());
    EXPECT_FALSE(f.txtNombre->Text().isEmpty());
}

TYPED_TEST(Socios, NewChangeAndDeleteAsAUserWould)
{
    auto& f = this->abrir();
    ListView* lv = TypeParam::lista(f);

    // a new partner with code, name, fiscal id and phone, typed
    ui::click(f.cmdNuevo);
    EXPECT_TRUE(f.txtCodigo->hasFocus());
    EXPECT_FALSE(f.cmdNuevo->Enabled());
    EXPECT_FALSE(f.cmdEliminar->Enabled());
    EXPECT_FALSE(f.cmdActualizar->Enabled());
    EXPECT_TRUE(f.cmdCancelar->Enabled());
    ui::type(f.txtCodigo, "N1");
    ui::key(f.txtCodigo, Qt::Key_Return);  // Enter moves on
    EXPECT_TRUE(f.txtNombre->hasFocus());
    EXPECT_EQ(f.txtCodigo->Text(), "N1");
    ui::type(f.txtNombre, "Nuevo Socio");
    ui::focus(f.cajas()[3]);
    ui::type(f.cajas()[3], "20-123");
    ui::focus(TypeParam::telefono(f));
    ui::type(TypeParam::telefono(f), "4321");
    ui::focus(TypeParam::ultima(f));
    ui::key(TypeParam::ultima(f), Qt::Key_Return);  // the last box: to "Guardar", nothing stored
    EXPECT_TRUE(f.cmdGuardar->hasFocus());
    EXPECT_EQ(this->filas().size(), 8);
    ui::click(f.cmdGuardar);

    ASSERT_EQ(this->filas().size(), 9);
    QMap<QString, QString> r = this->filas().last();
    EXPECT_EQ(r["codigo"], "N1");
    EXPECT_EQ(r["nombre"], "Nuevo Socio");
    EXPECT_EQ(r["ifiscal"], "20-123");
    EXPECT_EQ(r[TypeParam::colTelefono], "4321");
    EXPECT_EQ(r["nfiscal"], "");
    ListItem* n1 = fila(lv, "N1");
    ASSERT_NE(n1, nullptr);
    EXPECT_EQ(celdas(n1), "N1 | Nuevo Socio |  | 20-123 | 4321");
    EXPECT_EQ(n1->SubItems(5), r["id"]);
    EXPECT_EQ(n1->Index(), 9);  // sorted into place
    EXPECT_TRUE(n1->Selected());
    EXPECT_EQ(f.IdMostrado(), r["id"]);
    EXPECT_TRUE(f.cmdNuevo->Enabled());
    EXPECT_TRUE(lv->Enabled());
    EXPECT_TRUE(lv->view()->hasFocus());

    // a change answered No brings the stored values back
    this->clicFila(f, fila(lv, "C3"));
    EXPECT_EQ(f.txtNombre->Text(), "Cabaña Sur");
    ui::focus(f.txtNombre);
    ui::type(f.txtNombre, "Otro nombre");
    f.cajas()[2]->setText("Otra fiscal");
    {
        ScriptedMsgBox boxes;
        boxes.expect(this->t("Está seguro de querer modificar los datos del %1 seleccionado?"), kPregunta, vbNo);
        ui::click(f.cmdGuardar);
    }
    EXPECT_EQ(f.txtNombre->Text(), "Cabaña Sur");
    EXPECT_EQ(f.cajas()[2]->Text(), "Fiscal 3");
    EXPECT_EQ(this->filas()[3]["nombre"], "Cabaña Sur");
    EXPECT_EQ(fila(lv, "C3")->SubItems(1), "Cabaña Sur");

    // Yes stores every box and updates the row's visible columns
    f.txtNombre->setText("Cabaña Norte");
    TypeParam::telefono(f)->setText("999");
    {
        ScriptedMsgBox boxes;
        boxes.expect(this->t("Está seguro de querer modificar los datos del %1 seleccionado?"), kPregunta, vbYes);
        ui::click(f.cmdGuardar);
    }
    EXPECT_EQ(this->filas()[3]["nombre"], "Cabaña Norte");
    EXPECT_EQ(this->filas()[3][TypeParam::colTelefono], "999");
    EXPECT_EQ(this->filas()[3]["fax"], "fax 3");
    EXPECT_EQ(celdas(fila(lv, "C3")), "C3 | Cabaña Norte | Fiscal 3 | 30-3 | 999");

    // typing and clicking another row drops the typing without a question
    f.txtNombre->setText("perdido");
    this->clicFila(f, fila(lv, "C6"));
    this->clicFila(f, fila(lv, "C3"));
    EXPECT_EQ(f.txtNombre->Text(), "Cabaña Norte");

    // delete: No keeps it; the Delete key on another row removes exactly that row
    {
        ScriptedMsgBox boxes;
        boxes.expect(this->t("Está seguro de querer eliminar los datos del %1 seleccionado?"), kPregunta, vbNo);
        ui::click(f.cmdEliminar);
    }
    EXPECT_EQ(this->filas().size(), 9);
    EXPECT_TRUE(lv->view()->hasFocus());
    this->clicFila(f, fila(lv, "C6"));
    const QString idC6 = fila(lv, "C6")->SubItems(5);
    {
        ScriptedMsgBox boxes;
        boxes.expect(this->t("Está seguro de querer eliminar los datos del %1 seleccionado?"), kPregunta, vbYes);
        ui::key(lv->view(), Qt::Key_Delete);
    }
    const auto quedan = this->filas();
    ASSERT_EQ(quedan.size(), 8);
    for (const auto& q : quedan)
        EXPECT_NE(q["id"], idC6);
    EXPECT_EQ(fila(lv, "C6"), nullptr);
    EXPECT_EQ(lv->ListItems().Count(), 8);
}

TYPED_TEST(Socios, CodeAndNameAreRequiredAndNothingElseIsChecked)
{
    auto& f = this->abrir();
    f.cmdNuevo_Click();
    {
        ScriptedMsgBox boxes;
        boxes.expect("Debe llenar el campo \"Código\"", vbInformation)
            .expect("Debe llenar el campo \"Nombre\"", vbInformation);
        f.cmdGuardar_Click();
        EXPECT_TRUE(f.txtCodigo->hasFocus());
        f.txtCodigo->setText("C1");  // a code that exists already
        f.cmdGuardar_Click();
        EXPECT_TRUE(f.txtNombre->hasFocus());
    }
    EXPECT_TRUE(f.IngresoEnCurso());
    f.txtNombre->setText("Repetido");
    f.cmdGuardar_Click();
    ASSERT_EQ(this->filas().size(), 9);
    EXPECT_EQ(this->filas().last()["codigo"], "C1");
}

TYPED_TEST(Socios, EscClosesTheSearchPanelFirstThenDropsTheEntry)
{
    auto& f = this->abrir();
    ListView* lv = TypeParam::lista(f);
    f.cmdNuevo_Click();
    ui::type(f.txtCodigo, "X9");
    f.cmdBuscar_Click();  // the panel opens during an entry too
    EXPECT_TRUE(f.picBuscarClientes->Visible());
    EXPECT_FALSE(f.frControles->isEnabled());
    ui::key(f.txtArtBuscar, Qt::Key_Escape);
    EXPECT_FALSE(f.picBuscarClientes->Visible());
    EXPECT_TRUE(f.frControles->isEnabled());
    EXPECT_TRUE(f.IngresoEnCurso());
    EXPECT_EQ(f.txtCodigo->Text(), "X9");
    ui::focus(f.txtCodigo);
    ui::key(f.txtCodigo, Qt::Key_Escape);
    EXPECT_FALSE(f.IngresoEnCurso());
    EXPECT_TRUE(lv->view()->hasFocus());
    EXPECT_EQ(this->filas().size(), 8);
    EXPECT_EQ(lv->ListItems().Count(), 8);
    // Esc with nothing open does nothing
    ui::key(lv->view(), Qt::Key_Escape);
    EXPECT_EQ(lv->ListItems().Count(), 8);
}

// ---- find next ---------------------------------------------------------------------

TYPED_TEST(Socios, FindNextSelectsAndShowsEachHitAndStartsAgainAfterAMiss)
{
    auto& f = this->abrir();
    ListView* lv = TypeParam::lista(f);
    ui::click(f.cmdBuscar);
    EXPECT_TRUE(f.txtArtBuscar->hasFocus());
    EXPECT_EQ(f.chkBuscarPor[0]->Value(), vbChecked);
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(f.chkBuscarPor[i]->Value(), vbUnchecked);
    EXPECT_EQ(f.chkBuscarPor[4]->text(), QString::fromUtf8(TypeParam::Ventana::Diseno().criterioTelefono));

    // by code only: no code holds "ab"; nothing, no message
    ui::type(f.txtArtBuscar, "AB");
    ui::key(f.txtArtBuscar, Qt::Key_Return);
    EXPECT_EQ(lv->SelectedItem()->Text(), "C4");
    EXPECT_EQ(f.PosBusqueda, 1);

    // by name: rows 3 and 5; each press finds the next one, a press that finds
    // nothing more ends the pass and the next one starts from the top
    f.chkBuscarPor[1]->setValue(vbChecked);
    EXPECT_TRUE(f.txtArtBuscar->hasFocus());
    f.chkBuscarPor[0]->setValue(vbUnchecked);
    const char* esperado[] = {"C3", "C5", "C5", "C3"};
    for (const char* e : esperado) {
        ui::key(f.txtArtBuscar, Qt::Key_Return);
        ASSERT_EQ(lv->SelectedItem()->Text(), e);
        // the hit is shown in the editor too
        EXPECT_EQ(f.txtCodigo->Text(), e);
        EXPECT_EQ(f.IdMostrado(), lv->SelectedItem()->SubItems(5));
    }
    EXPECT_EQ(f.PosBusqueda, 4);

    // a new search text starts from the top again
    ui::key(f.txtArtBuscar, Qt::Key_Return);
    EXPECT_EQ(f.PosBusqueda, 6);
    f.txtArtBuscar->setText("luz");
    EXPECT_EQ(f.PosBusqueda, 1);
    ui::key(f.txtArtBuscar, Qt::Key_Return);
    EXPECT_EQ(lv->SelectedItem()->Text(), "C2");

    // accents count; the fiscal name and the phone columns by their own boxes
    f.chkBuscarPor[1]->setValue(vbUnchecked);
    f.chkBuscarPor[2]->setValue(vbChecked);
    f.txtArtBuscar->setText("camion");
    ui::key(f.txtArtBuscar, Qt::Key_Return);
    EXPECT_EQ(lv->SelectedItem()->Text(), "C2");
    f.txtArtBuscar->setText("CAMIÓN");
    ui::key(f.txtArtBuscar, Qt::Key_Return);
    EXPECT_EQ(lv->SelectedItem()->Text(), "C8");
    f.chkBuscarPor[2]->setValue(vbUnchecked);
    f.chkBuscarPor[4]->setValue(vbChecked);
    f.txtArtBuscar->setText("55-12");
    ui::key(f.txtArtBuscar, Qt::Key_Return);
    EXPECT_EQ(lv->SelectedItem()->Text(), "C7");

    // no criterion: the message; an empty text: nothing
    f.chkBuscarPor[4]->setValue(vbUnchecked);
    {
        ScriptedMsgBox boxes;
        boxes.expect("Debe seleccionar al menos un criterio de búsqueda.", vbInformation);
        ui::key(f.txtArtBuscar, Qt::Key_Return);
    }
    f.chkBuscarPor[0]->setValue(vbChecked);
    f.txtArtBuscar->setText("");
    ui::key(f.txtArtBuscar, Qt::Key_Return);
    EXPECT_EQ(lv->SelectedItem()->Text(), "C7");
    EXPECT_TRUE(f.txtArtBuscar->hasFocus());

    // "Cerrar" keeps text and ticks for the next opening; "Eliminar" acts on the row found
    ui::click(f.cmdCancelarArt);
    EXPECT_FALSE(f.picBuscarClientes->Visible());
    const QString idC7 = fila(lv, "C7")->SubItems(5);
    {
        ScriptedMsgBox boxes;
        boxes.expect(this->t("Está seguro de querer eliminar los datos del %1 seleccionado?"), kPregunta, vbYes);
        f.cmdEliminar_Click();
    }
    for (const auto& q : this->filas())
        EXPECT_NE(q["id"], idC7);
    EXPECT_EQ(this->filas().size(), 7);
}

// ---- failures ------------------------------------------------------------------------

TYPED_TEST(Socios, AFailedStoreOrDeleteSaysSoAndKeepsTheEntry)
{
    auto& f = this->abrir();
    ListView* lv = TypeParam::lista(f);
    const QString tabla = QString::fromLatin1(TypeParam::tabla);
    SeamGuard falla(setWriteFaultHook, [tabla](const QString& t) {
        if (t == tabla)
            throw RuntimeError(3043, "No se pudo guardar en la tabla: el disco está lleno.", "el disco está lleno");
    });

    f.cmdNuevo_Click();
    f.txtCodigo->setText("F1");
    f.txtNombre->setText("Falla");
    {
        ScriptedMsgBox boxes;
        boxes.expect(this->t("No se guardó el %1: el disco está lleno."), vbCritical);
        f.cmdGuardar_Click();
    }
    EXPECT_TRUE(f.IngresoEnCurso());
    EXPECT_EQ(f.txtCodigo->Text(), "F1");
    EXPECT_EQ(fila(lv, "F1"), nullptr);

    // a change and a delete of the shown partner
    falla.restore();
    f.cmdCancelar_Click();
    this->clicFila(f, fila(lv, "C2"));
    SeamGuard bloqueo(setWriteFaultHook, [tabla](const QString& t) {
        if (t == tabla)
            throw RuntimeError(3218, "No se pudo guardar en la tabla: está bloqueada.", "la base de datos está bloqueada por otro usuario");
    });
    f.txtNombre->setText("Luz y Agua");
    {
        ScriptedMsgBox boxes;
        boxes.expect(this->t("Está seguro de querer modificar los datos del %1 seleccionado?"), kPregunta, vbYes)
            .expect(this->t("No se guardó el %1: la base de datos está bloqueada por otro usuario."), vbCritical)
            .expect(this->t("Está seguro de querer eliminar los datos del %1 seleccionado?"), kPregunta, vbYes)
            .expect(this->t("No se eliminó el %1: la base de datos está bloqueada por otro usuario."), vbCritical);
        f.cmdGuardar_Click();
        EXPECT_EQ(f.txtNombre->Text(), "Luz y Agua");
        EXPECT_EQ(fila(lv, "C2")->SubItems(1), "Luz y Gas");
        f.cmdEliminar_Click();
    }
    EXPECT_EQ(this->filas().size(), 8);
    EXPECT_NE(fila(lv, "C2"), nullptr);

    // once the store works the same change and delete go through, on the same row
    bloqueo.restore();
    {
        ScriptedMsgBox boxes;
        boxes.expect(this->t("Está seguro de querer modificar los datos del %1 seleccionado?"), kPregunta, vbYes);
        f.cmdGuardar_Click();
    }
    EXPECT_EQ(this->filas()[5]["nombre"], "Luz y Agua");
    {
        ScriptedMsgBox boxes;
        boxes.expect(this->t("Está seguro de querer eliminar los datos del %1 seleccionado?"), kPregunta, vbYes);
        f.cmdEliminar_Click();
    }
    EXPECT_EQ(this->filas().size(), 7);
    EXPECT_EQ(fila(lv, "C2"), nullptr);
}

// Another running copy holds the partner file: a click on another row says
// that it cannot be read and why, and the selection goes back to the partner
// the boxes show (with what was typed in them); "Guardar" and "Eliminar" act
// on that partner and say how they ended. A row another copy deleted says so
// too. Once the file is free, the same steps go through.
TYPED_TEST(Socios, WhileAnotherCopyHoldsTheFileEachStepSaysHowItEnded)
{
    auto& f = this->abrir();
    ListView* lv = TypeParam::lista(f);
    this->clicFila(f, fila(lv, "C2"));
    const QString idC2 = f.IdMostrado();
    f.txtNombre->setText("Luz y Agua");
    const QString bloqueada = QStringLiteral("la base de datos está bloqueada por otro usuario.");
    {
        TestData::OtraCopia otra(this->data.datosFolder(), TypeParam::archivo);
        ASSERT_TRUE(otra.bloquea());
        {
            ScriptedMsgBox boxes;
            boxes.expect(this->t("No se pudo leer el %1 seleccionado: ") + bloqueada, vbCritical);
            this->clicFila(f, fila(lv, "C3"));
        }
        EXPECT_EQ(lv->SelectedItem(), fila(lv, "C2"));
        EXPECT_EQ(f.IdMostrado(), idC2);
        EXPECT_EQ(f.txtNombre->Text(), "Luz y Agua");
        ScriptedMsgBox boxes;
        boxes.expect(this->t("Está seguro de querer modificar los datos del %1 seleccionado?"), kPregunta, vbYes)
            .expect(this->t("No se guardó el %1: ") + bloqueada, vbCritical)
            .expect(this->t("Está seguro de querer eliminar los datos del %1 seleccionado?"), kPregunta, vbYes)
            .expect(this->t("No se eliminó el %1: ") + bloqueada, vbCritical);
        ui::click(f.cmdGuardar);
        ui::click(f.cmdEliminar);
    }
    EXPECT_EQ(f.txtNombre->Text(), "Luz y Agua");

    // a row deleted by another copy
    sqlite3* otra = nullptr;
    ASSERT_EQ(sqlite3_open((this->data.datosFolder() + "/" + TypeParam::archivo).toUtf8().constData(), &otra), SQLITE_OK);
    const QByteArray borrar = QStringLiteral("DELETE FROM %1 WHERE codigo = 'C3'").arg(TypeParam::tabla).toUtf8();
    EXPECT_EQ(sqlite3_exec(otra, borrar.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(otra);
    {
        ScriptedMsgBox boxes;
        boxes.expect(this->t("No se pudo leer el %1 seleccionado: el registro ya no está en la base de datos "
                             "(otro usuario lo eliminó)."),
                     vbCritical);
        this->clicFila(f, fila(lv, "C3"));
    }
    EXPECT_EQ(lv->SelectedItem(), fila(lv, "C2"));

    // the file free: the change is stored, and a click shows the row
    {
        ScriptedMsgBox boxes;
        boxes.expect(this->t("Está seguro de querer modificar los datos del %1 seleccionado?"), kPregunta, vbYes);
        ui::click(f.cmdGuardar);
    }
    EXPECT_EQ(this->filas()[4]["nombre"], "Luz y Agua");  // C2, with C3 gone
    this->clicFila(f, fila(lv, "C4"));
    EXPECT_EQ(f.txtNombre->Text(), "Mercado");
    EXPECT_EQ(lv->SelectedItem(), fila(lv, "C4"));
}

// ---- closing and layout ------------------------------------------------------------------

TYPED_TEST(Socios, ClosingTheProgramDuringAnEntryAsks)
{
    auto& f = this->abrir();
    EXPECT_TRUE(f.QueryUnload(vbFormMDIForm));  // no entry: no question
    f.cmdNuevo_Click();
    {
        ScriptedMsgBox boxes;
        boxes.expect(this->t("Desea cerrar el programa sin completar el ingreso del %1?"), kPregunta, vbNo)
            .expect(this->t("Desea cerrar el programa sin completar el ingreso del %1?"), kPregunta, vbYes);
        EXPECT_FALSE(f.QueryUnload(vbFormMDIForm));
        EXPECT_TRUE(f.IngresoEnCurso());
        EXPECT_TRUE(f.QueryUnload(vbFormMDIForm));
    }
    // closed by the section switch: the main window asks, not the window
    EXPECT_TRUE(f.QueryUnload(vbFormCode));
}

TYPED_TEST(Socios, LayoutFollowsTheWindowSize)
{
    auto& f = this->abrir();
    ListView* lv = TypeParam::lista(f);
    const DisenoSocios& d = TypeParam::Ventana::Diseno();
    f.Move(0, 0, 12600, 9000);
    ui::pump();
    EXPECT_EQ(lv->ColumnHeaders().Item(2)->Width(), (12600 - 4040) / 2);
    EXPECT_EQ(lv->ColumnHeaders().Item(3)->Width(), (12600 - 4040) / 2);
    EXPECT_EQ(lv->ColumnHeaders().Item(4)->Width(), 1300);  // eight rows fit
    EXPECT_EQ(lv->ColumnHeaders().Item(1)->Width(), 1100);
    EXPECT_EQ(f.frControles->Height(), d.altoControles);
    // places are whole pixels (15 twips)
    EXPECT_NEAR(f.frControles->Top(), f.marcoLista()->Top() + f.marcoLista()->Height() - 60, 15);
    EXPECT_NEAR(f.picBuscarClientes->Top(), f.frControles->Top() + d.topBuscar, 15);
    EXPECT_NEAR(f.frIzquierda->Width(), f.frControles->Width() / 2 - 200, 15);
    EXPECT_NEAR(f.picControles->Left(), (f.frControles->Width() - 9135) / 2, 15);
    // more rows than fit narrow the fiscal id column at the next resize
    f.Move(0, 0, 12600, d.altoControles + 280 + 60 + 1500);
    ui::pump();
    EXPECT_EQ(lv->ColumnHeaders().Item(4)->Width(), 1060);
    // a window made very small keeps the last places, without a message
    ScriptedMsgBox boxes;
    f.Move(0, 0, 1500, 1200);
    ui::pump();
    EXPECT_EQ(lv->ColumnHeaders().Item(2)->Width(), (12600 - 4040) / 2);
}

// The list grows past its visible rows as partners are added: the vertical
// scroll bar that comes takes its room from "Id. Fiscal", so no horizontal
// scroll bar shows and the phone column stays whole.
TYPED_TEST(Socios, AListThatGrowsPastItsRowsKeepsEveryColumnInView)
{
    auto& f = this->abrir();
    ListView* lv = TypeParam::lista(f);
    f.Move(0, 0, 12600, 9000);
    ui::pump();
    QTableView* v = lv->view();
    ASSERT_FALSE(v->verticalScrollBar()->isVisible());
    for (int n = 1; n <= 40 && !v->verticalScrollBar()->isVisible(); ++n) {
        ui::click(f.cmdNuevo);
        f.txtCodigo->setText(QStringLiteral("N%1").arg(n, 2, 10, QLatin1Char('0')));
        f.txtNombre->setText(QStringLiteral("Nuevo %1").arg(n));
        ui::click(f.cmdGuardar);
        ui::pump();
    }
    ASSERT_TRUE(v->verticalScrollBar()->isVisible());
    EXPECT_FALSE(v->horizontalScrollBar()->isVisible());
    QHeaderView* h = v->horizontalHeader();
    EXPECT_LE(h->sectionViewportPosition(4) + h->sectionSize(4), v->viewport()->width()) << "the phone column is cut";
    EXPECT_EQ(lv->ColumnHeaders().Item(5)->Width(), 1280);
}

// ---- large tables ---------------------------------------------------------------------------

TEST(SociosGrandes, MoreCustomersThanA16BitCounterHoldsAreAllListed)
{
    QTemporaryDir settings;
    SeamGuard ajustes(Settings::setFileOverride, settings.filePath("corvo.ini"));
    {
        TestData data([](const QString& d) {
            insertarMuchos(d, Clientes::archivo, Clientes::tabla, Clientes::colTelefono, 32800, [](int i) {
                return QStringList{QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Cliente %1").arg(i),
                                   QString(), QString(), QString()};
            });
        });
        frmClientes& f = frmClientes::instance();
        EXPECT_EQ(f.LVClientes->ListItems().Count(), 32800);
        EXPECT_EQ(f.txtCodigo->Text(), "K00001");
        EXPECT_TRUE(f.cmdEliminar->Enabled());
        frmClientes::unloadInstance();
        ui::pump();
    }
}

TEST(SociosGrandes, TheListCostsTheStoreNoMoreThanTheRawReadOfItsColumns)
{
    QTemporaryDir settings;
    Settings::setFileOverride(settings.filePath("corvo.ini"));
    {
        TestData data([](const QString& d) {
            insertarMuchos(d, Clientes::archivo, Clientes::tabla, Clientes::colTelefono, 3000, [](int i) {
                return QStringList{QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Cliente %1").arg(i),
                                   QStringLiteral("Cliente %1 SA").arg(i), QStringLiteral("30-%1").arg(i), QStringLiteral("555-%1").arg(i)};
            });
        });
        frmClientes& f = frmClientes::instance();
        ASSERT_EQ(f.LVClientes->ListItems().Count(), 3000);
        // the store's work: the pages it visits (a count of the table first
        // visits them all once more) and the virtual machine steps
        sqlite3* db = frmBases::instance().BaseDatos().handle();
        const StoreWork lista = measureStoreWork(db, [&] { f.cmdActualizar_Click(); });
        int filas = 0;
        const StoreWork crudo = measureRawRead(db, "SELECT codigo, nombre, nfiscal, ifiscal, tel1, id FROM Clientes", &filas);
        EXPECT_EQ(filas, 3000);
        EXPECT_EQ(f.LVClientes->ListItems().Count(), 3000);
        EXPECT_EQ(celdas(fila(f.LVClientes, "K02999")), "K02999 | Cliente 2999 | Cliente 2999 SA | 30-2999 | 555-2999");
        ASSERT_GT(crudo.steps, 0);
        EXPECT_LE(double(lista.steps), 1.2 * double(crudo.steps))
            << lista.steps << " steps for the list, " << crudo.steps << " for the raw read";
        ASSERT_GT(crudo.pages, 0);
        EXPECT_LE(double(lista.pages), 1.2 * double(crudo.pages))
            << lista.pages << " pages visited for the list, " << crudo.pages << " for the raw read";
        frmClientes::unloadInstance();
        ui::pump();
    }
    Settings::setFileOverride(QString());
}
