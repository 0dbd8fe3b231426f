// The user accounts window over the Usuarios table: list, new user, change,
// delete, and passwords kept only in their stored form.
#include "settings/frmUsuarios.h"

#include "button/BotonOrv.h"
#include "data/TestData.h"
#include "data/frmBases.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/ListView.h"
#include "platform/forms/TextBox.h"
#include "platform/system/SeamGuard.h"
#include "platform/testing/ScriptedMsgBox.h"
#include "platform/testing/UiDriver.h"
#include "core/ClaveUsuario.h"

#include <QTableView>
#include <gtest/gtest.h>

namespace {

class Usuarios : public ::testing::Test {
protected:
    explicit Usuarios(TestData::Filler fill = {}) : data(std::move(fill)) {}
    ~Usuarios() override
    {
        frmUsuarios::unloadInstance();
        ui::pump();
    }

    // The window as it comes up: its 1 ms timer loads the list.
    frmUsuarios& abrir()
    {
        frmUsuarios& f = frmUsuarios::instance();
        f.Show();
        f.activateWindow();
        esperarLista(f);
        return f;
    }
    static void esperarLista(frmUsuarios& f)
    {
        EXPECT_TRUE(ui::waitUntil([&] { return !f.Timer1.Enabled(); }));
    }
    // Types a password as a user would (the watch enables the confirmation).
    static void escribirClave(frmUsuarios& f, const QString& clave)
    {
        ui::focus(f.txtUsuClave);
        f.txtUsuClave->selectAll();
        ui::type(f.txtUsuClave, clave);
        EXPECT_TRUE(ui::waitUntil([&] { return f.txtUsuConfirma->isEnabled(); }));
    }
    QList<QMap<QString, QString>> filas() const { return TestData::readRows(data.datosFolder(), "Usuarios"); }

    // The window's forms are what is tested here, not the hash's cost.
    SeamGuard<int> rapidas{ClaveUsuario::setIteracionesDePrueba, 1000};
    TestData data;
};

TEST_F(Usuarios, ANewUserIsStoredWithTheHashOfItsPasswordOnly)
{
    frmUsuarios& f = abrir();
    // No users: fields grey and disabled, only "Nuevo" and "Actualizar".
    EXPECT_EQ(f.LVUsuarios->ListItems().Count(), 0);
    EXPECT_FALSE(f.txtUsuNombre->isEnabled());
    EXPECT_FALSE(f.cboxCategoria->isEnabled());
    EXPECT_FALSE(f.cmdUsuGuardar->Enabled());
    EXPECT_TRUE(f.cmdUsuNuevo->Enabled());

    ScriptedMsgBox boxes;
    ui::click(f.cmdUsuNuevo);
    ui::type(f.txtUsuNombre, "ana");
    ui::focus(f.txtUsuClave);
    ui::type(f.txtUsuClave, "Secreta1");
    ui::focus(f.txtUsuConfirma);
    ui::type(f.txtUsuConfirma, "secreta1");
    boxes.expect("El campo \"Clave\" y el campo \"Confirmación\" deben ser iguales", vbInformation);
    ui::click(f.cmdUsuGuardar);
    boxes.verify();

    f.txtUsuConfirma->setText("Secreta1");
    boxes.expect("Debe seleccionar una Categoría.", vbInformation);
    ui::click(f.cmdUsuGuardar);
    boxes.verify();

    f.cboxCategoria->setText("Operador");
    ui::click(f.cmdUsuGuardar);
    esperarLista(f);
    ASSERT_EQ(filas().size(), 1);
    EXPECT_EQ(filas()[0]["nombre"], "ana");
    EXPECT_EQ(filas()[0]["categoria"], "o581");
    const QString forma = filas()[0]["clave"];
    EXPECT_FALSE(forma.contains("Secreta1"));
    EXPECT_TRUE(ClaveUsuario::Verificar("Secreta1", forma));

    // On screen: the placeholder, never the password.
    EXPECT_EQ(f.LVUsuarios->ListItems().Item(1)->SubItems(1), "Operador");
    EXPECT_EQ(f.txtUsuClave->Text(), frmUsuarios::Marcador());
    EXPECT_FALSE(f.txtUsuConfirma->isEnabled());
    EXPECT_TRUE(f.txtUsuConfirma->Text().isEmpty());
}

const QString& claveVieja()
{
    static const QString forma = ClaveUsuario::FormaGuardada("vieja");
    return forma;
}

class DosUsuarios : public Usuarios {
protected:
    DosUsuarios()
        : Usuarios([](const QString& d) {
              TestData::insertRow(d, "Usuarios", {{"nombre", "ana"}, {"clave", claveVieja()}, {"categoria", "a581"}});
              TestData::insertRow(d, "Usuarios", {{"nombre", "beto"}, {"clave", claveVieja()}, {"categoria", "x"}});
          })
    {
    }
};

TEST_F(DosUsuarios, AChangeKeepsTheStoredFormUnlessANewPasswordIsTypedTwice)
{
    const QString vieja = claveVieja();
    frmUsuarios& f = abrir();
    ASSERT_EQ(f.LVUsuarios->ListItems().Count(), 2);
    EXPECT_EQ(f.LVUsuarios->ListItems().Item(2)->SubItems(1), "");   // an unknown role shows none
    EXPECT_EQ(f.cboxCategoria->Text(), "Administrador");

    // Name changed, password untouched: no confirmation, the same stored form.
    ScriptedMsgBox boxes;
    f.txtUsuNombre->setText("ana maría");
    boxes.expect("Está seguro de querer modificar el usuario seleccionado?", vbYesNo | vbQuestion, vbYes);
    ui::click(f.cmdUsuGuardar);
    boxes.verify();
    esperarLista(f);
    EXPECT_EQ(filas()[0]["nombre"], "ana maría");
    EXPECT_EQ(filas()[0]["clave"], vieja);

    // Typing the placeholder word itself is a new password too.
    escribirClave(f, frmUsuarios::Marcador());
    ASSERT_TRUE(f.txtUsuConfirma->isEnabled());
    f.txtUsuConfirma->setText(frmUsuarios::Marcador());
    boxes.expect("Está seguro de querer modificar el usuario seleccionado?", vbYesNo | vbQuestion, vbYes);
    ui::click(f.cmdUsuGuardar);
    boxes.verify();
    esperarLista(f);
    EXPECT_NE(filas()[0]["clave"], vieja);
    EXPECT_TRUE(ClaveUsuario::Verificar(frmUsuarios::Marcador(), filas()[0]["clave"]));

    // Delete, answered Yes, removes the user on screen.
    boxes.expect("Está seguro de querer eliminar el registro seleccionado?", vbYesNo | vbQuestion, vbYes);
    ui::click(f.cmdUsuEliminar);
    boxes.verify();
    esperarLista(f);
    ASSERT_EQ(filas().size(), 1);
    EXPECT_EQ(filas()[0]["nombre"], "beto");
}

TEST_F(DosUsuarios, AUserRefusedByTheLockOfAnotherCopyIsNeverStoredLater)
{
    frmUsuarios* f = &abrir();
    auto nombres = [&] {
        QStringList l;
        for (int i = 1; i <= f->LVUsuarios->ListItems().Count(); ++i)
            l << f->LVUsuarios->ListItems().Item(i)->Text();
        return l;
    };
    const QString bloqueada = QStringLiteral("la base de datos está bloqueada por otro usuario");
    ScriptedMsgBox boxes;
    {
        // a load under the lock says so once and keeps the list
        TestData::OtraCopia otra(data.datosFolder(), "config.mdb");
        boxes.expect("No se pudo cargar la lista de usuarios: " + bloqueada + ".", vbCritical);
        ui::click(f->cmdUsuActualizar);
        esperarLista(*f);
        boxes.verify();
        EXPECT_EQ(nombres(), (QStringList{"ana", "beto"}));
    }
    ui::click(f->cmdUsuNuevo);
    ui::type(f->txtUsuNombre, "caro");
    escribirClave(*f, "Clave9");
    f->txtUsuConfirma->setText("Clave9");
    f->cboxCategoria->setText("Operador");
    {
        TestData::OtraCopia otra(data.datosFolder(), "config.mdb");
        ASSERT_TRUE(otra.bloquea());
        boxes.expect("No se guardó el usuario: " + bloqueada + ".", vbCritical);
        ui::click(f->cmdUsuGuardar);
        boxes.verify();
    }
    // the window closed and opened again, and loaded twice: never stored
    frmUsuarios::unloadInstance();
    ui::pump();
    f = &abrir();
    EXPECT_EQ(nombres(), (QStringList{"ana", "beto"}));
    ui::click(f->cmdUsuActualizar);
    esperarLista(*f);
    EXPECT_EQ(nombres(), (QStringList{"ana", "beto"}));
    frmUsuarios::unloadInstance();
    frmBases::unloadInstance();
    EXPECT_EQ(filas().size(), 2);
}

}  // namespace
