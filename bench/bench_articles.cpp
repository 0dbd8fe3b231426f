// Opening the article window on the benchmark data set (100,000 articles,
// 3 VAT types, 20 categories): load, list fill with computed prices and
// sort, and the show of the selected article. Goal: under 1 s. The first
// open in the fresh process is reported on its own (BM_FirstOpenArticleWindow).
// Also the reload under "Sin categoría", which looks every article's
// category up.
#include "articles/frmArticulos.h"
#include "bench/generate.h"
#include "bench/programa.h"
#include "data/frmBases.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/ListView.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/Regional.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Registered first, so it runs first: the first F2 after start-up, nothing
// of the window built before in this process.
void BM_FirstOpenArticleWindow(benchmark::State& state)
{
    frmBases::instance();  // loaded at start-up, before any section opens
    for (auto _ : state) {
        frmArticulos::instance();
        state.PauseTiming();
        frmArticulos::unloadInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstOpenArticleWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenArticleWindow(benchmark::State& state)
{
    frmBases::instance();
    int rows = 0;
    for (auto _ : state) {
        frmArticulos& f = frmArticulos::instance();
        rows = f.LVArticulos->ListItems().Count();
        state.PauseTiming();
        frmArticulos::unloadInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenArticleWindow)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_FilterWithoutCategory(benchmark::State& state)
{
    frmArticulos& f = frmArticulos::instance();
    int rows = 0;
    for (auto _ : state) {
        f.cboxFiltrarCategoria->setListIndex(1);
        rows = f.LVArticulos->ListItems().Count();
        state.PauseTiming();
        f.cboxFiltrarCategoria->setListIndex(0);
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    frmArticulos::unloadInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_FilterWithoutCategory)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv)
{
    bench::Programa programa(argc, argv);
    if (!programa.argumentosValidos())
        return 1;
    std::fprintf(stderr, "Preparing the data set...\n");
    ProgramFolder::setOverride(bench::dataSetFolder());
    Regional::setOverride(RegionalValues{QStringLiteral(","), QStringLiteral("$")});
    benchmark::RunSpecifiedBenchmarks();
    frmBases::unloadInstance();
    benchmark::Shutdown();
    return 0;
}
