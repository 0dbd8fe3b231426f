#include "app/frmSplash.h"

#include "app/frmPrincipal.h"
#include "data/frmBases.h"
#include "platform/forms/Events.h"
#include "platform/forms/WindowOnScreen.h"
#include "platform/print/Printer.h"

#include <QPixmap>
#include <QTimer>

void VigilarQueSeMuestre(QWidget& ventana)
{
    if (!WindowOnScreen::available())
        return;
    constexpr int kEsperaMs = 500;
    // The timer is the window's: it goes with it.
    auto* reloj = new QTimer(&ventana);
    reloj->setInterval(kEsperaMs);
    QObject::connect(reloj, &QTimer::timeout, &ventana, [&ventana, reloj] {
        using WindowOnScreen::State;
        // Hidden or minimised by the program or the user: theirs to show.
        const State estado = ventana.isHidden() || ventana.isMinimized() ? State::Unknown
                                                                          : WindowOnScreen::state(ventana);
        if (estado == State::Unmapped) {
            WindowOnScreen::askToShow(ventana);
            return;
        }
        reloj->stop();
        reloj->deleteLater();
    });
    reloj->start();
}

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
    if (!principal.Terminando()) {
        principal.Show();
        VigilarQueSeMuestre(principal);
    }
    frmSplash::unloadInstance();
}
