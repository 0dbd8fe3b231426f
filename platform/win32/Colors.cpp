#include "platform/win32/Colors.h"

#include <algorithm>
#include <array>

namespace {

struct Rgb {
    int r, g, b;
};

// Index -> colour. Index 25 is unused by the system and reads as black.
constexpr std::array<Rgb, 31> kSysColors = {{
    {212, 208, 200}, // 0  scroll bar
    {0, 78, 152},    // 1  desktop
    {0, 84, 227},    // 2  active caption
    {122, 150, 223}, // 3  inactive caption
    {255, 255, 255}, // 4  menu
    {255, 255, 255}, // 5  window
    {0, 0, 0},       // 6  window frame
    {0, 0, 0},       // 7  menu text
    {0, 0, 0},       // 8  window text
    {255, 255, 255}, // 9  caption text
    {212, 208, 200}, // 10 active border
    {212, 208, 200}, // 11 inactive border
    {128, 128, 128}, // 12 application workspace
    {49, 106, 197},  // 13 highlight
    {255, 255, 255}, // 14 highlight text
    {236, 233, 216}, // 15 button face
    {172, 168, 153}, // 16 button shadow
    {172, 168, 153}, // 17 grey text
    {0, 0, 0},       // 18 button text
    {216, 228, 248}, // 19 inactive caption text
    {255, 255, 255}, // 20 button highlight
    {113, 111, 100}, // 21 3D dark shadow
    {241, 239, 226}, // 22 3D light
    {0, 0, 0},       // 23 tooltip text
    {255, 255, 225}, // 24 tooltip background
    {0, 0, 0},       // 25 (unused)
    {0, 0, 128},     // 26 hot-tracked item
    {61, 149, 255},  // 27 active caption gradient
    {157, 185, 235}, // 28 inactive caption gradient
    {49, 106, 197},  // 29 menu highlight
    {236, 233, 216}, // 30 menu bar
}};

int clamp255(int v) { return std::clamp(v, 0, 255); }

} // namespace

quint32 RGBOle(int r, int g, int b)
{
    return quint32(clamp255(r)) | (quint32(clamp255(g)) << 8) | (quint32(clamp255(b)) << 16);
}

QColor GetSysColor(int index)
{
    if (index < 0 || index >= int(kSysColors.size()))
        return QColor(0, 0, 0);
    const Rgb& c = kSysColors[size_t(index)];
    return QColor(c.r, c.g, c.b);
}

quint32 GetSysColorOle(int index)
{
    return QColorToOleColor(GetSysColor(index));
}

quint32 ResolveOleColor(quint32 ole)
{
    if (ole <= 0x00FFFFFFu)
        return ole;
    const quint32 index = ole & 0x00FFFFFFu;
    return GetSysColorOle(index > 0xFFFF ? -1 : int(index));
}

QColor OleColorToQColor(quint32 ole)
{
    if (ole == OLE_NO_COLOR)
        return QColor();
    const quint32 c = ResolveOleColor(ole);
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

quint32 QColorToOleColor(const QColor& c)
{
    if (!c.isValid())
        return OLE_NO_COLOR;
    const QRgb rgb = c.rgb();
    return RGBOle(qRed(rgb), qGreen(rgb), qBlue(rgb));
}
