#include "backup/MdLBrowse.h"

#include <QDir>
#include <QFileDialog>
#include <QWidget>

#include "platform/forms/Form.h"

namespace {
std::function<QString(const QString&)> g_responder;
}

void setBuscarCarpetaResponder(std::function<QString(const QString&)> responder)
{
    g_responder = std::move(responder);
}

void AgregarBarra(QString& ruta)
{
    if (!ruta.isEmpty() && !ruta.endsWith(QLatin1Char('/')))
        ruta += QLatin1Char('/');
}

QString BuscarCarpeta(QWidget* owner, const QString& titulo)
{
    if (owner)
        owner->setEnabled(false);
    QString ruta;
    // The owner waits for the answer: it is not unloaded meanwhile.
    FormLoopGuard guard(owner);
    if (g_responder) {
        ruta = g_responder(titulo);
    } else {
        ruta = QFileDialog::getExistingDirectory(owner, titulo, QDir::rootPath(),
                                                 QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    }
    if (!ruta.isEmpty())
        ruta = QDir::cleanPath(ruta);
    AgregarBarra(ruta);
    if (owner)
        owner->setEnabled(true);
    return ruta;
}
