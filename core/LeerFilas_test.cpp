// Reading a table's rows, all or those that meet some conditions, and the
// notice of a list that could not be loaded, over the test databases.
#include "core/LeerFilas.h"

#include "data/Acto.h"
#include "data/TestData.h"
#include "data/frmBases.h"
#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"
#include "platform/system/Avisos.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/SeamGuard.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDeadlineTimer>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <string_view>
#include <thread>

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

// A long read of the sales runs on a worker while this thread's timers go on;
// a timer uses the store in the middle of the read (the read held there until
// it has read and begun to commit a write): its reads and writes are served,
// through the store's connection on this thread, while the worker reads
// through a connection of its own. Its writes wait for the read's turn to end
// (the store's commit locks every file), however long that takes, though the
// store waits for no other copy here. The list is the rows stored before the
// read, and the timer's sale only when a later turn of the read found it.
// Before, the worker stepped the store's own connection (opened for one
// thread at a time) while the timer used it, and nothing noticed.
TEST(LeerFilas, ATimerThatUsesTheStoreDuringALongReadIsServed)
{
    constexpr int kVentas = 3000;
    TestData data([](const QString& d) {
        TestData::insertRow(d, "Clientes", {{"codigo", "C1"}, {"nombre", "Bodega Sur"}});
        TestData::insertRow(d, "Ventas", {{"fecha", "01/01/2024"}, {"idcliente", "0"}, {"tipo", "Contado"}, {"total", "$ 1,00"}}, kVentas);
    });
    frmBases& b = data.bases();
    // another copy's lock is not waited for: only this program's own read
    SeamGuard espera(Database::setBusyTimeout, 0, Database::busyTimeout());

    struct Estado {
        const std::thread::id ventanas = std::this_thread::get_id();
        std::atomic<bool> enLectura{false}, servido{false}, confirmando{false};
        std::atomic<int> ajenas{0};  // statements of the store's connection run off this thread
        sqlite3* conexion = nullptr;
        std::thread::id hilo;
    } e;
    sqlite3* almacen = b.BaseDatos().handle();
    sqlite3_trace_v2(
        almacen, SQLITE_TRACE_STMT,
        [](unsigned, void* p, void* st, void*) {
            auto& e = *static_cast<Estado*>(p);
            if (std::this_thread::get_id() != e.ventanas)
                ++e.ajenas;
            const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(st));
            if (sql && std::string_view(sql) == "COMMIT")
                e.confirmando = true;
            return 0;
        },
        &e);
    SeamGuard observar(Recordset::ColumnRead::setObserver, [&](sqlite3* c) {
        e.conexion = c;
        e.hilo = std::this_thread::get_id();
        sqlite3_progress_handler(
            c, 500,
            [](void* p) {
                auto& e = *static_cast<Estado*>(p);
                // (held once, off this thread: a statement here cannot wait for a tick)
                if (std::this_thread::get_id() == e.ventanas || e.enLectura.exchange(true))
                    return 0;
                // until the timer has read and its first write is committing
                const QDeadlineTimer limite(60000);
                while (!(e.servido && e.confirmando) && !limite.hasExpired())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return 0;
            },
            &e);
    });

    struct Uso {
        bool hecho = false;
        long ventas = -1, clientes = -1;
        QString nombre;
        Resultado cliente, venta;
    } uso;
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        if (!e.enLectura || uso.hecho)
            return;
        uso.hecho = true;
        uso.ventas = b.datVentas.Recordset().RecordCount();
        uso.clientes = b.datClientes.Recordset().RecordCount();
        if (SituarEnId(b.datClientes, "1"))
            uso.nombre = b.camCliNombre.Text();
        // (the read goes on; the writes wait for it to end)
        e.servido = true;
        uso.cliente = GuardarFila(b.datClientes, QString(), {{&b.camCliCodigo, "C2"}, {&b.camCliNombre, "Juan Perez"}});
        uso.venta = GuardarFila(b.datVentas, QString(), {{&b.camVentIdCliente, "0"}, {&b.camVentTipo, "Contado"}, {&b.camVentTotal, "$ 5,00"}});
    });
    reloj.start(1);

    long filas = 0, centavos = 0;
    LeerColumnasEnSegundoPlano(b.datVentas, {{"idcliente", Recordset::Condition::Equal, "0"}}, {&b.camVentTotal},
                               [&](const QByteArrayView* c) {
                                   ++filas;
                                   centavos += c[0] == "$ 1,00" ? 100 : 0;
                               });
    reloj.stop();
    sqlite3_trace_v2(almacen, 0, nullptr, nullptr);

    EXPECT_TRUE(uso.hecho) << "the timer did not run during the read";
    EXPECT_NE(e.conexion, almacen) << "the read stepped the store's own connection";
    EXPECT_NE(e.hilo, e.ventanas);
    EXPECT_EQ(e.ajenas, 0) << "statements of the store's connection run off the windows' thread";
    // what the timer read and stored
    EXPECT_EQ(uso.ventas, kVentas);
    EXPECT_EQ(uso.clientes, 1);
    EXPECT_EQ(uso.nombre, "Bodega Sur");
    EXPECT_TRUE(uso.cliente.Guardado()) << uso.cliente.Texto("se guardó el cliente").toStdString();
    EXPECT_TRUE(uso.venta.Guardado()) << uso.venta.Texto("se registró la venta").toStdString();
    // the stored rows are all there, the timer's sale listed or not
    EXPECT_TRUE(filas == kVentas || filas == kVentas + 1) << filas;
    EXPECT_EQ(centavos, 100L * kVentas);
    EXPECT_EQ(TestData::readRows(data.datosFolder(), "Clientes").size(), 2);
    EXPECT_EQ(TestData::readRows(data.datosFolder(), "Ventas").size(), kVentas + 1);
}
