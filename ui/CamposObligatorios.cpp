/*
 * Checks the required boxes in the order given and stops at the first empty one. It names that
 * field in an information message, gives it the focus and returns false.
 */
#include "ui/CamposObligatorios.h"

#include "platform/forms/MsgBox.h"
#include "platform/forms/TextBox.h"

bool CamposLlenos(std::initializer_list<CampoObligatorio> campos)
{
    for (const CampoObligatorio& c : campos) {
        if (c.caja->Text().isEmpty()) {
            MsgBox(QStringLiteral("Debe llenar el campo \"%1\"").arg(QString::fromUtf8(c.nombre)), vbInformation);
            c.caja->SetFocus();
            return false;
        }
    }
    return true;
}
