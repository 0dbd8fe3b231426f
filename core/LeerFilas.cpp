#include "core/LeerFilas.h"

#include <sqlite3.h>
#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <system_error>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/Traspaso.h"
#include "data/Acto.h"
#include "platform/db/Data.h"
#include "platform/db/DbErrors.h"
#include "platform/system/Avisos.h"
#include "platform/system/FinDelPrograma.h"
#include "platform/system/Ocupado.h"
#include "platform/system/RuntimeError.h"

void LeerFilasHasta(Data& tabla, const std::function<bool()>& fila)
{
    Recordset& rs = tabla.Recordset();
    if (rs.RecordCount() == 0)
        return;
    rs.MoveFirst();
    const long n = rs.RecordCount();
    for (long i = 0; i < n; ++i) {
        if (!fila())
            return;
        rs.MoveNext();
    }
}

namespace {
void leerFiltradas(Data& tabla, const QList<Recordset::Condition>& condiciones, const QStringList& columnas,
                   const std::function<void()>& fila)
{
    Recordset& rs = tabla.Recordset();
    FilteredRead filtro(rs, condiciones, columnas);
    // (no count first: a count of a filtered read walks every row it counts)
    for (rs.MoveFirst(); !rs.EOF(); rs.MoveNext())
        fila();
}
}  // namespace

void LeerFilasFiltradas(Data& tabla, const QList<Recordset::Condition>& condiciones, const std::function<void()>& fila)
{
    leerFiltradas(tabla, condiciones, {}, fila);
}

void LeerFilasFiltradas(Data& tabla, const QList<Recordset::Condition>& condiciones, std::initializer_list<const BoundField*> campos,
                        const std::function<void()>& fila)
{
    QStringList columnas;
    for (const BoundField* c : campos)
        columnas << c->DataField();
    if (columnas.isEmpty())
        columnas << QStringLiteral("id");  // none named: id alone, not every column
    leerFiltradas(tabla, condiciones, columnas, fila);
}

namespace {
QStringList ColumnasDe(std::initializer_list<const BoundField*> campos)
{
    QStringList columnas;
    for (const BoundField* c : campos)
        columnas << c->DataField();
    return columnas;
}

// The rows a read turn copied, the cells' bytes one after another with the
// end of every cell: what is done with them is done after the turn, its lock
// given back (nothing in a turn waits for the windows' thread).
struct Bloque {
    std::string bytes;
    std::vector<quint32> fines;  // a row is under 4 GB: the engine allows no row of more than 1 GB

    // calls fila(celdas) on each row, n cells each
    template <class F>
    void filas(int n, std::vector<QByteArrayView>& celdas, F&& fila) const
    {
        size_t desde = 0;
        for (size_t k = 0; k < fines.size();) {
            for (int c = 0; c < n; ++c, ++k) {
                celdas[size_t(c)] = QByteArrayView(bytes.data() + desde, qsizetype(fines[k] - desde));
                desde = fines[k];
            }
            fila(celdas.data());
        }
    }
};

// A turn ends once it has copied this much (the first ones less, so that the
// first rows show at once); a read in one part hands the windows' thread at
// most kEnCamino blocks at a time.
constexpr size_t kPrimerBloque = size_t(16) << 10;
constexpr size_t kBloque = size_t(512) << 10;
constexpr size_t kEnCamino = 4;
// Ids looked at to learn about how many rows a read has.
constexpr int kMuestras = 32;
// A row read apart from the others costs about as much as this many rows
// read in order.
constexpr double kRecorridoPorFila = 8;

// A read that failed: its result, for check() on the thread that made it.
struct LecturaFallida {
    int rc;
};

// Reads in turns, each turn's rows copied into a block that tomar() is given
// after the turn (it leaves it empty, or moves it away); the part stops when
// the hand-over says so. Throws LecturaFallida after handing what it read.
void leerEnBloques(Recordset::ColumnRead& lectura, int n, Traspaso& t, int parte,
                   const std::function<void(std::unique_ptr<Bloque>&)>& tomar)
{
    std::unique_ptr<Bloque> b;
    bool sigue = true;
    size_t tope = kPrimerBloque;
    const int rc = lectura.run(
        [&](const QByteArrayView* celdas) {
            if (!b) {
                b = std::make_unique<Bloque>();
                b->bytes.reserve(kBloque + 4096);
            }
            for (int c = 0; c < n; ++c) {
                b->bytes.append(celdas[c].data(), size_t(celdas[c].size()));
                b->fines.push_back(quint32(b->bytes.size()));
            }
            if (b->bytes.size() >= tope)
                lectura.endTurn();
        },
        [&] {
            if (b && !b->fines.empty())
                tomar(b);
            tope = std::min(2 * tope, kBloque);
            sigue = t.seguir(parte);
            return sigue;
        });
    if (rc != SQLITE_DONE && sigue)
        throw LecturaFallida{rc};
}

// The read's error, thrown here (where the read was made), for what Correr threw.
void lanzarFallo(const std::exception_ptr& error, const Recordset::ColumnRead& lectura)
{
    try {
        std::rethrow_exception(error);
    } catch (const LecturaFallida& f) {
        lectura.check(f.rc);
    }
}

// Through the store's connection (inside a transaction, what it wrote
// counts), or with an engine built for one thread only: here, in one go.
bool leeAqui(const Recordset::ColumnRead& lectura)
{
    return !lectura.ownConnection() || !sqlite3_threadsafe();
}

void leerEnSegundoPlano(Recordset::ColumnRead& lectura, int n, const std::function<void(const QByteArrayView* celdas)>& fila)
{
    if (leeAqui(lectura)) {
        lectura.check(lectura.run(fila));
        return;
    }
    // The worker reads the table's file through a read-only connection of
    // its own, in turns, each turn's rows copied into a block handed to this
    // thread, which makes the rows as their blocks come (the worker waits
    // between turns while kEnCamino blocks are still to be made).
    Traspaso t(1, kEnCamino);
    try {
        t.Correr([&](int, Traspaso& t) {
            leerEnBloques(lectura, n, t, 0, [&](std::unique_ptr<Bloque>& b) {
                t.entregar(0, [&fila, n, b = std::shared_ptr<Bloque>(std::move(b))] {
                    std::vector<QByteArrayView> celdas(static_cast<size_t>(n));
                    b->filas(n, celdas, fila);
                });
            });
        });
    } catch (...) {
        lanzarFallo(std::current_exception(), lectura);
    }
}
}  // namespace

void LeerColumnasEnSegundoPlano(Data& tabla, const QList<Recordset::Condition>& condiciones,
                                std::initializer_list<const BoundField*> campos,
                                const std::function<void(const QByteArrayView* celdas)>& fila)
{
    const QStringList columnas = ColumnasDe(campos);
    Recordset::ColumnRead lectura = tabla.Recordset().columnRead(columnas, condiciones, Recordset::ReadThrough::OwnConnection);
    leerEnSegundoPlano(lectura, std::max(int(columnas.size()), 1), fila);
}

namespace {
std::atomic<qint64>& FilasPorParte()
{
    static std::atomic<qint64> n{qint64(1) << 18};
    return n;
}
}  // namespace

int ProcesadoresDelProceso()
{
#ifdef __linux__
    cpu_set_t permitidos;
    CPU_ZERO(&permitidos);
    if (sched_getaffinity(0, sizeof permitidos, &permitidos) == 0)
        return std::max(1, CPU_COUNT(&permitidos));
#endif
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

int PartesDeLectura(double filas)
{
    const int hilos = std::min(4, ProcesadoresDelProceso());
    return int(std::clamp(filas / double(FilasPorParte().load()), 1.0, double(hilos)));
}

qint64 InicioDeParte(qint64 desde, double ancho, int parte, int partes)
{
    // (in unsigned arithmetic: an offset of up to 2^64 - 1 from any id)
    return qint64(quint64(desde) + quint64(ancho * parte / partes));
}

void FilasPorParteDeLaLectura(qint64 filas)
{
    FilasPorParte() = filas;
}

void EnPartesALaVez(int partes, const std::function<void(int parte)>& parte)
{
    // (a part whose thread the system refuses runs here after the first)
    std::vector<std::thread> hilos;
    std::vector<int> aqui;
    for (int k = 1; k < partes; ++k) {
        try {
            hilos.emplace_back(parte, k);
        } catch (const std::system_error&) {
            aqui.push_back(k);
        }
    }
    parte(0);
    for (const int k : aqui)
        parte(k);
    for (std::thread& h : hilos)
        h.join();
}

void LeerColumnasEnPartes(Data& tabla, const QList<Recordset::Condition>& condiciones,
                          std::initializer_list<const BoundField*> campos, const HacerFilasDeParte& hacer)
{
    const QStringList columnas = ColumnasDe(campos);
    const int n = std::max(int(columnas.size()), 1);
    Recordset::ColumnRead lectura = tabla.Recordset().columnRead(columnas, condiciones, Recordset::ReadThrough::OwnConnection);
    const std::optional<Recordset::ColumnRead::Extent> ids = leeAqui(lectura) ? std::nullopt : lectura.idExtent(kMuestras, 4 * FilasPorParte().load());
    // (in floating point: ids may be any 64-bit values)
    const qint64 desde = ids ? ids->first : 0;
    const double ancho = ids ? double(ids->last) - double(desde) + 1 : 0;
    // The read walks the rows of its id range that meet the conditions: as
    // long as a walk of the whole range when they are many of it, and each
    // row costing about as much as a few read in order when they are few.
    const int partes = ids ? PartesDeLectura(std::min(ancho, kRecorridoPorFila * ids->rows)) : 1;
    if (partes == 1) {
        // one part: read on a worker, its rows made here as they come
        const std::unique_ptr<FilasDeParte> filas = hacer(0, 1, [](const Entrega& e) { e(); });
        std::exception_ptr error;
        try {
            leerEnSegundoPlano(lectura, n, [&](const QByteArrayView* celdas) { filas->fila(celdas); });
        } catch (...) {
            error = std::current_exception();
        }
        if (!FinPedido())
            filas->fin();
        if (error)
            std::rethrow_exception(error);
        return;
    }

    // Each part is its stretch of the ids that meet the conditions, read and
    // made on a thread of its own (its maker, made here first, in part
    // order); what it makes is handed over to this thread in part order.
    // (The first part from the lowest id there may be, the last to the
    // highest: a row stored meanwhile is listed as the read comes to it.)
    auto tramo = [&](int k) {
        return k == 0 ? std::numeric_limits<qint64>::min()
                      : k == partes ? std::numeric_limits<qint64>::max() : InicioDeParte(desde, ancho, k, partes);
    };
    Traspaso t(partes);
    std::vector<Recordset::ColumnRead> lecturas;
    std::vector<std::unique_ptr<FilasDeParte>> filas;
    lecturas.reserve(size_t(partes));
    for (int k = 0; k < partes; ++k) {
        lecturas.push_back(lectura.stretch(tramo(k), k + 1 == partes ? tramo(k + 1) : tramo(k + 1) - 1));
        filas.push_back(hacer(k, partes, [&t, k](Entrega e) { t.entregar(k, std::move(e)); }));
    }
    try {
        t.Correr([&](int k, Traspaso& t) {
            FilasDeParte& f = *filas[size_t(k)];
            std::vector<QByteArrayView> celdas(static_cast<size_t>(n));
            std::exception_ptr error;
            try {
                leerEnBloques(lecturas[size_t(k)], n, t, k, [&](std::unique_ptr<Bloque>& b) {
                    b->filas(n, celdas, [&](const QByteArrayView* c) { f.fila(c); });
                    b->bytes.clear();
                    b->fines.clear();
                });
            } catch (...) {
                error = std::current_exception();
            }
            if (!t.seguir(k) && !error)
                return;  // the list ends before this part, or the program ends
            f.fin();     // (what it holds goes on, also after a failed read)
            if (error)
                std::rethrow_exception(error);
        });
    } catch (...) {
        lanzarFallo(std::current_exception(), lectura);
    }
}

void AvisarCargaFallida(const RuntimeError& e, const QString& lista)
{
    if (e.Number() != DbErr::TableNotAvailable)
        Avisar(TextoNoSePudo(e, QStringLiteral("cargar la lista de ") + lista), TipoAviso::Critico);
}
