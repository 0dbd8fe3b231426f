#include "menus/modSubClass.h"

#include "menus/cMenus.h"
#include "platform/win32/KeyboardHook.h"

#include <vector>

namespace modSubClass {

namespace {
std::vector<cMenus*>& engines()
{
    static std::vector<cMenus*> e;
    return e;
}
win32::HHOOK g_hook = 0;
// The key whose last press ran an item (until another key is pressed).
int g_heldVk = 0;
} // namespace

void AddMenusObject(cMenus* engine)
{
    if (!g_hook)
        g_hook = win32::SetWindowsHookEx(win32::WH_KEYBOARD, FnPtr(&KeyboardProc));
    auto& list = engines();
    for (cMenus* e : list)
        if (e == engine)
            return;
    list.push_back(engine);
}

void RemoveMenusObject(cMenus* engine)
{
    auto& list = engines();
    if (list.empty())
        return;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (*it == engine) {
            list.erase(it);
            break;
        }
    if (list.empty() && g_hook) {
        win32::UnhookWindowsHookEx(g_hook);
        g_hook = 0;
    }
}

QString KeyName(int vk, bool alt, bool ctrl, bool shift)
{
    QString name;
    if (vk >= 0x70 && vk <= 0x7F)
        name = QStringLiteral("F%1").arg(vk - 0x70 + 1);
    else if (vk >= 0x41 && vk <= 0x5A)
        name = QChar(vk);
    else if (vk >= 0x30 && vk <= 0x39)
        name = QChar(vk);
    else if (vk >= 0x60 && vk <= 0x69)
        name = QStringLiteral("Numpad%1").arg(vk - 0x60);
    else if (vk == 0x2E)
        name = QStringLiteral("Delete");
    else if (vk == 0x09)
        name = QStringLiteral("Tab");
    else if (vk == 0x1B)
        name = QStringLiteral("Escape");
    if (name.isEmpty())
        return name;
    QString mods;
    if (alt)
        mods += QStringLiteral("Alt+");
    if (ctrl)
        mods += QStringLiteral("Ctrl+");
    if (shift)
        mods += QStringLiteral("Shift+");
    return mods + name;
}

cMenus* ObjFromPtr(quintptr address)
{
    for (cMenus* e : engines())
        if (quintptr(e) == address)
            return e;
    return nullptr;
}

win32::LRESULT KeyboardProc(int nCode, win32::WPARAM wParam, win32::LPARAM lParam)
{
    if (nCode < 0)
        return win32::CallNextHookEx(g_hook, nCode, wParam, lParam);
    if (nCode != win32::HC_ACTION)
        return 0;
    const quint32 data = quint32(lParam);
    if (data & 0x80000000u)
        return 0;
    if (data & (1u << 30)) {
        // A held key runs its item once: the repeats of the key that ran one
        // are swallowed, those of any other key go on to the window.
        if (int(wParam) == g_heldVk)
            return 1;
        return win32::CallNextHookEx(g_hook, nCode, wParam, lParam);
    }
    g_heldVk = 0;
    const bool shift = win32::GetAsyncKeyState(win32::VK_SHIFT) != 0;
    const bool alt = (quint32(lParam) & (1u << 29)) != 0;
    const bool ctrl = win32::GetAsyncKeyState(win32::VK_CONTROL) != 0;
    const QString name = KeyName(int(wParam), alt, ctrl, shift);
    const int count = int(engines().size());
    for (int i = 0; i < count && i < int(engines().size()); ++i) {
        cMenus* e = engines()[size_t(i)];
        try {
            if (e->KeyAccelPressed(name) && e->ConsumeKeys()) {
                g_heldVk = int(wParam);
                return 1;
            }
        } catch (...) {
            // An engine that fails has not consumed the key.
        }
    }
    return win32::CallNextHookEx(g_hook, nCode, wParam, lParam);
}

int EngineCount() { return int(engines().size()); }
bool HookInstalled() { return g_hook != 0; }

} // namespace modSubClass
