#pragma once
// The one keyboard hook shared by every menu engine: each engine registers
// at creation and unregisters at its end; the hook names each key press
// ("F8", "Ctrl+F6", "Alt+F4") and offers the name to the engines in
// registration order. The first engine that runs an item for it and
// consumes keys swallows the keystroke, and the auto-repeats of that key
// while it is held: a held key runs its item once.
#include "platform/win32/Win32Types.h"
#include <QString>

class cMenus;

namespace modSubClass {

void AddMenusObject(cMenus* engine);
void RemoveMenusObject(cMenus* engine);
win32::LRESULT KeyboardProc(int nCode, win32::WPARAM wParam, win32::LPARAM lParam);
// The key name of a virtual-key code with the modifiers held; empty for keys without a name.
QString KeyName(int vk, bool alt, bool ctrl, bool shift);
cMenus* ObjFromPtr(quintptr address);
template <typename T> T FnPtr(T value) { return value; }

// State, for tests.
int EngineCount();
bool HookInstalled();

} // namespace modSubClass
