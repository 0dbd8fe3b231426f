// The statistics window on the benchmark data set (1,000,000 Ventas rows):
// charting one month, one bar per day with the day's net sales (goal under
// 1 s). Timed once as the window's opening in a fresh process (it charts the
// current month at once, here March 2023, about 11,000 rows), then warm: the
// "Visualizar" step alone, the day totals alone, and the step with the chart
// drawn.
#include "bench/fresh.h"
#include "bench/programa.h"
#include "data/frmBases.h"
#include "platform/forms/DTPicker.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Clock.h"
#include "platform/system/Regional.h"
#include "core/Estadisticas.h"
#include "statistics/frmStats.h"

#include <QApplication>
#include <QChartView>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <numeric>

namespace {

const QDate kDia(2023, 3, 15);

void BM_VisualizarUnMes(benchmark::State& state)
{
    frmStats& f = frmStats::instance();
    f.DTPFecha->setDateValue(kDia);
    for (auto _ : state)
        f.cmdBuscar_Click();
    state.counters["barras"] = double(f.Valores().size());
}
BENCHMARK(BM_VisualizarUnMes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_VentasPorDia(benchmark::State& state)
{
    std::vector<double> v;
    for (auto _ : state)
        v = VentasPorDia(kDia.year(), kDia.month());
    state.counters["dias"] = double(v.size());
}
BENCHMARK(BM_VentasPorDia)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_VisualizarYDibujar(benchmark::State& state)
{
    frmStats& f = frmStats::instance();
    f.DTPFecha->setDateValue(kDia);
    for (auto _ : state) {
        f.cmdBuscar_Click();
        benchmark::DoNotOptimize(f.Chart1->grab());
    }
}
BENCHMARK(BM_VisualizarYDibujar)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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

    Clock::setFixed(QDateTime(kDia, QTime(12, 0)));
    const double datos = bench::ms([] { frmBases::instance(); });
    frmStats* f = nullptr;
    const double abrir = bench::ms([&] {
        f = &frmStats::instance();
        f->Show();
        // (its bars come once the month is read, after the opening)
        while (!f->MesLeido())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    });
    const std::vector<double> v = f->Valores();
    const double dibujar = bench::ms([&] { f->Chart1->grab(); });
    std::fprintf(stderr,
                 "first open: data store %.0f ms, statistics window charting March 2023 %.0f ms (%zu bars, month total %.2f), "
                 "first drawing %.0f ms, memory %.0f MB\n",
                 datos, abrir, v.size(), std::accumulate(v.begin(), v.end(), 0.0), dibujar, bench::residentMB());

    benchmark::RunSpecifiedBenchmarks();
    frmStats::unloadInstance();
    frmBases::unloadInstance();
    Clock::setFixed(std::nullopt);
    benchmark::Shutdown();
    return 0;
}
