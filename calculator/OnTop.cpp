#include "calculator/OnTop.h"

#include <QWidget>
#include <QWindow>

void OnTop::PonerEncima(QWidget* ventana, bool encima)
{
    if (!ventana)
        return;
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
