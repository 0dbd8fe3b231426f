// Reading a table's rows, all or those that meet some conditions, and the
// notice of a list that could not be loaded, over the test databases.
#include "core/LeerFilas.h"

#include "data/TestData.h"
#include "data/frmBases.h"
#include "platform/db/DbErrors.h"
#include "platform/system/Avisos.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/SeamGuard.h"

#include <gtest/gtest.h>

namespace {

void categorias(const QString& d)
{
    TestData::insertRow(d, "Categorias", {{"codigo", "01"}, {"categoria", "Bebidas"}});
    TestData::insertRow(d, "Categorias", {{"codigo", "02"}, {"categoria", "Limpieza"}});
    TestData::insertRow(d, "Categorias", {{"codigo", "01"}, {"categoria", "Bebidas"}});  // same entry again
    TestData::insertRow(d, "Iva", {{"codigo", "1"}, {"tipo", "General"}, {"porcentaje", "21"}});
}

}  // namespace

TEST(LeerFilas, ReadsEveryRowInOrderOrStopsOnTheRowAsked)
{
    TestData data(categorias);
    frmBases& b = data.bases();
    QStringList leidas;
    LeerFilas(b.datCategorias, [&] { leidas << b.camCatCategoria.Text(); });
    EXPECT_EQ(leidas, (QStringList{"Bebidas", "Limpieza", "Bebidas"}));

    int vistas = 0;
    LeerFilas(b.datCategorias, [&] {
        ++vistas;
        return b.camCatCodigo.Text() != "02";
    });
    EXPECT_EQ(vistas, 2);
    EXPECT_EQ(b.camCatCategoria.Text(), "Limpieza") << "the row it stopped on stays current";
    EXPECT_TRUE(BuscarFila(b.datCategorias, [&] { return b.camCatId.Text() == "3"; }));
    EXPECT_FALSE(BuscarFila(b.datCategorias, [&] { return b.camCatId.Text() == "9"; }));

    int llamadas = 0;
    LeerFilas(b.datVendedores, [&] { ++llamadas; });
    EXPECT_EQ(llamadas, 0) << "an empty table reads nothing";
}

TEST(LeerFilas, FilteredReadGivesTheRowsThatMeetEveryConditionThenTheWholeTable)
{
    TestData data(categorias);
    frmBases& b = data.bases();
    using C = Recordset::Condition;
    const struct {
        QList<C> condiciones;
        QStringList ids;
    } casos[] = {
        {{{"codigo", C::Equal, "01"}}, {"1", "3"}},
        {{{"codigo", C::Equal, "01"}, {"id", C::AtLeast, "2"}}, {"3"}},
        {{{"id", C::AtLeast, "2"}, {"id", C::AtMost, "2"}}, {"2"}},
        {{{"codigo", C::Equal, "09"}}, {}},
    };
    for (const auto& caso : casos) {
        QStringList ids;
        LeerFilasFiltradas(b.datCategorias, caso.condiciones, [&] { ids << b.camCatId.Text(); });
        EXPECT_EQ(ids, caso.ids) << caso.condiciones.first().column.toStdString();
        EXPECT_EQ(b.datCategorias.Recordset().RecordCount(), 3) << "the whole table is back";
    }

    // a failing callback leaves no filter behind
    EXPECT_THROW(LeerFilasFiltradas(b.datCategorias, {{"codigo", C::Equal, "02"}}, [] { throw RuntimeError(5, "x"); }),
                 RuntimeError);
    EXPECT_FALSE(b.datCategorias.Recordset().isFiltered());
    // an unknown column is refused before anything is read
    EXPECT_THROW(LeerFilasFiltradas(b.datCategorias, {{"nada", C::Equal, "1"}}, [] {}), RuntimeError);
}

namespace {
QStringList g_avisos;
void anotar(const QString& texto, TipoAviso tipo)
{
    g_avisos << (tipo == TipoAviso::Critico ? QStringLiteral("crítico: ") : QString()) + texto;
}
}  // namespace

TEST(LeerFilas, AListThatCannotBeLoadedIsToldOnceUnlessItsTableNeverOpened)
{
    g_avisos.clear();
    SeamGuard receptor(setReceptorAvisos, anotar, setReceptorAvisos(nullptr));
    AvisarCargaFallida(RuntimeError(DbErr::TableNotAvailable, "La tabla Clientes no está disponible."), "clientes");
    EXPECT_TRUE(g_avisos.isEmpty()) << "a table that did not open was named at start-up";
    AvisarCargaFallida(RuntimeError(DbErr::WriteFailed, "No se pudo leer la tabla Clientes.", "el disco está lleno"), "clientes");
    EXPECT_EQ(g_avisos, QStringList{"crítico: No se pudo cargar la lista de clientes: el disco está lleno."});
}
