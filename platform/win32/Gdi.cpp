/*
 * Keeps brushes, pens and bitmaps in one table keyed by made-up handles. Each create call converts
 * its arguments to a Qt object and stores it under the next handle. The lookup functions fetch the
 * object by handle and fall back to a white brush or a black cosmetic pen when the handle is
 * unknown or holds another kind. Fonts and pictures are converted, not stored.
 */
#include "platform/win32/Gdi.h"

#include <QHash>
#include <variant>
#include <cmath>

namespace win32 {

namespace {
using GdiObject = std::variant<QBrush, QPen, QImage>;
QHash<HGDIOBJ, GdiObject>& objects()
{
    static QHash<HGDIOBJ, GdiObject> t;
    return t;
}
// Handles start at 0x40000 and step by 4, so none is ever 0, which the create calls return on
// failure.
HGDIOBJ g_next = 0x40000;
// The stock brush is created lazily and reused; 0 means it does not exist yet.
HGDIOBJ g_stockDarkGray = 0;

HGDIOBJ add(GdiObject o)
{
    const HGDIOBJ h = g_next;
    g_next += 4;
    objects().insert(h, std::move(o));
    return h;
}
} // namespace

HGDIOBJ CreateSolidBrush(quint32 rgb) { return add(QBrush(ColorFromRgb(rgb))); }

HGDIOBJ CreatePatternBrush(const QImage& pattern)
{
    // A null pattern gives handle 0 and stores nothing.
    if (pattern.isNull())
        return 0;
    return add(QBrush(pattern));
}

HGDIOBJ CreateBrushIndirect(int style, quint32 rgb, int hatch)
{
    const QColor c = ColorFromRgb(rgb);
    switch (style) {
    // Style 1 is hollow. Style 2 is hatched, where hatch 0..5 picks a pattern and any other value
    // gives horizontal lines. Every other style is solid.
    case 1:
        return add(QBrush(Qt::NoBrush));
    case 2: {
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        return add(QBrush(c, (hatch >= 0 && hatch < 6) ? hatches[hatch] : Qt::HorPattern));
    }
    default:
        return add(QBrush(c));
    }
}

HGDIOBJ CreatePen(int style, int width, quint32 rgb)
{
    QPen p(ColorFromRgb(rgb));
    // Width is at least 1; a width of 1 or less is cosmetic, so it stays one pixel under scaling.
    p.setWidth(std::max(1, width));
    p.setCosmetic(width <= 1);
    // Styles 1 to 5 map to dash, dot, dash-dot, dash-dot-dot and none; any other value gives a
    // solid line.
    switch (style) {
    case 1: p.setStyle(Qt::DashLine); break;
    case 2: p.setStyle(Qt::DotLine); break;
    case 3: p.setStyle(Qt::DashDotLine); break;
    case 4: p.setStyle(Qt::DashDotDotLine); break;
    case 5: p.setStyle(Qt::NoPen); break;
    default: p.setStyle(Qt::SolidLine); break;
    }
    return add(p);
}

HGDIOBJ CreateBitmap(const QImage& image) { return add(image); }

HGDIOBJ GetStockObject(int index)
{
    // Only index 3 is known; other indexes give 0.
    if (index != 3)
        return 0;
    if (!g_stockDarkGray)
        g_stockDarkGray = add(QBrush(QColor(64, 64, 64)));
    return g_stockDarkGray;
}

bool DeleteObject(HGDIOBJ h)
{
    // The shared stock brush reports success and stays in the table.
    if (h == g_stockDarkGray)
        return true;
    return objects().remove(h) > 0;
}

bool IsGdiObject(HGDIOBJ h) { return objects().contains(h); }

QBrush BrushFromHandle(HGDIOBJ h)
{
    auto it = objects().find(h);
    if (it != objects().end())
        if (auto* b = std::get_if<QBrush>(&it.value()))
            return *b;
    // Fallback when the handle is 0, unknown or not a brush.
    return QBrush(Qt::white);
}

QPen PenFromHandle(HGDIOBJ h)
{
    auto it = objects().find(h);
    if (it != objects().end())
        if (auto* p = std::get_if<QPen>(&it.value()))
            return *p;
    QPen p(Qt::black);
    p.setWidth(1);
    p.setCosmetic(true);
    return p;
}

QImage* BitmapFromHandle(HGDIOBJ h)
{
    auto it = objects().find(h);
    if (it != objects().end())
        return std::get_if<QImage>(&it.value());
    return nullptr;
}

QFont QFontFromStdFont(const StdFont& f)
{
    QFont q(f.Name);
    // Points to pixels at 96 dpi. Example: 8 pt × 96 / 72 = 10.67, rounded to 11 px; the result is
    // never below 1.
    q.setPixelSize(std::max(1, int(std::nearbyint(f.Size * 96.0 / 72.0))));
    // Only Weight decides boldness: 700 or more is bold.
    q.setWeight(f.Weight >= 700 ? QFont::Bold : QFont::Normal);
    q.setItalic(f.Italic);
    q.setUnderline(f.Underline);
    q.setStrikeOut(f.Strikethrough);
    return q;
}

PictureRef MakePicture(const QImage& image, int type)
{
    auto p = std::make_shared<StdPicture>();
    p->Type = type;
    // The image is converted to ARGB32, so every picture has the same pixel format.
    p->image = image.convertToFormat(QImage::Format_ARGB32);
    return p;
}

} // namespace win32
