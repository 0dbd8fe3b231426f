// The windows' read idiom over all of Ventas through frmBases' bound fields,
// against a plain sqlite3 scan of the same columns (step + text of every
// column into a QString). Prints the ratio; the goal is within 3x.
//
//   bench_readidiom [--ventas=N] [Google Benchmark flags]
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <map>

#include "bench/generate.h"
#include "data/frmBases.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/Regional.h"

namespace {

// Set in main before the runs; the plain scan opens its file from here.
QString g_folder;

// What the account window reads of every movement.
void BM_ReadIdiomBoundFields(benchmark::State& state)
{
    frmBases& b = frmBases::instance();
    for (auto _ : state) {
        qint64 chars = 0;
        Recordset& rs = b.datVentas.Recordset();
        rs.MoveFirst();
        rs.MoveNext();
        rs.MoveFirst();
        const long n = rs.RecordCount();
        // n is read once; each pass reads the text of all eight bound fields at the current row
        // and sums the lengths, so the reads cannot be optimized away.
        for (long i = 0; i < n; ++i) {
            chars += b.camVentId.Text().size();
            chars += b.camVentFecha.Text().size();
            chars += b.camVentHora.Text().size();
            chars += b.camVentIdCliente.Text().size();
            chars += b.camVentTipo.Text().size();
            chars += b.camVentDescripcion.Text().size();
            chars += b.camVentTotal.Text().size();
            chars += b.camVentNumComp.Text().size();
            rs.MoveNext();
        }
        benchmark::DoNotOptimize(chars);
        state.counters["rows"] = double(n);
    }
}

void BM_PlainSqliteScan(benchmark::State& state)
{
    sqlite3* db = nullptr;
    // Read-only; return codes of open and prepare are not checked.
    sqlite3_open_v2(QDir(g_folder).filePath(QStringLiteral("Datos/ventas.mdb")).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // Prepared once, outside the loop, so only stepping and conversion are timed.
    sqlite3_prepare_v2(db, "SELECT id, fecha, hora, idcliente, tipo, descripcion, total, numcomp FROM Ventas ORDER BY id", -1, &st, nullptr);
    for (auto _ : state) {
        qint64 chars = 0;
        long n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // The id is read as an integer and turned into text, so both benchmarks build a
            // QString for every column.
            chars += QString::number(sqlite3_column_int64(st, 0)).size();
            for (int c = 1; c < 8; ++c)
                chars += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c)).size();
            ++n;
        }
        // Rewinds the statement so the next iteration scans from the first row again.
        sqlite3_reset(st);
        benchmark::DoNotOptimize(chars);
        state.counters["rows"] = double(n);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

BENCHMARK(BM_ReadIdiomBoundFields)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainSqliteScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps the mean real time of each benchmark to print the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Only plain iteration runs without error are kept, not the aggregates; a later run of the
        // same function overwrites an earlier one.
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                times[r.run_name.function_name] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::Sizes sizes;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QLatin1String("--ventas=")))
            sizes.ventas = a.mid(9).toInt();
    }
    std::fprintf(stderr, "Preparing the data set (%d Ventas rows)...\n", sizes.ventas);
    // The data set is prepared for that size and made the program folder before frmBases first
    // opens it.
    g_folder = bench::dataSetFolder(sizes);
    ProgramFolder::setOverride(g_folder);
    Regional::setOverride(RegionalValues{QStringLiteral(","), QStringLiteral("$")});

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    frmBases::unloadInstance();

    const auto idiom = reporter.times.find("BM_ReadIdiomBoundFields");
    const auto plain = reporter.times.find("BM_PlainSqliteScan");
    // If either benchmark was filtered out or timed zero, no ratio is printed.
    if (idiom != reporter.times.end() && plain != reporter.times.end() && plain->second > 0) {
        // Both times are in milliseconds, e.g. 45 ms over 15 ms gives 3.00, which still prints OK.
        const double ratio = idiom->second / plain->second;
        std::printf("Read idiom / plain scan: %.2fx (goal: within 3x) %s\n", ratio, ratio <= 3.0 ? "OK" : "OVER");
    }
    benchmark::Shutdown();
    return 0;
}
