#pragma once
// In-process menus: a menu is a handle holding ordered items, each with a
// command identifier, type and state flags, item data, text and an optional
// submenu. A window can carry one menu as its menu bar (SetMenu); the bar and
// the pop-ups are shown by the views of MenuView.h, which ask the window to
// measure and paint owner-drawn items (WM_MEASUREITEM, WM_DRAWITEM).
#include "platform/win32/Win32Types.h"
#include <QObject>

namespace win32 {

HMENU CreateMenu();
HMENU CreatePopupMenu();
bool DestroyMenu(HMENU h);                 // also destroys its submenus
bool IsMenu(HMENU h);
int GetMenuItemCount(HMENU h);             // -1 for a menu that does not exist
HMENU GetSubMenu(HMENU h, int pos);        // 0 when none
int GetMenuItemID(HMENU h, int pos);       // -1 for a submenu item or no item
bool GetMenuItemInfo(HMENU h, int pos, MENUITEMINFO& mii);        // by position
bool SetMenuItemInfo(HMENU h, int pos, const MENUITEMINFO& mii);  // by position
bool InsertMenuItem(HMENU h, int pos, const MENUITEMINFO& mii);   // by position; past the end appends
bool AppendMenu(HMENU h, UINT type, UINT id, const QString& text, HMENU sub = 0);
bool RemoveMenu(HMENU h, UINT id);         // by command id; keeps the item's submenu

bool SetMenu(HWND hwnd, HMENU menu);       // the window's menu bar; shows it
HMENU GetMenu(HWND hwnd);
bool DrawMenuBar(HWND hwnd);

// The size the window gave for an owner-drawn item, kept until the item is
// inserted again (the platform measures an item once).
bool GetCachedItemSize(HMENU h, int pos, int& width, int& height);
void SetCachedItemSize(HMENU h, int pos, int width, int height);

// Raised when a menu's items or states change, so that open views repaint.
class MenuModelSignals : public QObject {
    Q_OBJECT
public:
    static MenuModelSignals* instance();
signals:
    void menuChanged(win32::HMENU menu);
    void menuBarChanged(win32::HWND hwnd);
};

} // namespace win32
