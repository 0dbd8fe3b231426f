/*
 * Keeps, per window handle, the flattened list of its design menu controls and builds the window's
 * menu bar from the visible items. SetDesignMenus records the list and then builds the bar;
 * DesignMenuControls reads the list back.
 */
#include "platform/win32/DesignMenu.h"

#include "platform/win32/NativeMenu.h"
#include "platform/win32/Window.h"

#include <QHash>

namespace win32 {

namespace {
QHash<HWND, std::vector<MenuControlInfo>>& controls()
{
    static QHash<HWND, std::vector<MenuControlInfo>> c;
    return c;
}

void flatten(const std::vector<DesignMenu>& menus, std::vector<MenuControlInfo>& out)
{
    for (const DesignMenu& m : menus) {
        // Pre-order: an item comes before its children, at any depth.
        out.push_back(MenuControlInfo{m.name, m.index, m.tag});
        flatten(m.children, out);
    }
}

void build(HMENU target, const std::vector<DesignMenu>& menus, UINT& nextId)
{
    for (const DesignMenu& m : menus) {
        if (!m.visible)
            continue;
        const bool sep = m.caption.trimmed() == QLatin1String("-");
        HMENU sub = 0;
        // A submenu is made only when at least one child is visible; otherwise the item is
        // appended without one.
        bool anyVisible = false;
        for (const DesignMenu& c : m.children)
            anyVisible = anyVisible || c.visible;
        if (anyVisible) {
            sub = CreatePopupMenu();
            build(sub, m.children, nextId);
        }
        // Children are numbered before their parent. For File with Open and Close: Open=1,
        // Close=2, File=3. Hidden items take no id.
        AppendMenu(target, sep ? MFT_SEPARATOR : MFT_STRING, nextId++, sep ? QString() : m.caption, sub);
    }
}
} // namespace

void SetDesignMenus(HWND hwnd, const std::vector<DesignMenu>& menus)
{
    if (!IsWindow(hwnd))
        return;
    std::vector<MenuControlInfo> flat;
    flatten(menus, flat);
    // Inserting again for the same window replaces its earlier list.
    controls().insert(hwnd, flat);
    const HMENU bar = CreateMenu();
    UINT nextId = 1;
    build(bar, menus, nextId);
    SetMenu(hwnd, bar);
}

// An unknown window gives an empty list.
std::vector<MenuControlInfo> DesignMenuControls(HWND hwnd) { return controls().value(hwnd); }

} // namespace win32
