#pragma once
// The start-up window: the program's picture, no caption, for five
// seconds; then the main window is shown and the splash unloads.
#include "platform/forms/Form.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Timer.h"

// Registers the program's compiled-in pictures (once).
void CargarRecursos();

// A window shown while the window manager is still starting, or while it
// lags under load, can stay off the screen: the manager loses the request
// to show it, and the toolkit takes the window for shown. Checks every half
// second what the X server and the manager did with the window and, while it
// is off the screen, asks again for it to be shown (a map request and a
// raise, never an unmap first), for as long as the window is meant to show.
// Stops once it is on the screen, or the program hides it, or the user
// minimises or closes it; nothing to watch off X11.
void VigilarQueSeMuestre(QWidget& ventana);

class frmSplash : public Form, public DefaultInstance<frmSplash> {
    Q_OBJECT
public:
    frmSplash();

    Image imgSplash;
    ::Timer Timer1;

    void Form_Load() override {}
    void Timer1_Timer();
};
