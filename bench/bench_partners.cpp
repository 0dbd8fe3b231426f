// Opening the customer window on the benchmark data set (20,000 customers):
// load, list fill and sort, and the show of the selected customer. Goal:
// under 1 s. The first open of the process (cold: fonts, the table's first
// read) is timed once before the repeated, warm opens; so is the supplier
// window (50 suppliers) for comparison.
#include "bench/generate.h"
#include "bench/programa.h"
#include "data/frmBases.h"
#include "partners/frmClientes.h"
#include "partners/frmProveedores.h"
#include "platform/forms/ListView.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/Regional.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

template <class V>
int abrirYCerrar()
{
    V& f = V::instance();
    const int filas = f.listaSocios()->ListItems().Count();
    V::unloadInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return filas;
}

void BM_OpenCustomerWindow(benchmark::State& state)
{
    frmBases::instance();
    int rows = 0;
    for (auto _ : state) {
        frmClientes& f = frmClientes::instance();
        rows = f.LVClientes->ListItems().Count();
        state.PauseTiming();
        frmClientes::unloadInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenCustomerWindow)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_ShowAnotherCustomer(benchmark::State& state)
{
    frmClientes& f = frmClientes::instance();
    ListItemsCollection& filas = f.LVClientes->ListItems();
    int i = 1;
    for (auto _ : state) {
        filas.Item(i)->setSelected(true);
        f.MostrarCliente();
        i = i % filas.Count() + 997;
        if (i > filas.Count())
            i = 1;
    }
    frmClientes::unloadInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_ShowAnotherCustomer)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv)
{
    bench::Programa programa(argc, argv);
    if (!programa.argumentosValidos())
        return 1;
    std::fprintf(stderr, "Preparing the data set...\n");
    ProgramFolder::setOverride(bench::dataSetFolder());
    Regional::setOverride(RegionalValues{QStringLiteral(","), QStringLiteral("$")});
    frmBases::instance();

    // The first open of this process, before any warm run.
    QElapsedTimer t;
    t.start();
    const int filas = abrirYCerrar<frmClientes>();
    std::fprintf(stderr, "First open of the customer window: %.1f ms (%d rows)\n", t.nsecsElapsed() / 1e6, filas);
    t.restart();
    const int prov = abrirYCerrar<frmProveedores>();
    std::fprintf(stderr, "First open of the supplier window: %.1f ms (%d rows)\n", t.nsecsElapsed() / 1e6, prov);

    benchmark::RunSpecifiedBenchmarks();
    frmBases::unloadInstance();
    benchmark::Shutdown();
    return 0;
}
