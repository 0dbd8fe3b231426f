#include "menus/cMemDC.h"

#include "platform/system/Errores.h"
#include "platform/system/RuntimeError.h"
#include "platform/win32/Colors.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <cmath>

using namespace win32;

namespace {
QPainter::CompositionMode modeForRop(quint32 rop)
{
    switch (rop) {
    case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    case NOTSRCCOPY: return QPainter::RasterOp_NotSource;
    case SRCERASE: return QPainter::RasterOp_SourceAndNotDestination;
    default: return QPainter::CompositionMode_Source;
    }
}

QColor qc(quint32 rgb) { return ColorFromRgb(rgb); }
} // namespace

cMemDC::cMemDC() = default;

cMemDC::~cMemDC() { Destroy(); }

cMemDC::HDC cMemDC::hDC() const { return HandleFromDc(m_dc); }

quint32 cMemDC::TranslateColor(OLE_COLOR c) const
{
    if (c == NoColor)
        return NoColor;
    const QColor q = OleColorToQColor(c);
    return q.isValid() ? (RgbFromColor(q) & 0xFFFFFF) : 0;
}

HDC cMemDC::Init(int PixelWidth, int PixelHeight, HDC hParentDC, HDC hMemoryDC)
{
    if (IsCreated())
        Destroy();
    m_width = PixelWidth;
    m_height = PixelHeight;
    m_parentDc = DcFromHandle(hParentDC);
    if (hMemoryDC) {
        m_dc = DcFromHandle(hMemoryDC);
    } else {
        m_ownImage = std::make_unique<QImage>(std::max(1, PixelWidth), std::max(1, PixelHeight), QImage::Format_RGB32);
        m_ownImage->fill(0);
        m_ownPainter = std::make_unique<QPainter>(m_ownImage.get());
        m_ownDc = std::make_unique<DeviceContext>();
        m_ownDc->painter = m_ownPainter.get();
        m_ownDc->image = m_ownImage.get();
        m_ownDc->font = QFontFromStdFont(StdFont{QStringLiteral("Tahoma"), 8.25});
        m_dc = m_ownDc.get();
    }
    if (m_parentDc) {
        m_dc->bkColor = m_parentDc->bkColor;
        m_dc->textColor = m_parentDc->textColor;
        m_dc->bkMode = m_parentDc->bkMode;
        auto f = std::make_shared<StdFont>();
        const QFont& pf = m_parentDc->font;
        f->Name = pf.family();
        f->Weight = pf.bold() ? 700 : 400;
        f->Bold = f->Weight > 400;
        f->Italic = pf.italic();
        f->Underline = pf.underline();
        f->Strikethrough = pf.strikeOut();
        f->Size = (pf.pixelSize() > 0 ? pf.pixelSize() : pf.pointSizeF() * 96.0 / 72.0) * 72.0 / 96.0;
        setFont(f);
    }
    return hDC();
}

void cMemDC::Destroy()
{
    if (!IsCreated())
        return;
    if (m_hasDisplacedPen) {
        m_dc->pen = m_displacedPen;
        m_hasDisplacedPen = false;
    }
    if (m_hasDisplacedBrush) {
        m_dc->brush = m_displacedBrush;
        m_hasDisplacedBrush = false;
    }
    if (m_pen) {
        win32::DeleteObject(m_pen);
        m_pen = 0;
    }
    if (m_brush) {
        if (m_brush != m_dotBrush)
            win32::DeleteObject(m_brush);
        m_brush = 0;
    }
    if (m_dotBrush) {
        win32::DeleteObject(m_dotBrush);
        m_dotBrush = 0;
    }
    m_font.reset();
    if (m_ownImage) {
        m_ownPainter->end();
        m_ownPainter.reset();
        m_ownDc.reset();
        m_ownImage.reset();
        m_dc = nullptr;
    } else if (m_dc) {
        // A caller's context keeps existing with its initial objects.
        m_dc->font = QFont();
        m_dc->textColor = Qt::black;
        m_dc->bkColor = Qt::white;
        m_dc->bkMode = OPAQUE_BK;
    }
}

int cMemDC::FontHeight() const
{
    if (!IsCreated())
        return 0;
    return QFontMetrics(m_dc->font).height();
}

FontRef cMemDC::Font() const
{
    if (!IsCreated())
        return nullptr;
    auto f = std::make_shared<StdFont>();
    const QFont& q = m_dc->font;
    f->Name = q.family();
    f->Weight = q.bold() ? 700 : 400;
    f->Bold = f->Weight >= 400;
    f->Italic = q.italic();
    f->Strikethrough = q.strikeOut();
    f->Underline = q.underline();
    f->Size = (q.pixelSize() > 0 ? q.pixelSize() : q.pointSizeF() * 96.0 / 72.0) * 72.0 / 96.0;
    return f;
}

void cMemDC::setFont(const FontRef& oValue)
{
    if (!IsCreated() || !oValue)
        return;
    m_font = std::make_shared<StdFont>(*oValue);
    m_dc->font = QFontFromStdFont(*oValue);
}

quint32 cMemDC::ForeColor() const { return IsCreated() ? RgbFromColor(m_dc->textColor) : 0; }
void cMemDC::setForeColor(OLE_COLOR v)
{
    if (IsCreated())
        m_dc->textColor = qc(TranslateColor(v));
}
quint32 cMemDC::BackColor() const { return IsCreated() ? RgbFromColor(m_dc->bkColor) : 0; }
void cMemDC::setBackColor(OLE_COLOR v)
{
    if (IsCreated())
        m_dc->bkColor = qc(TranslateColor(v));
}
int cMemDC::BackStyle() const { return IsCreated() ? m_dc->bkMode : 0; }
void cMemDC::setBackStyle(int v)
{
    if (IsCreated())
        m_dc->bkMode = v;
}
int cMemDC::DrawMode() const { return IsCreated() ? m_dc->rop2 : 0; }
void cMemDC::setDrawMode(int v)
{
    if (IsCreated())
        m_dc->rop2 = v;
}

HGDIOBJ cMemDC::DotBrush()
{
    if (!IsCreated())
        return 0;
    if (!m_dotBrush) {
        QImage pattern(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                pattern.setPixel(x, y, ((x + y) % 2) ? m_dc->bkColor.rgb() : m_dc->textColor.rgb());
        m_dotBrush = CreatePatternBrush(pattern);
        if (!m_dotBrush)
            m_dotBrush = GetStockObject(3);
    }
    return m_dotBrush;
}

HGDIOBJ cMemDC::SelectInto(HGDIOBJ& slot, HGDIOBJ& displaced, bool& hasDisplaced, HGDIOBJ v)
{
    HGDIOBJ pushed = slot;
    if (v) {
        slot = v;
        if (!hasDisplaced) {
            displaced = pushed;
            hasDisplaced = true;
        }
    } else if (hasDisplaced) {
        slot = displaced;
        hasDisplaced = false;
    } else {
        pushed = 0;
    }
    return pushed;
}

void cMemDC::setBrush(HGDIOBJ v)
{
    if (!IsCreated())
        return;
    const HGDIOBJ pushed = SelectInto(m_dc->brush, m_displacedBrush, m_hasDisplacedBrush, v);
    if (pushed && pushed == m_brush && pushed != m_dotBrush && pushed != v)
        win32::DeleteObject(pushed);
    m_brush = v;
}

void cMemDC::setPen(HGDIOBJ v)
{
    if (!IsCreated())
        return;
    const HGDIOBJ pushed = SelectInto(m_dc->pen, m_displacedPen, m_hasDisplacedPen, v);
    if (pushed && pushed == m_pen && pushed != v)
        win32::DeleteObject(pushed);
    m_pen = v;
}

QImage cMemDC::sourceImage() const
{
    if (m_dc && m_dc->image)
        return *m_dc->image;
    return {};
}

PictureRef cMemDC::Image() const
{
    if (!IsCreated() || !m_dc->image)
        return nullptr;
    return MakePicture(m_dc->image->copy(0, 0, m_width, m_height), 1);
}

FontRef cMemDC::SystemIconFont()
{
    auto f = std::make_shared<StdFont>();
    f->Name = QStringLiteral("Tahoma");
    f->Weight = 400;
    f->Bold = true;     // weight 400 or more, as the description reads it
    f->Size = 11.0 * 72.0 / 96.0;
    return f;
}

FontRef cMemDC::SystemMenuFont() { return SystemIconFont(); }

int cMemDC::OsVersion()
{
    if (m_osVersion == 0)
        m_osVersion = 501;
    return m_osVersion;
}

HGDIOBJ cMemDC::DetachBitmap(HGDIOBJ hNewBitmap)
{
    HGDIOBJ result = 0;
    if (m_ownImage) {
        m_ownPainter->end();
        result = CreateBitmap(*m_ownImage);
        m_ownPainter.reset();
        m_ownImage.reset();
        if (m_ownDc) {
            m_ownDc->painter = nullptr;
            m_ownDc->image = nullptr;
        }
    }
    if (hNewBitmap) {
        if (QImage* bmp = BitmapFromHandle(hNewBitmap)) {
            m_ownImage = std::make_unique<QImage>(bmp->convertToFormat(QImage::Format_RGB32));
            win32::DeleteObject(hNewBitmap);
            m_ownPainter = std::make_unique<QPainter>(m_ownImage.get());
            if (!m_ownDc)
                m_ownDc = std::make_unique<DeviceContext>();
            m_ownDc->painter = m_ownPainter.get();
            m_ownDc->image = m_ownImage.get();
            m_dc = m_ownDc.get();
        }
    }
    return result;
}

void cMemDC::applyRectDefaults(int& l, int& t, int& r, int& b) const
{
    if (r < l)
        r = m_width;
    if (b < t)
        b = m_height;
}

void cMemDC::Cls(OLE_COLOR clrFill, HGDIOBJ hbrFill) { FillRect(0, 0, m_width, m_height, clrFill, hbrFill); }

void cMemDC::FillRect(int l, int t, int r, int b, OLE_COLOR clrFill, HGDIOBJ hbrFill)
{
    QPainter* p = painter();
    if (!p)
        return;
    applyRectDefaults(l, t, r, b);
    if (clrFill != NoColor)
        p->fillRect(QRect(l, t, r - l, b - t), qc(TranslateColor(clrFill)));
    else if (hbrFill)
        p->fillRect(QRect(l, t, r - l, b - t), BrushFromHandle(hbrFill));
}

quint32 cMemDC::MixColor(quint32 c1, quint32 c2, double w)
{
    quint32 out = c1 & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const double v = ((c1 >> shift) & 0xFF) * w + ((c2 >> shift) & 0xFF) * (1.0 - w);
        out |= quint32(std::clamp(int(std::nearbyint(v)), 0, 255)) << shift;
    }
    return out;
}

void cMemDC::FillGradient(int l, int t, int r, int b, OLE_COLOR c1, OLE_COLOR c2, bool bVertical)
{
    if (!IsCreated())
        return;
    const quint32 first = TranslateColor(c1), second = TranslateColor(c2);
    const int start = bVertical ? t : l;
    const int end = bVertical ? b : r;
    const int span = end - start;
    if (span <= 0)
        return;
    for (int i = start; i < end; ++i) {
        const double f = double(i - start) / span;
        const quint32 c = MixColor(second, first, f);
        if (bVertical)
            FillRect(l, i, r, i + 1, c);
        else
            FillRect(i, t, i + 1, b, c);
    }
}

void cMemDC::fillEdgeLines(const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    QPainter* p = painter();
    p->fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
    p->fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
    p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    p->fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
}

void cMemDC::DrawEdge(int l, int t, int r, int b, UINT Edge, UINT Flags)
{
    QPainter* p = painter();
    if (!p)
        return;
    applyRectDefaults(l, t, r, b);
    QRect rc(l, t, r - l, b - t);
    const QColor light = GetSysColor(COLOR_3DLIGHT), hi = GetSysColor(COLOR_BTNHIGHLIGHT),
                 sh = GetSysColor(COLOR_BTNSHADOW), dk = GetSysColor(COLOR_3DDKSHADOW);
    auto ring = [&](const QColor& tl, const QColor& br) {
        if (Flags & BF_TOP)
            p->fillRect(QRect(rc.left(), rc.top(), rc.width(), 1), tl);
        if (Flags & BF_LEFT)
            p->fillRect(QRect(rc.left(), rc.top(), 1, rc.height()), tl);
        if (Flags & BF_BOTTOM)
            p->fillRect(QRect(rc.left(), rc.bottom(), rc.width(), 1), br);
        if (Flags & BF_RIGHT)
            p->fillRect(QRect(rc.right(), rc.top(), 1, rc.height()), br);
        rc.adjust(1, 1, -1, -1);
    };
    // Outer ring first, then the inner one.
    if (Edge & BDR_RAISEDOUTER)
        ring(light, dk);
    else if (Edge & BDR_SUNKENOUTER)
        ring(sh, hi);
    if (Edge & BDR_RAISEDINNER)
        ring(hi, sh);
    else if (Edge & BDR_SUNKENINNER)
        ring(dk, light);
}

void cMemDC::DrawFrameControl(int l, int t, int r, int b, UINT /*Type_*/, UINT Style)
{
    QPainter* p = painter();
    if (!p)
        return;
    applyRectDefaults(l, t, r, b);
    p->fillRect(QRect(l, t, r - l, b - t), GetSysColor(COLOR_BTNFACE));
    const bool pushed = Style & 0x200;
    DrawEdge(l, t, r, b, pushed ? (BDR_SUNKENOUTER | BDR_SUNKENINNER) : (BDR_RAISEDOUTER | BDR_RAISEDINNER), BF_RECT);
}

void cMemDC::FrameRect(int l, int t, int r, int b, OLE_COLOR clrFill, HGDIOBJ hbrFill)
{
    QPainter* p = painter();
    if (!p || r <= l || b <= t)
        return;
    const QBrush br = clrFill != NoColor ? QBrush(qc(TranslateColor(clrFill))) : BrushFromHandle(hbrFill);
    if (clrFill == NoColor && !hbrFill)
        return;
    p->fillRect(QRect(l, t, r - l, 1), br);
    p->fillRect(QRect(l, b - 1, r - l, 1), br);
    p->fillRect(QRect(l, t, 1, b - t), br);
    p->fillRect(QRect(r - 1, t, 1, b - t), br);
}

void cMemDC::DrawLine(int X1, int Y1, int X2, int Y2, OLE_COLOR clrLine, HGDIOBJ hpnLine)
{
    QPainter* p = painter();
    if (!p)
        return;
    if (clrLine != NoColor)
        hpnLine = win32::CreatePen(0, 1, TranslateColor(clrLine));
    setPen(hpnLine);
    QPoint from = X1 >= 0 ? QPoint(X1, Y1) : m_dc->currentPos;
    const QPoint to(X2, Y2);
    m_dc->currentPos = to;
    if (from == to)
        return;
    // The end point is left out.
    QPoint last = to;
    const int dx = to.x() - from.x(), dy = to.y() - from.y();
    if (std::abs(dx) >= std::abs(dy))
        last = QPoint(to.x() - (dx > 0 ? 1 : -1), from.y() + int(std::lround(double(dy) * (std::abs(dx) - 1) / std::abs(dx))));
    else
        last = QPoint(from.x() + int(std::lround(double(dx) * (std::abs(dy) - 1) / std::abs(dy))), to.y() - (dy > 0 ? 1 : -1));
    QPen pen = PenFromHandle(m_dc->pen);
    p->save();
    if (m_dc->rop2 == 7)
        p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    else if (m_dc->rop2 == 6)
        p->setCompositionMode(QPainter::RasterOp_NotDestination);
    p->setRenderHint(QPainter::Antialiasing, false);
    if (dx == 0 || dy == 0) {
        const QRect band = QRect(from, last).normalized();
        if (pen.style() != Qt::NoPen)
            p->fillRect(band, pen.color());
    } else {
        p->setPen(pen);
        p->drawLine(from, last);
    }
    p->restore();
}

void cMemDC::BitBlt(HDC hdcDest, int xDest, int yDest, int nWidth, int nHeight, int xSrc, int ySrc, quint32 dwRop)
{
    if (!IsCreated() || !m_dc->image)
        return;
    DeviceContext* dest = hdcDest ? DcFromHandle(hdcDest) : m_parentDc;
    if (!dest || !dest->painter)
        return;
    if (nWidth == 0)
        nWidth = m_width;
    if (nHeight == 0)
        nHeight = m_height;
    dest->painter->save();
    dest->painter->setCompositionMode(modeForRop(dwRop));
    dest->painter->drawImage(QPoint(xDest, yDest), *m_dc->image, QRect(xSrc, ySrc, nWidth, nHeight));
    dest->painter->restore();
}

void cMemDC::LoadBlt(HDC hdcSrc, int xSrc, int ySrc, int xDest, int yDest, int nWidth, int nHeight, quint32 dwRop)
{
    QPainter* p = painter();
    if (!p)
        return;
    DeviceContext* src = hdcSrc ? DcFromHandle(hdcSrc) : m_parentDc;
    if (!src || !src->image)
        return;
    if (nWidth == 0)
        nWidth = m_width;
    if (nHeight == 0)
        nHeight = m_height;
    const QImage copy = src->image->copy(xSrc, ySrc, nWidth, nHeight);
    p->save();
    p->setCompositionMode(modeForRop(dwRop));
    p->drawImage(QPoint(xDest, yDest), copy);
    p->restore();
}

void cMemDC::StretchBlt(HDC hdcDest, int xDest, int yDest, int nWidth, int nHeight, int xSrc, int ySrc,
                        int nSrcWidth, int nSrcHeight, quint32 dwRop)
{
    if (!IsCreated() || !m_dc->image)
        return;
    DeviceContext* dest = hdcDest ? DcFromHandle(hdcDest) : m_parentDc;
    if (!dest || !dest->painter)
        return;
    if (nWidth == 0) nWidth = m_width;
    if (nHeight == 0) nHeight = m_height;
    if (nSrcWidth == 0) nSrcWidth = m_width;
    if (nSrcHeight == 0) nSrcHeight = m_height;
    dest->painter->save();
    dest->painter->setCompositionMode(modeForRop(dwRop));
    dest->painter->drawImage(QRect(xDest, yDest, nWidth, nHeight), *m_dc->image, QRect(xSrc, ySrc, nSrcWidth, nSrcHeight));
    dest->painter->restore();
}

void cMemDC::TransBltCore(DeviceContext* dest, int x, int y, int w, int h, const QImage& src, int xs, int ys,
                          quint32 mask)
{
    if (!dest || !dest->painter || w <= 0 || h <= 0)
        return;
    QImage part = src.copy(xs, ys, w, h).convertToFormat(QImage::Format_ARGB32);
    const QRgb m = qc(mask).rgb() & 0xFFFFFF;
    for (int j = 0; j < part.height(); ++j) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(j));
        for (int i = 0; i < part.width(); ++i)
            line[i] = ((line[i] & 0xFFFFFF) == m) ? 0 : (line[i] | 0xFF000000u);
    }
    dest->painter->save();
    dest->painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    dest->painter->drawImage(QPoint(x, y), part);
    dest->painter->restore();
}

void cMemDC::TransBlt(HDC hdcDest, int xDest, int yDest, int nWidth, int nHeight, int xSrc, int ySrc,
                      OLE_COLOR clrMask)
{
    if (!IsCreated() || !m_dc->image)
        return;
    DeviceContext* dest = hdcDest ? DcFromHandle(hdcDest) : m_parentDc;
    if (nWidth == 0) nWidth = m_width;
    if (nHeight == 0) nHeight = m_height;
    TransBltCore(dest, xDest, yDest, nWidth, nHeight, *m_dc->image, xSrc, ySrc, TranslateColor(clrMask));
}

void cMemDC::DisabledBltCore(DeviceContext* dest, int x, int y, int w, int h, const QImage& src, int xs, int ys,
                             quint32 mask, quint32 highlight, quint32 shadow)
{
    if (!dest || !dest->painter || w <= 0 || h <= 0)
        return;
    const QImage part = src.copy(xs, ys, w, h).convertToFormat(QImage::Format_RGB32);
    const QRgb m = qc(mask).rgb() & 0xFFFFFF;
    // The image's pixels: neither white (the background) nor the mask colour.
    auto inShape = [&](int i, int j) {
        const QRgb c = part.pixel(i, j) & 0xFFFFFF;
        return c != 0xFFFFFF && c != m;
    };
    QImage stamp(w, h, QImage::Format_ARGB32);
    stamp.fill(0);
    const QRgb hi = qc(highlight).rgb() | 0xFF000000u, sh = qc(shadow).rgb() | 0xFF000000u;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (inShape(i, j) && i + 1 < w && j + 1 < h)
                stamp.setPixel(i + 1, j + 1, hi);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (inShape(i, j))
                stamp.setPixel(i, j, sh);
    dest->painter->save();
    dest->painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    dest->painter->drawImage(QPoint(x, y), stamp);
    dest->painter->restore();
}

void cMemDC::DisabledBlt(HDC hdcDest, int xDest, int yDest, int nWidth, int nHeight, int xSrc, int ySrc,
                         OLE_COLOR clrMask, OLE_COLOR clrHighlight, OLE_COLOR clrShadow)
{
    if (!IsCreated() || !m_dc->image)
        return;
    DeviceContext* dest = hdcDest ? DcFromHandle(hdcDest) : m_parentDc;
    if (nWidth == 0) nWidth = m_width;
    if (nHeight == 0) nHeight = m_height;
    DisabledBltCore(dest, xDest, yDest, nWidth, nHeight, *m_dc->image, xSrc, ySrc, TranslateColor(clrMask),
                    TranslateColor(clrHighlight), TranslateColor(clrShadow));
}

namespace {
int qtFlags(UINT f)
{
    int q = 0;
    if (f & DT_CENTER)
        q |= Qt::AlignHCenter;
    else if (f & DT_RIGHT)
        q |= Qt::AlignRight;
    else
        q |= Qt::AlignLeft;
    if (f & DT_SINGLELINE) {
        q |= Qt::TextSingleLine;
        if (f & DT_VCENTER)
            q |= Qt::AlignVCenter;
        else if (f & DT_BOTTOM)
            q |= Qt::AlignBottom;
        else
            q |= Qt::AlignTop;
    } else {
        q |= Qt::AlignTop;
    }
    if (f & DT_WORDBREAK)
        q |= Qt::TextWordWrap;
    if (!(f & DT_NOPREFIX))
        q |= Qt::TextShowMnemonic;
    return q;
}
} // namespace

void cMemDC::DrawText(const QString& Text, int& LeftX, int& TopY, int& RightX, int& BottomY, UINT dtFlags)
{
    QPainter* p = painter();
    if (!p)
        return;
    const int qf = qtFlags(dtFlags);
    const QRect rc(LeftX, TopY, RightX - LeftX, BottomY - TopY);
    const QFontMetrics fm(m_dc->font);
    if (dtFlags & DT_CALCRECT) {
        const QRect br = fm.boundingRect(QRect(LeftX, TopY, (dtFlags & DT_WORDBREAK) ? rc.width() : 100000, 100000),
                                         qf & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter | Qt::AlignBottom),
                                         Text);
        RightX = LeftX + br.width();
        BottomY = TopY + br.height();
        return;
    }
    p->save();
    p->setFont(m_dc->font);
    if (m_dc->bkMode == OPAQUE_BK)
        p->fillRect(p->boundingRect(rc, qf, Text), m_dc->bkColor);
    p->setPen(m_dc->textColor);
    p->drawText(rc, qf, Text);
    p->restore();
}

void cMemDC::ExtTextOut(const QString& Text, int LeftX, int TopY, int RightX, int BottomY, int xOffset, int yOffset,
                        UINT etoFlags)
{
    QPainter* p = painter();
    if (!p)
        return;
    p->save();
    p->setFont(m_dc->font);
    const QRect rc(LeftX, TopY, RightX - LeftX, BottomY - TopY);
    if (etoFlags & 0x2)        // ETO_OPAQUE
        p->fillRect(rc, m_dc->bkColor);
    if (etoFlags & 0x4)        // ETO_CLIPPED
        p->setClipRect(rc, Qt::IntersectClip);
    const QFontMetrics fm(m_dc->font);
    if (m_dc->bkMode == OPAQUE_BK && !(etoFlags & 0x2))
        p->fillRect(QRect(xOffset, yOffset, fm.horizontalAdvance(Text), fm.height()), m_dc->bkColor);
    p->setPen(m_dc->textColor);
    p->drawText(QPoint(xOffset, yOffset + fm.ascent()), Text);
    p->restore();
}

void cMemDC::PaintBitmap(HGDIOBJ hBmp, int xDest, int yDest, int nWidth, int nHeight, int xSrc, int ySrc,
                         quint32 dwRop, OLE_COLOR clrMask)
{
    QPainter* p = painter();
    QImage* bmp = BitmapFromHandle(hBmp);
    if (!p || !bmp)
        return;
    if (clrMask != NoColor) {
        TransBltCore(m_dc, xDest, yDest, nWidth, nHeight, *bmp, xSrc, ySrc, TranslateColor(clrMask));
        return;
    }
    p->save();
    p->setCompositionMode(modeForRop(dwRop));
    p->drawImage(QPoint(xDest, yDest), bmp->convertToFormat(QImage::Format_RGB32), QRect(xSrc, ySrc, nWidth, nHeight));
    p->restore();
}

void cMemDC::FitPicture(const win32::StdPicture& pic, int& nWidth, int& nHeight)
{
    const int pw = int(std::nearbyint(HiMetricToPixels(pic.Width())));
    const int ph = int(std::nearbyint(HiMetricToPixels(pic.Height())));
    if (!IsCreated())
        Init(pw, ph);
    if (nWidth == 0)
        nWidth = pw;
    if (nHeight == 0)
        nHeight = ph;
}

void cMemDC::PaintPicture(const PictureRef& oPic, int xDest, int yDest, int nWidth, int nHeight, int xSrc, int ySrc,
                          quint32 dwRop, OLE_COLOR clrMask)
{
    if (!oPic || oPic->image.isNull())
        return;
    FitPicture(*oPic, nWidth, nHeight);
    QPainter* p = painter();
    if (!p)
        return;
    const quint32 mask = TranslateColor(clrMask);
    if (oPic->Type == 3) {
        // An icon draws its image through its mask, at the given size.
        p->save();
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        p->drawImage(QRect(xDest, yDest, nWidth, nHeight), oPic->image);
        p->restore();
    } else if (oPic->Type == 1) {
        const QImage opaque = oPic->image.convertToFormat(QImage::Format_RGB32);
        if (mask != NoColor) {
            TransBltCore(m_dc, xDest, yDest, nWidth, nHeight, opaque, xSrc, ySrc, mask);
        } else {
            p->save();
            p->setCompositionMode(modeForRop(dwRop));
            p->drawImage(QPoint(xDest, yDest), opaque, QRect(xSrc, ySrc, nWidth, nHeight));
            p->restore();
        }
    }
}

void cMemDC::PaintDisabledPicture(const PictureRef& oPic, int xDest, int yDest, int nWidth, int nHeight, int xSrc,
                                  int ySrc, OLE_COLOR clrMask, OLE_COLOR clrHighlight, OLE_COLOR clrShadow)
{
    if (!oPic || oPic->image.isNull())
        return;
    FitPicture(*oPic, nWidth, nHeight);
    cMemDC temp;
    temp.Init(nWidth, nHeight);
    temp.Cls(clrMask);
    temp.PaintPicture(oPic, 0, 0, nWidth, nHeight, xSrc, ySrc, SRCCOPY, NoColor);
    DisabledBltCore(m_dc, xDest, yDest, nWidth, nHeight, *temp.m_dc->image, 0, 0, TranslateColor(clrMask),
                    TranslateColor(clrHighlight), TranslateColor(clrShadow));
}

PictureRef cMemDC::ExtractIcon(OLE_COLOR clrMask)
{
    if (!IsCreated() || !m_dc->image)
        return nullptr;
    QImage icon = m_dc->image->copy(0, 0, m_width, m_height).convertToFormat(QImage::Format_ARGB32);
    const QRgb m = qc(clrMask & 0xFFFFFF).rgb() & 0xFFFFFF;
    for (int j = 0; j < icon.height(); ++j) {
        auto* line = reinterpret_cast<QRgb*>(icon.scanLine(j));
        for (int i = 0; i < icon.width(); ++i)
            if ((line[i] & 0xFFFFFF) == m)
                line[i] = 0;
    }
    return MakePicture(icon, 3);
}

PictureRef cMemDC::BitmapToPicture(HGDIOBJ hBmp, HGDIOBJ)
{
    QImage* bmp = BitmapFromHandle(hBmp);
    if (!bmp)
        return nullptr;
    PictureRef pic = MakePicture(*bmp, 1);
    win32::DeleteObject(hBmp);   // the picture owns it now
    return pic;
}

PictureRef cMemDC::IconToPicture(HGDIOBJ hIcon)
{
    if (!hIcon)
        return nullptr;
    QImage* bmp = BitmapFromHandle(hIcon);
    if (!bmp)
        return nullptr;
    PictureRef pic = MakePicture(*bmp, 3);
    win32::DeleteObject(hIcon);
    return pic;
}

int cMemDC::TextWidth(const QString& s) const
{
    if (!IsCreated() || s.isEmpty())
        return 0;
    return QFontMetrics(m_dc->font).horizontalAdvance(s);
}

int cMemDC::TextHeight(const QString& s) const
{
    if (!IsCreated() || s.isEmpty())
        return 0;
    return QFontMetrics(m_dc->font).height();
}

void cMemDC::NormalizeRect(int& l, int& t, int& r, int& b)
{
    if (b < t)
        std::swap(t, b);
    if (r < l)
        std::swap(l, r);
}

void cMemDC::SetClipRect(int l, int t, int r, int b)
{
    QPainter* p = painter();
    if (!p)
        return;
    if (l < 0) {
        p->setClipping(false);
        return;
    }
    NormalizeRect(l, t, r, b);
    p->setClipRect(QRect(l, t, r - l, b - t));
}

void cMemDC::SetDIBits(int xDest, int yDest, int nWidth, int nHeight, const QByteArray& aBits, quint32 dwRop)
{
    if (aBits.isEmpty())
        throw Error(ErrNum::SubscriptOutOfRange);
    QPainter* p = painter();
    if (!p || nWidth <= 0 || nHeight <= 0)
        return;
    const int stride = ((nWidth * 3 + 3) / 4) * 4;
    QImage img(nWidth, nHeight, QImage::Format_RGB32);
    for (int row = 0; row < nHeight; ++row) {
        const int srcRow = nHeight - 1 - row;   // bottom-up
        for (int x = 0; x < nWidth; ++x) {
            const int o = srcRow * stride + x * 3;
            if (o + 2 >= aBits.size()) {
                img.setPixel(x, row, 0);
                continue;
            }
            img.setPixel(x, row, qRgb(quint8(aBits[o + 2]), quint8(aBits[o + 1]), quint8(aBits[o])));
        }
    }
    p->save();
    p->setCompositionMode(modeForRop(dwRop));
    p->drawImage(QPoint(xDest, yDest), img);
    p->restore();
}

HGDIOBJ cMemDC::CreateBrush(OLE_COLOR clrFill, int lStyle, int lHatch) const
{
    return CreateBrushIndirect(lStyle, TranslateColor(clrFill), lHatch);
}

HGDIOBJ cMemDC::CreatePen(OLE_COLOR clrOutline, int lStyle, int lWidth) const
{
    return win32::CreatePen(lStyle, lWidth, TranslateColor(clrOutline));
}

void cMemDC::Rectangle(int l, int t, int r, int b, OLE_COLOR clrFill, HGDIOBJ hbrFill, OLE_COLOR clrOutline,
                       HGDIOBJ hpnOutline)
{
    QPainter* p = painter();
    if (!p)
        return;
    if (clrFill != NoColor)
        hbrFill = win32::CreateSolidBrush(TranslateColor(clrFill));
    if (hbrFill)
        setBrush(hbrFill);
    if (clrOutline != NoColor)
        hpnOutline = win32::CreatePen(0, 1, TranslateColor(clrOutline));
    if (hpnOutline)
        setPen(hpnOutline);
    applyRectDefaults(l, t, r, b);
    if (r <= l || b <= t)
        return;
    const QRect rc(l, t, r - l, b - t);
    p->fillRect(rc, BrushFromHandle(m_dc->brush));
    const QPen pen = PenFromHandle(m_dc->pen);
    if (pen.style() != Qt::NoPen)
        fillEdgeLines(rc, pen.color(), pen.color());
}

void cMemDC::DrawEllipse(int l, int t, int r, int b, OLE_COLOR clrOutline, HGDIOBJ hpnOutline)
{
    QPainter* p = painter();
    if (!p)
        return;
    if (clrOutline != NoColor)
        hpnOutline = win32::CreatePen(0, 1, TranslateColor(clrOutline));
    if (hpnOutline)
        setPen(hpnOutline);
    applyRectDefaults(l, t, r, b);
    p->save();
    p->setBrush(Qt::NoBrush);
    p->setPen(PenFromHandle(m_dc->pen));
    p->drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
    p->restore();
}

void cMemDC::SetPixel(int x, int y, OLE_COLOR clr)
{
    if (!IsCreated())
        return;
    if (m_dc->image) {
        if (x >= 0 && y >= 0 && x < m_dc->image->width() && y < m_dc->image->height())
            m_dc->image->setPixel(x, y, qc(TranslateColor(clr)).rgb());
        return;
    }
    if (m_dc->painter)
        m_dc->painter->fillRect(QRect(x, y, 1, 1), qc(TranslateColor(clr)));
}

qint32 cMemDC::GetPixel(int x, int y) const
{
    if (!IsCreated() || !m_dc->image || x < 0 || y < 0 || x >= m_width || y >= m_height || x >= m_dc->image->width()
        || y >= m_dc->image->height())
        return -1;
    return qint32(RgbFromColor(QColor(m_dc->image->pixel(x, y))));
}

int cMemDC::DeleteObject(HGDIOBJ h) { return win32::DeleteObject(h) ? 1 : 0; }

void cMemDC::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4, OLE_COLOR& clrOutline,
                 HGDIOBJ& hpnOutline)
{
    QPainter* p = painter();
    if (!p)
        return;
    if (clrOutline != NoColor) {
        hpnOutline = win32::CreatePen(0, 1, TranslateColor(clrOutline));
    }
    if (hpnOutline)
        setPen(hpnOutline);
    const QRectF box(X1, Y1, X2 - X1, Y2 - Y1);
    const QPointF c = box.center();
    auto angle = [&](int x, int y) { return std::atan2(-(y - c.y()), x - c.x()) * 180.0 / M_PI; };
    const double a1 = angle(X3, Y3), a2 = angle(X4, Y4);
    double span = a2 - a1;           // counter-clockwise from the start to the end radial
    if (span <= 0)
        span += 360.0;
    p->save();
    p->setPen(PenFromHandle(m_dc->pen));
    p->drawArc(box, int(std::lround(a1 * 16)), int(std::lround(span * 16)));
    p->restore();
}
