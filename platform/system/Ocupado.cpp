#include "platform/system/Ocupado.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>

#include <atomic>
#include <exception>
#include <thread>
#include <utility>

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

}  // namespace

void EnSegundoPlano(const std::function<void()>& paso)
{
    if (!enHiloDelPrograma()) {
        paso();
        return;
    }
    CursorOcupado ocupado;
    // The timers and posted calls run meanwhile are outermost handlers: an
    // error of theirs is shown at the event boundary, never carried through
    // this loop to the handler that waits.
    EventLoopScope profundidad;
    std::exception_ptr error;
    std::atomic<bool> terminado{false};
    // (wakes the loop; it outlives the worker, which posts to it last)
    QObject despertador;
    std::exception_ptr errorDelLazo;
    {
        Trabajador trabajador([&] {
            try {
                paso();
            } catch (...) {
                error = std::current_exception();
            }
            terminado.store(true, std::memory_order_release);
            QMetaObject::invokeMethod(&despertador, [] {}, Qt::QueuedConnection);
        });
        // Events until the step is over, whatever ends event loops meanwhile
        // (the program asked to end leaves once the step is over): the step
        // may need this thread until its end.
        while (!terminado.load(std::memory_order_acquire)) {
            try {
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
            } catch (...) {
                // (what the toolkit let out of an event not sent through the
                // event boundary: thrown once the step is over)
                if (!errorDelLazo)
                    errorDelLazo = std::current_exception();
            }
        }
    }
    if (error)
        std::rethrow_exception(error);
    if (errorDelLazo)
        std::rethrow_exception(errorDelLazo);
}
