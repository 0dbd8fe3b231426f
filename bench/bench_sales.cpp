// The sale window on the benchmark data set (100,000 articles, 20,000
// customers): opening it (load, article list, customer list; goal under 1 s),
// first in the fresh process (BM_FirstOpenSaleWindow, what the first F8 after
// start-up costs) and then warm; and emitting a sale of 10 lines timed as the
// whole handler the user waits for (the Ventas row and the 10 stock changes in
// one transaction, the sold rows shown as stored, the ticket printed on the
// data set's invoice layout to a recording printer, the reset; goal under
// 150 ms), with the storing alone as the counter "guardado_ms" and the print
// alone as "impresion_ms". Against it, in the same run, the raw sqlite3
// transaction of the same sale (BM_RawTenLineSale: the row and the 10 stock
// changes over the two attached files, one commit).
//
// Any message the emission does not expect (a print that could not be made,
// a store that failed) fails the benchmark and the program's exit code.
//
// The sales are written to a copy of the data set, so the shared one stays as
// generated.
#include "bench/fresh.h"
#include "bench/programa.h"
#include "data/frmBases.h"
#include "platform/db/Database.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/Regional.h"
#include "platform/testing/FakePrinters.h"
#include "sales/frmVentas.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

// Answers Yes to the emission's questions and notes when the stored sale
// reaches its print question and when the print is over; any other message
// is kept.
class Respuestas : public MsgBoxResponder {
public:
    int respond(const QString& text, int flags) override
    {
        if (text == QStringLiteral("Confirma la emisión de la factura?")) {
            reloj.start();
        } else if (text == QStringLiteral("Desea imprimir el ticket?")) {
            guardado = reloj.nsecsElapsed() / 1e9;
        } else if (text == QStringLiteral("La venta se realizó con exito.")) {
            impreso = reloj.nsecsElapsed() / 1e9;
        } else {
            std::fprintf(stderr, "Unexpected message: %s\n", qPrintable(text));
            inesperados << text;
        }
        return (flags & vbButtonsMask) == vbYesNo ? vbYes : vbOK;
    }
    QElapsedTimer reloj;
    double guardado = 0, impreso = 0;
    QStringList inesperados;
};

bool g_fallo = false;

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
    FakePrinters impresoras({QStringLiteral("Tickets")});
    frmVentas& f = frmVentas::instance();
    Respuestas r;
    setMsgBoxResponder(&r);
    double guardado = 0, impresion = 0;
    for (auto _ : state) {
        llenarVenta(f);
        QElapsedTimer manejador;
        manejador.start();
        f.cmdEmitir_Click();
        state.SetIterationTime(manejador.nsecsElapsed() / 1e9);
        guardado += r.guardado;
        impresion += r.impreso - r.guardado;
    }
    setMsgBoxResponder(nullptr);
    unload();
    const int impresos = int(impresoras.log().printed().size());
    size_t textos = 0;  // of the last ticket
    if (const RecordedDocument* ultimo = impresoras.log().lastPrinted())
        for (const RecordedPage& pagina : ultimo->pages)
            textos += pagina.runs.size();
    if (!r.inesperados.isEmpty() || impresos != int(state.iterations()) || textos == 0) {
        g_fallo = true;
        const QString por = !r.inesperados.isEmpty() ? r.inesperados.first()
                                                     : QStringLiteral("%1 tickets printed of %2").arg(impresos).arg(state.iterations());
        state.SkipWithError(por.toStdString().c_str());
        return;
    }
    state.counters["guardado_ms"] = benchmark::Counter(guardado * 1000 / double(state.iterations()));
    state.counters["impresion_ms"] = benchmark::Counter(impresion * 1000 / double(state.iterations()));
    state.counters["textos_del_ticket"] = double(textos);
}
BENCHMARK(BM_EmitTenLineSale)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

// The baseline: the same sale stored by plain sqlite3 calls on one connection
// with the two files attached (the Ventas row and the 10 stock changes, one
// commit), as the data store does it.
void BM_RawTenLineSale(benchmark::State& state)
{
    frmBases::unloadInstance();
    const QString datos = QDir(ProgramFolder::path()).filePath(QStringLiteral("Datos"));
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(Database::findFile(datos, QStringLiteral("ventas.mdb"))).constData(), &db, SQLITE_OPEN_READWRITE,
                    nullptr);
    sqlite3_stmt* attach = nullptr;
    sqlite3_prepare_v2(db, "ATTACH DATABASE ?1 AS articulos", -1, &attach, nullptr);
    const QByteArray articulos = QFile::encodeName(Database::findFile(datos, QStringLiteral("articulos.mdb")));
    sqlite3_bind_text(attach, 1, articulos.constData(), int(articulos.size()), SQLITE_STATIC);
    bool ok = sqlite3_step(attach) == SQLITE_DONE;
    sqlite3_finalize(attach);
    sqlite3_stmt* venta = nullptr;
    sqlite3_stmt* stock = nullptr;
    ok = ok
         && sqlite3_prepare_v2(db,
                               "INSERT INTO main.Ventas(fecha, hora, idcliente, tipo, descripcion, subtotal, iva, total, numcomp, idoperador) "
                               "VALUES('01/06/2024', '10:00', '0', 'Contado', 'Factura contado', '$ 100,00', '$ 21,00', '$ 121,00', '1', '1')",
                               -1, &venta, nullptr)
                == SQLITE_OK
         && sqlite3_prepare_v2(db, "UPDATE articulos.Articulos SET stock = CAST(stock AS INTEGER) - 2 WHERE id = ?1", -1, &stock, nullptr)
                == SQLITE_OK;
    for (auto _ : state) {
        ok = ok && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        ok = ok && sqlite3_step(venta) == SQLITE_DONE;
        sqlite3_reset(venta);
        for (int i = 1; i <= 10; ++i) {
            sqlite3_bind_int(stock, 1, i * 997);
            ok = ok && sqlite3_step(stock) == SQLITE_DONE;
            sqlite3_reset(stock);
        }
        ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    if (!ok) {
        g_fallo = true;
        state.SkipWithError(sqlite3_errmsg(db));
    }
    sqlite3_finalize(venta);
    sqlite3_finalize(stock);
    sqlite3_close(db);
}
BENCHMARK(BM_RawTenLineSale)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

int main(int argc, char** argv)
{
    bench::Programa programa(argc, argv);
    if (!programa.argumentosValidos())
        return 1;
    const bench::PreparedCopy copia;  // the program folder from here on
    if (!copia.isValid())
        return 1;
    Regional::setOverride(RegionalValues{QStringLiteral(","), QStringLiteral("$")});
    benchmark::RunSpecifiedBenchmarks();
    frmBases::unloadInstance();
    benchmark::Shutdown();
    return g_fallo ? 1 : 0;
}
