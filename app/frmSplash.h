#pragma once
// The start-up window: the program's picture, no caption, for five
// seconds; then the main window is shown and the splash unloads.
#include "platform/forms/Form.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Timer.h"

// Registers the program's compiled-in pictures (once).
void CargarRecursos();

// A window shown while the window manager is still starting can stay off
// the screen for good: the manager takes the request to show it and never
// acts on it, and the toolkit takes the window for shown. Checks every half
// second that the window came on the screen and shows it again when it did
// not, for ten seconds at most (a window hidden, minimised or gone is left
// alone).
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
