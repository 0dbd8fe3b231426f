// The cash-sales list (the account window's "Ventas contado": about 40 % of
// the Ventas rows) as a user meets it: the click, the rows read and the list
// painted, in a fresh process, with the data files dropped from the page
// cache first (cold) and with them cached. Goals: under 1 s cold at
// 1,000,000 Ventas rows; at 3,000,000 under 2 s and under 400 MB.
//
// Each round runs, each in a fresh process on the same prepared copy: cold
// (the files dropped from the cache right before the process: the list
// opened long after start-up, the files gone from the cache meanwhile),
// cached, and a cold start (the files dropped before the process, which
// reads them ahead as the splash does and opens the list when the splash's
// five seconds are over; the program alone):
//   programa  the account window: data store, window shown, the click timed
//             to the list painted; then a second click (warm); the resident
//             size before the click, with the list, at its peak, and after
//             the window has gone and the memory has been given back;
//   sqlite    the raw sqlite3 read of the shown columns of the same rows;
//   qt        a bare Qt program: the same rows read into a table model of
//             plain strings shown in a QTableView and painted.
// The medians of the rounds are printed with the ratios pair by pair and the
// load average before and after.
//
//   bench_contado [--ventas=N] [--rondas=R] [--solo=programa|sqlite|qt] [--estado=frio|cache|arranque]
#include "accounts/frmEstados.h"
#include "bench/fresh.h"
#include "bench/programa.h"
#include "data/frmBases.h"
#include "platform/db/Database.h"
#include "platform/forms/ListView.h"
#include "platform/system/Heap.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/Regional.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <vector>

namespace {

using bench::argumento;
using bench::cargaMedia;
using bench::mediana;

// What the list reads of each row: the shown columns.
const char* const kConsulta =
    "SELECT id, fecha, hora, descripcion, numcomp, total, tipo FROM Ventas WHERE idcliente = '0' ORDER BY id";

QString archivoVentas()
{
    return Database::findFile(QDir(ProgramFolder::path()).filePath(QStringLiteral("Datos")), QStringLiteral("ventas.mdb"));
}

struct Medida {
    std::map<QByteArray, double> valores;
    void poner(const char* clave, double v) { valores[clave] = v; }
    // one line on standard output, "clave=valor ..."
    void escribir() const
    {
        QByteArray linea = "resultado";
        for (const auto& [k, v] : valores)
            linea += ' ' + k + '=' + QByteArray::number(v, 'f', 1);
        std::printf("%s\n", linea.constData());
        std::fflush(stdout);
    }
    static Medida leer(const QByteArray& salida)
    {
        Medida m;
        for (const QByteArray& linea : salida.split('\n')) {
            if (!linea.startsWith("resultado"))
                continue;
            for (const QByteArray& par : linea.split(' ').mid(1)) {
                const int igual = int(par.indexOf('='));
                m.valores[par.left(igual)] = par.mid(igual + 1).toDouble();
            }
        }
        return m;
    }
};

// ---- in the fresh process ----------------------------------------------------

int medirPrograma(bool arranque)
{
    Medida m;
    if (arranque) {
        // what the splash does while it shows, and its five seconds
        frmBases::LeerAdelantado();
        QElapsedTimer splash;
        splash.start();
        while (splash.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    m.poner("apertura_ms", bench::ms([] { frmBases::instance(); }));
    frmEstados& f = frmEstados::instance();
    f.resize(1000, 700);
    f.Show();
    QApplication::processEvents();
    m.poner("rss_antes_MB", bench::residentMB());
    const long long residenteAntes = Heap::Resident();
    m.poner("lista_ms", bench::ms([&] {
                f.cmdContado_Click();
                f.LVEstadoContado->grab();
            }));
    m.poner("filas", f.LVEstadoContado->ListItems().Count());
    m.poner("rss_MB", bench::residentMB());
    m.poner("pico_MB", bench::peakResidentMB());
    m.poner("en_uso_MB", double(mallinfo2().uordblks) / (1 << 20));
    m.poner("otra_vez_ms", bench::ms([&] {
                f.cmdContado_Click();
                f.LVEstadoContado->grab();
            }));
    const long long residenteAlCerrar = Heap::Resident();
    frmEstados::unloadInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Heap::ReturnFreeMemory(residenteAntes, residenteAlCerrar);
    m.poner("rss_despues_MB", bench::residentMB());
    m.escribir();
    frmBases::unloadInstance();
    return 0;
}

// Steps the statement, calling fila on each row; false when it failed.
template <class F>
bool leerConSqlite(F&& fila)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(archivoVentas()).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
              && sqlite3_prepare_v2(db, kConsulta, -1, &st, nullptr) == SQLITE_OK;
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW)
        fila(st);
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

int medirSqlite()
{
    Medida m;
    qint64 filas = 0, bytes = 0;
    bool ok = false;
    m.poner("lista_ms", bench::ms([&] {
                ok = leerConSqlite([&](sqlite3_stmt* st) {
                    ++filas;
                    for (int c = 1; c < 7; ++c) {
                        sqlite3_column_text(st, c);
                        bytes += sqlite3_column_bytes(st, c);
                    }
                });
            }));
    m.poner("filas", double(filas));
    m.poner("rss_MB", bench::residentMB());
    m.escribir();
    return ok ? 0 : 1;
}

// The bare Qt program: rows of plain strings behind a table model.
class Modelo : public QAbstractTableModel {
public:
    std::vector<std::array<QString, 6>> filas;
    int rowCount(const QModelIndex& = {}) const override { return int(filas.size()); }
    int columnCount(const QModelIndex& = {}) const override { return 6; }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return filas[size_t(i.row())][size_t(i.column())];
    }
};

int medirQt()
{
    Medida m;
    Modelo modelo;
    QTableView vista;
    vista.resize(1000, 600);
    vista.verticalHeader()->hide();
    vista.show();
    QApplication::processEvents();
    bool ok = false;
    m.poner("lista_ms", bench::ms([&] {
                auto texto = [](sqlite3_stmt* st, int c) {
                    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
                };
                ok = leerConSqlite([&](sqlite3_stmt* st) {
                    modelo.filas.push_back({texto(st, 1), texto(st, 2), texto(st, 3), texto(st, 4), texto(st, 5), texto(st, 0)});
                });
                vista.setModel(&modelo);
                vista.grab();
            }));
    m.poner("filas", double(modelo.filas.size()));
    m.poner("rss_MB", bench::residentMB());
    m.escribir();
    return ok ? 0 : 1;
}

// ---- the rounds ----------------------------------------------------------------

int rondas(const QStringList& args)
{
    bench::Sizes tamanio;
    tamanio.ventas = argumento(args, QStringLiteral("--ventas"), QStringLiteral("1000000")).toInt();
    const int n = argumento(args, QStringLiteral("--rondas"), QStringLiteral("5")).toInt();
    const QString solo = argumento(args, QStringLiteral("--solo"), QString());
    const QString soloEstado = argumento(args, QStringLiteral("--estado"), QString());
    const bench::PreparedCopy copia(tamanio);
    if (!copia.isValid())
        return 1;

    QStringList modos;
    for (const char* modo : {"programa", "sqlite", "qt"})
        if (solo.isEmpty() || solo == QLatin1String(modo))
            modos << QLatin1String(modo);
    QStringList estados;
    for (const char* estado : {"frio", "cache", "arranque"})
        if (soloEstado.isEmpty() || soloEstado == QLatin1String(estado))
            estados << QLatin1String(estado);

    const QByteArray cargaAntes = cargaMedia();
    // medidas[estado][modo] = one Medida a round
    std::map<QString, std::map<QString, std::vector<Medida>>> medidas;
    int fallos = 0;
    for (int r = 0; r < n; ++r) {
        for (const QString& estado : estados) {
            for (const QString& modo : modos) {
                const bool arranque = estado == QLatin1String("arranque");
                if (arranque && modo != QLatin1String("programa"))
                    continue;
                if (estado == QLatin1String("cache"))
                    copia.readIntoCache();
                else
                    copia.dropFromCache();
                int codigo = 0;
                QStringList argumentos{QStringLiteral("--modo=") + modo};
                if (arranque)
                    argumentos << QStringLiteral("--arranque=1");
                const Medida m = Medida::leer(copia.run(argumentos, &codigo));
                if (codigo != 0 || m.valores.empty()) {
                    std::fprintf(stderr, "%s %s: the run failed (%d)\n", qPrintable(modo), qPrintable(estado), codigo);
                    ++fallos;
                    continue;
                }
                std::fprintf(stderr, "round %d %-5s %-8s", r + 1, qPrintable(estado), qPrintable(modo));
                for (const auto& [k, v] : m.valores)
                    std::fprintf(stderr, " %s=%.1f", k.constData(), v);
                std::fprintf(stderr, "\n");
                medidas[estado][modo].push_back(m);
            }
        }
    }

    std::printf("\nCash-sales list, %d Ventas rows, %d rounds; load average %s before, %s after\n", tamanio.ventas, n,
                cargaAntes.constData(), cargaMedia().constData());
    for (const QString& estado : estados) {
        auto& porModo = medidas[estado];
        auto col = [&](const QString& modo, const char* clave) {
            std::vector<double> v;
            for (const Medida& m : porModo[modo])
                if (m.valores.count(clave))
                    v.push_back(m.valores.at(clave));
            return v;
        };
        auto cociente = [&](const QString& otro) {
            // pair by pair: each round's program against the same round's
            // baseline (at a cold start, the cold baseline)
            const auto a = col(QStringLiteral("programa"), "lista_ms");
            std::vector<double> b;
            for (const Medida& m : medidas[estado == QLatin1String("arranque") ? QStringLiteral("frio") : estado][otro])
                b.push_back(m.valores.count("lista_ms") ? m.valores.at("lista_ms") : 0);
            std::vector<double> q;
            for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
                if (b[i] > 0)
                    q.push_back(a[i] / b[i]);
            return mediana(q);
        };
        std::printf("%s:\n", estado == QLatin1String("frio")       ? "cold (data files dropped from the page cache right before the process)"
                            : estado == QLatin1String("cache") ? "cached"
                                                               : "cold start (files dropped before start-up, read ahead during the splash's 5 s)");
        for (const QString& modo : modos) {
            const auto t = col(modo, "lista_ms");
            if (t.empty())
                continue;
            std::printf("  %-8s list %6.0f ms (min %.0f, max %.0f), %.0f rows, resident %.0f MB", qPrintable(modo), mediana(t),
                        *std::min_element(t.begin(), t.end()), *std::max_element(t.begin(), t.end()), mediana(col(modo, "filas")),
                        mediana(col(modo, "rss_MB")));
            if (modo == QLatin1String("programa"))
                std::printf("; data store %.0f ms; again %.0f ms; resident before %.0f, peak %.0f, after closing %.0f MB",
                            mediana(col(modo, "apertura_ms")), mediana(col(modo, "otra_vez_ms")), mediana(col(modo, "rss_antes_MB")),
                            mediana(col(modo, "pico_MB")), mediana(col(modo, "rss_despues_MB")));
            std::printf("\n");
        }
        const auto& base = medidas[estado == QLatin1String("arranque") ? QStringLiteral("frio") : estado];
        if (porModo.count(QStringLiteral("programa"))) {
            if (base.count(QStringLiteral("qt")))
                std::printf("  program / bare Qt:  %.2fx\n", cociente(QStringLiteral("qt")));
            if (base.count(QStringLiteral("sqlite")))
                std::printf("  program / raw read: %.2fx\n", cociente(QStringLiteral("sqlite")));
        }
    }
    return fallos == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::Programa programa(argc, argv, {"--ventas", "--rondas", "--solo", "--estado", "--modo", "--arranque"});
    if (!programa.argumentosValidos())
        return 1;
    Regional::setOverride(RegionalValues{QStringLiteral(","), QStringLiteral("$")});
    bench::AvisarMensajes avisar;
    setMsgBoxResponder(&avisar);
    const QStringList& args = programa.argumentos();
    if (!bench::inFreshProcess())
        return rondas(args);
    const QString modo = argumento(args, QStringLiteral("--modo"), QString());
    if (modo == QLatin1String("programa"))
        return medirPrograma(argumento(args, QStringLiteral("--arranque"), QString()) == QLatin1String("1"));
    if (modo == QLatin1String("sqlite"))
        return medirSqlite();
    if (modo == QLatin1String("qt"))
        return medirQt();
    std::fprintf(stderr, "Unknown mode %s\n", qPrintable(modo));
    return 1;
}
