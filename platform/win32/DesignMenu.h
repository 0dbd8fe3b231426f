#pragma once
// A window's design-time menus: its menu controls in design order (each with
// its name, control-array index and tag) and, made from the visible ones,
// the menu bar the window starts with. The menu engine adopts both
// (cMenus::CreateFromForm).
#include "platform/win32/Win32Types.h"

#include <QString>
#include <vector>

namespace win32 {

struct DesignMenu {
    QString name;
    QString caption;               // "&" marks the access letter; a Tab precedes the shortcut text
    bool visible = true;
    int index = -1;                // index in a control array; -1 when not a member of one
    QString tag;
    std::vector<DesignMenu> children;
};

struct MenuControlInfo {
    QString name;
    int index = -1;
    QString tag;
};

// Gives the window its design menus and, from the visible ones, its menu bar
// (a caption "-" is a separator). Items get command ids from 1 upward.
void SetDesignMenus(HWND hwnd, const std::vector<DesignMenu>& menus);

// The window's menu controls, in design order (an item, then its items).
std::vector<MenuControlInfo> DesignMenuControls(HWND hwnd);

} // namespace win32
