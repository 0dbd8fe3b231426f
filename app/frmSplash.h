#pragma once
// The start-up window: the program's picture, no caption, for five
// seconds; then the main window is shown and the splash unloads.
#include "platform/forms/Form.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Timer.h"

// Registers the program's compiled-in pictures (once).
void CargarRecursos();

class frmSplash : public Form, public DefaultInstance<frmSplash> {
    Q_OBJECT
public:
    frmSplash();

    Image imgSplash;
    ::Timer Timer1;

    void Form_Load() override {}
    void Timer1_Timer();
};
