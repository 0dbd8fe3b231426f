#include "platform/system/Ocupado.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

#include <exception>
#include <memory>
#include <mutex>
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

bool EnSegundoPlanoConLimite(std::function<void()> paso, std::chrono::milliseconds limite)
{
    if (!enHiloDeVentanas()) {
        paso();
        return true;
    }
    // What the waiting side and the step share: the step may outlive the wait.
    struct Encuentro {
        std::mutex m;
        QEventLoop* espera = nullptr;  // null once nobody waits
        bool terminado = false;
        std::exception_ptr error;
    };
    const auto encuentro = std::make_shared<Encuentro>();
    CursorOcupado ocupado;
    QEventLoop espera;
    encuentro->espera = &espera;
    std::thread([encuentro, paso = std::move(paso)] {
        std::exception_ptr error;
        try {
            paso();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard<std::mutex> g(encuentro->m);
        encuentro->terminado = true;
        encuentro->error = error;
        // (queued: the loop may not have started yet; it ends when it does)
        if (encuentro->espera)
            QMetaObject::invokeMethod(encuentro->espera, &QEventLoop::quit, Qt::QueuedConnection);
    }).detach();
    QTimer::singleShot(limite, &espera, &QEventLoop::quit);
    espera.exec(QEventLoop::ExcludeUserInputEvents);
    std::lock_guard<std::mutex> g(encuentro->m);
    encuentro->espera = nullptr;
    if (!encuentro->terminado)
        return false;
    if (encuentro->error)
        std::rethrow_exception(encuentro->error);
    return true;
}
