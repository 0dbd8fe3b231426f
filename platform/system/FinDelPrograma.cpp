#include "platform/system/FinDelPrograma.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QWindow>

#include <atomic>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

// What the toolkit's test library uses to make an event it sends count as one
// from the window system (a widget takes the focus on such a click only).
class QSpontaneKeyEvent {
public:
    static void setSpontaneous(QEvent* e) { e->setSpontaneous(); }
};

namespace {

std::atomic<bool> g_pedido{false};

bool esEntrada(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// Whether closing this window leaves the program no window of its own: the
// toolkit then ends it.
bool cierraElPrograma(const QWindow* w)
{
    if (!QGuiApplication::quitOnLastWindowClosed())
        return false;
    const QList<QWindow*> ventanas = QGuiApplication::topLevelWindows();
    for (const QWindow* o : ventanas)
        if (o != w && o->isVisible() && !o->transientParent() && (o->type() == Qt::Window || o->type() == Qt::Dialog))
            return false;
    return true;
}

// The hold: the waits' event loop levels (the innermost last) and what was
// held, in order, with the window it was for.
class Retencion : public QObject {
public:
    std::vector<int> niveles;
    struct Retenido {
        QPointer<QWindow> ventana;
        std::unique_ptr<QEvent> evento;  // null: a close
    };
    std::deque<Retenido> retenidos;
    bool entregando = false;

    static Retencion& la()
    {
        static Retencion* r = new Retencion;  // (lives as long as the program)
        return *r;
    }

    bool reteniendo() const
    {
        return !niveles.empty() && QThread::currentThread()->loopLevel() == niveles.back();
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!reteniendo() || !o->isWindowType())
            return false;
        auto* w = static_cast<QWindow*>(o);
        if (e->type() == QEvent::Close && e->spontaneous()) {
            if (cierraElPrograma(w))
                PedirFin();
            retenidos.push_back({w, nullptr});
            e->ignore();
            return true;
        }
        if (!esEntrada(e->type()) || !e->spontaneous())
            return false;
        retenidos.push_back({w, std::unique_ptr<QEvent>(e->clone())});
        return true;
    }

    // Delivers what was held, in order, while no wait is going on (one that
    // begins meanwhile holds the rest, and delivers it when it ends).
    void entregar()
    {
        if (entregando)
            return;
        entregando = true;
        while (niveles.empty() && !retenidos.empty()) {
            Retenido r = std::move(retenidos.front());
            retenidos.pop_front();
            if (!r.ventana)
                continue;
            if (!r.evento) {
                // the close, as the window system asks it
                const bool fin = cierraElPrograma(r.ventana);
                if (!r.ventana->close() && fin)
                    PedirFin(false);
                continue;
            }
            // as the window system sent it (sendEvent would make it the
            // program's own)
            QSpontaneKeyEvent::setSpontaneous(r.evento.get());
            QCoreApplication::instance()->notify(r.ventana, r.evento.get());
        }
        entregando = false;
    }
};

bool enHiloDeVentanas()
{
    const auto* app = qobject_cast<const QGuiApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

bool FinPedido()
{
    return g_pedido.load(std::memory_order_relaxed);
}

void PedirFin(bool pedido)
{
    g_pedido = pedido;
}

EntradaRetenida::EntradaRetenida() : m_puesta(enHiloDeVentanas())
{
    if (!m_puesta)
        return;
    Retencion& r = Retencion::la();
    if (r.niveles.empty())
        QCoreApplication::instance()->installEventFilter(&r);
    r.niveles.push_back(QThread::currentThread()->loopLevel());
}

bool EntradaRetenida::activa() const
{
    return m_puesta;
}

EntradaRetenida::~EntradaRetenida()
{
    if (!m_puesta)
        return;
    Retencion& r = Retencion::la();
    r.niveles.pop_back();
    if (!r.niveles.empty())
        return;
    QCoreApplication::instance()->removeEventFilter(&r);
    // (after the code that waited has gone on and returned)
    if (!r.retenidos.empty())
        QMetaObject::invokeMethod(&r, [&r] { r.entregar(); }, Qt::QueuedConnection);
}
