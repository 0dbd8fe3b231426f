#pragma once
// The handful of window-system types, messages and flags that the menu engine
// and the button control talk in. Handles are plain integers; 0 means none.
#include <QtGlobal>
#include <QString>

namespace win32 {

using LRESULT = qint64;
using WPARAM = quint64;
using LPARAM = qint64;
using UINT = quint32;
using HWND = qintptr;
using HMENU = qintptr;
using HDC = qintptr;
using HGDIOBJ = qintptr;
using HHOOK = qintptr;

// OLE colours: 0x00BBGGRR, 0x800000nn for system colour n, NoColor for "none".
using OLE_COLOR = quint32;
constexpr OLE_COLOR NoColor = 0xFFFFFFFFu;

constexpr UINT WM_ERASEBKGND = 0x14;
constexpr UINT WM_DRAWITEM = 0x2B;
constexpr UINT WM_MEASUREITEM = 0x2C;
constexpr UINT WM_COMMAND = 0x111;
constexpr UINT WM_MENUSELECT = 0x11F;
constexpr UINT WM_MENUCHAR = 0x120;

// Menu item types and states.
constexpr UINT MFT_STRING = 0x0;
constexpr UINT MFT_MENUBREAK = 0x40;
constexpr UINT MFT_OWNERDRAW = 0x100;
constexpr UINT MFT_SEPARATOR = 0x800;
constexpr UINT MFS_GRAYED = 0x1;
constexpr UINT MFS_DISABLED = 0x2;
constexpr UINT MFS_CHECKED = 0x8;
constexpr UINT MF_POPUP = 0x10;
constexpr UINT MF_SYSMENU = 0x2000;

constexpr UINT MIIM_STATE = 0x1;
constexpr UINT MIIM_ID = 0x2;
constexpr UINT MIIM_SUBMENU = 0x4;
constexpr UINT MIIM_CHECKMARKS = 0x8;
constexpr UINT MIIM_TYPE = 0x10;
constexpr UINT MIIM_DATA = 0x20;

constexpr UINT ODT_MENU = 1;
constexpr UINT ODS_SELECTED = 0x1;
constexpr UINT ODS_GRAYED = 0x2;
constexpr UINT ODS_DISABLED = 0x4;
constexpr UINT ODS_CHECKED = 0x8;
constexpr UINT ODS_HOTLIGHT = 0x40;

constexpr UINT TPM_RETURNCMD = 0x100;
constexpr int MNC_IGNORE = 0;
constexpr int MNC_CLOSE = 1;
constexpr int MNC_EXECUTE = 2;
constexpr int MNC_SELECT = 3;

// DrawText formats.
constexpr UINT DT_LEFT = 0x0;
constexpr UINT DT_CENTER = 0x1;
constexpr UINT DT_RIGHT = 0x2;
constexpr UINT DT_VCENTER = 0x4;
constexpr UINT DT_BOTTOM = 0x8;
constexpr UINT DT_WORDBREAK = 0x10;
constexpr UINT DT_SINGLELINE = 0x20;
constexpr UINT DT_NOCLIP = 0x100;
constexpr UINT DT_CALCRECT = 0x400;
constexpr UINT DT_NOPREFIX = 0x800;

// Raster operations.
constexpr quint32 SRCCOPY = 0xCC0020;
constexpr quint32 SRCPAINT = 0xEE0086;
constexpr quint32 SRCAND = 0x8800C6;
constexpr quint32 SRCINVERT = 0x660046;
constexpr quint32 SRCERASE = 0x440328;
constexpr quint32 NOTSRCCOPY = 0x330008;

// Edges.
constexpr UINT BDR_RAISEDOUTER = 0x1;
constexpr UINT BDR_SUNKENOUTER = 0x2;
constexpr UINT BDR_RAISEDINNER = 0x4;
constexpr UINT BDR_SUNKENINNER = 0x8;
constexpr UINT BF_LEFT = 0x1;
constexpr UINT BF_TOP = 0x2;
constexpr UINT BF_RIGHT = 0x4;
constexpr UINT BF_BOTTOM = 0x8;
constexpr UINT BF_RECT = 0xF;

// Virtual keys used by the keyboard filter.
constexpr int VK_TAB = 0x09;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_F1 = 0x70;

constexpr int WH_KEYBOARD = 2;
constexpr int HC_ACTION = 0;

struct RECT {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct MEASUREITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemWidth = 0;
    UINT itemHeight = 0;
    qintptr itemData = 0;
};

struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem = 0;
    HDC hDC = 0;
    RECT rcItem;
    qintptr itemData = 0;
};

struct MENUITEMINFO {
    UINT fMask = 0;
    UINT fType = 0;
    UINT fState = 0;
    UINT wID = 0;
    HMENU hSubMenu = 0;
    qintptr dwItemData = 0;
    QString dwTypeData;   // item text (string items)
};

inline UINT LOWORD(quint64 v) { return UINT(v & 0xFFFF); }
inline UINT HIWORD(quint64 v) { return UINT((v >> 16) & 0xFFFF); }
inline quint32 MAKELONG(UINT lo, UINT hi) { return (lo & 0xFFFF) | ((hi & 0xFFFF) << 16); }

} // namespace win32
