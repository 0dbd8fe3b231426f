#pragma once
// One keyboard filter for the whole program, in the shape of a thread
// keyboard hook: a hook procedure receives every key press and release
// before any window sees it, as (nCode, virtual-key code, key data); it
// returns non-zero to discard the key, or passes it on with CallNextHookEx.
// Key data: bit 31 set on a release, bit 30 set for an auto-repeated press,
// bit 29 set while Alt is held, a repeat count of 1 in the low word.
#include "platform/win32/Win32Types.h"

namespace win32 {

using HOOKPROC = LRESULT (*)(int nCode, WPARAM wParam, LPARAM lParam);

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc);   // only WH_KEYBOARD; 0 for anything else
bool UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int nCode, WPARAM wParam, LPARAM lParam);

// Pressed state of VK_SHIFT, VK_CONTROL or VK_MENU: the high bit set when down.
short GetAsyncKeyState(int vk);

// Virtual-key code of a Qt key (0 when it has none here).
int VirtualKeyFromQt(int qtKey, bool keypad);

} // namespace win32
