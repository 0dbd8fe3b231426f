/*
 * Passes the address straight to Shell::OpenUrl and adds nothing of its own.
 */
#include "app/GetWeb.h"

#include "platform/system/Shell.h"

void GetWeb::AbrirWeb(const QString& destino)
{
    Shell::OpenUrl(destino);
}
