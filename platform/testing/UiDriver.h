#pragma once
// Driving windows in tests as a user would: real key and mouse events
// (through QTest), running the event loop so timers tick and deferred
// deletions happen, and screenshots.
#include <QString>
#include <Qt>
#include <functional>

class QWidget;

namespace ui {

// Gives the widget the focus as a Tab key would (its window activated first).
void focus(QWidget* w, Qt::FocusReason reason = Qt::TabFocusReason);
// A key press and release sent to the widget.
void key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Typed text, one key per character (any character: one without a key of
// its own comes with its text, as an X server sends it).
void type(QWidget* w, const QString& text);
// The control a Tab key press reaches this widget from, found as Shift+Tab
// finds it (the widget takes the focus and leaves it); null when Shift+Tab
// stays on the widget.
QWidget* previousTabStop(QWidget* w);
// A left click in the middle of the widget (or at a pixel point).
void click(QWidget* w);
void clickAt(QWidget* w, int xPx, int yPx);
void doubleClick(QWidget* w);
// The pointer moved over the widget to a pixel point with no button held.
void hover(QWidget* w, int xPx, int yPx);
// Runs the event loop for about ms milliseconds (0: pending events only),
// deferred deletions included.
void pump(int ms = 0);
// Runs the event loop until cond() holds (checked before the first round and
// after each); false when it still does not hold after timeoutMs. Tests wait
// with this for what they expect (a timer's tick, a deferred press), never a
// fixed time:  ASSERT_TRUE(ui::waitUntil([&] { return presionado("ventas"); }));
// timeoutMs is what the wait may take on an idle machine: it grows with the
// machine's load per core and under the sanitizers (waitFactor), so a loaded
// machine slows a test down instead of failing it.
bool waitUntil(const std::function<bool()>& cond, int timeoutMs = 10000);
// How many times longer than on an idle machine of this build a wait may take
// now (at least 1).
double waitFactor();
// Saves the widget as it looks into a PNG file; false on failure.
bool grabToPng(QWidget* w, const QString& path);

}
