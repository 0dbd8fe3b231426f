/*
 * Lets the user pick a folder. BuscarCarpeta works out a starting folder with CarpetaExistente,
 * then takes its answer from the responder set by setBuscarCarpetaResponder or, when none is set,
 * from a DialogoArchivos in folder mode. It refuses a system folder through
 * RechazarCarpetaDelSistema and ends the result with a slash. The responder is file-wide state:
 * while one is set, no dialog is shown.
 */
#include "backup/MdLBrowse.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include "platform/forms/CommonDialog.h"
#include "platform/forms/Form.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/ProgramFolder.h"

namespace {
// Empty by default, so BuscarCarpeta shows the real dialog. setBuscarCarpetaResponder replaces it.
std::function<QString(const QString&, const QString&)> g_responder;

// The folder itself, or the nearest one above it that exists; the program's
// folder when none does.
QString CarpetaExistente(const QString& ruta)
{
    // An empty path skips the loop and falls through to the program's folder.
    QString carpeta = ruta.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(ruta).absoluteFilePath());
    while (!carpeta.isEmpty()) {
        if (QFileInfo(carpeta).isDir())
            return carpeta;
        const QString arriba = QFileInfo(carpeta).absolutePath();
        // At the root the parent equals the path, which ends the climb. For example, a missing
        // /a/b/c climbs to /a/b, then /a, then /.
        if (arriba == carpeta)
            break;
        carpeta = arriba;
    }
    return ProgramFolder::path();
}
}  // namespace

void setBuscarCarpetaResponder(std::function<QString(const QString&, const QString&)> responder)
{
    g_responder = std::move(responder);
}

bool RechazarCarpetaDelSistema(const QString& ruta)
{
    if (ruta.trimmed().isEmpty() || !RutaDelSistema(ruta))
        return false;
    MsgBox(QStringLiteral("La carpeta \"%1\" es del sistema: en ella no se guardan ni se buscan respaldos.\n"
                          "Elija otra carpeta.")
               .arg(QDir::toNativeSeparators(ruta)),
           vbExclamation);
    return true;
}

void AgregarBarra(QString& ruta)
{
    if (!ruta.isEmpty() && !ruta.endsWith(QLatin1Char('/')))
        ruta += QLatin1Char('/');
}

QString BuscarCarpeta(QWidget* owner, const QString& titulo, const QString& desde)
{
    // The owner is disabled for the whole wait and enabled again just before the return.
    if (owner)
        owner->setEnabled(false);
    QString ruta;
    const QString inicio = CarpetaExistente(desde);
    // The owner waits for the answer: it is not unloaded meanwhile.
    FormLoopGuard guard(owner);
    if (g_responder) {
        ruta = g_responder(titulo, inicio);
    } else {
        DialogoArchivos dlg(owner, titulo, inicio, DialogoArchivos::Modo::Carpeta);
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            ruta = dlg.selectedFiles().first();
    }
    // A refused folder is cleared, so the caller gets the same empty text as for a cancel.
    if (RechazarCarpetaDelSistema(ruta))
        ruta.clear();
    if (!ruta.isEmpty())
        ruta = QDir::cleanPath(ruta);
    // Runs on an empty result too, which AgregarBarra leaves empty.
    AgregarBarra(ruta);
    if (owner)
        owner->setEnabled(true);
    return ruta;
}
