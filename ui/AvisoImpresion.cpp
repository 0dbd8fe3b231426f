/*
 * Turns an exception caught around printing into one information message when it is a
 * TrabajoNoEntregado. It gives true when it showed the message and false, showing nothing, for any
 * other exception.
 */
#include "ui/AvisoImpresion.h"

#include "platform/forms/MsgBox.h"
#include "platform/print/PrintDevice.h"

bool AvisarTrabajoNoEntregado(const std::exception& e, const QString& documento, const QString& registrado)
{
    const auto* t = dynamic_cast<const TrabajoNoEntregado*>(&e);
    if (!t)
        return false;
    QString texto = QStringLiteral("No se imprimió %1: %2.").arg(documento, t->Cause());
    // The retry hint is added only when the server gave no answer, since only then may the job
    // still print.
    if (t->sinRespuesta())
        texto += QStringLiteral(" Si vuelve a responder, puede que el trabajo se imprima más tarde.");
    if (!registrado.isEmpty())
        texto += u'\n' + registrado;
    MsgBox(texto, vbInformation);
    return true;
}
