#pragma once
// Window handles and window procedures over Qt widgets.
//
// Each widget that takes part in message traffic gets a handle (GetHwnd). A
// window's procedure is a function that answers its messages; SetWindowProc
// replaces it and returns the previous one, so an object can look at chosen
// messages and pass the rest on (see menus/cSuperClass.h). A window without a
// procedure of its own answers every message with 0.
#include "platform/win32/Win32Types.h"
#include <functional>

class QWidget;

namespace win32 {

using WndProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

HWND GetHwnd(QWidget* w);            // registers the widget on first use; null gives 0
QWidget* WidgetFromHwnd(HWND h);     // null when the window is gone
bool IsWindow(HWND h);

WndProc GetWindowProc(HWND h);       // the default procedure when none was set
WndProc SetWindowProc(HWND h, WndProc proc); // returns the previous one; no effect on a dead window
LRESULT DefWindowProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);

LRESULT SendMessage(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
void PostMessage(HWND h, UINT msg, WPARAM wParam, LPARAM lParam); // after the current event

// The active top-level window. Tests may fix it (0 clears the override).
HWND GetActiveWindow();
void setActiveWindowOverride(std::function<HWND()> fn);

void MessageBeep();
void setBeepHook(std::function<void()> fn);

} // namespace win32
