// The account window on the benchmark data set (1,000,000 Ventas rows, about
// 400,000 of them cash sales without customer): one customer's statement
// (goal under 100 ms), a one-month cash sheet (under 100 ms) and the
// cash-sales list (under 1 s, the program under 400 MB).
//
// Each load is timed once as the first of a fresh process (the data store and
// the window opened just before, nothing read yet), then warm. The memory is
// the process's resident set after the cash-sales list is on screen.
//
// The data set is copied first and opened once, so that the opening adds the
// sales indexes when the shared copy was made before them; the program then
// runs itself again on that copy, and the measurements are those of that
// fresh process.
#include "accounts/frmEstados.h"
#include "bench/fresh.h"
#include "bench/programa.h"
#include "data/frmBases.h"
#include "platform/forms/DTPicker.h"
#include "platform/forms/ListView.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Clock.h"
#include "platform/system/Regional.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

frmEstados& ventana()
{
    return frmEstados::instance();
}

// A customer with movements: the id of the first Ventas row that has one.
QString clienteConMovimientos()
{
    Recordset& rs = frmBases::instance().datVentas.Recordset();
    rs.MoveFirst();
    while (!rs.EOF()) {
        const QString id = frmBases::instance().camVentIdCliente.Text();
        if (id != QLatin1String("0"))
            return id;
        rs.MoveNext();
    }
    return QStringLiteral("1");
}

void unMes(frmEstados& f)
{
    f.DTPDesde->setDateValue(QDate(2023, 3, 1));
    f.DTPHasta->setDateValue(QDate(2023, 3, 31));
}

void BM_Estado(benchmark::State& state)
{
    frmEstados& f = ventana();
    const QString id = clienteConMovimientos();
    for (auto _ : state)
        f.CargarEstado(id, QStringLiteral("Cliente"));
    state.counters["filas"] = f.LVEstado->ListItems().Count();
}
BENCHMARK(BM_Estado)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CajaDeUnMes(benchmark::State& state)
{
    frmEstados& f = ventana();
    unMes(f);
    for (auto _ : state)
        f.cmdVerCaja_Click();
    state.counters["filas"] = f.LVCaja->ListItems().Count();
}
BENCHMARK(BM_CajaDeUnMes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_VentasContado(benchmark::State& state)
{
    frmEstados& f = ventana();
    for (auto _ : state)
        f.cmdContado_Click();
    state.counters["filas"] = f.LVEstadoContado->ListItems().Count();
    state.counters["memoria_MB"] = bench::residentMB();
}
BENCHMARK(BM_VentasContado)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    bench::Programa programa(argc, argv);
    if (!programa.argumentosValidos())
        return 1;
    Regional::setOverride(RegionalValues{QStringLiteral(","), QStringLiteral("$")});
    bench::AvisarMensajes avisar;
    setMsgBoxResponder(&avisar);

    if (!bench::inFreshProcess())
        return bench::prepareCopyAndRerun(programa.argumentos());

    // First loads of a fresh process.
    const double apertura = bench::ms([] { frmBases::instance(); });
    const double ventanaMs = bench::ms([] { ventana(); });
    const QString id = clienteConMovimientos();
    frmEstados& f = ventana();
    const double estado = bench::ms([&] { f.CargarEstado(id, QStringLiteral("Cliente")); });
    unMes(f);
    const double caja = bench::ms([&] { f.cmdVerCaja_Click(); });
    const double contado = bench::ms([&] { f.cmdContado_Click(); });
    std::fprintf(stderr,
                 "first open: data store %.0f ms, window %.0f ms, statement %.1f ms (%d rows), "
                 "one-month cash sheet %.1f ms (%d rows), cash-sales list %.0f ms (%d rows), memory %.0f MB\n",
                 apertura, ventanaMs, estado, f.LVEstado->ListItems().Count(), caja, f.LVCaja->ListItems().Count(), contado,
                 f.LVEstadoContado->ListItems().Count(), bench::residentMB());

    benchmark::RunSpecifiedBenchmarks();
    frmEstados::unloadInstance();
    frmBases::unloadInstance();
    benchmark::Shutdown();
    return 0;
}
