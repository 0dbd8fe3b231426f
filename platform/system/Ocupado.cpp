#include "platform/system/Ocupado.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/system/FinDelPrograma.h"
#include "platform/system/HandlerDepth.h"

namespace {

// The cursor belongs to the application's own thread, and there is one only
// with windows (the application object may be a QCoreApplication).
bool enHiloDeVentanas()
{
    const auto* app = qobject_cast<const QGuiApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

// The thread of the application's events (with windows or without).
bool enHiloDelPrograma()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

CursorOcupado::CursorOcupado() : m_puesto(enHiloDeVentanas())
{
    // (the window system is told at once, before the work begins)
    if (m_puesto)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

CursorOcupado::~CursorOcupado()
{
    if (m_puesto)
        QGuiApplication::restoreOverrideCursor();
}

CursorNormal::CursorNormal()
    : m_puesto(enHiloDeVentanas() && QGuiApplication::overrideCursor()
               && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor)
{
    if (m_puesto)
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
}

CursorNormal::~CursorNormal()
{
    if (m_puesto)
        QGuiApplication::restoreOverrideCursor();
}

namespace {

// The worker of a wait, joined when the wait's scope ends however it ends.
class Trabajador {
public:
    explicit Trabajador(std::function<void()> cuerpo) : m_hilo(std::move(cuerpo)) {}
    ~Trabajador()
    {
        if (m_hilo.joinable())
            m_hilo.join();
    }
    Trabajador(const Trabajador&) = delete;
    Trabajador& operator=(const Trabajador&) = delete;

private:
    std::thread m_hilo;
};

// Runs this thread's events until `listo` says the wait is over, as
// outermost handlers (an error of a timer or posted call run meanwhile is
// shown at the event boundary, never carried through this loop to the
// handler that waits), whatever ends event loops meanwhile (the program asked
// to end leaves once the wait is over). Whoever makes `listo` true wakes the
// loop (QAbstractEventDispatcher::wakeUp). What the toolkit let out of an
// event not sent through the event boundary is thrown once the wait is over.
void esperarHasta(const std::function<bool()>& listo)
{
    EventLoopScope profundidad;
    // (the user's input, and a close, held until no wait is left: FinDelPrograma.h)
    EntradaRetenida retenida;
    const QEventLoop::ProcessEventsFlags cuales =
        retenida.activa() ? QEventLoop::WaitForMoreEvents : QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents;
    std::exception_ptr errorDelLazo;
    while (!listo()) {
        try {
            QCoreApplication::processEvents(cuales);
        } catch (...) {
            if (!errorDelLazo)
                errorDelLazo = std::current_exception();
        }
    }
    // The keys and clicks held meanwhile are kept by the window system's
    // plugin, which looks at them again only when the loop is woken: without
    // this they would wait for the user's next key or move of the mouse (a
    // close asked with Alt+F4 during a print waited for it).
    if (QAbstractEventDispatcher* despertar = QAbstractEventDispatcher::instance())
        despertar->wakeUp();
    if (errorDelLazo)
        std::rethrow_exception(errorDelLazo);
}

}  // namespace

void EnSegundoPlano(const std::function<void()>& paso)
{
    if (!enHiloDelPrograma()) {
        paso();
        return;
    }
    CursorOcupado ocupado;
    std::exception_ptr error;
    std::atomic<bool> terminado{false};
    QAbstractEventDispatcher* const despertar = QAbstractEventDispatcher::instance();
    {
        // (the step may need this thread until its end: the wait lasts as
        // long as the step, and the worker is joined however it ends)
        Trabajador trabajador([&] {
            try {
                paso();
            } catch (...) {
                error = std::current_exception();
            }
            terminado.store(true, std::memory_order_release);
            despertar->wakeUp();
        });
        esperarHasta([&] { return terminado.load(std::memory_order_acquire); });
    }
    if (error)
        std::rethrow_exception(error);
}

namespace {

// Steps let go that have not ended (never destroyed: a step may end after the program's statics are gone).
std::atomic<int>& pasosEnCamino()
{
    static auto* n = new std::atomic<int>(0);
    return *n;
}

}  // namespace

PasoSuelto::PasoSuelto()
{
    ++pasosEnCamino();
}

PasoSuelto::~PasoSuelto()
{
    --pasosEnCamino();
}

int PasosEnCamino()
{
    return pasosEnCamino().load();
}

struct TrabajoEnSegundoPlano::Encuentro {
    std::mutex m;
    QAbstractEventDispatcher* despertar = nullptr;  // the loop that waits, if one does
    bool terminado = false;
    bool suelto = false;  // let go before its end: counted in PasosEnCamino until then
    std::exception_ptr error;
};

TrabajoEnSegundoPlano::TrabajoEnSegundoPlano(std::function<void()> paso) : m_encuentro(std::make_shared<Encuentro>())
{
    auto cuerpo = [encuentro = m_encuentro, paso = std::move(paso)]() mutable {
        std::exception_ptr error;
        try {
            paso();
        } catch (...) {
            error = std::current_exception();
        }
        // (what the step holds goes before it counts as ended)
        paso = nullptr;
        std::lock_guard<std::mutex> g(encuentro->m);
        encuentro->terminado = true;
        encuentro->error = error;
        if (encuentro->suelto)
            --pasosEnCamino();
        if (encuentro->despertar)
            encuentro->despertar->wakeUp();
    };
    if (enHiloDelPrograma())
        std::thread(std::move(cuerpo)).detach();
    else
        cuerpo();
}

TrabajoEnSegundoPlano::~TrabajoEnSegundoPlano()
{
    std::lock_guard<std::mutex> g(m_encuentro->m);
    if (m_encuentro->terminado)
        return;
    m_encuentro->suelto = true;
    ++pasosEnCamino();
}

bool TrabajoEnSegundoPlano::terminado() const
{
    std::lock_guard<std::mutex> g(m_encuentro->m);
    return m_encuentro->terminado;
}

void TrabajoEnSegundoPlano::esperar()
{
    esperar(std::chrono::milliseconds::max());
}

bool TrabajoEnSegundoPlano::esperar(std::chrono::milliseconds limite)
{
    Encuentro& e = *m_encuentro;
    std::exception_ptr error;
    bool terminado = false;
    {
        std::lock_guard<std::mutex> g(e.m);
        terminado = e.terminado;
        error = e.error;
        if (!terminado)
            e.despertar = QAbstractEventDispatcher::instance();
    }
    if (!terminado) {
        CursorOcupado ocupado;
        bool vencido = false;
        QObject reloj;  // (its timer ends with the wait)
        if (limite != std::chrono::milliseconds::max())
            QTimer::singleShot(limite, &reloj, [&vencido] { vencido = true; });
        esperarHasta([&] {
            std::lock_guard<std::mutex> g(e.m);
            if (!e.terminado && !vencido)
                return false;
            e.despertar = nullptr;
            terminado = e.terminado;
            error = e.error;
            return true;
        });
    }
    if (!terminado)
        return false;
    if (error)
        std::rethrow_exception(std::exchange(e.error, nullptr));
    return true;
}

bool EnSegundoPlanoConLimite(std::function<void()> paso, std::chrono::milliseconds limite)
{
    return TrabajoEnSegundoPlano(std::move(paso)).esperar(limite);
}
