#include "calculator/OnTop.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

void cambiarBanda(QWidget* ventana, bool encima)
{
    const Qt::WindowFlags flags = ventana->windowFlags();
    const Qt::WindowFlags nuevas = encima ? flags | Qt::WindowStaysOnTopHint : flags & ~Qt::WindowStaysOnTopHint;
    if (nuevas == flags)
        return;
    // Changed in place on a shown window, so it is neither hidden nor moved.
    if (QWindow* w = ventana->windowHandle()) {
        ventana->overrideWindowFlags(nuevas);
        w->setFlags(nuevas);
    } else {
        ventana->setWindowFlags(nuevas);
    }
}

// Watches the program's windows as they show and hide, and keeps the window
// it belongs to on top while no modal window shows.
class CederAModales : public QObject {
public:
    explicit CederAModales(QWidget* ventana) : QObject(ventana), m_ventana(ventana)
    {
        setObjectName(QStringLiteral("CederAModales"));
        qApp->installEventFilter(this);
        ajustar();
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        // A window's Show comes before the window system maps it, so the
        // window on top has stepped down by the time the modal one appears.
        if ((e->type() == QEvent::Show || e->type() == QEvent::Hide) && o->isWidgetType()
            && static_cast<QWidget*>(o)->isWindow() && o != m_ventana)
            ajustar();
        return false;
    }

private:
    void ajustar()
    {
        bool modal = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            modal = modal || (w != m_ventana && w->isVisible() && w->isModal());
        cambiarBanda(m_ventana, !modal);
    }
    QWidget* m_ventana;
};

}  // namespace

void OnTop::PonerEncima(QWidget* ventana, bool encima)
{
    if (!ventana)
        return;
    auto* cede = ventana->findChild<CederAModales*>(QStringLiteral("CederAModales"), Qt::FindDirectChildrenOnly);
    if (encima && !cede)
        new CederAModales(ventana);
    if (!encima) {
        delete cede;
        cambiarBanda(ventana, false);
    }
}
