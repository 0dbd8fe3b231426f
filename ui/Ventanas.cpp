#include "ui/Ventanas.h"

#include "platform/forms/MainLink.h"

void ActivarExportar(bool activo)
{
    if (MainLink* m = mainLink()) {
        m->SetCommandEnabled(QStringLiteral("exportar"), activo);
        m->ActDesMenu(1, QStringLiteral("exportar"), activo);
    }
}
