#include "platform/system/Avisos.h"

#include <cstdio>

namespace {
ReceptorAvisos g_receptor = nullptr;
}

void Avisar(const QString& texto, TipoAviso tipo)
{
    if (g_receptor) {
        g_receptor(texto, tipo);
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(texto));
}

ReceptorAvisos setReceptorAvisos(ReceptorAvisos receptor)
{
    const ReceptorAvisos antes = g_receptor;
    g_receptor = receptor;
    return antes;
}
