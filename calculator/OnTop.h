#pragma once
// Puts a window at the top of the always-on-top band (true) or back among
// the normal windows (false), without moving or resizing it. Errors are
// ignored.
class QWidget;

namespace OnTop {
void PonerEncima(QWidget* ventana, bool encima);
}
