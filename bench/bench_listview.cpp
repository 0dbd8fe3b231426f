// ListView fill and sort: 100,000 rows of 9 columns, as the article list
// holds them, sorted by one column. Goal: under 300 ms for fill and sort.
#include "bench/programa.h"
#include "platform/forms/ListView.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Nine columns, matching the nine names in addColumns and the nine values pushed for each sample
// row.
constexpr int Rows = 100000;
constexpr int Cols = 9;

// Rows in the shape of the article list: code, name, stock, amounts, ids.
const std::vector<std::vector<QString>>& sampleRows()
{
    // Built once, on the first call, and shared by every benchmark; main calls it before the runs
    // so the generation is never timed.
    static const std::vector<std::vector<QString>> rows = [] {
        // A fixed seed gives every run the same rows, so timings compare across runs.
        std::mt19937 rng(20240601);
        const QStringList words = {"Arroz", "azúcar", "Fideos", "Aceite", "Ñoquis", "yerba", "Café", "Té",
                                   "Harina", "sal", "Leche", "Queso", "Jabón", "Galletas", "Vino", "Agua"};
        std::vector<std::vector<QString>> out;
        out.reserve(Rows);
        for (int i = 0; i < Rows; ++i) {
            const int id = i + 1;
            std::vector<QString> r;
            r.reserve(Cols);
            // Code column: "A" and six zero-padded digits, e.g. 42 gives "A000042"; drawn at
            // random, codes can repeat.
            r.push_back(QStringLiteral("A%1").arg(rng() % 1000000, 6, 10, QLatin1Char('0')));
            r.push_back(words[int(rng() % words.size())] + QLatin1Char(' ') + words[int(rng() % words.size())] +
                        QLatin1Char(' ') + QString::number(rng() % 1000));
            // Stock in -50..449, negatives included, as the article list can show them.
            r.push_back(QString::number(int(rng() % 500) - 50));
            // Amounts as "$ units,cents" with two-digit cents (7 gives "07"), the comma decimal
            // the other benchmarks set.
            r.push_back(QStringLiteral("$ %1,%2").arg(rng() % 10000).arg(rng() % 100, 2, 10, QLatin1Char('0')));
            r.push_back(QStringLiteral("$ %1,%2").arg(rng() % 10000).arg(rng() % 100, 2, 10, QLatin1Char('0')));
            r.push_back(QStringLiteral("$ %1,%2").arg(rng() % 1000).arg(rng() % 100, 2, 10, QLatin1Char('0')));
            r.push_back(QStringLiteral("$ %1,%2").arg(rng() % 10000).arg(rng() % 100, 2, 10, QLatin1Char('0')));
            // The only column unique per row: 1..100000.
            r.push_back(QString::number(id));
            r.push_back(QString::number(rng() % 40));
            out.push_back(std::move(r));
        }
        return out;
    }();
    return rows;
}

void addColumns(ListView& lv)
{
    const char* names[Cols] = {"Código", "Artículo", "Stock", "P. Compra", "Subtotal", "I.V.A.", "P. Venta", "id", "idCat"};
    // Columns 7 and 8 (id, idCat) get width 0, hidden; columns 2 to 6, the numbers, are
    // right-aligned.
    for (int c = 0; c < Cols; ++c)
        lv.ColumnHeaders().Add(QString::fromUtf8(names[c]), c >= 7 ? 0 : 1200,
                               c >= 2 && c <= 6 ? lvwColumnRight : lvwColumnLeft);
}

// The windows' way: one Add per row, then the sub-items, sorted on.
void BM_FillRowByRowAndSort(benchmark::State& state)
{
    const auto& rows = sampleRows();
    for (auto _ : state) {
        ListView lv;
        lv.resize(800, 600);
        addColumns(lv);
        // Sort key and sorting are set before the fill, so the timed loop includes the sort the
        // window would do.
        lv.setSortKey(1);
        lv.setSorted(true);
        for (const auto& r : rows) {
            ListItem* it = lv.ListItems().Add(r[0]);
            for (int c = 1; c < Cols; ++c)
                it->setSubItems(c, r[size_t(c)]);
        }
        benchmark::DoNotOptimize(lv.ListItems().Item(1));   // brings the view in step: sorted
        // Clearing the list is kept out of the measured time.
        state.PauseTiming();
        lv.ListItems().Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillRowByRowAndSort)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The bulk path.
void BM_AddRowsAndSort(benchmark::State& state)
{
    const auto& rows = sampleRows();
    for (auto _ : state) {
        // The copy is made untimed because AddRows takes the rows by move and empties them.
        state.PauseTiming();
        auto copy = rows;
        ListView lv;
        lv.resize(800, 600);
        addColumns(lv);
        lv.setSortKey(1);
        lv.setSorted(true);
        state.ResumeTiming();
        lv.AddRows(std::move(copy));
        benchmark::DoNotOptimize(lv.ListItems().Item(1));
        state.PauseTiming();
        lv.ListItems().Clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddRowsAndSort)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A header click on a full list: re-sort by another column.
void BM_ResortByHeaderClick(benchmark::State& state)
{
    ListView lv;
    lv.resize(800, 600);
    addColumns(lv);
    lv.setSorted(true);
    // The list is filled once, outside the loop; only the re-sorts are timed.
    lv.AddRows(sampleRows());
    int col = 2;
    for (auto _ : state) {
        OrdenarColumna(lv, col);
        // Alternates Stock (2) and I.V.A. (5), so each click sorts by a column other than the
        // current key.
        col = col == 2 ? 5 : 2;
    }
}
BENCHMARK(BM_ResortByHeaderClick)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}

int main(int argc, char** argv)
{
    bench::Programa programa(argc, argv);
    if (!programa.argumentosValidos())
        return 1;
    // Generates the rows before any benchmark starts.
    sampleRows();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
