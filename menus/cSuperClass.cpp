#include "menus/cSuperClass.h"

#include "platform/system/Errores.h"
#include "platform/system/RuntimeError.h"

namespace {
const char* kHeader =
    "558BEC83C4F8EB6AC745FC000000008D45FC50C745F8000000008D45F850B8ptrOwner8BC88B0950FF5120837DF800753AFF7514FF7510"
    "FF750CFF7508E8wnd_procC9C21000E8wnd_proc8945FCFF7514FF7510FF750CFF75088D45FC50B8ptrOwner8BC88B0950FF511C8B45FC"
    "C9C210008B450CFF7514FF751050FF7508";
const char* kTail = "E8wnd_procC9C21000";
const char* kAllMsgs =
    "558BEC83C4FCFF7514FF7510FF750CFF7508E8wnd_proc8945FCFF7514FF7510FF750CFF75088D45FC50B8ptrOwner8BC88B0950FF511C"
    "8B45FCC9C21000";

// Reverses the byte order of an 8-digit hexadecimal text.
QString reversed(const QString& hex8)
{
    return hex8.mid(6, 2) + hex8.mid(4, 2) + hex8.mid(2, 2) + hex8.mid(0, 2);
}

int hexPair(const QString& two)
{
    // Parsing stops at the first character that is no hexadecimal digit.
    int v = 0;
    for (QChar c : two) {
        const int d = QStringLiteral("0123456789ABCDEF").indexOf(c.toUpper());
        if (d < 0)
            break;
        v = v * 16 + d;
    }
    return v;
}
} // namespace

cSuperClass::~cSuperClass() { UnSubclass(); }

QString cSuperClass::LongToHex8(qint32 value)
{
    return QStringLiteral("%1").arg(quint32(value), 8, 16, QLatin1Char('0')).toUpper();
}

void cSuperClass::AddHexCode(const QString& text)
{
    for (int i = 0; i + 1 < text.size() + 1; i += 2) {
        if (m_codeLen >= int(m_code.size()))
            throw Error(ErrNum::SubscriptOutOfRange);
        m_code[size_t(m_codeLen)] = quint8(hexPair(text.mid(i, 2)) & 0xFF);
        ++m_codeLen;
    }
}

void cSuperClass::PatchLong(int offset, quint32 value)
{
    for (int i = 0; i < 4 && offset + i < int(m_code.size()); ++i)
        m_code[size_t(offset + i)] = quint8((value >> (8 * i)) & 0xFF);
}

void cSuperClass::PatchCallTarget(int offset)
{
    PatchLong(offset, m_prevProcAddress - (m_bufferAddress + quint32(offset) + 4));
}

void cSuperClass::AddMsg(win32::UINT MsgNum, bool Before)
{
    if (m_codeLen == 0) {
        m_entries.clear();
        AddHexCode(QLatin1String(kHeader));
    }
    AddHexCode(QStringLiteral("3D") + reversed(LongToHex8(qint32(MsgNum))));
    const int p = m_codeLen;
    const int t = Before ? 3 : 65;
    AddHexCode(QStringLiteral("0F84") + reversed(LongToHex8(~(p - t))));
    m_entries.push_back(Entry{MsgNum, Before});
}

void cSuperClass::SubClass(win32::HWND hWndSub, ISuperClass* Owner, bool AllMsgs)
{
    m_allMsgs = AllMsgs;
    m_hwnd = hWndSub;
    const win32::WndProc previous = win32::GetWindowProc(hWndSub);
    m_prevProcAddress = quint32(quintptr(hWndSub) * 16 + 0x401000);
    m_bufferAddress = quint32(quintptr(m_code.data()) & 0xFFFFFFFFu);
    const quint32 owner = quint32(quintptr(Owner) & 0xFFFFFFFFu);
    if (AllMsgs) {
        m_codeLen = 0;
        m_entries.clear();
        AddHexCode(QLatin1String(kAllMsgs));
        PatchCallTarget(19);
        PatchLong(43, owner);
    } else {
        PatchLong(31, owner);
        PatchCallTarget(62);
        PatchCallTarget(71);
        PatchLong(95, owner);
        const int q = m_codeLen + 1;
        AddHexCode(QLatin1String(kTail));   // past the buffer: error 9, the window stays as it was
        PatchCallTarget(q);
    }
    if (!previous)
        return;   // no such window: nothing changes
    auto state = std::make_shared<State>();
    state->previous = previous;
    state->entries = m_entries;
    state->owner = Owner;
    state->allMsgs = AllMsgs;
    m_state = state;
    win32::SetWindowProc(hWndSub, [state](win32::HWND h, win32::UINT msg, win32::WPARAM w, win32::LPARAM l) {
        return Dispatch(state, h, msg, w, l);
    });
    m_subclassed = true;
}

win32::LRESULT cSuperClass::Dispatch(std::shared_ptr<State> s, win32::HWND h, win32::UINT msg,
                                     win32::WPARAM w, win32::LPARAM l)
{
    if (!s->active)
        return s->previous(h, msg, w, l);
    if (s->allMsgs) {
        win32::LRESULT r = s->previous(h, msg, w, l);
        if (s->active)
            s->owner->After(r, h, msg, w, l);
        return r;
    }
    for (const Entry& e : s->entries) {
        if (e.msg != msg)
            continue;
        if (e.before) {
            win32::LRESULT handled = 0, result = 0;
            s->owner->Before(handled, result, h, msg, w, l);
            if (handled != 0)
                return result;
            return s->previous(h, msg, w, l);
        }
        win32::LRESULT r = s->previous(h, msg, w, l);
        if (s->active)
            s->owner->After(r, h, msg, w, l);
        return r;
    }
    return s->previous(h, msg, w, l);
}

void cSuperClass::UnSubclass()
{
    if (!m_subclassed)
        return;
    if (m_allMsgs) {
        PatchLong(23, 0x0010C2C9u);
    } else {
        m_code[7] = 0x29;
        PatchLong(75, 0x0010C2C9u);
    }
    if (m_state) {
        m_state->active = false;
        win32::SetWindowProc(m_hwnd, m_state->previous);
        m_state.reset();
    }
    m_codeLen = 0;
    m_subclassed = false;
}
