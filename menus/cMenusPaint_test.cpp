/*
 * Paints single menu items into images and checks chosen pixels against the offsets and colours of
 * the light style (draw style 1) and the classic style (draw style 0), then tests the classic
 * style's colour helpers. PaintFixture adds items under the archivo menu and gives them a 16-pixel
 * red picture, so image placement can be found by colour. paint and measureItem reach an item
 * through its menu ID. Pixel checks use px, which forces full alpha, and inkIn, which counts
 * pixels that differ from a background, so text is found without depending on the font.
 */
#include "menus/MenusTestSupport.h"

#include "platform/win32/Colors.h"

#include <gtest/gtest.h>

using namespace win32;
using namespace menustest;

namespace {
// These repeat the light-style constants in cMenus_paint.cpp; a change there must be matched here.
const QRgb kBack = qRgb(255, 251, 247);
const QRgb kGutter = qRgb(222, 219, 214);
const QRgb kHighlight = qRgb(181, 190, 214);
const QRgb kBorder = qRgb(8, 36, 107);
const QRgb kCheckBack = qRgb(214, 215, 222);
const QRgb kRed = qRgb(200, 0, 0);
// System colours are read at run time, so expectations follow the current colour scheme.
QRgb shadow() { return GetSysColor(COLOR_BTNSHADOW).rgb(); }
QRgb face() { return GetSysColor(COLOR_BTNFACE).rgb(); }

// Forces the alpha byte to opaque, so comparisons with qRgb values ignore how the image stores
// alpha.
QRgb px(const QImage& img, int x, int y) { return img.pixel(x, y) | 0xFF000000u; }

// Pixels in a column range that differ from the given background.
int inkIn(const QImage& img, int x0, int x1, QRgb background)
{
    // The column range is half-open, [x0, x1), and clamped to the image, so callers may pass x0
    // below zero or x1 past the width.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = std::max(0, x0); x < std::min(img.width(), x1); ++x)
            if (px(img, x, y) != (background | 0xFF000000u))
                ++n;
    return n;
}

struct PaintFixture : EngineFixture {
    // Item width used by every paint; right-edge expectations are written against it.
    int W = 200;
    // Taken from the engine's item height, so the tests follow the font rather than a fixed size.
    int H = 0;
    explicit PaintFixture(int style = 1) : EngineFixture(style)
    {
        H = menus->itemHeight();
        auto images = std::make_shared<ImageList>();
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(kRed);
        images->Add("rojo", MakePicture(red, 3));
        menus->setImageList(images);
    }
    int add(const QString& caption, const QVariant& accel = {}, const QVariant& image = {}, int checkStyle = 0,
            bool checked = false, bool enabled = true)
    {
        return menus->AddItem(archivo(), caption, accel, {}, {}, enabled, checked, checkStyle, image);
    }
    // A negative h means the engine's item height; separators pass 9.
    QImage paint(int index, UINT state, int h = -1) { return paintItem(hwnd, menus->ItemID(index), W, h < 0 ? H : h, state); }
    // Top of a 16-pixel image centred in H, rounded as the painter's half() does, to nearest with
    // halves to even. For example, H 21 gives 2.5 and so 2, and H 23 gives 3.5 and so 4.
    int yi() const { return int(std::nearbyint((H - 16) / 2.0)); }
};
} // namespace

TEST(LightPainter, DropDownItemLayout)
{
    PaintFixture f;
    const int i = f.add("&Exportar", "Ctrl+F6", "rojo");
    const QImage img = f.paint(i, 0);
    // The gutter runs from x 0 to 23, and the back colour starts at x 24.
    EXPECT_EQ(px(img, 1, 1), kGutter);
    EXPECT_EQ(px(img, 23, 1), kGutter);
    EXPECT_EQ(px(img, 24, 1), kBack);
    EXPECT_EQ(px(img, f.W - 1, f.H - 1), kBack);
    // The image at x 4, centred.
    EXPECT_EQ(px(img, 4, f.yi()), kRed);
    EXPECT_EQ(px(img, 19, f.yi() + 15), kRed);
    EXPECT_EQ(px(img, 3, f.yi()), kGutter);
    EXPECT_EQ(px(img, 20, f.yi()), kGutter);
    // Caption from x 32; shortcut text ending 9 pixels from the right edge.
    EXPECT_EQ(inkIn(img, 24, 32, kBack), 0);
    EXPECT_GT(inkIn(img, 32, 60, kBack), 0);
    // The last 9 columns stay empty: the shortcut is right-aligned with a 9-pixel margin.
    EXPECT_EQ(inkIn(img, f.W - 9, f.W, kBack), 0);
    EXPECT_GT(inkIn(img, f.W - 40, f.W - 9, kBack), 0);
}

TEST(LightPainter, HighlightedItemWithImageAndShadow)
{
    PaintFixture f;
    const int i = f.add("&Exportar", {}, "rojo");
    const QImage img = f.paint(i, ODS_SELECTED);
    // The highlight box starts at x 1; its right and bottom borders land on x W - 2 and y H - 1.
    EXPECT_EQ(px(img, 1, 0), kBorder);
    EXPECT_EQ(px(img, f.W - 2, f.H - 1), kBorder);
    EXPECT_EQ(px(img, f.W - 5, 2), kHighlight);
    EXPECT_EQ(px(img, 0, 5), kGutter) << "the box starts at x 1";
    EXPECT_EQ(px(img, f.W - 1, 5), kBack);
    // The image moves to x 2 with its shadow at x 4, two pixels lower.
    EXPECT_EQ(px(img, 2, f.yi()), kRed);
    // The shadow is drawn 2 pixels lower and 2 to the right of the picture, which sits at x 2.
    const int ys = int(std::nearbyint((f.H - 16) / 2.0 + 2));
    // The picture at x 2 covers x 2 to 17, so at x 19 only the shadow, drawn at x 4, shows.
    EXPECT_EQ(px(img, 19, ys + 15), shadow());
}

TEST(LightPainter, DisabledItemShowsNoHighlightAndAnEmbossedImage)
{
    PaintFixture f;
    const int i = f.add("&Exportar", "Ctrl+F6", "rojo", 0, false, false);
    const QImage img = f.paint(i, ODS_SELECTED | ODS_DISABLED | ODS_GRAYED);
    // No highlight fill, even though ODS_SELECTED is set.
    EXPECT_EQ(px(img, f.W - 5, 2), kBack);
    // The embossed picture shows button shadow where the red picture would be.
    EXPECT_EQ(px(img, 4, f.yi()), shadow());
    EXPECT_EQ(px(img, 20, f.yi()), kGutter);
    // Text in button shadow: ink, but never the black of enabled text.
    EXPECT_GT(inkIn(img, 32, f.W, kBack), 0);
    // Counts pure black pixels right of the gutter; disabled text must produce none.
    int black = 0;
    for (int y = 0; y < f.H; ++y)
        for (int x = 32; x < f.W; ++x)
            black += px(img, x, y) == qRgb(0, 0, 0);
    EXPECT_EQ(black, 0);
}

TEST(LightPainter, CheckMarksAndCheckBoxes)
{
    PaintFixture f;
    const int plain = f.add("Barra", {}, {}, 0, true);
    const int withImage = f.add("Ventas", {}, "rojo", 0, true);
    // Check style 2 draws the box but no glyph.
    const int noGlyph = f.add("Ventas", {}, "rojo", 2, true);

    QImage img = f.paint(plain, ODS_CHECKED);
    // The check box runs from x 2 to 22 and from y 1 to H - 2, borders included.
    EXPECT_EQ(px(img, 2, 1), kBorder);
    EXPECT_EQ(px(img, 22, f.H - 2), kBorder);
    EXPECT_EQ(px(img, 21, 2), kCheckBack);
    EXPECT_GT(inkIn(img, 3, 21, kCheckBack) , 0) << "a glyph inside the box";

    img = f.paint(plain, ODS_CHECKED | ODS_SELECTED);
    EXPECT_EQ(px(img, 21, 2), kHighlight);

    img = f.paint(plain, ODS_CHECKED | ODS_DISABLED | ODS_GRAYED);
    // A disabled item gets no box, so the gutter shows through.
    EXPECT_EQ(px(img, 21, 2), kGutter) << "no box for a disabled item";
    // Looks for the glyph in button shadow inside the gutter.
    bool shadowGlyph = false;
    for (int y = 0; y < f.H; ++y)
        for (int x = 2; x < 21; ++x)
            shadowGlyph = shadowGlyph || px(img, x, y) == shadow();
    EXPECT_TRUE(shadowGlyph);

    img = f.paint(withImage, ODS_CHECKED);
    // A glyph is drawn in place of the image, so red is absent at the image spot.
    EXPECT_NE(px(img, 4, f.yi()), kRed) << "a glyph hides the image";

    img = f.paint(noGlyph, ODS_CHECKED);
    EXPECT_EQ(px(img, 4, f.yi()), kRed) << "no glyph: the image over the box";
    EXPECT_EQ(px(img, 21, 2), kCheckBack);
}

// A separator measures 0 by 9, leaving the menu width to the other items.
TEST(LightPainter, SeparatorIsNinePixelsWithOneLine)
{
    PaintFixture f;
    const int sep = f.add("-");
    EXPECT_EQ(measureItem(f.hwnd, f.menus->ItemID(sep)), QSize(0, 9));
    const QImage img = f.paint(sep, 0, 9);
    // One shadow line on y 4, from x 29 to the right edge, with back colour on each side of it.
    EXPECT_EQ(px(img, 29, 4), shadow());
    EXPECT_EQ(px(img, f.W - 1, 4), shadow());
    EXPECT_EQ(px(img, 28, 4), kBack);
    EXPECT_EQ(px(img, 29, 3), kBack);
    EXPECT_EQ(px(img, 29, 5), kBack);
    // The gutter still fills the left of the separator.
    EXPECT_EQ(px(img, 5, 4), kGutter);
}

TEST(LightPainter, MenuBarItemStates)
{
    PaintFixture f;
    const int bar = f.archivo();
    const int w = 60;
    QImage img = paintItem(f.hwnd, f.menus->ItemID(bar), w, f.H, ODS_SELECTED);
    // An open bar item has shadow lines on the top, left and right sides only.
    EXPECT_EQ(px(img, w / 2, 0), shadow());
    EXPECT_EQ(px(img, 0, f.H / 2), shadow());
    EXPECT_EQ(px(img, w - 1, f.H / 2), shadow());
    EXPECT_EQ(px(img, 2, f.H - 1), kGutter) << "no line along the bottom";

    // Hot tracking draws the bordered highlight box.
    img = paintItem(f.hwnd, f.menus->ItemID(bar), w, f.H, ODS_HOTLIGHT);
    EXPECT_EQ(px(img, 0, 0), kBorder);
    EXPECT_EQ(px(img, 1, 1), kHighlight);

    img = paintItem(f.hwnd, f.menus->ItemID(bar), w, f.H, 0);
    EXPECT_EQ(px(img, 1, 1), face());
    const QImage disabled = paintItem(f.hwnd, f.menus->ItemID(bar), w, f.H, ODS_DISABLED | ODS_GRAYED);
    // The light painter ignores ODS_DISABLED for bar items, so both images match pixel for pixel.
    EXPECT_EQ(img, disabled) << "the light style shows a disabled bar item as an enabled one";

    // Its measured width is the caption's.
    const QSize s = measureItem(f.hwnd, f.menus->ItemID(bar));
    // A bar item is measured with the caption's width and no padding; the bounds are loose to
    // allow for any font.
    EXPECT_EQ(s.height(), f.H);
    EXPECT_GT(s.width(), 10);
    EXPECT_LT(s.width(), 80);
}

TEST(LightPainter, RightToLeftMirrorsTheGutter)
{
    PaintFixture f;
    f.menus->setRightToLeft(1);
    const int i = f.add("&Exportar", {}, "rojo");
    const QImage img = f.paint(i, ODS_SELECTED);
    // In right-to-left the gutter moves to the right edge, and the image sits at W - 20.
    EXPECT_EQ(px(img, f.W - 1, 5), kGutter);
    EXPECT_EQ(px(img, f.W - 20, f.yi()), kRed) << "no shadow and no shift in right-to-left";
}

TEST(LightPainter, AMissingImageKeyPaintsTheRestAndTheHostCanTakeOver)
{
    PaintFixture f;
    const int i = f.add("&Exportar", {}, "no-existe");
    QImage img = f.paint(i, 0);
    // An image key the list does not hold leaves the image spot as gutter, while the rest is
    // painted.
    EXPECT_EQ(px(img, 4, f.yi()), kGutter);
    EXPECT_EQ(px(img, f.W - 1, 1), kBack);

    // The final argument marks the item owner-drawn, so DrawItem fires for it.
    const int own = f.menus->AddItem(f.archivo(), "Propio", {}, {}, "propio", true, false, 0, {}, {}, true);
    bool cancel = true;
    int events = 0;
    // The handler receives the index, the selection flag and the item rectangle as left, top,
    // right, bottom.
    QObject::connect(f.menus.get(), &cMenus::DrawItem, [&](bool& c, int idx, HDC, bool sel, int x1, int y1, int x2, int y2) {
        ++events;
        EXPECT_EQ(idx, own);
        EXPECT_TRUE(sel);
        EXPECT_EQ(QRect(x1, y1, x2 - x1, y2 - y1), QRect(0, 0, f.W, f.H));
        c = cancel;
    });
    img = f.paint(own, ODS_SELECTED);
    EXPECT_EQ(events, 1);
    // With cancel set, the engine paints nothing, so the pixel keeps a colour the engine never
    // uses.
    EXPECT_EQ(px(img, f.W - 1, 1), qRgb(1, 2, 3)) << "the host paints everything";
    cancel = false;
    // Leaving cancel false after the handler lets the engine paint as usual.
    img = f.paint(own, ODS_SELECTED);
    EXPECT_EQ(px(img, f.W - 5, 2), kHighlight);
}

TEST(LightPainter, MeasuresCaptionAndShortcutTexts)
{
    PaintFixture f;
    const int plain = f.add("&Salir");
    const int withKey = f.add("&Salir", "Alt+F4|Ctrl+Q");
    const QSize a = measureItem(f.hwnd, f.menus->ItemID(plain));
    const QSize b = measureItem(f.hwnd, f.menus->ItemID(withKey));
    EXPECT_EQ(a.height(), f.H);
    cMemDC m;
    m.Init(10, 10);
    m.setFont(f.menus->Font());
    // The caption is measured as stored, ampersand included, plus 32.
    EXPECT_EQ(a.width(), m.TextWidth("&Salir") + 32);
    // The shortcut text adds its own width plus 20, and only its first name counts.
    EXPECT_EQ(b.width(), a.width() + m.TextWidth("Alt+F4") + 20) << "only the first shortcut is shown";
}

TEST(ClassicPainter, UsesTheEngineColoursEdgesAndEngravedText)
{
    PaintFixture f(0);
    f.menus->setBackColor(RGB(200, 220, 240));
    f.menus->setHighlightColor(RGB(10, 20, 30));
    const QRgb back = qRgb(200, 220, 240), hl = qRgb(10, 20, 30);
    const int img1 = f.add("&Exportar", {}, "rojo");
    QImage img = f.paint(img1, ODS_SELECTED);
    // With an image, the highlight starts at x 21 and leaves the image column in the back colour.
    EXPECT_EQ(px(img, 22, 1), hl) << "highlighted from x 21 when there is an image";
    EXPECT_EQ(px(img, 0, 1), back);
    EXPECT_EQ(px(img, 3, f.yi()), kRed);

    const int checked = f.add("Barra", {}, {}, 0, true);
    img = f.paint(checked, ODS_SELECTED | ODS_CHECKED);
    const quint32 derived = f.menus->DeriveColor(RGB(200, 220, 240));
    // (18, H - 3) lies inside the 19-wide box at x 1, within its edge, where a selected checked
    // item is filled with the colour derived from the back colour.
    EXPECT_EQ(px(img, 18, f.H - 3), ColorFromRgb(derived).rgb());

    const int sep = f.add("-");
    img = f.paint(sep, 0, 9);
    // The classic separator is a shadow line on y 4 over a white line on y 5.
    EXPECT_EQ(px(img, 10, 4), shadow());
    EXPECT_EQ(px(img, 10, 5), qRgb(255, 255, 255));

    // A disabled bar item in classic style is engraved: a white copy offset by one pixel with
    // button shadow on top.
    const QImage bar = paintItem(f.hwnd, f.menus->ItemID(f.archivo()), 60, f.H, ODS_DISABLED | ODS_GRAYED);
    bool white = false, grey = false;
    for (int y = 0; y < f.H; ++y)
        for (int x = 0; x < 60; ++x) {
            white = white || px(bar, x, y) == qRgb(255, 255, 255);
            grey = grey || px(bar, x, y) == shadow();
        }
    EXPECT_TRUE(white && grey) << "engraved: white below, button shadow on top";
}

// H is in sixths of the hue circle (red 0, green 2, blue 4). Greys have H and S of zero and L
// equal to the channel over 255.
TEST(ClassicColours, HlsRoundTripsAndDerivation)
{
    struct Case {
        int r, g, b;
        float h, s, l;
    } cases[] = {
        {255, 0, 0, 0.0f, 1.0f, 0.5f},
        {0, 255, 0, 2.0f, 1.0f, 0.5f},
        {0, 0, 255, 4.0f, 1.0f, 0.5f},
        {128, 128, 128, 0.0f, 0.0f, 128 / 255.0f},
        {255, 255, 255, 0.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        float h, s, l;
        cMenus::RGBToHLS(c.r, c.g, c.b, h, s, l);
        EXPECT_NEAR(h, c.h, 1e-5) << c.r << "," << c.g << "," << c.b;
        EXPECT_NEAR(s, c.s, 1e-5);
        EXPECT_NEAR(l, c.l, 1e-5);
        int r, g, b;
        cMenus::HLSToRGB(h, s, l, r, g, b);
        EXPECT_EQ(QColor(r, g, b), QColor(c.r, c.g, c.b));
    }
    // Sweeps mixed colours to check that every one survives a round trip exactly.
    for (int v = 0; v < 256; v += 15) {
        float h, s, l;
        cMenus::RGBToHLS(v, 255 - v, (v * 7) % 256, h, s, l);
        int r, g, b;
        cMenus::HLSToRGB(h, s, l, r, g, b);
        EXPECT_EQ(QColor(r, g, b), QColor(v, 255 - v, (v * 7) % 256));
    }

    cMenus m;
    // White has L 1, above 0.99, so L becomes 0.8 and 0.8 × 255 = 204. Grey 100 has L about 0.392;
    // times 1.2 gives about 0.471, and 0.471 × 255 = 120.
    EXPECT_EQ(m.DeriveColor(RGB(255, 255, 255)), RGB(204, 204, 204)) << "white turns 20 % darker";
    EXPECT_EQ(m.DeriveColor(RGB(100, 100, 100)), RGB(120, 120, 120)) << "others 20 % lighter";
    // deriveComputations counts cache misses, so an unchanged count proves the second call hit the
    // cache.
    const int computed = m.deriveComputations();
    m.DeriveColor(RGB(100, 100, 100));
    EXPECT_EQ(m.deriveComputations(), computed) << "the same colour twice computes once";
    // The cache starts out holding black for black, so 0 returns 0 without computing.
    EXPECT_EQ(m.DeriveColor(0), 0u) << "black, the cached start, stays black";

    EXPECT_EQ(m.BlendColor(RGB(255, 0, 0), RGB(0, 0, 255), 255), RGB(255, 0, 0));
    EXPECT_EQ(m.BlendColor(RGB(255, 0, 0), RGB(0, 0, 255), 0), RGB(0, 0, 255));
    // Weight 128 of 255: red gives 128 × 255 / 255 = 128, and blue gives 127 × 255 / 255 = 127.
    EXPECT_EQ(m.BlendColor(RGB(255, 0, 0), RGB(0, 0, 255), 128), RGB(128, 0, 127));
}
