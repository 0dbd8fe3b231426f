#pragma once
// Window subclassing: lets one owner (ISuperClass) see chosen messages of one
// window before or after the window's own procedure.
//
//   cSuperClass sc;
//   sc.AddMsg(WM_COMMAND, true);          // filtered mode: the messages first,
//   sc.SubClass(hwnd, &owner);            // then SubClass
//   ...
//   sc.UnSubclass();                      // or the object's end
//
// Filtered mode: a message added with Before true goes to Before first, and
// reaches the window's procedure only when Before leaves lHandled at 0; a
// message added with Before false goes to the window's procedure first and
// then to After, which may change the result. Entries are compared in the
// order added. All-messages mode (SubClass(..., true) with no AddMsg) sends
// every message to the window's procedure and then to After.
//
// The installed procedure is laid out as a code buffer of 512 bytes: a
// 127-byte header, 11 bytes per message and a 9-byte tail, so at most 34
// messages fit; writing past the buffer raises RuntimeError 9 and leaves the
// window as it was. After UnSubclass (or the object's end) anything that
// still calls the old procedure reaches the window's previous procedure and
// never the owner. The owner is not kept alive by this object: it must
// outlive the subclassing.
#include "menus/ISuperClass.h"
#include "platform/win32/Window.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

class cSuperClass {
public:
    cSuperClass() = default;
    ~cSuperClass();
    cSuperClass(const cSuperClass&) = delete;
    cSuperClass& operator=(const cSuperClass&) = delete;

    void AddMsg(win32::UINT MsgNum, bool Before = false);
    void SubClass(win32::HWND hWndSub, ISuperClass* Owner, bool AllMsgs = false);
    void UnSubclass();

    // State, for tests and diagnostics.
    bool isSubclassed() const { return m_subclassed; }
    int codeLength() const { return m_codeLen; }
    const std::array<quint8, 512>& codeBuffer() const { return m_code; }

    static QString LongToHex8(qint32 value);

private:
    struct Entry {
        win32::UINT msg;
        bool before;
    };
    struct State {
        win32::WndProc previous;
        std::vector<Entry> entries;
        ISuperClass* owner = nullptr;
        bool allMsgs = false;
        bool active = true;
    };

    void AddHexCode(const QString& text);
    void PatchLong(int offset, quint32 value);
    void PatchCallTarget(int offset);
    static win32::LRESULT Dispatch(std::shared_ptr<State> s, win32::HWND h, win32::UINT msg,
                                   win32::WPARAM w, win32::LPARAM l);

    bool m_allMsgs = false;
    bool m_subclassed = false;
    win32::HWND m_hwnd = 0;
    quint32 m_prevProcAddress = 0;
    quint32 m_bufferAddress = 0;
    std::array<quint8, 512> m_code{};
    int m_codeLen = 0;

    std::vector<Entry> m_entries;          // the filter, in the order added
    std::shared_ptr<State> m_state;        // what the installed procedure reads
};
