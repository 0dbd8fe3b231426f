#include "platform/system/Ocupado.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>

#include <exception>
#include <thread>

namespace {

// The cursor belongs to the application's own thread.
bool enHiloDeVentanas()
{
    return qGuiApp && QThread::currentThread() == qGuiApp->thread();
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

void EnSegundoPlano(const std::function<void()>& paso)
{
    if (!enHiloDeVentanas()) {
        paso();
        return;
    }
    CursorOcupado ocupado;
    QEventLoop espera;
    std::exception_ptr error;
    std::thread hilo([&] {
        try {
            paso();
        } catch (...) {
            error = std::current_exception();
        }
        // (queued: the loop may not have started yet; it ends when it does)
        QMetaObject::invokeMethod(&espera, &QEventLoop::quit, Qt::QueuedConnection);
    });
    espera.exec(QEventLoop::ExcludeUserInputEvents);
    hilo.join();
    if (error)
        std::rethrow_exception(error);
}
