// The data tools on the benchmark data set.
//  - Export of the article list as the article window shows it (100,000
//    articles) to a text file, and to a worksheet: the sheet format holds at
//    most 65,536 rows, so the 100,000-row list is refused at once and the
//    worksheet is timed on the largest list it holds (65,529 rows). Goal:
//    under 2 s each.
//  - Backup of the five databases through the backup window (data store
//    closed and reopened, locks, checked copies) against a plain copy of the
//    same files. Goal: within 1.5 times the plain copy. The integrity check of
//    the sales file alone is timed too: the backup cannot end before it.
#include "articles/frmArticulos.h"
#include "bench/generate.h"
#include "bench/programa.h"
#include "data/frmBases.h"
#include "platform/forms/ListView.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/TextBox.h"
#include "platform/system/Clock.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/Regional.h"
#include "core/CopiaBases.h"
#include "export/Exportar.h"
#include "backup/frmRespaldo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

struct Aceptar : MsgBoxResponder {
    QString ultimo;
    int respond(const QString& text, int flags) override
    {
        ultimo = text;
        return (flags & vbButtonsMask) == vbYesNo ? vbYes : vbOK;
    }
};

QTemporaryDir& salida()
{
    static QTemporaryDir d;
    return d;
}

void BM_ExportText100k(benchmark::State& state)
{
    frmArticulos& f = frmArticulos::instance();
    const Exportar::Origen origen{Exportar::Lista::Articulos, f.LVArticulos};
    const QString ruta = salida().filePath(QStringLiteral("articulos.txt"));
    for (auto _ : state)
        Exportar::EscribirTexto(ruta, origen);
    state.counters["rows"] = f.LVArticulos->ListItems().Count();
    state.counters["MB"] = QFileInfo(ruta).size() / 1e6;
}
BENCHMARK(BM_ExportText100k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ExportSheet100kRefused(benchmark::State& state)
{
    frmArticulos& f = frmArticulos::instance();
    const Exportar::Origen origen{Exportar::Lista::Articulos, f.LVArticulos};
    const QString ruta = salida().filePath(QStringLiteral("articulos100k.xls"));
    for (auto _ : state) {
        try {
            Exportar::EscribirHoja(ruta, origen);
            state.SkipWithError("a 100,000-row sheet was written");
        } catch (const std::exception&) {
        }
    }
    state.counters["written"] = QFileInfo::exists(ruta);
}
BENCHMARK(BM_ExportSheet100kRefused)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_ExportSheetLargest(benchmark::State& state)
{
    // the first 65,529 rows of the article window's list, as shown
    frmArticulos& f = frmArticulos::instance();
    ListView lv;
    for (int c = 0; c < 9; ++c)
        lv.ColumnHeaders().Add(QStringLiteral("c%1").arg(c), 1000);
    lv.BeginUpdate();
    for (int i = 1; i <= 65529; ++i) {
        const ListItem* src = f.LVArticulos->ListItems().Item(i);
        ListItem* it = lv.ListItems().Add(src->Text());
        for (int j = 1; j < 9; ++j)
            it->setSubItems(j, src->cell(j));
    }
    lv.EndUpdate();
    const Exportar::Origen origen{Exportar::Lista::Articulos, &lv};
    const QString ruta = salida().filePath(QStringLiteral("articulos.xls"));
    for (auto _ : state)
        Exportar::EscribirHoja(ruta, origen);
    state.counters["rows"] = lv.ListItems().Count();
    state.counters["MB"] = QFileInfo(ruta).size() / 1e6;
}
BENCHMARK(BM_ExportSheetLargest)->Unit(benchmark::kMillisecond)->MinTime(2.0);

QStringList archivosDatos()
{
    return QDir(ProgramFolder::path() + QStringLiteral("/Datos")).entryList({QStringLiteral("*.mdb")}, QDir::Files);
}

// The backup works on a copy of the data set of its own, so no other
// program using the shared data set meets its locks.
QString carpetaPropia()
{
    static QString carpeta;
    if (carpeta.isEmpty()) {
        frmArticulos::unloadInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmBases::unloadInstance();
        const QString origen = ProgramFolder::path() + QStringLiteral("/Datos/");
        carpeta = salida().filePath(QStringLiteral("programa"));
        QDir().mkpath(carpeta + QStringLiteral("/Datos"));
        for (const QString& a : QDir(origen).entryList({QStringLiteral("*.mdb")}, QDir::Files))
            QFile::copy(origen + a, carpeta + QStringLiteral("/Datos/") + a);
        ProgramFolder::setOverride(carpeta);
        // The data store adds its indexes on the first open: both the plain
        // copy and the backup then handle the same files.
        frmBases::instance();
        frmBases::unloadInstance();
    }
    return carpeta;
}

// The integrity check of the largest file (the sales, with their indexes),
// which every backup of it includes.
void BM_IntegrityCheckVentas(benchmark::State& state)
{
    const QString ventas = CopiaBases::archivoEn(carpetaPropia() + QStringLiteral("/Datos"), QStringLiteral("ventas.mdb"));
    for (auto _ : state)
        if (!CopiaBases::verificarIntegridad(ventas).isEmpty())
            state.SkipWithError("the check failed");
    state.counters["MB"] = QFileInfo(ventas).size() / 1e6;
}
BENCHMARK(BM_IntegrityCheckVentas)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

void BM_PlainCopy(benchmark::State& state)
{
    carpetaPropia();
    const QString datos = ProgramFolder::path() + QStringLiteral("/Datos/");
    qint64 bytes = 0;
    for (auto _ : state) {
        QTemporaryDir destino(salida().filePath(QStringLiteral("copia-XXXXXX")));
        bytes = 0;
        for (const QString& a : archivosDatos()) {
            QFile::copy(datos + a, destino.filePath(a));
            bytes += QFileInfo(datos + a).size();
        }
        state.PauseTiming();
        destino.remove();
        state.ResumeTiming();
    }
    state.counters["MB"] = bytes / 1e6;
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

void BM_BackupWindow(benchmark::State& state)
{
    carpetaPropia();
    frmBases::instance();
    Aceptar respuestas;
    setMsgBoxResponder(&respuestas);
    frmRespaldo& f = frmRespaldo::instance();
    const QString raiz = salida().filePath(QStringLiteral("respaldos"));
    QDir().mkpath(raiz);
    f.txtRuta->setText(raiz + QLatin1Char('/'));
    QDateTime momento(QDate(2024, 3, 5), QTime(14, 0, 0));
    for (auto _ : state) {
        Clock::setFixed(momento);
        f.cmdIniciar_Click();
        state.PauseTiming();
        if (respuestas.ultimo != QStringLiteral("El respaldo se realizó con éxito."))
            state.SkipWithError(respuestas.ultimo.toStdString().c_str());
        f.Timer1_Timer();
        QDir(raiz + QLatin1Char('/') + f.CarpetaRespaldo).removeRecursively();
        momento = momento.addSecs(1);
        state.ResumeTiming();
    }
    Clock::setFixed(std::nullopt);
    frmRespaldo::unloadInstance();
    setMsgBoxResponder(nullptr);
}
BENCHMARK(BM_BackupWindow)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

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
