#pragma once
// What the X server and the window manager made of a window the program
// showed, asked of the X server itself: the toolkit takes a window it asked
// to show for shown, whatever the manager did with the request. Only on X11;
// elsewhere (the offscreen platform, Wayland) there is nothing to ask.
class QWidget;

namespace WindowOnScreen {

enum class State {
    Unknown,   // not on X11, or the window has no native window
    Viewable,  // mapped, and so is everything round it (the manager's frame)
    Iconic,    // the manager keeps it minimised (its WM_STATE)
    Unmapped,  // off the screen: the request to show it lost, not answered yet, or withdrawn
};

// Whether there is an X server to ask.
bool available();

State state(const QWidget& window);

// Asks again for the window to be shown: maps it (the manager gets a new
// request when it holds the window unmapped; nothing happens to a window
// already mapped) and raises it. Never unmaps it first: a manager that
// lags can take an unmap and a map back to back so that the window ends
// withdrawn.
void askToShow(QWidget& window);

} // namespace WindowOnScreen
