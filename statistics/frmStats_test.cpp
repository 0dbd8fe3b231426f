// The statistics window: one bar per day of the chosen month, each the
// day's net sales read from table Ventas.
#include "statistics/frmStats.h"

#include <QDate>
#include <QAbstractAxis>
#include <QAbstractBarSeries>
#include <QChart>
#include <QChartView>
#include <QValueAxis>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "data/TestData.h"
#include "data/frmBases.h"
#include "platform/db/Database.h"
#include "platform/db/ReadConnection.h"
#include "platform/forms/DTPicker.h"
#include "platform/forms/Events.h"
#include "platform/forms/Label.h"
#include "platform/system/Clock.h"
#include "platform/system/SeamGuard.h"
#include "platform/testing/ScriptedMsgBox.h"
#include "platform/testing/StoreWork.h"
#include "platform/testing/UiDriver.h"
#include "core/Estadisticas.h"
#include "core/LeerFilas.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <chrono>
#include <thread>

namespace {

using Observador = SeamGuard<std::function<void(sqlite3*, bool)>>;

void venta(const QString& datos, const char* fecha, const char* tipo, const char* total)
{
    TestData::insertRow(datos, "Ventas", {{"fecha", fecha}, {"hora", "10:00"}, {"idcliente", "0"}, {"tipo", tipo},
                                          {"total", total}});
}

class EstadisticasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = std::make_unique<TestData>([](const QString& d) {
            venta(d, "02/03/2027", "Contado", "$ 50,00");
            venta(d, "02/03/2027", "DevContado", "$ 10,00");    // a return subtracts
            venta(d, "02/03/2027", "Recibo", "$ 30,00");        // a receipt is no sale
            venta(d, "15/03/2027", "Credito", "$ 120,50");
            venta(d, "31/03/2027", "Contado", "US$ 7.25");      // another symbol and separator
            venta(d, "31/03/2027", "NotaCredito", "$ 2,25");
            venta(d, "31/03/2026", "Contado", "$ 999,00");      // another year
            venta(d, "01/04/2027", "Contado", "$ 999,00");      // another month
            venta(d, "xx/03/2027", "Contado", "$ 999,00");      // an unreadable date
            venta(d, "08/02/2027", "DevContado", "$ 25,00");    // a day of returns only
            venta(d, "10/06/2027", "Contado", "$ 6000000,00");
            venta(d, "11/06/2027", "DevContado", "$ 3,00");     // a small return under a big day
        });
    }
    void TearDown() override
    {
        frmStats::unloadInstance();
        ui::pump();
        data.reset();
    }
    SeamGuard<std::optional<QDateTime>> reloj{Clock::setFixed, QDateTime(QDate(2027, 3, 15), QTime(12, 0))};
    std::unique_ptr<TestData> data;
};

// The window shown, once its month is read.
frmStats& abierta()
{
    frmStats& f = frmStats::instance();
    f.Show();
    EXPECT_TRUE(ui::waitUntil([&] { return f.MesLeido(); }));
    return f;
}

} // namespace

TEST_F(EstadisticasTest, OpensOnTheCurrentMonthWithEachDaysNetSales)
{
    frmStats& f = abierta();
    EXPECT_EQ(f.lblTitulo->Caption(), QString::fromUtf8("Estadísticas de venta"));
    const QStringList filas = f.Filas();
    ASSERT_EQ(filas.size(), 31);
    EXPECT_EQ(filas.first(), "1");
    EXPECT_EQ(filas.last(), "31");
    const std::vector<double> v = f.Valores();
    ASSERT_EQ(v.size(), 31u);
    EXPECT_DOUBLE_EQ(v[1], 40.0);
    EXPECT_DOUBLE_EQ(v[14], 120.5);
    EXPECT_DOUBLE_EQ(v[30], 5.0);
    double resto = 0;
    for (size_t i = 0; i < v.size(); ++i)
        if (i != 1 && i != 14 && i != 30)
            resto += v[i];
    EXPECT_EQ(resto, 0.0);
}

// The month is read while the window opens. A read not over when the window
// is first painted leaves its month and axes shown (under the busy cursor),
// and its bars come when it is over; a window closed before lets its read end
// by itself.
TEST_F(EstadisticasTest, AMonthStillBeingReadShowsItsAxesFirstAndItsBarsWhenRead)
{
    for (const bool cerrar : {false, true}) {
        std::atomic<bool> soltar{false}, empezada{false}, terminada{false};
        Observador observar(ObservarLecturaDelMes, [&](sqlite3*, bool fin) {
            if (fin) {
                terminada = true;
                return;
            }
            empezada = true;
            const QDeadlineTimer limite(60000);
            while (!soltar && !limite.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        frmStats& f = frmStats::instance();
        f.Show();
        if (cerrar) {
            frmStats::unloadInstance();
            ui::pump();
            soltar = true;
            EXPECT_TRUE(ui::waitUntil([&] { return terminada && !ReadConnection::readInProgress(); }))
                << "the read let go did not end";
            continue;
        }
        // what the window shows while the read is held, seen from a timer of
        // the windows' thread
        struct {
            int filas = 0, ejes = 0;
            bool visible = false, leido = true, ocupado = false;
            std::vector<double> valores;
        } visto;
        QTimer mirar;
        QObject::connect(&mirar, &QTimer::timeout, [&] {
            if (soltar || f.Filas().size() != 31)
                return;
            visto = {int(f.Filas().size()), int(f.Chart1->chart()->axes().size()), f.isVisible(), f.MesLeido(),
                     QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor,
                     f.Valores()};
            soltar = true;
        });
        mirar.start(1);
        ASSERT_TRUE(ui::waitUntil([&] { return f.MesLeido(); }));
        mirar.stop();
        EXPECT_TRUE(empezada);
        EXPECT_EQ(visto.filas, 31);
        EXPECT_EQ(visto.ejes, 2);
        EXPECT_TRUE(visto.visible);
        EXPECT_FALSE(visto.leido);
        EXPECT_TRUE(visto.ocupado);
        EXPECT_EQ(visto.valores, std::vector<double>(31, 0.0));
        EXPECT_DOUBLE_EQ(f.Valores()[1], 40.0);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        frmStats::unloadInstance();
        ui::pump();
    }
}

TEST_F(EstadisticasTest, FebruaryHasItsRealLengthAndAMonthOfThirtyDaysFollows)
{
    frmStats& f = abierta();
    const struct { int anio, mes, dias; } casos[] = {{2027, 2, 28}, {2028, 2, 29}, {2027, 4, 30}, {2027, 1, 31}};
    const QList<QAbstractAxis*> ejes = f.Chart1->chart()->axes();
    for (const auto& c : casos) {
        f.DTPFecha->setDateValue(QDate(c.anio, c.mes, 10));
        f.cmdBuscar_Click();
        EXPECT_EQ(f.Filas().size(), c.dias) << c.anio << "/" << c.mes;
        EXPECT_EQ(f.Valores().size(), size_t(c.dias));
        // each month takes the place of the one before: nothing left behind on every click
        EXPECT_EQ(f.Chart1->chart()->axes(), ejes);
        ASSERT_EQ(f.Chart1->chart()->series().size(), 1);
        EXPECT_EQ(qobject_cast<QAbstractBarSeries*>(f.Chart1->chart()->series().first())->barSets().size(), 1);
    }
    // April 2027 holds the one sale of its first day.
    f.DTPFecha->setDateValue(QDate(2027, 4, 20));
    f.cmdBuscar_Click();
    EXPECT_DOUBLE_EQ(f.Valores()[0], 999.0);
}

// Another copy of the program holds the sales file while the clerk asks for a
// month: the read gives up after the wait and says why, the chart keeps the
// month it showed, and the next click reads once the file is free.
TEST_F(EstadisticasTest, AMonthReadWhileAnotherCopyHoldsTheFileSaysWhyAndKeepsTheChart)
{
    frmStats& f = abierta();
    const std::vector<double> antes = f.Valores();
    ASSERT_EQ(antes.size(), 31u);
    SeamGuard<int> espera{Database::setBusyTimeout, 20, Database::busyTimeout()};
    sqlite3* otra = nullptr;
    ASSERT_EQ(sqlite3_open((data->datosFolder() + "/ventas.mdb").toUtf8().constData(), &otra), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(otra, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        ScriptedMsgBox cajas;
        cajas.expect("No se pudo leer la tabla Ventas: la base de datos está bloqueada por otro usuario.", vbCritical);
        EXPECT_FALSE(runHandler([&] { f.cmdBuscar_Click(); }));
    }
    EXPECT_EQ(f.Valores(), antes);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    sqlite3_exec(otra, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(otra);
    EXPECT_TRUE(runHandler([&] { f.cmdBuscar_Click(); }));
    EXPECT_EQ(f.Valores(), antes);
}

TEST_F(EstadisticasTest, TheValueAxisRunsInRoundStepsWithDistinctLabels)
{
    frmStats& f = abierta();
    const struct { int anio, mes; const char* etiquetas; double desdeMinimo; } casos[] = {
        {2027, 5, "0 1 2 3 4 5", 0},                   // no sales
        {2027, 3, "0 50 100 150", 0},                  // up to 120,50
        {2027, 2, "-25 -20 -15 -10 -5 0", -25},        // a day of returns only
        {2026, 3, "0 200 400 600 800 1000", 0},
        {2027, 6, "0 2000000 4000000 6000000", -200000},  // $ 3 returned beside 6,000,000 sold
    };
    for (const auto& c : casos) {
        f.DTPFecha->setDateValue(QDate(c.anio, c.mes, 1));
        f.cmdBuscar_Click();
        const QList<QAbstractAxis*> ejes = f.Chart1->chart()->axes(Qt::Vertical);
        ASSERT_EQ(ejes.size(), 1);
        const auto* eje = qobject_cast<QValueAxis*>(ejes.first());
        ASSERT_NE(eje, nullptr);
        // the ticks drawn: every step from the anchor within the range
        ASSERT_EQ(eje->tickType(), QValueAxis::TicksDynamic);
        ASSERT_GT(eje->tickInterval(), 0);
        QStringList etiquetas;
        const double paso = eje->tickInterval();
        for (double v = eje->tickAnchor() + std::ceil((eje->min() - eje->tickAnchor()) / paso) * paso;
             v <= eje->max() + paso / 1e6; v += paso)
            etiquetas << QString::asprintf(eje->labelFormat().toLatin1().constData(), v);
        EXPECT_EQ(etiquetas.join(QLatin1Char(' ')).toStdString(), c.etiquetas) << c.anio << "/" << c.mes;
        EXPECT_DOUBLE_EQ(eje->min(), c.desdeMinimo) << c.anio << "/" << c.mes;
    }
}

TEST(Estadisticas, EachKindOfMovementAddsItsSign)
{
    EXPECT_DOUBLE_EQ(AporteDelDia("Contado", "$ 10,00"), 10);
    EXPECT_DOUBLE_EQ(AporteDelDia("Credito", "$ 10,00"), 10);
    EXPECT_DOUBLE_EQ(AporteDelDia("DevContado", "$ 10,00"), -10);
    EXPECT_DOUBLE_EQ(AporteDelDia("NotaCredito", "$ 10,00"), -10);
    EXPECT_DOUBLE_EQ(AporteDelDia("Recibo", "$ 10,00"), 0);
    EXPECT_DOUBLE_EQ(AporteDelDia("Contado", "importe"), 0);
}

namespace {

// Rows straight into the sales file, many at once: n rows dated by the SQL
// expression `fecha` of i (1..n), each "Contado" of "$ 1,00".
void ventasEnBloque(const QString& datos, int n, const char* fecha)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QDir(datos).filePath("ventas.mdb").toUtf8().constData(), &db), SQLITE_OK);
    const QByteArray sql = QByteArray("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < ") + QByteArray::number(n)
                           + ") INSERT INTO Ventas(fecha, hora, idcliente, tipo, total) SELECT " + fecha
                           + ", '10:00', '0', 'Contado', '$ 1,00' FROM s";
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

}  // namespace

// A month that holds most of the table, its days in no order (sales typed in
// late, a table put together from several places): the month is read in the
// order the rows are stored, not row by row through the date index, which
// would look at a table page for every row.
TEST(Estadisticas, AMonthSpreadOverTheTableIsReadInStoredOrder)
{
    const int n = 20000;
    TestData data([&](const QString& d) {
        venta(d, "15/05/2027", "Contado", "$ 3,00");
        // every day of March in turn: day (i * 7) mod 31 + 1, and a few of April
        ventasEnBloque(d, n, "CASE WHEN i % 100 = 0 THEN '02/04/2027' ELSE printf('%02d/03/2027', (i * 7) % 31 + 1) END");
        venta(d, "16/05/2027", "Contado", "$ 4,00");
    });
    long long antes = 0, paginas = 0;
    Observador observar(ObservarLecturaDelMes, [&](sqlite3* db, bool terminada) {
        (terminada ? paginas : antes) = pagesVisited(db);
    });
    const std::vector<double> v = VentasPorDia(2027, 3);
    paginas -= antes;
    observar.restore();
    ASSERT_EQ(v.size(), 31u);
    double total = 0;
    for (double d : v)
        total += d;
    EXPECT_DOUBLE_EQ(total, n - n / 100);
    EXPECT_DOUBLE_EQ(v[0], 639);   // the first days of the 19,800 March rows
    // 20,000 rows fill some 400 pages of their table; row by row through the
    // date index there would be 20,000 looks at least.
    EXPECT_GT(paginas, 0) << "pages looked at";
    EXPECT_LT(paginas, 3000) << "pages looked at";

    // A month of a few rows among many others is read through the index.
    EXPECT_EQ(VentasPorDia(2027, 5)[14], 3.0);
    EXPECT_EQ(VentasPorDia(2027, 5)[15], 4.0);
    EXPECT_EQ(VentasPorDia(2027, 4)[1], n / 100);
}

// A month whose rows lie at both ends of the 64-bit id range and between:
// the sample of the range that decides how to read it is taken without
// overflow (the sanitizer build checks it; before, it aborted there), and
// each row counts once.
TEST(Estadisticas, AMonthWithIdsAtBothEndsOfTheRangeIsSampledWithoutOverflow)
{
    TestData data([](const QString& d) {
        const char* ids[] = {"-9223372036854775808", "-4611686018427387904", "-1", "0", "4611686018427387904", "9223372036854775807"};
        int dia = 1;
        for (const char* id : ids) {
            TestData::insertRow(d, "Ventas", {{"id", id}, {"fecha", QStringLiteral("%1/03/2027").arg(dia, 2, 10, QLatin1Char('0'))},
                                              {"hora", "10:00"}, {"idcliente", "0"}, {"tipo", "Contado"}, {"total", "$ 2,00"}});
            ++dia;
        }
        TestData::insertRow(d, "Ventas", {{"id", "9223372036854775806"}, {"fecha", "01/04/2027"}, {"hora", "10:00"},
                                          {"idcliente", "0"}, {"tipo", "Contado"}, {"total", "$ 9,00"}});
    });
    const std::vector<double> v = VentasPorDia(2027, 3);
    ASSERT_EQ(v.size(), 31u);
    for (int d = 0; d < 31; ++d)
        EXPECT_DOUBLE_EQ(v[size_t(d)], d < 6 ? 2.0 : 0.0) << "day " << d + 1;
}

// How a stored amount and a stored date count, whichever way the month is read.
TEST(Estadisticas, StoredAmountsAndDatesAreReadAsTheTextReaderReadsThem)
{
    TestData data([](const QString& d) {
        venta(d, "01/06/2027", "Contado", "$ 10,00");
        venta(d, "01/06/2027", "Credito", "\xe2\x82\xac 2,50");   // a symbol outside ASCII
        venta(d, "01/06/2027", "Contado", "$ 1,5");                   // unreadable: counts 0
        venta(d, "01/06/2027", "Contado", "$ -3,00 ");                // a trailing blank
        venta(d, "01/06/2027", "Contado", "12");
        venta(d, "31/06/2027", "Contado", "$ 999,00");                // no such day
        venta(d, "1/06/2027", "Contado", "$ 999,00");                 // not dd/mm/yyyy
        venta(d, "02/06/2027 ", "Contado", "$ 999,00");
        venta(d, "30/06/2027", "NotaCredito", "$ 0,01");
    });
    const std::vector<double> v = VentasPorDia(2027, 6);
    ASSERT_EQ(v.size(), 30u);
    EXPECT_DOUBLE_EQ(v[0], 10 + 2.5 - 3 + 12);
    EXPECT_DOUBLE_EQ(v[1], 0);
    EXPECT_DOUBLE_EQ(v[29], -0.01);
}

TEST_F(EstadisticasTest, TheMonthIsReadUnderTheBusyCursor)
{
    frmStats& f = abierta();
    // the cursor at each statement the read runs, on the store's connection
    // and on the read's own (the windows' thread does not touch the list
    // while the read runs)
    struct Trazas {
        QList<Qt::CursorShape> cursores;
        int deLaLectura = 0;
    } trazas;
    auto trazar = [](sqlite3* db, void* destino) {
        sqlite3_trace_v2(
            db, destino ? SQLITE_TRACE_STMT : 0,
            [](unsigned, void* c, void*, void*) {
                static_cast<Trazas*>(c)->cursores
                    << (QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor);
                return 0;
            },
            destino);
    };
    sqlite3* db = frmBases::instance().BaseDatos().handle();
    trazar(db, &trazas);
    Observador observar(ObservarLecturaDelMes, [&](sqlite3* lectura, bool terminada) {
        if (!terminada) {
            trazar(lectura, &trazas);
            trazas.deLaLectura = -int(trazas.cursores.size());
        } else {
            trazas.deLaLectura += int(trazas.cursores.size());
            trazar(lectura, nullptr);
        }
    });
    f.cmdBuscar_Click();
    trazar(db, nullptr);
    EXPECT_GE(trazas.deLaLectura, 3) << "statements of the month's read";
    EXPECT_EQ(trazas.cursores.count(Qt::WaitCursor), trazas.cursores.size());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A month of many rows takes a while: the windows repaint and their timers
// tick meanwhile (the window manager sees a program that answers), under the
// busy cursor.
TEST_F(EstadisticasTest, TheWindowsGoOnWhileTheMonthIsRead)
{
    frmStats& f = abierta();
    std::atomic<int> tics{0};
    QList<Qt::CursorShape> cursores;
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        cursores << (QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : Qt::ArrowCursor);
        ++tics;
    });
    reloj.start(10);
    // The read goes on once the windows' timer has ticked three times (or
    // after five seconds, when it never does).
    int ticsDuranteLaLectura = -1;
    bool enOtroHilo = false;
    Observador observar(ObservarLecturaDelMes, [&](sqlite3*, bool terminada) {
        if (terminada)
            return;
        enOtroHilo = QThread::currentThread() != f.thread();
        const QDeadlineTimer limite(5000);
        while (tics < 3 && !limite.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ticsDuranteLaLectura = tics;
    });
    f.DTPFecha->setDateValue(QDate(2027, 3, 1));
    f.cmdBuscar_Click();
    reloj.stop();
    EXPECT_GE(ticsDuranteLaLectura, 3) << "ticks of the windows' timer while the month was read";
    EXPECT_TRUE(enOtroHilo);
    EXPECT_EQ(cursores.count(Qt::WaitCursor), cursores.size());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_DOUBLE_EQ(f.Valores()[1], 40.0);
}

// A sale stored long before or after the rest of its month (typed in days
// later, a table put together from several places) counts, whichever way the
// month is read: its id range walked, through the date index (the month's
// rows are few in that range), or the whole table when the file lacks the
// index.
TEST(Estadisticas, SalesStoredOutOfDateOrderCountWhicheverWayTheMonthIsRead)
{
    const struct {
        const char* caso;
        std::function<void(const QString&)> llenar;
        bool sinIndice;
        const char* lectura;   // the statement that reads the rows
        double dia5, abril10;
    } casos[] = {
        {"stored first, the month walked",
         [](const QString& d) {
             venta(d, "05/03/2027", "Contado", "$ 7,00");
             ventasEnBloque(d, 500, "'10/04/2027'");
             ventasEnBloque(d, 5000, "'05/03/2027'");
         },
         false, "WHERE id BETWEEN", 5007, 500},
        {"stored last, the month walked",
         [](const QString& d) {
             ventasEnBloque(d, 5000, "'05/03/2027'");
             ventasEnBloque(d, 500, "'10/04/2027'");
             venta(d, "05/03/2027", "Credito", "$ 7,00");
         },
         false, "WHERE id BETWEEN", 5007, 500},
        {"stored last, through the index",
         [](const QString& d) {
             ventasEnBloque(d, 2000, "'05/03/2027'");
             ventasEnBloque(d, 30000, "'10/04/2027'");
             venta(d, "05/03/2027", "Contado", "$ 7,00");
             venta(d, "04/03/2027", "DevContado", "$ 2,00");
         },
         false, "INDEXED BY", 2007, 30000},
        {"stored first, through the index",
         [](const QString& d) {
             venta(d, "05/03/2027", "Contado", "$ 7,00");
             ventasEnBloque(d, 30000, "'10/04/2027'");
             ventasEnBloque(d, 2000, "'05/03/2027'");
         },
         false, "INDEXED BY", 2007, 30000},
        {"no date index",
         [](const QString& d) {
             venta(d, "05/03/2027", "Contado", "$ 7,00");
             ventasEnBloque(d, 3000, "'10/04/2027'");
             ventasEnBloque(d, 2000, "'05/03/2027'");
         },
         true, "FROM \"Ventas\"", 2007, 3000},
    };
    // (and with the walk of the range read in parts of 1,000 rows, as a long
    // one is: up to four at once)
    for (const bool enPartes : {false, true})
    for (const auto& c : casos) {
        SeamGuard<qint64> partes{FilasPorParteDeLaLectura, enPartes ? 1000 : qint64(1) << 18, qint64(1) << 18};
        TestData data(c.llenar);
        if (c.sinIndice) {
            ASSERT_EQ(sqlite3_exec(frmBases::instance().BaseDatos().handle(), "DROP INDEX ventas_fecha_amd", nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
        QString ultima;
        Observador observar(ObservarLecturaDelMes, [&](sqlite3* db, bool terminada) {
            sqlite3_trace_v2(
                db, terminada ? 0 : SQLITE_TRACE_STMT,
                [](unsigned, void* u, void* st, void*) {
                    *static_cast<QString*>(u) = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(st)));
                    return 0;
                },
                &ultima);
        });
        const std::vector<double> v = VentasPorDia(2027, 3);
        ASSERT_EQ(v.size(), 31u) << c.caso;
        EXPECT_DOUBLE_EQ(v[4], c.dia5) << c.caso;
        double total = 0;
        for (double d : v)
            total += d;
        EXPECT_DOUBLE_EQ(total, v[4] + v[3]) << c.caso;
        EXPECT_TRUE(ultima.contains(QString::fromUtf8(c.lectura))) << c.caso << ": " << ultima.toStdString();
        EXPECT_DOUBLE_EQ(VentasPorDia(2027, 4)[9], c.abril10) << c.caso;
    }
}

// Inside a transaction the month is read through the store's connection, so
// what the transaction wrote counts.
TEST(Estadisticas, InsideATransactionWhatItWroteCounts)
{
    TestData data([](const QString& d) { venta(d, "05/03/2027", "Contado", "$ 7,00"); });
    frmBases& b = frmBases::instance();
    b.BeginTrans();
    ASSERT_EQ(sqlite3_exec(b.BaseDatos().handle(),
                           "INSERT INTO Ventas(fecha, hora, idcliente, tipo, total) VALUES ('05/03/2027', '10:00', '0', 'Contado', '$ 3,00')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_DOUBLE_EQ(VentasPorDia(2027, 3)[4], 10.0);
    b.Rollback();
    EXPECT_DOUBLE_EQ(VentasPorDia(2027, 3)[4], 7.0);
}
