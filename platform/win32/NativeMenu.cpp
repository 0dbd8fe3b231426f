#include "platform/win32/NativeMenu.h"
#include "platform/win32/MenuView.h"
#include "platform/win32/Window.h"

#include <QHash>
#include <vector>

namespace win32 {

namespace {
struct Item {
    UINT type = 0;
    UINT state = 0;
    UINT id = 0;
    HMENU sub = 0;
    qintptr data = 0;
    QString text;
    bool measured = false;
    int width = 0;
    int height = 0;
};
struct Menu {
    bool popup = false;
    std::vector<Item> items;
};

QHash<HMENU, Menu>& menus()
{
    static QHash<HMENU, Menu> m;
    return m;
}
QHash<HWND, HMENU>& bars()
{
    static QHash<HWND, HMENU> b;
    return b;
}
HMENU g_next = 0x2000;

Menu* find(HMENU h)
{
    auto it = menus().find(h);
    return it == menus().end() ? nullptr : &it.value();
}
void changed(HMENU h) { emit MenuModelSignals::instance()->menuChanged(h); }

HMENU make(bool popup)
{
    const HMENU h = g_next;
    g_next += 4;
    menus().insert(h, Menu{popup, {}});
    return h;
}
} // namespace

MenuModelSignals* MenuModelSignals::instance()
{
    static MenuModelSignals s;
    return &s;
}

HMENU CreateMenu() { return make(false); }
HMENU CreatePopupMenu() { return make(true); }

bool DestroyMenu(HMENU h)
{
    Menu* m = find(h);
    if (!m)
        return false;
    std::vector<HMENU> subs;
    for (const Item& it : m->items)
        if (it.sub)
            subs.push_back(it.sub);
    menus().remove(h);
    for (HMENU s : subs)
        DestroyMenu(s);
    std::vector<HWND> lostBars;
    for (auto it = bars().begin(); it != bars().end();) {
        if (it.value() == h) {
            lostBars.push_back(it.key());
            it = bars().erase(it);
        } else {
            ++it;
        }
    }
    changed(h);
    for (HWND w : lostBars)
        emit MenuModelSignals::instance()->menuBarChanged(w);
    return true;
}

bool IsMenu(HMENU h) { return find(h) != nullptr; }

int GetMenuItemCount(HMENU h)
{
    Menu* m = find(h);
    return m ? int(m->items.size()) : -1;
}

HMENU GetSubMenu(HMENU h, int pos)
{
    Menu* m = find(h);
    if (!m || pos < 0 || pos >= int(m->items.size()))
        return 0;
    return m->items[size_t(pos)].sub;
}

int GetMenuItemID(HMENU h, int pos)
{
    Menu* m = find(h);
    if (!m || pos < 0 || pos >= int(m->items.size()) || m->items[size_t(pos)].sub)
        return -1;
    return int(m->items[size_t(pos)].id);
}

bool GetMenuItemInfo(HMENU h, int pos, MENUITEMINFO& mii)
{
    Menu* m = find(h);
    if (!m || pos < 0 || pos >= int(m->items.size()))
        return false;
    const Item& it = m->items[size_t(pos)];
    if (mii.fMask & MIIM_STATE)
        mii.fState = it.state;
    if (mii.fMask & MIIM_ID)
        mii.wID = it.id;
    if (mii.fMask & MIIM_SUBMENU)
        mii.hSubMenu = it.sub;
    if (mii.fMask & MIIM_TYPE) {
        mii.fType = it.type;
        mii.dwTypeData = it.text;
    }
    if (mii.fMask & MIIM_DATA)
        mii.dwItemData = it.data;
    return true;
}

bool SetMenuItemInfo(HMENU h, int pos, const MENUITEMINFO& mii)
{
    Menu* m = find(h);
    if (!m || pos < 0 || pos >= int(m->items.size()))
        return false;
    Item& it = m->items[size_t(pos)];
    if (mii.fMask & MIIM_STATE)
        it.state = mii.fState;
    if (mii.fMask & MIIM_ID)
        it.id = mii.wID;
    if (mii.fMask & MIIM_SUBMENU)
        it.sub = mii.hSubMenu;
    if (mii.fMask & MIIM_TYPE) {
        if (it.type != mii.fType)
            it.measured = false;
        it.type = mii.fType;
        if (!(mii.fType & (MFT_OWNERDRAW | MFT_SEPARATOR)))
            it.text = mii.dwTypeData;
    }
    if (mii.fMask & MIIM_DATA)
        it.data = mii.dwItemData;
    changed(h);
    return true;
}

bool InsertMenuItem(HMENU h, int pos, const MENUITEMINFO& mii)
{
    Menu* m = find(h);
    if (!m)
        return false;
    Item it;
    if (mii.fMask & MIIM_STATE)
        it.state = mii.fState;
    if (mii.fMask & MIIM_ID)
        it.id = mii.wID;
    if (mii.fMask & MIIM_SUBMENU)
        it.sub = mii.hSubMenu;
    if (mii.fMask & MIIM_TYPE) {
        it.type = mii.fType;
        it.text = mii.dwTypeData;
    }
    if (mii.fMask & MIIM_DATA)
        it.data = mii.dwItemData;
    if (pos < 0 || pos > int(m->items.size()))
        pos = int(m->items.size());
    m->items.insert(m->items.begin() + pos, it);
    changed(h);
    return true;
}

bool AppendMenu(HMENU h, UINT type, UINT id, const QString& text, HMENU sub)
{
    MENUITEMINFO mii;
    mii.fMask = MIIM_TYPE | MIIM_ID | MIIM_SUBMENU;
    mii.fType = type;
    mii.wID = id;
    mii.hSubMenu = sub;
    mii.dwTypeData = text;
    return InsertMenuItem(h, -1, mii);
}

bool RemoveMenu(HMENU h, UINT id)
{
    Menu* m = find(h);
    if (!m)
        return false;
    for (size_t i = 0; i < m->items.size(); ++i) {
        if (m->items[i].id == id) {
            m->items.erase(m->items.begin() + long(i));
            changed(h);
            return true;
        }
    }
    // By command, the platform also looks into the submenus.
    for (const Item& it : m->items)
        if (it.sub && RemoveMenu(it.sub, id))
            return true;
    return false;
}

bool SetMenu(HWND hwnd, HMENU menu)
{
    if (!IsWindow(hwnd))
        return false;
    if (menu)
        bars().insert(hwnd, menu);
    else
        bars().remove(hwnd);
    MenuBarView::attach(hwnd);
    emit MenuModelSignals::instance()->menuBarChanged(hwnd);
    return true;
}

HMENU GetMenu(HWND hwnd)
{
    const HMENU h = bars().value(hwnd, 0);
    return IsMenu(h) ? h : 0;
}

bool DrawMenuBar(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return false;
    emit MenuModelSignals::instance()->menuBarChanged(hwnd);
    return true;
}

bool GetCachedItemSize(HMENU h, int pos, int& width, int& height)
{
    Menu* m = find(h);
    if (!m || pos < 0 || pos >= int(m->items.size()) || !m->items[size_t(pos)].measured)
        return false;
    width = m->items[size_t(pos)].width;
    height = m->items[size_t(pos)].height;
    return true;
}

void SetCachedItemSize(HMENU h, int pos, int width, int height)
{
    Menu* m = find(h);
    if (!m || pos < 0 || pos >= int(m->items.size()))
        return;
    Item& it = m->items[size_t(pos)];
    it.measured = true;
    it.width = width;
    it.height = height;
}

} // namespace win32
