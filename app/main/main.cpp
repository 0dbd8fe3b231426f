// Start-up: the splash window is the first window; after five seconds it
// shows the main window. The program ends when the main window unloads.
#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

#include "app/frmPrincipal.h"
#include "app/frmSplash.h"
#include "invoice_designer/frmFactura.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Ocupado.h"
#include "platform/system/Fonts.h"
#include "settings/frmConfig.h"
#include "backup/frmRespaldo.h"

int main(int argc, char** argv)
{
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Corvo");
    QApplication::setOrganizationName("Orvantis Software");

    Fonts::RegistrarFuentes();
    CargarRecursos();
    MostrarAvisosEnMsgBox();
    QApplication::setWindowIcon(QIcon(":/corvo.png"));

    // Qt's own dialogs in Spanish.
    QTranslator qtEs;
    if (qtEs.load(QLocale(QLocale::Spanish), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtEs);

    // "Diseñar factura" on the options window opens the invoice designer,
    // whose dialogs start in the program's "facturas" folder.
    setMostrarDisenador(MostrarDisenadorFacturas);
    CrearCarpetaFacturas();
    frmPrincipal::MostrarRespaldo = [](QWidget* owner) { frmRespaldo::Mostrar(owner); };

    frmSplash::instance().Show();
    VigilarQueSeMuestre(frmSplash::instance());
    const int r = app.exec();
    // (a step let go on its way (a question for the printer list, a print's
    // hand-over or a layout's read left at the time limit) may still run the
    // toolkit's code: the teardown of the toolkit's objects must not run under it)
    if (PasosEnCamino() > 0) {
        std::fflush(nullptr);
        std::_Exit(r);
    }
    return r;
}
