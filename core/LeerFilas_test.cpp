// Reading a table's rows, all or those that meet some conditions, and the
// notice of a list that could not be loaded, over the test databases.
#include "core/LeerFilas.h"

#include "data/Acto.h"
#include "data/TestData.h"
#include "data/frmBases.h"
#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"
#include "platform/system/Avisos.h"
#include "platform/system/FinDelPrograma.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/SeamGuard.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string_view>
#include <thread>
#include <utility>
#ifdef __linux__
#include <sched.h>
#endif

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

// A long read in parts: the makers are made here in part order, each part's
// rows are made off this thread (on one thread when there is one part, here),
// and what they hand on runs here in id order, every row once across the
// parts' ends. A part that fails ends the list after the rows it handed on
// before the failure: the later parts' are dropped and its error is thrown; an
// error of what runs here is thrown and nothing runs after it.
TEST(LeerFilas, AReadInPartsHandsEveryRowInIdOrderAndEndsAtThePartThatFails)
{
    // 3,000 sales, every fifth block of 20 of another customer
    TestData data([](const QString& d) {
        for (int k = 0; k < 30; ++k) {
            TestData::insertRow(d, "Ventas", {{"idcliente", "0"}, {"total", "$ 1,00"}}, 80);
            TestData::insertRow(d, "Ventas", {{"idcliente", "7"}, {"total", "$ 9,00"}}, 20);
        }
    });
    frmBases& b = data.bases();
    QStringList todas;
    for (int id = 1; id <= 3000; ++id)
        if ((id - 1) % 100 < 80)
            todas << QString::number(id);
    const std::thread::id ventanas = std::this_thread::get_id();
    const bool variosHilos = ProcesadoresDelProceso() > 1;

    struct Caso {
        const char* que;
        qint64 filasPorParte;
        int parteQueFalla;     // -1: none
        int entregaQueFalla;   // -1: none (counted here)
    };
    const Caso casos[] = {
        {"one part", qint64(1) << 18, -1, -1},
        {"in parts", 500, -1, -1},
        {"part 1 fails at its 10th row", 500, 1, -1},
        {"what runs here fails at row 700", 500, -1, 700},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        if (!variosHilos && c.filasPorParte < 3000)
            continue;  // (one processor thread: one part)
        SeamGuard<qint64> partes{FilasPorParteDeLaLectura, c.filasPorParte, qint64(1) << 18};
        struct Parte : FilasDeParte {
            Entregar entregar;
            int parte = 0, falla = -1, filas = 0;
            QStringList* lista = nullptr;
            std::thread::id ventanas;
            std::atomic<bool>* aqui = nullptr;
            std::atomic<bool>* fuera = nullptr;
            void fila(const QByteArrayView* celdas) override
            {
                (std::this_thread::get_id() == ventanas ? *aqui : *fuera) = true;
                if (parte == falla && ++filas == 10)
                    throw RuntimeError(DbErr::WriteFailed, "No se pudo leer la tabla Ventas.");
                entregar([l = lista, id = QString::fromUtf8(celdas[0]), v = ventanas] {
                    EXPECT_EQ(std::this_thread::get_id(), v);
                    l->append(id);
                });
            }
            void fin() override {}
        };
        QStringList lista;
        std::atomic<bool> aqui{false}, fuera{false};
        int hechas = 0, cuantas = 0, corridas = 0;
        auto leer = [&] {
            LeerColumnasEnPartes(b.datVentas, {{"idcliente", Recordset::Condition::Equal, "0"}}, {&b.camVentId},
                                 [&](int parte, int partes, const Entregar& entregar) {
                                     EXPECT_EQ(std::this_thread::get_id(), ventanas);
                                     EXPECT_EQ(parte, hechas++);
                                     cuantas = partes;
                                     auto p = std::make_unique<Parte>();
                                     p->entregar = [&, entregar](Entrega e) {
                                         entregar([&, e] {
                                             if (++corridas == c.entregaQueFalla)
                                                 throw RuntimeError(DbErr::WriteFailed, "falla aquí");
                                             e();
                                         });
                                     };
                                     p->parte = parte;
                                     p->falla = c.parteQueFalla;
                                     p->lista = &lista;
                                     p->ventanas = ventanas;
                                     p->aqui = &aqui;
                                     p->fuera = &fuera;
                                     return p;
                                 });
        };
        if (c.parteQueFalla < 0 && c.entregaQueFalla < 0) {
            leer();
            EXPECT_EQ(lista, todas);
        } else {
            EXPECT_THROW(leer(), RuntimeError);
        }
        EXPECT_EQ(hechas, cuantas);
        if (c.filasPorParte > 3000) {
            EXPECT_EQ(cuantas, 1);
            EXPECT_TRUE(aqui && !fuera) << "one part's rows are made here";
            continue;
        }
        EXPECT_EQ(cuantas, std::min(4, ProcesadoresDelProceso()));
        EXPECT_TRUE(fuera && !aqui) << "the parts' rows are made on their threads";
        if (c.parteQueFalla == 1) {
            // part 0's rows, then the 9 part 1 made before its failure
            // (the parts split the ids of the customer's rows, 1 to 2,980)
            const qint64 inicio = InicioDeParte(1, 2980, 1, cuantas);
            int primeras = 0;
            while (todas[primeras].toLongLong() < inicio)
                ++primeras;
            EXPECT_EQ(lista, todas.mid(0, primeras + 9));
        }
        if (c.entregaQueFalla > 0) {
            EXPECT_EQ(lista, todas.mid(0, c.entregaQueFalla - 1));
        }
    }
}

// Ids anywhere in the 64-bit range: the parts' ends are worked out without
// overflow (the sanitizer build checks it), and every row comes once, in order.
TEST(LeerFilas, AReadInPartsOfIdsFromEndToEndOfTheRangeHandsEveryRowInOrder)
{
    const QStringList ids{"-9223372036854775808", "-9223372036854775807", "-5000000000000000000", "-1", "0", "1",
                          "4611686018427387904", "9223372036854775806", "9223372036854775807"};
    TestData data([&](const QString& d) {
        for (const QString& id : ids)
            TestData::insertRow(d, "Ventas", {{"id", id}, {"idcliente", "0"}});
    });
    frmBases& b = data.bases();
    SeamGuard<qint64> partes{FilasPorParteDeLaLectura, 1, qint64(1) << 18};
    QStringList leidas;
    int cuantas = 0;
    struct Parte : FilasDeParte {
        Entregar entregar;
        QStringList* leidas = nullptr;
        void fila(const QByteArrayView* celdas) override
        {
            entregar([l = leidas, id = QString::fromUtf8(celdas[0])] { l->append(id); });
        }
        void fin() override {}
    };
    LeerColumnasEnPartes(b.datVentas, {{"idcliente", Recordset::Condition::Equal, "0"}}, {&b.camVentId},
                         [&](int, int n, const Entregar& entregar) {
                             cuantas = n;
                             auto p = std::make_unique<Parte>();
                             p->entregar = entregar;
                             p->leidas = &leidas;
                             return p;
                         });
    EXPECT_EQ(cuantas, std::min(4, ProcesadoresDelProceso()));
    EXPECT_EQ(leidas, ids);
}

// A part's maker that waits for the windows' thread (until a timer there has
// stored a sale, in the middle of the read): the store's write waits for the
// read's turns, and the maker is never called inside one, so the write is
// served and the read goes on. Before, the maker was called inside
// the turn, with the file's read lock held: the write waited for the read,
// the read for the windows' thread, for ever. (The maker gives up once the
// windows' thread has not moved for a long while, so that such a deadlock
// fails the test instead of hanging it.)
TEST(LeerFilas, AMakerThatWaitsForTheWindowsThreadDoesNotHoldUpTheStoresWrite)
{
    if (ProcesadoresDelProceso() < 2)
        GTEST_SKIP() << "one processor: one part, made on the windows' thread";
    TestData data([](const QString& d) {
        TestData::insertRow(d, "Ventas", {{"idcliente", "0"}, {"tipo", "Contado"}, {"total", "$ 1,00"}}, 3000);
    });
    frmBases& b = data.bases();
    SeamGuard espera(Database::setBusyTimeout, 0, Database::busyTimeout());
    SeamGuard<qint64> partes{FilasPorParteDeLaLectura, 500, qint64(1) << 18};

    std::atomic<qint64> latidos{0};  // the windows' thread's timer ticks
    std::atomic<bool> esperando{false}, rendido{false}, escrita{false};
    Resultado venta;
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        ++latidos;
        if (!esperando || escrita)
            return;
        venta = GuardarFila(b.datVentas, QString(), {{&b.camVentIdCliente, "5"}, {&b.camVentTipo, "Contado"}, {&b.camVentTotal, "$ 5,00"}});
        escrita = true;
    });
    reloj.start(1);

    struct Parte : FilasDeParte {
        Entregar entregar;
        std::atomic<qint64>* latidos = nullptr;
        std::atomic<bool>* esperando = nullptr;
        std::atomic<bool>* rendido = nullptr;
        std::atomic<bool>* escrita = nullptr;
        int* filas = nullptr;
        bool primera = true;
        void fila(const QByteArrayView*) override
        {
            entregar([f = filas] { ++*f; });
            if (!std::exchange(primera, false))
                return;
            // the first row: wait until the windows' thread has stored the sale
            *esperando = true;
            qint64 visto = *latidos;
            QElapsedTimer quieto;
            quieto.start();
            while (!*escrita) {
                if (*latidos != visto) {
                    visto = *latidos;
                    quieto.restart();
                } else if (quieto.elapsed() > 30000) {
                    *rendido = true;  // nothing moved there for 30 s: held for ever
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        void fin() override {}
    };
    int filas = 0;
    std::atomic<bool> otras{false};
    LeerColumnasEnPartes(b.datVentas, {{"idcliente", Recordset::Condition::Equal, "0"}}, {&b.camVentId},
                         [&](int parte, int, const Entregar& entregar) {
                             auto p = std::make_unique<Parte>();
                             p->entregar = entregar;
                             p->latidos = &latidos;
                             p->esperando = parte == 0 ? &esperando : &otras;
                             p->rendido = &rendido;
                             p->escrita = &escrita;
                             p->filas = &filas;
                             p->primera = parte == 0;
                             return p;
                         });
    reloj.stop();
    EXPECT_FALSE(rendido) << "the maker waited with the read's lock held: the store's write and the read waited for each other";
    EXPECT_TRUE(escrita) << "no write during the read";
    EXPECT_TRUE(venta.Guardado()) << venta.Texto("se registró la venta").toStdString();
    EXPECT_EQ(filas, 3000);
}

// A read is made in parts only when the rows that meet its conditions are
// many, not when the table's ids merely span a long range: one customer's
// single row among thousands is read in one part, and the many rows of
// another are read in parts though one of them lies far from the rest. And
// no more parts than the processors the process may run on.
TEST(LeerFilas, OnlyALongReadIsReadInPartsAndNoMoreThanTheProcessorsAllowed)
{
    TestData data([](const QString& d) {
        TestData::insertRow(d, "Ventas", {{"idcliente", "0"}, {"total", "$ 1,00"}}, 1500);
        TestData::insertRow(d, "Ventas", {{"idcliente", "8"}, {"total", "$ 2,00"}});
        TestData::insertRow(d, "Ventas", {{"idcliente", "0"}, {"total", "$ 1,00"}}, 1499);
        TestData::insertRow(d, "Ventas", {{"id", "100000"}, {"idcliente", "9"}, {"total", "$ 3,00"}});
        TestData::insertRow(d, "Ventas", {{"idcliente", "6"}, {"total", "$ 3,00"}}, 1200);
        TestData::insertRow(d, "Ventas", {{"id", "900000"}, {"idcliente", "6"}, {"total", "$ 4,00"}});
    });
    frmBases& b = data.bases();
    SeamGuard<qint64> porParte{FilasPorParteDeLaLectura, 500, qint64(1) << 18};
    struct Parte : FilasDeParte {
        Entregar entregar;
        QStringList* leidas = nullptr;
        void fila(const QByteArrayView* celdas) override
        {
            entregar([l = leidas, v = QString::fromUtf8(celdas[0])] { l->append(v); });
        }
        void fin() override {}
    };
    const struct {
        const char* cliente;
        int partes;  // (no more than the processors)
        int filas;
    } casos[] = {{"9", 1, 1}, {"8", 1, 1}, {"0", 4, 2999}, {"6", 4, 1201}, {"7", 1, 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cliente);
        QStringList leidas;
        int partes = 0;
        LeerColumnasEnPartes(b.datVentas, {{"idcliente", Recordset::Condition::Equal, c.cliente}}, {&b.camVentTotal},
                             [&](int, int n, const Entregar& entregar) {
                                 partes = n;
                                 auto p = std::make_unique<Parte>();
                                 p->entregar = entregar;
                                 p->leidas = &leidas;
                                 return p;
                             });
        EXPECT_EQ(partes, std::min(c.partes, ProcesadoresDelProceso()));
        EXPECT_EQ(leidas.size(), c.filas);
    }

#ifdef __linux__
    // two processors allowed on a machine of more: two parts at most
    cpu_set_t antes, dos;
    ASSERT_EQ(sched_getaffinity(0, sizeof antes, &antes), 0);
    if (CPU_COUNT(&antes) < 3)
        return;
    CPU_ZERO(&dos);
    for (int cpu = 0, puestos = 0; cpu < CPU_SETSIZE && puestos < 2; ++cpu)
        if (CPU_ISSET(cpu, &antes)) {
            CPU_SET(cpu, &dos);
            ++puestos;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof dos, &dos), 0);
    const int procesadores = ProcesadoresDelProceso();
    const int partes = PartesDeLectura(1e9);
    sched_setaffinity(0, sizeof antes, &antes);
    EXPECT_EQ(procesadores, 2);
    EXPECT_EQ(partes, 2);
#endif
}

// A long read in one part: the worker reads no further ahead of the windows'
// thread than a few blocks, however slow the rows are made there (held here
// until the worker stood still); and an error of a row stops the read at its
// next turn instead of walking the rest of the table. Before, the worker read
// the whole table meanwhile, and walked every row after the error.
TEST(LeerFilas, AReadInOnePartHoldsAFewBlocksAndStopsAtARowsError)
{
    constexpr int kVentas = 60000;
    TestData data([](const QString& d) {
        TestData::insertRow(d, "Ventas",
                            {{"idcliente", "0"}, {"descripcion", QString(200, QLatin1Char('x'))}, {"total", "$ 1,00"}}, kVentas);
    });
    frmBases& b = data.bases();
    // the rows the worker has read, as the engine's steps of its connection
    std::atomic<qint64> pasos{0};
    SeamGuard observar(Recordset::ColumnRead::setObserver, [&](sqlite3* c) {
        sqlite3_progress_handler(
            c, 100,
            [](void* p) {
                ++*static_cast<std::atomic<qint64>*>(p);
                return 0;
            },
            &pasos);
    });
    auto leer = [&](const std::function<void(int fila)>& alLeer) {
        pasos = 0;
        int n = 0;
        LeerColumnasEnSegundoPlano(b.datVentas, {{"idcliente", Recordset::Condition::Equal, "0"}},
                                   {&b.camVentDescripcion, &b.camVentTotal}, [&](const QByteArrayView*) { alLeer(++n); });
        return pasos.load();
    };
    const qint64 todo = leer([](int) {});
    ASSERT_GT(todo, 0);

    // held at the first row until the worker has not moved for a while
    qint64 alDetenerse = 0;
    leer([&](int fila) {
        if (fila != 1)
            return;
        qint64 visto = -1;
        for (int quietas = 0; quietas < 5;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            quietas = pasos == visto ? quietas + 1 : 0;
            visto = pasos;
        }
        alDetenerse = visto;
    });
    EXPECT_LT(alDetenerse, todo / 2) << "the worker read on far ahead of the windows' thread";

    // an error of the second row
    const qint64 hastaElError = [&] {
        qint64 p = 0;
        EXPECT_THROW(p = leer([](int fila) {
            if (fila == 2)
                throw RuntimeError(7, "falla la fila");
        }),
                     RuntimeError);
        return pasos.load() + p * 0;
    }();
    EXPECT_LT(hastaElError, todo / 2) << "the read walked on after the row's error";
}

// The program asked to end during a long read (its main window closed): the
// read stops at its next turn, in one part or in parts, what was not yet
// handed over is dropped, and it returns without an error, its parts' fin()
// not called. Before, the read went on to the table's end.
TEST(LeerFilas, TheProgramAskedToEndStopsALongRead)
{
    if (ProcesadoresDelProceso() < 2)
        GTEST_SKIP() << "one processor: one part";
    constexpr int kVentas = 60000;
    TestData data([](const QString& d) {
        TestData::insertRow(d, "Ventas", {{"idcliente", "0"}, {"descripcion", QString(200, QLatin1Char('x'))}, {"total", "$ 1,00"}},
                            kVentas);
    });
    frmBases& b = data.bases();
    struct Parte : FilasDeParte {
        Entregar entregar;
        int* filas = nullptr;
        int* fines = nullptr;
        void fila(const QByteArrayView*) override
        {
            entregar([f = filas] {
                if (++*f == 1)
                    PedirFin();
            });
        }
        void fin() override { ++*fines; }
    };
    for (const qint64 porParte : {qint64(1) << 18, qint64(5000)}) {
        SCOPED_TRACE(porParte);
        SeamGuard<qint64> partes{FilasPorParteDeLaLectura, porParte, qint64(1) << 18};
        PedirFin(false);
        int filas = 0, fines = 0, cuantas = 0;
        EXPECT_NO_THROW(LeerColumnasEnPartes(b.datVentas, {{"idcliente", Recordset::Condition::Equal, "0"}},
                                             {&b.camVentDescripcion}, [&](int, int n, const Entregar& entregar) {
                                                 cuantas = n;
                                                 auto p = std::make_unique<Parte>();
                                                 p->entregar = entregar;
                                                 p->filas = &filas;
                                                 p->fines = &fines;
                                                 return p;
                                             }));
        PedirFin(false);
        EXPECT_EQ(cuantas, porParte < kVentas ? std::min(4, ProcesadoresDelProceso()) : 1);
        EXPECT_GE(filas, 1);
        EXPECT_LT(filas, kVentas / 2) << "the read went on after the end was asked";
        EXPECT_EQ(fines, 0);
    }
}
