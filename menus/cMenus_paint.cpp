// Measuring and painting of the engine's items: the light style (draw style
// 1, with an image gutter) and the classic style (draw style 0, with the
// engine's colours), and the colour functions of the classic style.
#include "menus/cMenus.h"

#include <cmath>
#include <cstring>

using namespace win32;

namespace {
// Colours with the top bit set stand for system colours; they are resolved through TranslateColor
// when painting, so they follow the current scheme.
constexpr OLE_COLOR kButtonFace = 0x8000000Fu;
constexpr OLE_COLOR kButtonShadow = 0x80000010u;
constexpr OLE_COLOR kButtonHighlight = 0x80000014u;
constexpr OLE_COLOR kBlack = 0x000000u;
constexpr OLE_COLOR kWhite = 0xFFFFFFu;

// Light style colours.
const OLE_COLOR kXpBack = RGB(255, 251, 247);
const OLE_COLOR kXpGutter = RGB(222, 219, 214);
const OLE_COLOR kXpHighlight = RGB(181, 190, 214);
const OLE_COLOR kXpBorder = RGB(8, 36, 107);
const OLE_COLOR kXpCheckBack = RGB(214, 215, 222);

// Bar captions are centred both ways in the whole item.
constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP;   // 0x125
// Without DT_SINGLELINE, DT_VCENTER would have no effect, so captions get their vertical place
// from an explicit top computed from the text height.
constexpr UINT kLeft = DT_NOCLIP;                                              // 0x100
constexpr UINT kRight = DT_RIGHT | DT_NOCLIP;                                  // 0x102
// Shortcut text is centred vertically over the full item height, so it is drawn from top 0 and not
// from the caption's y.
constexpr UINT kAccel = DT_VCENTER | DT_SINGLELINE | DT_NOCLIP;                // 0x124

// Relies on the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int half(double v) { return int(std::nearbyint(v)); }   // nearest, halves to even

void text(cMemDC& dc, const QString& s, int l, int t, int r, int b, UINT flags) { dc.DrawText(s, l, t, r, b, flags); }

// The check glyphs, as pixel masks: a check mark and a bullet.
const char* kCheckMark[] = {"......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."};
const char* kBullet[] = {".####.", "######", "######", "######", "######", ".####."};
} // namespace

// Style 0 draws the check mark (7 rows); any other style draws the bullet (6 rows). The mask is
// centred in the cell with half(): an 18-wide cell and the 7-wide mark give (18 - 7) / 2 = 5.5,
// which rounds to 6. Only '#' pixels are set, so the box beneath shows through everywhere else.
void cMenus::drawGlyph(cMemDC& dc, int style, const QRect& cell, quint32 color)
{
    const char* const* rows = style == 0 ? kCheckMark : kBullet;
    const int n = style == 0 ? 7 : 6;
    const int w = int(std::strlen(rows[0]));
    const int x0 = cell.left() + half((cell.width() - w) / 2.0);
    const int y0 = cell.top() + half((cell.height() - n) / 2.0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < w; ++x)
            if (rows[y][x] == '#')
                dc.SetPixel(x0 + x, y0 + y, color);
}

// Bar items take the caption width alone, and separators are 0 by 9. Other items add 23 for the
// image and check column in front of the caption, plus the first shortcut's width and a 9-pixel
// right margin when there is a shortcut.
void cMenus::MeasureItemClassic(const clsStoreMenu& item, int& width, int& height)
{
    if (item.TopMenu) {
        height = m_itemHeight;
        width = m_measure.TextWidth(item.Caption);
    } else if (item.Separator) {
        width = 0;
        height = 9;
    } else {
        height = m_itemHeight;
        width = m_measure.TextWidth(item.Caption) + 23;
        if (!item.KeyAccel.isEmpty())
            width += m_measure.TextWidth(AccelDisplayText(item.KeyAccel)) + 9;
    }
}

// Same shape as the classic measure, but the caption starts at x 32 after the 24-pixel gutter. A
// shortcut adds its width plus 20, which covers its 9-pixel right margin and the gap to the
// caption.
void cMenus::MeasureItemXP(const clsStoreMenu& item, int& width, int& height)
{
    if (item.TopMenu) {
        height = m_itemHeight;
        width = m_measure.TextWidth(item.Caption);
    } else if (item.Separator) {
        width = 0;
        height = 9;
    } else {
        height = m_itemHeight;
        width = m_measure.TextWidth(item.Caption) + 32;
        if (!item.KeyAccel.isEmpty())
            width += m_measure.TextWidth(AccelDisplayText(item.KeyAccel)) + 20;
    }
}

// Gives an owner-drawn item, or every item when m_ownerDrawAll is set, to the DrawItem handler
// before any painting. If the handler sets cancel, the caller paints nothing and the handler's
// drawing stands. The rectangle is passed as left, top, right, bottom.
bool cMenus::paintFrameBegin(const DRAWITEMSTRUCT& dis, clsStoreMenu& item)
{
    if (item.OwnerDraw || m_ownerDrawAll) {
        bool cancel = false;
        emit DrawItem(cancel, indexOfRecord(&item), dis.hDC, (dis.itemState & ODS_SELECTED) != 0, dis.rcItem.left,
                      dis.rcItem.top, dis.rcItem.right, dis.rcItem.bottom);
        if (cancel)
            return false;
    }
    return true;
}

PictureRef cMenus::itemPicture(const clsStoreMenu& item) const
{
    // A key the image list does not hold paints the item without its picture.
    if (item.Image.isEmpty() || !m_imageList)
        return nullptr;
    return m_imageList->Picture(item.Image);
}

// Builds a solid silhouette of the picture: its size is converted from HIMETRIC to pixels, the
// picture is copied, and every non-zero pixel is recoloured to button shadow. Pixels that were
// zero stay black, which the caller paints as transparent.
PictureRef cMenus::MakeImageShadow(const PictureRef& picture)
{
    cMemDC dc;
    const int w = half(dc.HM2Pix(picture->Width()));
    const int h = half(dc.HM2Pix(picture->Height()));
    dc.Init(w, h);
    dc.PaintPicture(picture, 0, 0, 0, 0, 0, 0, SRCCOPY, NoColor);
    const quint32 shadow = dc.TranslateColor(kButtonShadow);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (dc.GetPixel(x, y) != 0)
                dc.SetPixel(x, y, shadow);
    return dc.Image();
}

// Paints the whole item into an off-screen W by H buffer in layers: background, gutter, highlight
// box, texts, check box and glyph, then the image. The target receives the finished item in a
// single copy at the end.
void cMenus::DrawItemXP(const DRAWITEMSTRUCT& dis, clsStoreMenu& item)
{
    if (!paintFrameBegin(dis, item))
        return;
    const int W = dis.rcItem.right - dis.rcItem.left;
    const int H = dis.rcItem.bottom - dis.rcItem.top;
    cMemDC dc;
    dc.Init(W, H);
    dc.setBackStyle(TRANSPARENT_BK);
    dc.setFont(m_font);
    const QString caption = item.Caption;
    const QString accel = AccelDisplayText(item.KeyAccel);
    const bool selected = dis.itemState & ODS_SELECTED;
    const bool disabled = dis.itemState & ODS_DISABLED;
    const bool checked = dis.itemState & ODS_CHECKED;
    const bool hot = dis.itemState & ODS_HOTLIGHT;
    const bool rtl = m_rightToLeft;

    // A bar item ignores ODS_DISABLED. When open, it is filled with the gutter colour and outlined
    // on three sides, leaving the bottom open; when hot, it gets the bordered highlight box.
    if (item.TopMenu) {
        dc.setForeColor(kBlack);
        if (selected) {
            dc.FillRect(0, 0, W, H, kXpGutter);
            dc.DrawLine(0, 0, W, 0, kButtonShadow);
            dc.DrawLine(0, 0, 0, H, kButtonShadow);
            dc.DrawLine(W - 1, 0, W - 1, H, kButtonShadow);
        } else if (hot) {
            dc.Rectangle(0, 0, W, H, kXpHighlight, 0, kXpBorder);
        } else {
            dc.FillRect(0, 0, W, H, kButtonFace);
        }
        text(dc, caption, 0, 0, W, H, kCentred);
    } else {
        // Drop-down items get the back colour, then a 24-pixel gutter on the left, or on the right
        // in right-to-left.
        dc.FillRect(0, 0, W, H, kXpBack);
        if (rtl)
            dc.FillRect(W - 24, 0, W, H, kXpGutter);
        else
            dc.FillRect(0, 0, 24, H, kXpGutter);
        if (item.Separator) {
            // In right-to-left the separator runs from 29 pixels short of the right edge to x 0.
            if (rtl)
                dc.DrawLine(W - 29, 4, 0, 4, kButtonShadow);
            else
                dc.DrawLine(29, 4, W, 4, kButtonShadow);
        } else {
            // A disabled item gets shadow-coloured text and no highlight box. A selected item's
            // box spans x 1 to W - 1, covering the gutter except for column 0.
            if (disabled) {
                dc.setForeColor(kButtonShadow);
            } else if (selected) {
                dc.setForeColor(kBlack);
                dc.Rectangle(1, 0, W - 1, H, kXpHighlight, 0, kXpBorder);
            } else {
                dc.setForeColor(kBlack);
            }
            // Centres the caption vertically by its measured height, since kLeft is not
            // single-line.
            const int y = half((H - dc.TextHeight(caption)) / 2.0);
            if (rtl)
                text(dc, caption, 0, y, W - 32, H, kRight);
            else
                text(dc, caption, 32, y, W, H, kLeft);
            if (!accel.isEmpty()) {
                if (rtl)
                    text(dc, accel, 9, 0, W, H, kAccel);
                else
                    text(dc, accel, W - dc.TextWidth(accel) - 9, 0, W, H, kAccel);
            }
            // Set when a glyph is drawn, so the image is skipped. Check styles other than 0 and 1
            // draw only the box, and the image is painted over it.
            bool glyph = false;
            if (checked) {
                // A disabled checked item gets no box; its glyph is drawn in button shadow.
                if (!disabled) {
                    if (rtl)
                        dc.Rectangle(W - 23, 1, W - 2, H - 1, selected ? kXpHighlight : kXpCheckBack, 0, kXpBorder);
                    else
                        dc.Rectangle(2, 1, 23, H - 1, selected ? kXpHighlight : kXpCheckBack, 0, kXpBorder);
                }
                if (item.CheckedStyle == 0 || item.CheckedStyle == 1) {
                    // In left-to-right the glyph is centred in x 2 to 19, the image column; in
                    // right-to-left it uses a 22-wide cell from W - 24.
                    const QRect cell = rtl ? QRect(W - 24, 0, 22, H) : QRect(2, 0, 18, H);
                    drawGlyph(dc, item.CheckedStyle, cell, dc.TranslateColor(disabled ? kButtonShadow : kBlack));
                    glyph = true;
                }
            }
            if (!item.Image.isEmpty() && !glyph) {
                if (const PictureRef pic = itemPicture(item)) {
                    // Centres the 16-pixel image, for example (21 - 16) / 2 = 2.5, which rounds to
                    // 2.
                    const int yi = half((H - 16) / 2.0);
                    if (disabled) {
                        dc.PaintDisabledPicture(pic, rtl ? W - 20 : 4, yi, 16, 16, 0, 0, kWhite, kButtonHighlight,
                                                kButtonShadow);
                    } else if (rtl) {
                        dc.PaintPicture(pic, W - 20, yi, 16, 16, 0, 0, SRCCOPY, NoColor);
                    } else if (selected) {
                        // The shadow is painted first at x 4, two pixels lower, with black as the
                        // transparent colour. The picture is then painted at x 2 over it, so the
                        // shadow shows below and to the right.
                        const PictureRef shadow = MakeImageShadow(pic);
                        dc.PaintPicture(shadow, 4, half((H - 16) / 2.0 + 2), 16, 16, 0, 0, SRCCOPY, kBlack);
                        dc.PaintPicture(pic, 2, yi, 16, 16, 0, 0, SRCCOPY, NoColor);
                    } else {
                        dc.PaintPicture(pic, 4, yi, 16, 16, 0, 0, SRCCOPY, NoColor);
                    }
                }
            }
        }
    }
    dc.BitBlt(dis.hDC, dis.rcItem.left, dis.rcItem.top, W, H, 0, 0, SRCCOPY);
}

// Fills with the engine's back colour, then either paints a bar item and returns, or tiles the
// background picture and paints a separator, or paints the texts, the check box and the image in
// turn. Like the light painter, it draws into a buffer and copies once.
void cMenus::DrawItemClassic(const DRAWITEMSTRUCT& dis, clsStoreMenu& item)
{
    if (!paintFrameBegin(dis, item))
        return;
    const int W = dis.rcItem.right - dis.rcItem.left;
    const int H = dis.rcItem.bottom - dis.rcItem.top;
    cMemDC dc;
    dc.Init(W, H);
    dc.setBackStyle(TRANSPARENT_BK);
    dc.setFont(m_font);
    const QString caption = item.Caption;
    const QString accel = AccelDisplayText(item.KeyAccel);
    const bool selected = dis.itemState & ODS_SELECTED;
    const bool disabled = dis.itemState & ODS_DISABLED;
    const bool checked = dis.itemState & ODS_CHECKED;
    const bool hot = dis.itemState & ODS_HOTLIGHT;
    const bool rtl = m_rightToLeft;
    const bool hasImage = !item.Image.isEmpty();

    dc.FillRect(0, 0, W, H, m_backColor);
    if (item.TopMenu) {
        dc.FillRect(0, 0, W, H, kButtonFace);
        // Engraved caption: white at an offset of (1, 1), then button shadow on top at (0, 0).
        if (disabled) {
            dc.setForeColor(kWhite);
            text(dc, caption, 1, 1, W + 1, H + 1, kCentred);
            dc.setForeColor(kButtonShadow);
            text(dc, caption, 0, 0, W, H, kCentred);
        } else {
            // A sunken edge marks an open bar item, and a raised edge marks a hot one.
            if (selected)
                dc.DrawEdge(0, 0, W, H, BDR_SUNKENOUTER, BF_RECT);
            else if (hot)
                dc.DrawEdge(0, 0, W, H, BDR_RAISEDINNER, BF_RECT);
            dc.setForeColor(kBlack);
            text(dc, caption, 0, 0, W, H, kCentred);
        }
        dc.BitBlt(dis.hDC, dis.rcItem.left, dis.rcItem.top, W, H, 0, 0, SRCCOPY);
        return;
    }
    // A background picture of no size is left out.
    if (m_pictureFlag && m_backPicture && m_picWidth > 0 && m_picHeight > 0) {
        for (int y = -(dis.rcItem.top % m_picHeight); y <= H; y += m_picHeight)
            for (int x = -(dis.rcItem.left % m_picWidth); x <= W; x += m_picWidth)
                dc.PaintPicture(m_backPicture, x, y, 0, 0, 0, 0, SRCCOPY, NoColor);
    }
    if (item.Separator) {
        // Shadow over white makes a two-line etched separator.
        dc.DrawLine(0, 4, W, 4, kButtonShadow);
        dc.DrawLine(0, 5, W, 5, kWhite);
        dc.BitBlt(dis.hDC, dis.rcItem.left, dis.rcItem.top, W, H, 0, 0, SRCCOPY);
        return;
    }
    const int y = half((H - dc.TextHeight(caption)) / 2.0);
    // Draws the caption and shortcut shifted by (dx, dy), so the disabled case can draw them twice
    // to engrave them.
    auto drawTexts = [&](int dx, int dy) {
        if (rtl)
            text(dc, caption, 0 + dx, y + dy, W - 23 + dx, H + dy, kRight);
        else
            text(dc, caption, 23 + dx, y + dy, W + dx, H + dy, kLeft);
        if (!accel.isEmpty()) {
            if (rtl)
                text(dc, accel, 9 + dx, dy, W + dx, H + dy, kAccel);
            else
                text(dc, accel, W - dc.TextWidth(accel) - 9 + dx, dy, W + dx, H + dy, kAccel);
        }
    };
    if (disabled) {
        dc.setBackColor(m_backColor);
        dc.setForeColor(kWhite);
        // The white copy is drawn first and the shadow copy one pixel up and left over it, so
        // white shows below and to the right.
        drawTexts(0, 0);
        dc.setForeColor(kButtonShadow);
        drawTexts(-1, -1);
    } else if (selected) {
        dc.setBackColor(m_highlightColor);
        dc.setForeColor(m_highlightForeColor);
        // With an image, the highlight leaves the 21-pixel image column in the back colour: it
        // starts at x 21, or ends at W - 21 in right-to-left.
        if (hasImage) {
            if (rtl)
                dc.FillRect(0, 0, W - 21, H, m_highlightColor);
            else
                dc.FillRect(21, 0, W, H, m_highlightColor);
        } else {
            dc.FillRect(0, 0, W, H, m_highlightColor);
        }
        drawTexts(0, 0);
    } else {
        dc.setForeColor(m_foreColor);
        drawTexts(0, 0);
    }
    // A 19-wide column at x 1, or at W - 20 in right-to-left, holds the check box and the image.
    const QRect box = rtl ? QRect(W - 20, 0, 19, H) : QRect(1, 0, 19, H);
    bool glyph = false;
    if (checked) {
        // A selected checked box is filled with the colour derived from the back colour, otherwise
        // with button face. The glyph is drawn in colour 0, black.
        dc.FillRect(box.left(), 0, box.left() + box.width(), H, selected ? DeriveColor(m_backColor) : kButtonFace);
        dc.DrawEdge(box.left(), 0, box.left() + box.width(), H, BDR_SUNKENOUTER, BF_RECT);
        if (item.CheckedStyle == 0 || item.CheckedStyle == 1) {
            drawGlyph(dc, item.CheckedStyle, box, 0);
            glyph = true;
        }
    }
    if (hasImage && !glyph) {
        if (const PictureRef pic = itemPicture(item)) {
            const int ix = rtl ? W - 19 : 3;
            const int iy = half((H - 16) / 2.0);
            // An enabled, selected, unchecked item with an image gets a raised edge around the
            // image column.
            if (!disabled && selected && !checked)
                dc.DrawEdge(box.left(), 0, box.left() + box.width(), H, BDR_RAISEDINNER, BF_RECT);
            if (disabled)
                dc.PaintDisabledPicture(pic, ix, iy, 16, 16, 0, 0, kWhite, kButtonHighlight, kButtonShadow);
            else
                dc.PaintPicture(pic, ix, iy, 16, 16, 0, 0, SRCCOPY, NoColor);
        }
    }
    dc.BitBlt(dis.hDC, dis.rcItem.left, dis.rcItem.top, W, H, 0, 0, SRCCOPY);
}

// ---------------------------------------------------------------------------
// Colours

quint32 cMenus::DeriveColor(OLE_COLOR colour)
{
    // Single-entry cache keyed on the translated colour; m_deriveComputations counts only the
    // misses. The channels are read with red in the low byte, the order RGB builds. Colours with L
    // above 0.99 are made 20 % darker, all others 20 % lighter with L capped at 1. For example,
    // white gives 204 grey.
    const quint32 c = m_measure.TranslateColor(colour);
    if (c == m_derivedFrom)
        return m_derived;
    ++m_deriveComputations;
    m_derivedFrom = c;
    float H = 0, S = 0, L = 0;
    RGBToHLS(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF), H, S, L);
    if (L > 0.99f)
        L = L * 0.8f;
    else
        L = std::min(1.0f, L * 1.2f);
    int R = 0, G = 0, B = 0;
    HLSToRGB(H, S, L, R, G, B);
    m_derived = RGB(R, G, B);
    return m_derived;
}

// H is in sixths of the hue circle and is not wrapped: red at 0, green at 2, blue at 4. A red
// maximum with blue above green gives a negative H, which HLSToRGB accepts. S and L are fractions
// from 0 to 1; greys return with H and S of zero.
void cMenus::RGBToHLS(int R, int G, int B, float& H, float& S, float& L)
{
    const float r = R / 255.0f, g = G / 255.0f, b = B / 255.0f;
    const float hi = std::max({r, g, b});
    const float lo = std::min({r, g, b});
    L = (hi + lo) / 2.0f;
    if (hi == lo) {
        H = 0;
        S = 0;
        return;
    }
    const float d = hi - lo;
    S = L <= 0.5f ? d / (hi + lo) : d / (2.0f - hi - lo);
    if (r == hi)
        H = (g - b) / d;
    else if (g == hi)
        H = 2.0f + (b - r) / d;
    else
        H = 4.0f + (r - g) / d;
}

// P and Q are the lowest and highest channel values, and H picks which channel ramps between them.
// For example, H 2, S 1, L 0.5 gives P 0 and Q 1, and the H < 3 branch yields pure green. The
// branches take H from below 0 up to 5, as RGBToHLS produces it.
void cMenus::HLSToRGB(float H, float S, float L, int& R, int& G, int& B)
{
    float r, g, b;
    if (S == 0) {
        r = g = b = L;
    } else {
        const float P = L <= 0.5f ? L * (1.0f - S) : L - S * (1.0f - L);
        const float Q = 2.0f * L - P;
        if (H < 0) {
            r = Q; g = P; b = P - (Q - P) * H;
        } else if (H < 1) {
            r = Q; g = P + (Q - P) * H; b = P;
        } else if (H < 2) {
            r = P - (Q - P) * (H - 2); g = Q; b = P;
        } else if (H < 3) {
            r = P; g = Q; b = P + (Q - P) * (H - 2);
        } else if (H < 4) {
            r = P; g = P - (Q - P) * (H - 4); b = Q;
        } else {
            r = P + (Q - P) * (H - 4); g = P; b = Q;
        }
    }
    // Channels are rounded to nearest with halves to even, which is what lets the tests' round
    // trips come back exact.
    R = half(r * 255.0);
    G = half(g * 255.0);
    B = half(b * 255.0);
}

// w is the weight of c1 out of 255, and c2 gets the rest, applied to each of the low three bytes.
// For example, w 128 blending red into blue gives RGB(128, 0, 127). The top byte of the result is
// always zero.
quint32 cMenus::BlendColor(OLE_COLOR c1, OLE_COLOR c2, int w)
{
    const quint32 a = m_measure.TranslateColor(c1), b = m_measure.TranslateColor(c2);
    quint32 out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const double v = w * double((a >> shift) & 0xFF) / 255.0 + (255 - w) * double((b >> shift) & 0xFF) / 255.0;
        out |= quint32(std::clamp(half(v), 0, 255)) << shift;
    }
    return out;
}
