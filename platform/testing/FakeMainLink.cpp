#include "platform/testing/FakeMainLink.h"

void FakeMainLink::ActDesMenu(int est, const QString& menu, bool exp)
{
    calls << QStringLiteral("ActDesMenu %1 %2 %3").arg(est).arg(menu).arg(exp ? "1" : "0");
}

void FakeMainLink::SetCommandEnabled(const QString& key, bool enabled)
{
    calls << QStringLiteral("Comando %1 %2").arg(key, enabled ? "1" : "0");
}
