#include "app/frmSplash.h"

#include "app/frmPrincipal.h"
#include "data/frmBases.h"
#include "platform/forms/Events.h"
#include "platform/print/Printer.h"

#include <QPixmap>

frmSplash::frmSplash()
    : imgSplash(this), Timer1(this, 5000, true)
{
    CargarRecursos();
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setClientSize(5400, 3960);
    imgSplash.setPicture(QPixmap(":/splash.png"));
    imgSplash.Move(0, 0, 5400, 3960);
    CenterOnScreen();
    connect(&Timer1, &::Timer::Tick, this, [this] { runHandler([this] { Timer1_Timer(); }); });
    // While the splash shows, the data files are brought into the system's
    // cache and the print server is asked for its printers.
    frmBases::LeerAdelantado();
    PrefetchPrinters();
}

void frmSplash::Timer1_Timer()
{
    Timer1.setEnabled(false);
    frmPrincipal& principal = frmPrincipal::instance();
    if (!principal.Terminando())
        principal.Show();
    frmSplash::unloadInstance();
}
