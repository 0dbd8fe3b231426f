/*
 * Emulates thread keyboard hooks with Qt. The first successful SetWindowsHookEx call installs one
 * application-wide event filter, and each registered procedure goes on a stack. Every key press or
 * release that reaches a window object becomes a virtual-key code and a packed key-data word,
 * which goes to the newest procedure; older ones run only when it chains through CallNextHookEx. A
 * non-zero result swallows the event. While a procedure runs, GetAsyncKeyState answers from the
 * modifiers of the event being handled, not the live keyboard.
 */
#include "platform/win32/KeyboardHook.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>
#include <vector>

namespace win32 {

namespace {
// One registration: the handle given back to the caller and the procedure it stands for.
struct Hook {
    HHOOK handle;
    HOOKPROC proc;
};
// Registration order is stack order: the back is the newest hook, the one the filter calls.
std::vector<Hook>& hooks()
{
    static std::vector<Hook> h;
    return h;
}
// Each registration takes the next value by counting up from here, so handles stay distinct even
// after earlier hooks are removed.
HHOOK g_nextHook = 0x7000;
// True only while a hook procedure runs from the filter; saved and restored round the call, so a
// nested key event leaves the outer call's state intact.
bool g_inEvent = false;
Qt::KeyboardModifiers g_eventMods;

// Sees every key event as it reaches a top-level window, before any widget.
class KeyFilter : public QObject {
    // The window system repeats a held key as a release and a press that
    // carry one time stamp; the toolkit marks such a press as a repeat only
    // when it sees both in time. A press of the key just released, with the
    // release's time stamp, is that repeat (no hand is that fast).
    quint32 m_releasedScanCode = 0;
    quint64 m_releasedAt = 0;
    bool repeatsLastRelease(const QKeyEvent* ke)
    {
        // A press without a scan code gives nothing to match, and one the toolkit already flags as
        // a repeat needs no second test; neither changes the remembered release.
        if (!ke->nativeScanCode() || ke->isAutoRepeat())
            return false;
        if (ke->type() == QEvent::KeyRelease) {
            m_releasedScanCode = ke->nativeScanCode();
            m_releasedAt = ke->timestamp();
            return false;
        }
        // Example: a release of scan code 30 at time 5000, then a press of 30 at 5000, counts as a
        // repeat; the same press at 5001 does not.
        return ke->nativeScanCode() == m_releasedScanCode && ke->timestamp() == m_releasedAt;
    }

public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Only key events on window objects pass, and only while at least one hook is registered;
        // anything else goes on untouched.
        if ((e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) || !o->isWindowType()
            || hooks().empty())
            return false;
        auto* ke = static_cast<QKeyEvent*>(e);
        const int vk = VirtualKeyFromQt(ke->key(), ke->modifiers() & Qt::KeypadModifier);
        // The low word holds a repeat count of 1; for example, a held key repeated with Alt down
        // gives 1 + (1 << 29) + (1 << 30).
        quint32 data = 1;
        if (ke->modifiers() & Qt::AltModifier)
            data |= 1u << 29;
        if (ke->isAutoRepeat() || repeatsLastRelease(ke))
            data |= 1u << 30;
        if (e->type() == QEvent::KeyRelease)
            data |= 1u << 31;
        const bool saved = g_inEvent;
        const Qt::KeyboardModifiers savedMods = g_eventMods;
        g_inEvent = true;
        g_eventMods = ke->modifiers();
        LRESULT r = 0;
        const HOOKPROC top = hooks().back().proc;
        // The key data passes through qint32, so bit 31 becomes the sign of LPARAM instead of a
        // large positive value.
        r = top(HC_ACTION, WPARAM(vk), LPARAM(qint32(data)));
        g_inEvent = saved;
        g_eventMods = savedMods;
        // A non-zero result from the chain stops the event; zero lets Qt deliver it.
        return r != 0;
    }
};
KeyFilter* g_filter = nullptr;
} // namespace

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc)
{
    // Any hook type but WH_KEYBOARD, a null procedure, or a call before the application object
    // exists gets 0, the failure handle.
    if (idHook != WH_KEYBOARD || !proc || !QCoreApplication::instance())
        return 0;
    // The filter is created once and stays installed; once the last hook is removed, the empty
    // check in eventFilter leaves it idle.
    if (!g_filter) {
        g_filter = new KeyFilter;
        QCoreApplication::instance()->installEventFilter(g_filter);
    }
    const HHOOK h = g_nextHook++;
    hooks().push_back(Hook{h, proc});
    return h;
}

// Removes only the first entry with this handle; an unknown or already removed handle returns
// false.
bool UnhookWindowsHookEx(HHOOK hook)
{
    auto& hs = hooks();
    for (auto it = hs.begin(); it != hs.end(); ++it)
        if (it->handle == hook) {
            hs.erase(it);
            return true;
        }
    return false;
}

LRESULT CallNextHookEx(HHOOK hook, int nCode, WPARAM wParam, LPARAM lParam)
{
    auto& hs = hooks();
    // Searches from the newest; the next hook is the one registered just before. The oldest hook,
    // or an unknown handle, ends the chain with 0, which lets the key through.
    for (size_t i = hs.size(); i-- > 0;)
        if (hs[i].handle == hook) {
            if (i == 0)
                return 0;
            return hs[i - 1].proc(nCode, wParam, lParam);
        }
    return 0;
}

short GetAsyncKeyState(int vk)
{
    // Inside a hook call the answer reflects the key event being handled; otherwise it is the
    // current modifier state.
    const Qt::KeyboardModifiers m = g_inEvent ? g_eventMods : QGuiApplication::queryKeyboardModifiers();
    bool down = false;
    if (vk == VK_SHIFT)
        down = m & Qt::ShiftModifier;
    else if (vk == VK_CONTROL)
        down = m & Qt::ControlModifier;
    else if (vk == VK_MENU)
        down = m & Qt::AltModifier;
    // Only Shift, Control and Alt can read as down, and only the high bit is ever set; any other
    // code reads 0.
    return down ? short(0x8000) : short(0);
}

int VirtualKeyFromQt(int k, bool keypad)
{
    // Function keys, letters and digits map by offset from the start of their range; for example,
    // Qt::Key_C gives 0x41 + 2 = 0x43.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return VK_F1 + (k - Qt::Key_F1);
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return 0x41 + (k - Qt::Key_A);
    // Digits from the keypad map to the block starting at 0x60 instead of 0x30.
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return keypad ? 0x60 + (k - Qt::Key_0) : 0x30 + (k - Qt::Key_0);
    switch (k) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab:
    // Backtab maps to Tab; the Shift that comes with it shows only in the modifiers.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_NumLock: return 0x90;
    // Keys without a mapping give 0, and the filter still hands 0 to the hook.
    default: return 0;
    }
}

} // namespace win32
