// The sale: its commit through a fault at every file operation of the data
// store (FaultVfs).
//
//   kill    a child process stores the sale and is killed (SIGKILL) at the
//           n-th write, sync, journal removal or folder sync, for every n; the
//           files are then opened as the program opens them and checked: the
//           sale is wholly stored or wholly absent, every file passes the
//           integrity check, and no journal is left behind.
//   errors  the same operations fail in turn (input/output error, then disk
//           full) inside one process; what the sale is told (stored / not
//           stored) must match the files.
#include <cstdio>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/Schema.h"
#include "data/TestData.h"
#include "faults/Faults.h"
#include "platform/db/Data.h"
#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"
#include "platform/db/FaultVfs.h"
#include "platform/system/RuntimeError.h"

namespace {

const int kArticulos = 3;

// A data folder with three articles of stock 100 and one seller.
void prepare(const QString& datos)
{
    QDir().mkpath(datos);
    Schema::createEmptyDatabases(datos);
    for (int i = 1; i <= kArticulos; ++i)
        TestData::insertRow(datos, QStringLiteral("Articulos"),
                            {{QStringLiteral("codigo"), QStringLiteral("A%1").arg(i)},
                             {QStringLiteral("nombre"), QStringLiteral("Artículo %1").arg(i)},
                             {QStringLiteral("stock"), QStringLiteral("100")}});
    TestData::insertRow(datos, QStringLiteral("Vendedores"), {{QStringLiteral("codigo"), QStringLiteral("V1")}});
}

// The sale as the sale window stores it: the sale row, then each article's
// stored stock less the quantity, in one transaction. The commit's outcome:
// 1 stored, 0 not stored, 2 unknown.
int storeSale(Database& db, QString* message = nullptr)
{
    Data ventas{QStringLiteral("Ventas")};
    Data arts{QStringLiteral("Articulos")};
    ventas.setRecordset(db.recordset(QStringLiteral("Ventas")));
    arts.setRecordset(db.recordset(QStringLiteral("Articulos")));
    BoundField total{ventas, QStringLiteral("total")};
    BoundField tipo{ventas, QStringLiteral("tipo")};
    BoundField stock{arts, QStringLiteral("stock")};
    try {
        db.BeginTrans();
        try {
            ventas.Recordset().AddNew();
            tipo.setText(QStringLiteral("Contado"));
            total.setText(QStringLiteral("$ 60,00"));
            ventas.Refresh();
            Recordset& rs = arts.Recordset();
            rs.setIndex(QStringLiteral("primarykey"));
            for (int i = 1; i <= kArticulos; ++i) {
                rs.Seek(QStringLiteral("="), QString::number(i));
                stock.setText(QString::number(stock.Text().toInt() - i));
                rs.storePending();
            }
            db.CommitTrans();
        } catch (...) {
            db.Rollback();
            throw;
        }
    } catch (const RuntimeError& e) {
        if (message)
            *message = e.Description();
        return e.Number() == DbErr::CommitUncertain ? 2 : 0;
    }
    return 1;
}

struct Check {
    int sales = -1;     // sale rows found
    bool partial = false;
    bool damaged = false;
    int leftovers = 0;  // journals beside the files after the opening
};

// Opens the folder as the program does, then reads what is there.
Check inspect(const QString& datos)
{
    Check c;
    {
        Database db;
        try {
            db.Open(datos, Schema::files(), Schema::tables());
        } catch (const RuntimeError&) {
            c.damaged = true;
            return c;
        }
        db.Close();
    }
    c.sales = int(TestData::readRows(datos, QStringLiteral("Ventas")).size());
    const auto arts = TestData::readRows(datos, QStringLiteral("Articulos"));
    int changed = 0;
    for (int i = 0; i < arts.size(); ++i)
        if (arts[i][QStringLiteral("stock")] != QLatin1String("100"))
            ++changed;
    for (int i = 0; i < arts.size() && c.sales == 1; ++i)
        if (arts[i][QStringLiteral("stock")].toInt() != 100 - (i + 1))
            c.partial = true;
    c.partial = c.partial || c.sales > 1 || (c.sales == 0 && changed != 0) || (c.sales == 1 && changed != kArticulos);
    for (const DbFileDef& f : Schema::files()) {
        const QString path = Database::findFile(datos, f.fileName);
        sqlite3* h = nullptr;
        if (sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr);
            if (sqlite3_step(st) != SQLITE_ROW || qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") != 0)
                c.damaged = true;
            sqlite3_finalize(st);
        } else {
            c.damaged = true;
        }
        sqlite3_close(h);
    }
    for (const QString& f : QDir(datos).entryList(QDir::Files))
        if (f.contains(QLatin1String("-journal")) || f.contains(QLatin1String("-mj")))
            ++c.leftovers;
    return c;
}

// Counts the file operations of one sale's commit.
int countOperations(const QString& tmpl, const QString& work)
{
    Faults::copiarCarpeta(tmpl, work);
    Database db;
    db.Open(work, Schema::files(), Schema::tables());
    FaultVfs::reset();
    storeSale(db);
    const int n = FaultVfs::count();
    db.Close();
    return n;
}

void runKills(const QString& root, const QString& tmpl, std::vector<Faults::Fila>& tabla)
{
    const int ops = countOperations(tmpl, root + QStringLiteral("/count"));
    int runs = 0, kills = 0, partial = 0, damaged = 0, leftovers = 0, stored = 0;
    for (int k = 1; k <= ops; ++k) {
        const QString datos = root + QStringLiteral("/kill%1").arg(k);
        Faults::copiarCarpeta(tmpl, datos);
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            Database db;
            db.Open(datos, Schema::files(), Schema::tables());
            FaultVfs::reset();
            FaultVfs::arm(k, FaultVfs::Fault::Kill);
            storeSale(db);
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ++runs;
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            ++kills;
        const Check c = inspect(datos);
        stored += c.sales == 1;
        partial += c.partial;
        damaged += c.damaged;
        leftovers += c.leftovers;
        if (c.partial || c.damaged || c.leftovers)
            std::printf("  kill at %d: sales=%d partial=%d damaged=%d leftovers=%d\n", k, c.sales, c.partial, c.damaged,
                        c.leftovers);
    }
    std::printf("kill -9: operations=%d runs=%d kills=%d stored=%d absent=%d partial=%d damaged=%d leftovers=%d\n", ops, runs,
                kills, stored, runs - stored, partial, damaged, leftovers);
    // A run the kill did not reach proves nothing: it counts against the tool.
    tabla.push_back({QStringLiteral("venta"), QStringLiteral("kill -9"), runs, kills,
                     partial + damaged + leftovers + (runs - kills)});
}

void runErrors(const QString& root, const QString& tmpl, std::vector<Faults::Fila>& tabla)
{
    const int ops = countOperations(tmpl, root + QStringLiteral("/count"));
    int runs = 0, falseNotStored = 0, falseStored = 0, unknown = 0, partial = 0, damaged = 0, badText = 0;
    int storedRuns = 0;
    for (FaultVfs::Fault fault : {FaultVfs::Fault::Error, FaultVfs::Fault::DiskFull}) {
        Faults::Fila fila{QStringLiteral("venta"), fault == FaultVfs::Fault::Error ? QStringLiteral("EIO") : QStringLiteral("ENOSPC")};
        const int antes = falseNotStored + falseStored + partial + damaged + badText;
        for (int k = 1; k <= ops; ++k) {
            const QString datos = root + QStringLiteral("/err%1_%2").arg(int(fault)).arg(k);
            Faults::copiarCarpeta(tmpl, datos);
            QString message;
            int told;
            {
                Database db;
                db.Open(datos, Schema::files(), Schema::tables());
                FaultVfs::reset();
                FaultVfs::arm(k, fault);
                told = storeSale(db, &message);
                FaultVfs::disarm();
                db.Close();
            }
            ++runs;
            const Check c = inspect(datos);
            storedRuns += told == 1;
            unknown += told == 2;
            if (told == 0 && c.sales == 1)
                ++falseNotStored;
            if (told == 1 && c.sales != 1)
                ++falseStored;
            partial += c.partial;
            damaged += c.damaged;
            const bool fired = FaultVfs::fired();
            ++fila.ejecuciones;
            fila.inyectadas += fired;
            if (message.contains(QLatin1String("sin haberla iniciado")) || Faults::textoEnIngles(message))
                ++badText;
            if ((told == 0 && c.sales == 1) || (told == 1 && c.sales != 1) || c.partial || c.damaged)
                std::printf("  %s at %d (%s %s): told=%d sales=%d %s\n", fault == FaultVfs::Fault::Error ? "error" : "full", k,
                            FaultVfs::name(FaultVfs::log().empty() ? FaultVfs::Op::Write : FaultVfs::log()[size_t(k - 1)].op),
                            FaultVfs::log().empty() ? "" : qPrintable(FaultVfs::log()[size_t(k - 1)].file), told, c.sales,
                            qPrintable(message));
        }
        fila.violaciones = falseNotStored + falseStored + partial + damaged + badText - antes;
        tabla.push_back(fila);
    }
    std::printf("errors: operations=%d runs=%d told-stored=%d false-not-stored=%d false-stored=%d unknown=%d partial=%d "
                "damaged=%d engine-or-bad-texts=%d\n",
                ops, runs, storedRuns, falseNotStored, falseStored, unknown, partial, damaged, badText);
}

void ejecutar(const Faults::Entorno& entorno, std::vector<Faults::Fila>& tabla)
{
    const QString tmpl = entorno.raiz + QStringLiteral("/plantilla");
    prepare(tmpl);
    if (entorno.modo == Faults::Modo::Kill)
        runKills(entorno.raiz, tmpl, tabla);
    else
        runErrors(entorno.raiz, tmpl, tabla);
}

const Faults::Grupo grupo{"venta", &ejecutar};

}  // namespace
