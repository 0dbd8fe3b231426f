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
#include <memory>
#include <mutex>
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

void LeerColumnasEnSegundoPlano(Data& tabla, const QList<Recordset::Condition>& condiciones,
                                std::initializer_list<const BoundField*> campos,
                                const std::function<void(const QByteArrayView* celdas)>& fila)
{
    QStringList columnas;
    for (const BoundField* c : campos)
        columnas << c->DataField();
    Recordset::ColumnRead lectura = tabla.Recordset().columnRead(columnas, condiciones, Recordset::ReadThrough::OwnConnection);
    const int n = std::max(int(columnas.size()), 1);
    // a block is handed on once it holds this much: the windows' thread makes
    // its rows in a few milliseconds between its other events
    constexpr size_t kBloque = size_t(256) << 10;
    constexpr qint64 kTurno = 10;  // ms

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

void AvisarCargaFallida(const RuntimeError& e, const QString& lista)
{
    if (e.Number() != DbErr::TableNotAvailable)
        Avisar(TextoNoSePudo(e, QStringLiteral("cargar la lista de ") + lista), TipoAviso::Critico);
}
