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
//             the window has gone and the memory has been given back; for
//             each click the windows' thread's processor time and the page
//             faults of the process;
//   sqlite    the raw sqlite3 read of the shown columns of the same rows;
//   qt        a bare Qt program: the same rows read into a table model of
//             plain strings shown in a QTableView and painted;
//   qtpintar  the careful bare Qt program: the same rows kept as read (the
//             bytes of every cell in one block, with where each ends), a
//             string made only for a cell painted.
// With --otra=1 the program's runs have another copy of the program (a
// process of its own on the same files) store a sale every 100 ms while the
// list is read, through the program's own sale (RegistrarVenta): how long
// its sales took, the longest, and how many were refused.
// The medians of the rounds are printed with the ratios pair by pair and the
// load average before and after.
//
//   bench_contado [--ventas=N] [--rondas=R] [--solo=programa|sqlite|qt|qtpintar] [--estado=frio|cache|arranque] [--otra=1]
#include "accounts/frmEstados.h"
#include "core/RegistroVenta.h"
#include "bench/fresh.h"
#include "bench/programa.h"
#include "data/frmBases.h"
#include "platform/db/Database.h"
#include "platform/forms/ListView.h"
#include "platform/system/Heap.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/Regional.h"
#include "platform/system/RuntimeError.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QThread>
#include <QTableView>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <malloc.h>
#include <unistd.h>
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

// What a click cost besides its time: the windows' thread's processor time
// (the rows are made there) and the pages the process touched for the first
// time (each a fault of the kernel's: on a virtual machine those weigh).
struct Uso {
    double cpuMs = 0;
    double fallos = 0;
    static Uso ahora()
    {
        rusage hilo{}, proceso{};
        getrusage(RUSAGE_THREAD, &hilo);
        getrusage(RUSAGE_SELF, &proceso);
        auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
        return {ms(hilo.ru_utime) + ms(hilo.ru_stime), double(proceso.ru_minflt)};
    }
    Uso menos(const Uso& antes) const { return {cpuMs - antes.cpuMs, fallos - antes.fallos}; }
    void poner(Medida& m, const QByteArray& clic) const
    {
        m.poner((clic + "_cpu_ventanas_ms").constData(), cpuMs);
        m.poner((clic + "_fallos_pagina").constData(), fallos);
    }
};

// ---- in the fresh process ----------------------------------------------------

// The other copy: opens the store, says "lista", then stores a cash sale
// every 100 ms from the line "leer" on its input until the line "fin";
// writes how long they took.
int venderMientras()
{
    frmBases::instance();
    std::printf("lista\n");
    std::fflush(stdout);
    const int fd = STDIN_FILENO;
    for (char c = 0; c != '\n';)
        if (read(fd, &c, 1) != 1)
            return 1;
    // (the end is told by a line; the input is looked at between sales)
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::vector<double> tiempos;
    int refusadas = 0;
    VentaARegistrar v;
    v.fecha = QStringLiteral("14/12/2026");
    v.hora = QStringLiteral("10:45");
    v.idCliente = QStringLiteral("0");
    v.tipo = QStringLiteral("Contado");
    v.descripcion = QStringLiteral("Factura contado");
    v.subtotal = v.total = QStringLiteral("$ 2,00");
    v.iva = QStringLiteral("$ 0,00");
    for (;;) {
        char c = 0;
        if (read(fd, &c, 1) == 1)
            break;
        QElapsedTimer t;
        t.start();
        try {
            RegistrarVenta(v);
            tiempos.push_back(double(t.nsecsElapsed()) / 1e6);
        } catch (const RuntimeError& e) {
            ++refusadas;
            std::fprintf(stderr, "sale refused after %.0f ms: %s\n", double(t.nsecsElapsed()) / 1e6, qPrintable(e.Description()));
        }
        QThread::msleep(100);
    }
    Medida m;
    m.poner("ventas", double(tiempos.size()));
    m.poner("venta_rechazadas", refusadas);
    m.poner("venta_mediana_ms", tiempos.empty() ? 0 : mediana(tiempos));
    m.poner("venta_max_ms", tiempos.empty() ? 0 : *std::max_element(tiempos.begin(), tiempos.end()));
    m.escribir();
    frmBases::unloadInstance();
    return 0;
}

int medirPrograma(bool arranque, bool otra)
{
    Medida m;
    QProcess copiaB;
    if (otra) {
        copiaB.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        copiaB.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--modo=venta")});
        while (!copiaB.canReadLine() && copiaB.waitForReadyRead(-1)) {
        }
        copiaB.readLine();
    }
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
    if (otra) {
        copiaB.write("leer\n");
        copiaB.waitForBytesWritten(-1);
    }
    const Uso antes = Uso::ahora();
    m.poner("lista_ms", bench::ms([&] {
                f.cmdContado_Click();
                f.LVEstadoContado->grab();
            }));
    Uso::ahora().menos(antes).poner(m, "lista");
    if (otra) {
        copiaB.write("fin\n");
        copiaB.waitForBytesWritten(-1);
        copiaB.waitForFinished(-1);
        for (const auto& [k, v] : Medida::leer(copiaB.readAllStandardOutput()).valores)
            m.valores[k] = v;
    }
    m.poner("filas", f.LVEstadoContado->ListItems().Count());
    m.poner("rss_MB", bench::residentMB());
    m.poner("pico_MB", bench::peakResidentMB());
    m.poner("en_uso_MB", double(mallinfo2().uordblks) / (1 << 20));
    const Uso antesOtraVez = Uso::ahora();
    m.poner("otra_vez_ms", bench::ms([&] {
                f.cmdContado_Click();
                f.LVEstadoContado->grab();
            }));
    Uso::ahora().menos(antesOtraVez).poner(m, "otra_vez");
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

// The careful bare Qt program: the rows kept as read, a string made when painted.
class ModeloAlPintar : public QAbstractTableModel {
public:
    QByteArray bytes;
    std::vector<quint32> fines;   // 6 a row
    int rowCount(const QModelIndex& = {}) const override { return int(fines.size() / 6); }
    int columnCount(const QModelIndex& = {}) const override { return 6; }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const size_t k = size_t(i.row()) * 6 + size_t(i.column());
        const quint32 desde = k ? fines[k - 1] : 0;
        return QString::fromUtf8(bytes.constData() + desde, qsizetype(fines[k] - desde));
    }
};

// A bare program's list: the rows read into the model (fila on each), the
// view given the model and painted, timed.
template <class Modelo, class F>
int medirVista(Modelo& modelo, F&& fila)
{
    Medida m;
    QTableView vista;
    vista.resize(1000, 600);
    vista.verticalHeader()->hide();
    vista.show();
    QApplication::processEvents();
    bool ok = false;
    m.poner("lista_ms", bench::ms([&] {
                ok = leerConSqlite(fila);
                vista.setModel(&modelo);
                vista.grab();
            }));
    m.poner("filas", double(modelo.rowCount()));
    m.poner("rss_MB", bench::residentMB());
    m.escribir();
    return ok ? 0 : 1;
}

int medirQtAlPintar()
{
    ModeloAlPintar modelo;
    return medirVista(modelo, [&](sqlite3_stmt* st) {
        for (int c : {1, 2, 3, 4, 5, 0}) {
            modelo.bytes.append(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
            modelo.fines.push_back(quint32(modelo.bytes.size()));
        }
    });
}

int medirQt()
{
    Modelo modelo;
    auto texto = [](sqlite3_stmt* st, int c) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    };
    return medirVista(modelo, [&](sqlite3_stmt* st) {
        modelo.filas.push_back({texto(st, 1), texto(st, 2), texto(st, 3), texto(st, 4), texto(st, 5), texto(st, 0)});
    });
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
    const bool otra = argumento(args, QStringLiteral("--otra"), QString()) == QLatin1String("1");
    for (const char* modo : {"programa", "sqlite", "qt", "qtpintar"})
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
                if (otra && modo == QLatin1String("programa"))
                    argumentos << QStringLiteral("--otra=1");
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
                std::printf("; data store %.0f ms; again %.0f ms; resident before %.0f, peak %.0f, after closing %.0f MB"
                            "; windows' thread %.0f ms of processor and %.0f page faults (again: %.0f ms, %.0f)",
                            mediana(col(modo, "apertura_ms")), mediana(col(modo, "otra_vez_ms")), mediana(col(modo, "rss_antes_MB")),
                            mediana(col(modo, "pico_MB")), mediana(col(modo, "rss_despues_MB")), mediana(col(modo, "lista_cpu_ventanas_ms")),
                            mediana(col(modo, "lista_fallos_pagina")), mediana(col(modo, "otra_vez_cpu_ventanas_ms")),
                            mediana(col(modo, "otra_vez_fallos_pagina")));
            if (modo == QLatin1String("programa") && otra) {
                const auto maximos = col(modo, "venta_max_ms");
                std::printf("; the other copy's sales meanwhile: %.0f a round, median %.0f ms, longest %.0f ms, refused %.0f",
                            mediana(col(modo, "ventas")), mediana(col(modo, "venta_mediana_ms")),
                            maximos.empty() ? 0.0 : *std::max_element(maximos.begin(), maximos.end()), mediana(col(modo, "venta_rechazadas")));
            }
            std::printf("\n");
        }
        const auto& base = medidas[estado == QLatin1String("arranque") ? QStringLiteral("frio") : estado];
        if (porModo.count(QStringLiteral("programa"))) {
            if (base.count(QStringLiteral("qt")))
                std::printf("  program / bare Qt:  %.2fx\n", cociente(QStringLiteral("qt")));
            if (base.count(QStringLiteral("qtpintar")))
                std::printf("  program / bare Qt, strings when painted:  %.2fx\n", cociente(QStringLiteral("qtpintar")));
            if (base.count(QStringLiteral("sqlite")))
                std::printf("  program / raw read: %.2fx\n", cociente(QStringLiteral("sqlite")));
        }
    }
    return fallos == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::Programa programa(argc, argv, {"--ventas", "--rondas", "--solo", "--estado", "--modo", "--arranque", "--otra"});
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
        return medirPrograma(argumento(args, QStringLiteral("--arranque"), QString()) == QLatin1String("1"),
                             argumento(args, QStringLiteral("--otra"), QString()) == QLatin1String("1"));
    if (modo == QLatin1String("venta"))
        return venderMientras();
    if (modo == QLatin1String("qtpintar"))
        return medirQtAlPintar();
    if (modo == QLatin1String("sqlite"))
        return medirSqlite();
    if (modo == QLatin1String("qt"))
        return medirQt();
    std::fprintf(stderr, "Unknown mode %s\n", qPrintable(modo));
    return 1;
}
