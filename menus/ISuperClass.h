#pragma once
// The owner side of window subclassing (cSuperClass): the object that sees a
// window's chosen messages before or after the window's own procedure.
#include "platform/win32/Win32Types.h"

class ISuperClass {
public:
    virtual ~ISuperClass() = default;
    // After the window's procedure: lReturn holds its result and may be changed.
    virtual void After(win32::LRESULT& /*lReturn*/, win32::HWND /*hwnd*/, win32::UINT /*uMsg*/, win32::WPARAM /*wParam*/,
                       win32::LPARAM /*lParam*/) {}
    // Before the window's procedure: setting lHandled to non-zero answers the
    // message with lReturn and keeps it from the window's procedure.
    virtual void Before(win32::LRESULT& /*lHandled*/, win32::LRESULT& /*lReturn*/, win32::HWND /*hwnd*/, win32::UINT /*uMsg*/,
                        win32::WPARAM /*wParam*/, win32::LPARAM /*lParam*/) {}
};
