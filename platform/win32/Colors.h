#pragma once
// Colour values as the windows, the menu engine and the button keep them.
//
// An OLE colour is a 32-bit value:
//   0x00000000 .. 0x00FFFFFF  a direct colour 0x00BBGGRR (red in the low byte),
//   0x800000nn                system colour number nn (COLOR_* below),
//   0xFFFFFFFF (-1)           "no colour" where a drawing call defaults to it.
// QRgb is 0xAARRGGBB, so every conversion goes through this one place.
//
// The system colours come from one fixed table (the classic XP-era defaults),
// the same on every machine, so painted faces can be checked pixel by pixel.
#include <QColor>
#include <QtGlobal>

enum SysColorIndex : int {
    COLOR_SCROLLBAR = 0,
    COLOR_BACKGROUND = 1,
    COLOR_ACTIVECAPTION = 2,
    COLOR_INACTIVECAPTION = 3,
    COLOR_MENU = 4,
    COLOR_WINDOW = 5,
    COLOR_WINDOWFRAME = 6,
    COLOR_MENUTEXT = 7,
    COLOR_WINDOWTEXT = 8,
    COLOR_CAPTIONTEXT = 9,
    COLOR_ACTIVEBORDER = 10,
    COLOR_INACTIVEBORDER = 11,
    COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_INACTIVECAPTIONTEXT = 19,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
    COLOR_HOTLIGHT = 26,
    COLOR_GRADIENTACTIVECAPTION = 27,
    COLOR_GRADIENTINACTIVECAPTION = 28,
    COLOR_MENUHILIGHT = 29,
    COLOR_MENUBAR = 30,
};

// Common aliases.
constexpr int COLOR_3DFACE = COLOR_BTNFACE;
constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;
constexpr int COLOR_DESKTOP = COLOR_BACKGROUND;

// The flag that marks a system colour in an OLE colour.
constexpr quint32 OLE_SYSCOLOR_FLAG = 0x80000000u;
constexpr quint32 OLE_NO_COLOR = 0xFFFFFFFFu;

// System colour `index` from the table; an unknown index gives black.
QColor GetSysColor(int index);

// The same colour as a direct OLE colour 0x00BBGGRR.
quint32 GetSysColorOle(int index);

// Resolves an OLE colour to a direct colour 0x00BBGGRR: a value up to
// 0xFFFFFF is returned as it is, any other value names system colour
// (value & 0xFFFFFF). -1 therefore gives black, as the system call did.
quint32 ResolveOleColor(quint32 ole);

// OLE colour -> QColor (opaque). A system colour is looked up in the table;
// OLE_NO_COLOR (-1) gives an invalid QColor.
QColor OleColorToQColor(quint32 ole);

// QColor -> direct OLE colour 0x00BBGGRR (alpha dropped). An invalid QColor
// gives OLE_NO_COLOR.
quint32 QColorToOleColor(const QColor& c);

// Builds the direct OLE colour of red, green, blue (each 0..255, clamped).
quint32 RGBOle(int r, int g, int b);
