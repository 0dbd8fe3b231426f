// The sale window on the benchmark data set (100,000 articles, 20,000
// customers): opening it (load, article list, customer list; goal under 1 s),
// first in the fresh process (BM_FirstOpenSaleWindow, what the first F8 after
// start-up costs) and then warm; and emitting a sale of 10 lines timed as the
// whole handler the user waits for (the Ventas row and the 10 stock changes in
// one transaction, the sold rows shown as stored, the reset; goal under
// 150 ms), with the storing alone as the counter "guardado_ms".
//
// The sales are written to a copy of the data set, so the shared one stays as
// generated.
#include "bench/generate.h"
#include "bench/programa.h"
#include "data/frmBases.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/Regional.h"
#include "sales/frmVentas.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Answers Yes to the emission's questions and notes when the stored sale
// reaches its print question.
class Respuestas : public MsgBoxResponder {
public:
    int respond(const QString& text, int flags) override
    {
        if (text.startsWith(QStringLiteral("Confirma la emisi")))
            reloj.start();
        else if (text.startsWith(QStringLiteral("Desea imprimir")))
            guardado = reloj.nsecsElapsed() / 1e9;
        else if (!text.startsWith(QStringLiteral("La venta")))
            ++otros;
        return (flags & vbButtonsMask) == vbYesNo ? vbYes : vbOK;
    }
    QElapsedTimer reloj;
    double guardado = 0;
    int otros = 0;
};

void unload()
{
    frmVentas::unloadInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Registered first, so it runs first: nothing of the window was built before.
void BM_FirstOpenSaleWindow(benchmark::State& state)
{
    frmBases::instance();  // loaded at start-up, before any section opens
    for (auto _ : state) {
        frmVentas::instance();
        state.PauseTiming();
        unload();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstOpenSaleWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpenSaleWindow(benchmark::State& state)
{
    frmBases::instance();
    int articulos = 0, clientes = 0;
    for (auto _ : state) {
        frmVentas& f = frmVentas::instance();
        articulos = f.LVArticulos->ListItems().Count();
        clientes = f.LVClientes->ListItems().Count();
        state.PauseTiming();
        unload();
        state.ResumeTiming();
    }
    state.counters["articulos"] = articulos;
    state.counters["clientes"] = clientes;
}
BENCHMARK(BM_OpenSaleWindow)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void llenarVenta(frmVentas& f)
{
    for (int i = 1; i <= 10; ++i) {
        f.LVArticulos->setSelectedItem(f.LVArticulos->ListItems().Item(i * 997));
        f.txtCantidad->setText("2");
        f.cmdAgregar_Click();
    }
}

void BM_EmitTenLineSale(benchmark::State& state)
{
    frmVentas& f = frmVentas::instance();
    Respuestas r;
    setMsgBoxResponder(&r);
    double guardado = 0;
    for (auto _ : state) {
        llenarVenta(f);
        QElapsedTimer manejador;
        manejador.start();
        f.cmdEmitir_Click();
        state.SetIterationTime(manejador.nsecsElapsed() / 1e9);
        guardado += r.guardado;
    }
    setMsgBoxResponder(nullptr);
    state.counters["guardado_ms"] = benchmark::Counter(guardado * 1000 / double(state.iterations()));
    state.counters["mensajes_inesperados"] = r.otros;
    unload();
}
BENCHMARK(BM_EmitTenLineSale)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

// A copy of the shared data set in a folder of our own.
bool copiarDatos(const QString& desde, const QString& hacia)
{
    QDir().mkpath(hacia + "/Datos");
    const QDir origen(desde + "/Datos");
    for (const QString& nombre : origen.entryList(QDir::Files))
        if (!QFile::copy(origen.filePath(nombre), hacia + "/Datos/" + nombre))
            return false;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::Programa programa(argc, argv);
    if (!programa.argumentosValidos())
        return 1;
    std::fprintf(stderr, "Preparing the data set...\n");
    QTemporaryDir copia;
    if (!copia.isValid() || !copiarDatos(bench::dataSetFolder(), copia.path())) {
        std::fprintf(stderr, "Could not copy the data set.\n");
        return 1;
    }
    ProgramFolder::setOverride(copia.path());
    Regional::setOverride(RegionalValues{QStringLiteral(","), QStringLiteral("$")});
    benchmark::RunSpecifiedBenchmarks();
    frmBases::unloadInstance();
    benchmark::Shutdown();
    return 0;
}
