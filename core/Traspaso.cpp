#include "core/Traspaso.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/LeerFilas.h"
#include "platform/db/ReadConnection.h"
#include "platform/system/FinDelPrograma.h"
#include "platform/system/Ocupado.h"

namespace {
// How long the windows' thread runs batches at a time while the parts go on.
constexpr qint64 kTurno = 10;  // ms
// How often a wait looks whether the program was asked to end.
constexpr auto kMirarFin = std::chrono::milliseconds(50);
}  // namespace

struct Traspaso::Estado {
    struct Parte {
        std::deque<Lote> lotes;
        bool terminada = false;
        std::exception_ptr error;
    };
    std::mutex m;
    std::condition_variable cambio;  // a batch ran here, or the work stops
    std::vector<Parte> partes;
    std::size_t limite = 0;
    std::size_t actual = 0;  // the part whose batches run now (partes.size(): none is left to run)
    bool avisado = false;    // a call to run the batches is on its way here
    bool corriendo = false;
    bool fin = false;        // the program asked to end: nothing more runs
    std::exception_ptr errorAqui;
    // the parts after this one stop (one that failed; -1: every part)
    std::atomic<int> ultima{0};
    QObject* destino = nullptr;
    std::thread::id ventanas = std::this_thread::get_id();

    bool detenida(int k) const { return k > ultima.load() || FinPedido(); }
    // (with m held) a call to run the batches, unless one is on its way
    void avisar(Traspaso* t)
    {
        if (!std::exchange(avisado, true))
            QMetaObject::invokeMethod(destino, [t] { t->correr(false); }, Qt::QueuedConnection);
    }
    // (with m held) every part stops and nothing more runs here
    void detenerTodo()
    {
        ultima = -1;
        for (Parte& p : partes)
            p.lotes.clear();
        actual = partes.size();
    }
};

Traspaso::Traspaso(int partes, std::size_t limite) : m_e(std::make_unique<Estado>())
{
    m_e->partes.resize(std::size_t(partes));
    m_e->limite = limite;
    m_e->ultima = partes - 1;
}

Traspaso::~Traspaso() = default;

void Traspaso::entregar(int parte, Lote lote)
{
    Estado& e = *m_e;
    std::lock_guard<std::mutex> l(e.m);
    if (e.detenida(parte))
        return;
    e.partes[std::size_t(parte)].lotes.push_back(std::move(lote));
    e.avisar(this);
}

bool Traspaso::seguir(int parte)
{
    Estado& e = *m_e;
    if (std::this_thread::get_id() == e.ventanas) {
        // (a part run on the windows' thread itself, off the application's
        // event loop: what it handed over runs now)
        correr(true);
        return !e.detenida(parte);
    }
    std::unique_lock<std::mutex> l(e.m);
    // (inside a read's turn it never waits: the store's write waits for the turn)
    if (e.limite > 0 && !ReadConnection::inTurnOnThisThread()) {
        while (!e.detenida(parte) && e.partes[std::size_t(parte)].lotes.size() >= e.limite)
            e.cambio.wait_for(l, kMirarFin);
    }
    return !e.detenida(parte);
}

void Traspaso::terminar(int parte, std::exception_ptr error)
{
    Estado& e = *m_e;
    std::lock_guard<std::mutex> l(e.m);
    Estado::Parte& p = e.partes[std::size_t(parte)];
    p.terminada = true;
    p.error = error;
    if (error) {
        // (the parts after it stop; none before it)
        int u = e.ultima;
        while (u > parte && !e.ultima.compare_exchange_weak(u, parte)) {
        }
    }
    e.avisar(this);
}

void Traspaso::correr(bool todas)
{
    Estado& e = *m_e;
    if (e.corriendo)
        return;  // a batch that waits in a loop of its own
    e.corriendo = true;
    QElapsedTimer tiempo;
    tiempo.start();
    for (;;) {
        Lote lote;
        {
            std::lock_guard<std::mutex> l(e.m);
            if (FinPedido() && !e.fin) {
                e.fin = true;
                e.detenerTodo();
            }
            while (e.actual < e.partes.size() && e.partes[e.actual].terminada && e.partes[e.actual].lotes.empty()) {
                if (e.partes[e.actual].error) {
                    // the list ends with what the failed part handed over
                    for (std::size_t j = e.actual + 1; j < e.partes.size(); ++j)
                        e.partes[j].lotes.clear();
                    e.actual = e.partes.size();
                    break;
                }
                ++e.actual;
            }
            if (e.actual == e.partes.size() || e.partes[e.actual].lotes.empty()) {
                e.avisado = false;
                break;
            }
            lote = std::move(e.partes[e.actual].lotes.front());
            e.partes[e.actual].lotes.pop_front();
        }
        try {
            lote();
        } catch (...) {
            std::lock_guard<std::mutex> l(e.m);
            e.errorAqui = std::current_exception();
            e.detenerTodo();
            e.avisado = false;
            break;
        }
        if (e.limite > 0)
            e.cambio.notify_all();
        if (!todas && tiempo.elapsed() >= kTurno) {
            // again after the events that came meanwhile
            std::lock_guard<std::mutex> l(e.m);
            e.avisado = false;
            e.avisar(this);
            break;
        }
    }
    e.corriendo = false;
    e.cambio.notify_all();
}

bool Traspaso::Correr(const std::function<void(int parte, Traspaso& traspaso)>& parte)
{
    Traspaso& t = *this;
    Estado& e = *m_e;
    e.ventanas = std::this_thread::get_id();
    const int partes = int(e.partes.size());
    QObject destino;  // (a call still on its way when it is over goes with it)
    e.destino = &destino;
    auto hacer = [&](int k) {
        std::exception_ptr error;
        if (!e.detenida(k)) {
            try {
                parte(k, t);
            } catch (...) {
                error = std::current_exception();
            }
        }
        t.terminar(k, error);
    };
    EnSegundoPlano([&] {
        EnPartesALaVez(partes, hacer);
        // On a worker the work ends once the windows' thread has run what the
        // parts handed over, in turns, the windows answering between them.
        if (std::this_thread::get_id() != e.ventanas) {
            std::unique_lock<std::mutex> l(e.m);
            while (e.actual < e.partes.size() && !FinPedido())
                e.cambio.wait_for(l, kMirarFin);
        }
    });
    // what the waiting loop did not run
    t.correr(true);
    if (e.errorAqui)
        std::rethrow_exception(e.errorAqui);
    if (e.fin)
        return false;
    for (const Estado::Parte& p : e.partes)
        if (p.error)
            std::rethrow_exception(p.error);
    return true;
}
