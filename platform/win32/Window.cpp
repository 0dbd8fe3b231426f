#include "platform/win32/Window.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace win32 {

namespace {
struct WindowEntry {
    QPointer<QWidget> widget;
    WndProc proc;
};

QHash<HWND, WindowEntry>& table()
{
    static QHash<HWND, WindowEntry> t;
    return t;
}
QHash<const QWidget*, HWND>& byWidget()
{
    static QHash<const QWidget*, HWND> t;
    return t;
}
HWND g_nextHandle = 0x10000;
std::function<HWND()> g_activeOverride;
std::function<void()> g_beepHook;
} // namespace

HWND GetHwnd(QWidget* w)
{
    if (!w)
        return 0;
    auto it = byWidget().find(w);
    if (it != byWidget().end())
        return it.value();
    const HWND h = g_nextHandle;
    g_nextHandle += 4;
    byWidget().insert(w, h);
    table().insert(h, WindowEntry{w, {}});
    QObject::connect(w, &QObject::destroyed, [w, h] {
        byWidget().remove(w);
        table().remove(h);
    });
    return h;
}

QWidget* WidgetFromHwnd(HWND h)
{
    auto it = table().find(h);
    return it == table().end() ? nullptr : it->widget.data();
}

bool IsWindow(HWND h) { return WidgetFromHwnd(h) != nullptr; }

LRESULT DefWindowProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

WndProc GetWindowProc(HWND h)
{
    auto it = table().find(h);
    if (it == table().end() || !it->widget)
        return {};
    if (!it->proc)
        return &DefWindowProc;
    return it->proc;
}

WndProc SetWindowProc(HWND h, WndProc proc)
{
    auto it = table().find(h);
    if (it == table().end() || !it->widget)
        return {};
    WndProc old = it->proc ? it->proc : WndProc(&DefWindowProc);
    it->proc = std::move(proc);
    return old;
}

LRESULT SendMessage(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WndProc p = GetWindowProc(h);
    return p ? p(h, msg, wParam, lParam) : 0;
}

void PostMessage(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    QWidget* w = WidgetFromHwnd(h);
    if (!w)
        return;
    QTimer::singleShot(0, w, [h, msg, wParam, lParam] { SendMessage(h, msg, wParam, lParam); });
}

HWND GetActiveWindow()
{
    if (g_activeOverride)
        return g_activeOverride();
    QWidget* w = QApplication::activeWindow();
    return w ? GetHwnd(w) : 0;
}

void setActiveWindowOverride(std::function<HWND()> fn) { g_activeOverride = std::move(fn); }

void MessageBeep()
{
    if (g_beepHook)
        g_beepHook();
    else
        QApplication::beep();
}

void setBeepHook(std::function<void()> fn) { g_beepHook = std::move(fn); }

} // namespace win32
