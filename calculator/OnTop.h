#pragma once
// Puts a window at the top of the always-on-top band (true) or back among
// the normal windows (false), without moving or resizing it. Errors are
// ignored.
//
// A window on top still gives way to the program's modal windows (message
// boxes, dialogs): while one shows, the window is among the normal windows,
// so that the modal one, shown after it stepped down, is above it and
// nothing of a question is hidden (a window manager that raises the modal
// window's owner with it puts the owner above it too); it is on top again
// once the last one has gone.
class QWidget;

namespace OnTop {
void PonerEncima(QWidget* ventana, bool encima);
}
