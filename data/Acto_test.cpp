// The acts on the data store and the words their outcome is told in.
#include "data/Acto.h"
#include "data/Socios.h"
#include "data/TestData.h"
#include "data/frmBases.h"
#include "platform/db/DbErrors.h"
#include "platform/system/Errores.h"
#include "platform/system/RuntimeError.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

// Fourteen card texts: code, name, then code-2 up to code-13, so the last field of ficha("C1",
// ...) reads "C1-13".
QStringList ficha(const QString& codigo, const QString& nombre)
{
    QStringList v{codigo, nombre};
    for (int i = 2; i < 14; ++i)
        v << QStringLiteral("%1-%2").arg(codigo).arg(i);
    return v;
}

TEST(Acto, TheOutcomeIsToldInOneWording)
{
    const QString disco = CausaDelMotor(SQLITE_IOERR);
    struct Caso {
        RuntimeError error;
        QString texto;
    };
    // One case per wording: a Locked error with a cause, a missing table whose cause is empty, and
    // CommitUncertain with and without a disk cause.
    const Caso casos[] = {
        {RuntimeError(DbErr::Locked, "No se pudo guardar en la tabla Clientes: ...", CausaDelMotor(SQLITE_BUSY)),
         "No se guardó el cliente: la base de datos está bloqueada por otro usuario."},
        {RuntimeError(DbErr::TableNotAvailable, "La tabla Clientes no está disponible."),
         "No se guardó el cliente.\nLa tabla Clientes no está disponible."},
        {RuntimeError(DbErr::CommitUncertain, "No se pudo confirmar ...\nNo se pudo comprobar si ...", disco),
         "No se pudo comprobar si se guardó el cliente: error de lectura o escritura en el disco.\n"
         "Revise los datos antes de repetir la operación."},
        {RuntimeError(DbErr::CommitUncertain, "No se pudo confirmar ..."),
         "No se pudo comprobar si se guardó el cliente.\nRevise los datos antes de repetir la operación."},
    };
    for (const Caso& c : casos) {
        const Resultado r = Resultado::De(c.error);
        EXPECT_FALSE(r.Guardado());
        // The expected state follows the same rule as Resultado::De: uncertain only for
        // CommitUncertain.
        EXPECT_EQ(r.estado(), c.error.Number() == DbErr::CommitUncertain ? Resultado::Incierto : Resultado::NoHecho);
        EXPECT_EQ(r.Texto("se guardó el cliente"), c.texto);
    }
    EXPECT_TRUE(Resultado().Guardado());
    EXPECT_EQ(Resultado().Texto("se guardó el cliente"), QString());
    // A cause is joined after a colon, and the description is not used.
    EXPECT_EQ(TextoNoSePudo(casos[0].error, "cargar la lista de clientes"),
              "No se pudo cargar la lista de clientes: la base de datos está bloqueada por otro usuario.");
}

TEST(Acto, ARowIsStoredWholeOrNotAtAllAndARefusedRowIsForgotten)
{
    TestData data;
    frmBases& b = data.bases();
    auto clientes = [&] { return TestData::readRows(data.datosFolder(), "Clientes"); };

    // a new customer: its fourteen fields in the card's order, in a row begun at "Nuevo"
    b.datClientes.Recordset().AddNew();
    const QString begun = b.camCliId.Text();
    Resultado r = GuardarSocio(FichaCliente(), QString(), ficha("C1", "Almacén"));
    ASSERT_TRUE(r.Guardado()) << r.causa().toStdString();
    EXPECT_EQ(r.id, begun);
    ASSERT_EQ(clientes().size(), 1);
    EXPECT_EQ(clientes()[0]["codigo"], "C1");
    EXPECT_EQ(clientes()[0]["nombre"], "Almacén");
    EXPECT_EQ(clientes()[0]["webpage"], "C1-13");

    // a change of that row
    r = GuardarSocio(FichaCliente(), begun, ficha("C1", "Almacén Sur"));
    ASSERT_TRUE(r.Guardado());
    EXPECT_EQ(clientes()[0]["nombre"], "Almacén Sur");

    // refused by the lock of another copy: nothing stored, now or later
    {
        // Another copy holds the lock on Clientes.mdb; both a new row and a change of the stored
        // one must be refused with SQLITE_BUSY's cause.
        TestData::OtraCopia otra(data.datosFolder(), "Clientes.mdb");
        ASSERT_TRUE(otra.bloquea());
        for (const QString& id : {QString(), begun}) {
            r = GuardarSocio(FichaCliente(), id, ficha("C2", "Bazar"));
            EXPECT_EQ(r.estado(), Resultado::NoHecho);
            EXPECT_EQ(r.causa(), CausaDelMotor(SQLITE_BUSY));
        }
    }
    // Refreshing the recordset and then unloading frmBases checks that the refused rows are not
    // held anywhere that could store them later; the file still has one row.
    b.datClientes.Refresh();
    EXPECT_EQ(b.datClientes.Recordset().RecordCount(), 1);
    frmBases::unloadInstance();
    ASSERT_EQ(clientes().size(), 1);
    EXPECT_EQ(clientes()[0]["nombre"], "Almacén Sur");

    // delete; a row already gone is deleted, a change of it is not stored
    frmBases& c = frmBases::instance();
    EXPECT_TRUE(EliminarFila(c.datClientes, begun).Guardado());
    EXPECT_TRUE(clientes().isEmpty());
    // The row is already gone, and this second delete must still count as done.
    EXPECT_TRUE(EliminarFila(c.datClientes, begun).Guardado());
    // Changing the deleted row must fail with the RecordDeleted wording and store nothing.
    r = GuardarSocio(FichaCliente(), begun, ficha("C1", "Otra vez"));
    EXPECT_EQ(r.Texto("se guardó el cliente"),
              "No se guardó el cliente: el registro ya no está en la base de datos (otro usuario lo eliminó).");
    EXPECT_TRUE(clientes().isEmpty());
}

}  // namespace

TEST(Acto, SituarEnIdStandsOnTheRowOfThatIdOrOnNone)
{
    // Seeds two categories; the second row inserted is found by id "2".
    TestData data([](const QString& d) {
        TestData::insertRow(d, "Categorias", {{"codigo", "01"}});
        TestData::insertRow(d, "Categorias", {{"codigo", "02"}});
    });
    frmBases& b = data.bases();
    EXPECT_TRUE(SituarEnId(b.datCategorias, "2"));
    EXPECT_EQ(b.camCatCodigo.Text(), "02");
    // An absent id, zero, an empty text and a non-numeric text all give false.
    for (const char* id : {"9", "0", "", "x"})
        EXPECT_FALSE(SituarEnId(b.datCategorias, id)) << id;
    // what the table had pending is stored first
    b.datCategorias.Recordset().AddNew();
    b.camCatCodigo.setText("03");
    EXPECT_TRUE(SituarEnId(b.datCategorias, "1"));
    EXPECT_EQ(b.camCatCodigo.Text(), "01");
    EXPECT_EQ(TestData::readRows(data.datosFolder(), "Categorias").size(), 3);
}
