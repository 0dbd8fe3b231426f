#include "core/LeerFilas.h"

#include <sqlite3.h>

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/Acto.h"
#include "platform/db/Data.h"
#include "platform/db/DbErrors.h"
#include "platform/system/Avisos.h"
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
// Rows of a long read as the worker read them: each cell's bytes one after
// another, with the end of every cell.
struct Bloque {
    std::string bytes;
    std::vector<quint32> fines;  // a row is under 4 GB: the engine allows no row of more than 1 GB
};

// The blocks the worker has read and the windows' thread has not yet handed
// on, in their order, and the blocks handed on, empty, for the worker to fill
// again (so a long read needs only a few blocks of memory).
class Entregas {
public:
    // (worker) a block to fill
    std::unique_ptr<Bloque> vacio()
    {
        std::lock_guard<std::mutex> l(m_m);
        if (m_vacios.empty())
            return std::make_unique<Bloque>();
        std::unique_ptr<Bloque> b = std::move(m_vacios.back());
        m_vacios.pop_back();
        return b;
    }
    // (worker) a filled block; true when the windows' thread is to be told
    bool entregar(std::unique_ptr<Bloque> b)
    {
        std::lock_guard<std::mutex> l(m_m);
        m_listos.push_back(std::move(b));
        return !std::exchange(m_avisado, true);
    }
    // (windows' thread) the next filled block; null when none is left (the
    // next block is told again)
    std::unique_ptr<Bloque> tomar()
    {
        std::lock_guard<std::mutex> l(m_m);
        if (m_listos.empty()) {
            m_avisado = false;
            return nullptr;
        }
        std::unique_ptr<Bloque> b = std::move(m_listos.front());
        m_listos.pop_front();
        return b;
    }
    // (windows' thread) whether a filled block is waiting (it is told already)
    bool quedan()
    {
        std::lock_guard<std::mutex> l(m_m);
        return !m_listos.empty();
    }
    void devolver(std::unique_ptr<Bloque> b)
    {
        b->bytes.clear();
        b->fines.clear();
        {
            std::lock_guard<std::mutex> l(m_m);
            m_vacios.push_back(std::move(b));
        }
        m_tomado.notify_all();
    }
    // (worker) until the windows' thread has taken every filled block
    void esperarTomados()
    {
        std::unique_lock<std::mutex> l(m_m);
        m_tomado.wait(l, [&] { return m_listos.empty(); });
    }

private:
    std::mutex m_m;
    std::condition_variable m_tomado;
    std::deque<std::unique_ptr<Bloque>> m_listos;
    std::vector<std::unique_ptr<Bloque>> m_vacios;
    bool m_avisado = false;
};
}  // namespace

namespace {
QStringList ColumnasDe(std::initializer_list<const BoundField*> campos)
{
    QStringList columnas;
    for (const BoundField* c : campos)
        columnas << c->DataField();
    return columnas;
}

// What a block holds and when it is handed to the windows' thread, and the
// turns it makes the rows in there.
constexpr size_t kBloque = size_t(256) << 10;
constexpr qint64 kTurno = 10;  // ms

void leerEnSegundoPlano(Recordset::ColumnRead& lectura, int n, const std::function<void(const QByteArrayView* celdas)>& fila)
{
    Entregas entregas;
    std::atomic<bool> fallaFila{false};
    std::exception_ptr errorFila;
    bool entregando = false;
    QObject destino;
    const std::thread::id ventanas = std::this_thread::get_id();
    // (windows' thread) the rows of the blocks read so far, in order; a call
    // from the waiting loop stops after some milliseconds, when blocks are
    // left, and comes again after the events that came meanwhile
    std::function<void(bool)> entregarFilas = [&](bool todas) {
        if (entregando)
            return;  // a row's handler that waits in a loop of its own
        entregando = true;
        QElapsedTimer tiempo;
        tiempo.start();
        std::vector<QByteArrayView> celdas(static_cast<size_t>(n));
        while (std::unique_ptr<Bloque> b = entregas.tomar()) {
            try {
                size_t desde = 0;
                for (size_t k = 0; k < b->fines.size() && !errorFila;) {
                    for (int c = 0; c < n; ++c, ++k) {
                        celdas[size_t(c)] = QByteArrayView(b->bytes.data() + desde, qsizetype(b->fines[k] - desde));
                        desde = b->fines[k];
                    }
                    fila(celdas.data());
                }
            } catch (...) {
                errorFila = std::current_exception();
                fallaFila = true;
            }
            entregas.devolver(std::move(b));
            if (!todas && tiempo.elapsed() >= kTurno && entregas.quedan()) {
                QMetaObject::invokeMethod(&destino, [&] { entregarFilas(false); }, Qt::QueuedConnection);
                break;
            }
        }
        entregando = false;
    };
    int rc = 0;
    // The worker reads the table's file through a read-only connection of its
    // own and copies what the engine hands into blocks, each handed to this
    // thread once full; the rows are made here as their blocks come,
    // meanwhile. The store's connection stays this thread's alone: a timer
    // that uses the store during the read is served as at any other time.
    // Inside a transaction (what it wrote must count), or with an engine
    // built for one thread only, the read runs here, through the store's
    // connection.
    auto leer = [&] {
        std::unique_ptr<Bloque> b;
        auto entregar = [&] {
            if (entregas.entregar(std::move(b)))
                QMetaObject::invokeMethod(&destino, [&] { entregarFilas(false); }, Qt::QueuedConnection);
        };
        rc = lectura.run([&](const QByteArrayView* celdas) {
            if (fallaFila)
                return;
            if (!b) {
                b = entregas.vacio();
                b->bytes.reserve(kBloque + 4096);
            }
            for (int c = 0; c < n; ++c) {
                b->bytes.append(celdas[c].data(), size_t(celdas[c].size()));
                b->fines.push_back(quint32(b->bytes.size()));
            }
            if (b->bytes.size() >= kBloque)
                entregar();
        });
        if (b)
            entregar();
        // On a worker the read ends once this thread has taken every block,
        // so the rows are made in short turns until the last, the windows
        // answering between them.
        if (std::this_thread::get_id() != ventanas)
            entregas.esperarTomados();
    };
    if (lectura.ownConnection() && sqlite3_threadsafe())
        EnSegundoPlano(leer);
    else
        leer();
    // the blocks the waiting loop did not hand on (a call still on its way
    // goes with `destino`)
    entregarFilas(true);
    if (errorFila)
        std::rethrow_exception(errorFila);
    lectura.check(rc);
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

// A part stopped because the list ends before it.
struct ParteDetenida {};
}  // namespace

int PartesDeLectura(double filas)
{
    const int hilos = int(std::max(1u, std::min(4u, std::thread::hardware_concurrency())));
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
    const std::optional<std::pair<qint64, qint64>> ids = sqlite3_threadsafe() ? lectura.idBounds() : std::nullopt;
    // (in floating point: ids may be any 64-bit values)
    const double ancho = ids ? double(ids->second) - double(ids->first) + 1 : 0;
    const int partes = ids ? PartesDeLectura(ancho) : 1;
    if (partes == 1) {
        // one part: read on a worker, its rows made here as they come
        const std::unique_ptr<FilasDeParte> filas = hacer(0, 1, [](const Entrega& e) { e(); });
        std::exception_ptr error;
        try {
            leerEnSegundoPlano(lectura, n, [&](const QByteArrayView* celdas) { filas->fila(celdas); });
        } catch (...) {
            error = std::current_exception();
        }
        filas->fin();
        if (error)
            std::rethrow_exception(error);
        return;
    }

    // Each part is its stretch of the id range, read and made on a thread of
    // its own; what it hands on waits in its queue for this thread, which
    // runs the queue of the first part not yet over, in turns between its
    // other events.
    struct Parte {
        std::optional<Recordset::ColumnRead> lectura;
        std::unique_ptr<FilasDeParte> filas;
        std::deque<Entrega> listas;
        bool terminada = false;
        int rc = SQLITE_DONE;
        std::exception_ptr error;
        bool fallo() const { return error || rc != SQLITE_DONE; }
    };
    std::vector<Parte> ps(static_cast<size_t>(partes));
    std::mutex m;
    std::condition_variable tomado;
    size_t actual = 0;      // the part whose queue runs now (partes: none is left to run)
    bool avisado = false;   // a call to run the queues is on its way here
    bool corriendo = false;
    std::exception_ptr errorAqui;
    // the parts after this one stop (one that failed; -1: every part)
    std::atomic<int> ultima{partes - 1};
    QObject destino;
    const std::thread::id ventanas = std::this_thread::get_id();

    // (here) runs the queues in order; a call from the waiting loop stops
    // after some milliseconds when more is waiting, and comes again after the
    // events that came meanwhile
    std::function<void(bool)> correr;
    auto avisar = [&] {  // (with m held)
        if (!std::exchange(avisado, true))
            QMetaObject::invokeMethod(&destino, [&] { correr(false); }, Qt::QueuedConnection);
    };
    correr = [&](bool todas) {
        if (corriendo)
            return;  // what runs here waits in a loop of its own
        corriendo = true;
        QElapsedTimer tiempo;
        tiempo.start();
        for (;;) {
            Entrega e;
            {
                std::lock_guard<std::mutex> l(m);
                while (actual < ps.size() && ps[actual].terminada && ps[actual].listas.empty()) {
                    if (ps[actual].fallo()) {
                        // the list ends with what the failed part made
                        for (size_t j = actual + 1; j < ps.size(); ++j)
                            ps[j].listas.clear();
                        actual = ps.size();
                        break;
                    }
                    ++actual;
                }
                if (actual == ps.size() || ps[actual].listas.empty()) {
                    avisado = false;
                    break;
                }
                e = std::move(ps[actual].listas.front());
                ps[actual].listas.pop_front();
            }
            try {
                e();
            } catch (...) {
                errorAqui = std::current_exception();
                ultima = -1;
                std::lock_guard<std::mutex> l(m);
                for (Parte& p : ps)
                    p.listas.clear();
                actual = ps.size();
                avisado = false;
                break;
            }
            if (!todas && tiempo.elapsed() >= kTurno) {
                std::lock_guard<std::mutex> l(m);
                avisado = false;
                avisar();
                break;
            }
        }
        corriendo = false;
        tomado.notify_all();
    };

    // (the first part from the lowest id there may be, the last to the
    // highest: a row stored meanwhile is listed as the read comes to it)
    auto tramo = [&](int k) {
        return k == 0 ? std::numeric_limits<qint64>::min()
                      : k == partes ? std::numeric_limits<qint64>::max() : InicioDeParte(ids->first, ancho, k, partes);
    };
    for (int k = 0; k < partes; ++k) {
        Parte& p = ps[size_t(k)];
        p.lectura.emplace(lectura.stretch(tramo(k), k + 1 == partes ? tramo(k + 1) : tramo(k + 1) - 1));
        p.filas = hacer(k, partes, [&, k](Entrega e) {
            std::lock_guard<std::mutex> l(m);
            ps[size_t(k)].listas.push_back(std::move(e));
            avisar();
        });
    }
    auto leerParte = [&](int k) {
        Parte& p = ps[size_t(k)];
        int rc = SQLITE_DONE;
        std::exception_ptr error;
        bool detenida = k > ultima;
        if (!detenida) {
            try {
                rc = p.lectura->run([&](const QByteArrayView* celdas) {
                    if (k > ultima)
                        throw ParteDetenida();
                    p.filas->fila(celdas);
                });
            } catch (const ParteDetenida&) {
                detenida = true;
            } catch (...) {
                error = std::current_exception();
            }
        }
        if (!detenida) {
            try {
                p.filas->fin();
            } catch (...) {
                if (!error)
                    error = std::current_exception();
            }
        }
        std::lock_guard<std::mutex> l(m);
        p.terminada = true;
        p.rc = rc;
        p.error = error;
        if (p.fallo()) {
            // (the parts after it stop; none before it)
            int u = ultima;
            while (u > k && !ultima.compare_exchange_weak(u, k)) {
            }
        }
        avisar();
    };
    EnSegundoPlano([&] {
        EnPartesALaVez(partes, leerParte);
        // On a worker the read ends once the windows' thread has run what the
        // parts handed on, in turns, the windows answering between them.
        if (std::this_thread::get_id() != ventanas) {
            std::unique_lock<std::mutex> l(m);
            tomado.wait(l, [&] { return actual == ps.size(); });
        }
    });
    // what the waiting loop did not run (a call still on its way goes with `destino`)
    correr(true);
    if (errorAqui)
        std::rethrow_exception(errorAqui);
    for (Parte& p : ps) {
        if (p.error)
            std::rethrow_exception(p.error);
        p.lectura->check(p.rc);
    }
}

void AvisarCargaFallida(const RuntimeError& e, const QString& lista)
{
    if (e.Number() != DbErr::TableNotAvailable)
        Avisar(TextoNoSePudo(e, QStringLiteral("cargar la lista de ") + lista), TipoAviso::Critico);
}
