/*
 * A Qt button widget that keeps a set of persisted properties, paints its whole face into an
 * off-screen 32-bit image and copies that image to the screen on each paint. Property setters
 * store a value, emit PropertyChanged and usually call Refresh. Refresh refills the face, then
 * paints background, border, picture, focus dots and caption in that order, using the rectangles
 * CalcLayout computes. Mouse and key handlers track hover, pressed and key-held state: a 10 ms
 * timer ends hover once the pointer leaves, and a 25 ms timer holds back key releases so
 * auto-repeat can be told apart. Events go out through raiseEvent, and the handler checks
 * afterwards that the widget still exists. ReadProperties sets m_loading so nothing is painted or
 * resized until all properties are read, then runs ResizeStep once.
 */
#include "button/BotonOrv.h"

#include "platform/forms/Events.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Twips.h"
#include "platform/system/Errores.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/Shell.h"
#include "platform/system/Sound.h"
#include "platform/win32/Colors.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace {

// One hook shared by every BotonOrv in the process. While it is empty, PointerOverMe falls back to
// asking Qt which widget is under the cursor.
BotonOrv::PointerTest& pointerTest()
{
    static BotonOrv::PointerTest t;
    return t;
}

QColor oleToColor(quint32 c)
{
    return OleColorToQColor(ResolveOleColor(c));
}

// Signed integer variants are read as 64-bit and truncated, so a negative stored value keeps its
// two's-complement bits; for example -2147483633 gives 0x8000000F. Any other type goes through
// toUInt.
quint32 toOle(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return quint32(v.toLongLong());
    default:
        return v.toUInt();
    }
}

// Takes a stored Picture as it is and wraps a QImage or QPixmap. Any other type, including an
// empty variant, yields a default-constructed Picture.
Picture toPicture(const QVariant& v)
{
    if (v.canConvert<Picture>() && v.metaType() == QMetaType::fromType<Picture>())
        return v.value<Picture>();
    if (v.metaType().id() == QMetaType::QImage)
        return Picture::fromImage(v.value<QImage>());
    if (v.metaType().id() == QMetaType::QPixmap)
        return Picture::fromImage(v.value<QPixmap>().toImage());
    return Picture();
}

// Returns def when the bag holds neither a StdFont nor a QFont, which includes the empty QVariant
// passed when the property is absent.
StdFont toFont(const QVariant& v, const StdFont& def)
{
    if (v.metaType() == QMetaType::fromType<StdFont>())
        return v.value<StdFont>();
    if (v.metaType().id() == QMetaType::QFont)
        return StdFont(v.value<QFont>());
    return def;
}

// Leaves every destination pixel unchanged where the source pixel is the mask
// colour (or fully transparent).
void TransparentCopy(QImage& dest, const QImage& src, int sx, int sy, int w, int h, int dx, int dy, quint32 mask)
{
    // OLE_NO_COLOR: only fully transparent pixels are left out.
    const bool useMask = mask != OLE_NO_COLOR;
    // Only the RGB bits are compared, so the alpha of the mask colour plays no part; m is unused
    // when useMask is false.
    const QRgb m = useMask ? (oleToColor(mask).rgb() & 0xFFFFFF) : 0;
    const QImage s = src.convertToFormat(QImage::Format_ARGB32);
    // Each pixel is clipped against both the source and the destination bounds, so negative or
    // oversized offsets skip pixels instead of reading or writing outside either image.
    for (int y = 0; y < h; ++y) {
        const int syy = sy + y, dyy = dy + y;
        if (syy < 0 || syy >= s.height() || dyy < 0 || dyy >= dest.height())
            continue;
        const QRgb* sl = reinterpret_cast<const QRgb*>(s.constScanLine(syy));
        for (int x = 0; x < w; ++x) {
            const int sxx = sx + x, dxx = dx + x;
            if (sxx < 0 || sxx >= s.width() || dxx < 0 || dxx >= dest.width())
                continue;
            const QRgb p = sl[sxx];
            if ((useMask && (p & 0xFFFFFF) == m) || qAlpha(p) == 0)
                continue;
            // Opaque pixels are copied as they are; partly transparent ones are blended by hand.
            // For example, alpha 128 with source red 255 over destination red 0 gives (255*128 +
            // 0*127)/255 = 128.
            if (qAlpha(p) == 255) {
                dest.setPixel(dxx, dyy, p | 0xFF000000u);
            } else {
                const QRgb d = dest.pixel(dxx, dyy);
                const int a = qAlpha(p);
                auto mix = [a](int sc, int dc) { return (sc * a + dc * (255 - a)) / 255; };
                dest.setPixel(dxx, dyy, qRgb(mix(qRed(p), qRed(d)), mix(qGreen(p), qGreen(d)), mix(qBlue(p), qBlue(d))));
            }
        }
    }
}

// The disabled picture look: the dark parts of the picture as a flat shape,
// once in the button highlight colour one pixel right and down, then in the
// button shadow colour in place.
QImage Embossed(const QImage& src, const QColor& background)
{
    // The output starts filled with background. When that is Qt::transparent, non-ink pixels stay
    // fully transparent and are later skipped by TransparentCopy.
    const QImage s = src.convertToFormat(QImage::Format_ARGB32);
    QImage out(s.size(), QImage::Format_ARGB32);
    out.fill(background);
    const QColor hi = GetSysColor(COLOR_BTNHIGHLIGHT);
    const QColor sh = GetSysColor(COLOR_BTNSHADOW);
    // A pixel counts as ink when it is at least half opaque and its gray value is below 192. Light
    // pixels such as gray 200, or the white that a disabled bitmap is masked onto, are dropped.
    auto ink = [&s](int x, int y) {
        const QRgb p = s.pixel(x, y);
        return qAlpha(p) >= 128 && qGray(p) < 192;
    };
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (ink(x, y) && x + 1 < out.width() && y + 1 < out.height())
                out.setPixelColor(x + 1, y + 1, hi);
    // The shadow pass runs second, so it overwrites the shifted highlight wherever they overlap.
    // Highlight then remains visible only along the lower-right edges of each shape.
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (ink(x, y))
                out.setPixelColor(x, y, sh);
    return out;
}

// Caption text with the access-key marks: "&&" is one "&", "&x" underlines x.
QString withoutMnemonics(const QString& s)
{
    QString r;
    r.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        // An '&' with a following character is dropped and that character kept, so "&&" gives "&"
        // and "&Ok" gives "Ok". A lone trailing '&' stays. The result is used only to measure text
        // width.
        if (s[i] == QLatin1Char('&') && i + 1 < s.size()) {
            ++i;
        }
        r += s[i];
    }
    return r;
}

struct CaptionLayout {
    QStringList lines;
    // Set to the widest wrapped line as measured with the mnemonic marks removed.
    int width = 0;  // widest line, without the margins
    // Every line gets the same height, the font's full height, so the block height is the line
    // count times this value.
    int lineHeight = 0;
};

// Word-wrapped lines of the caption inside avail pixels (a word wider than
// that stands on a line of its own).
CaptionLayout WrapCaption(const QString& text, const QFont& font, int avail)
{
    CaptionLayout L;
    const QFontMetrics fm(font);
    L.lineHeight = fm.height();
    auto width = [&fm](const QString& s) { return fm.horizontalAdvance(withoutMnemonics(s)); };
    QString t = text;
    // CRLF and lone CR are turned into LF first, so every kind of line break starts a new
    // paragraph and none is counted twice.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = t.split(QLatin1Char('\n'));
    for (const QString& para : paragraphs) {
        // The text is split on single spaces, so runs of spaces give empty words. These are kept
        // and rejoined with spaces, which preserves the spacing.
        const QStringList words = para.split(QLatin1Char(' '));
        QString line;
        bool started = false;
        for (const QString& w : words) {
            const QString candidate = started ? line + QLatin1Char(' ') + w : w;
            // The first word of a line is always taken, even when it alone is wider than avail.
            // This is why an overlong word gets a line to itself.
            if (!started || width(candidate) <= avail) {
                line = candidate;
                started = true;
            } else {
                L.lines << line;
                L.width = std::max(L.width, width(line));
                line = w;
            }
        }
        // The last line of each paragraph is pushed here, so an empty paragraph still gives an
        // empty line: "A\n\nB" yields three lines. An empty text yields one empty line.
        L.lines << line;
        L.width = std::max(L.width, width(line));
    }
    return L;
}

// Left and right margin of the caption, in pixels. The text formatting
// takes the margins of its drawing parameters as pixels (only a tab stop is
// counted in average character widths), so a caption keeps one pixel on
// each side: "Venta contado" (about 70 pixels at Tahoma 8 pt) fits the 76 pixels
// of an 83-pixel button on one line, as designed.
constexpr int kCaptionMargin = 1;

// Raises one event through the event boundary.
void raiseEvent(const std::function<void()>& f)
{
    runHandler(f);
}

// nearbyint follows the current rounding mode, which by default rounds halves to even: -2.5 gives
// -2 and -3.5 gives -4.
int roundEven(double v)
{
    return int(std::nearbyint(v));
}

} // namespace

// ---------------------------------------------------------------------------
// Creation and persistence

BotonOrv::BotonOrv(QWidget* parent) : QWidget(parent), Control(this)
{
    // paintEvent covers the whole widget with m_face, so Qt does not need to clear the area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Needed so move events arrive without a button held; hover detection in DoMouseMove depends
    // on them.
    setMouseTracking(true);
    // While hovering, this timer asks every 10 ms whether the pointer is still over the button,
    // since no leave is detected elsewhere.
    m_overTimer.setInterval(10);
    connect(&m_overTimer, &QTimer::timeout, this, &BotonOrv::OverTimerTick);
    // Single-shot timer: a key release is reported only if no press of the same key follows within
    // 25 ms.
    m_releaseTimer.setSingleShot(true);
    m_releaseTimer.setInterval(25);
    connect(&m_releaseTimer, &QTimer::timeout, this, &BotonOrv::FlushKeyRelease);
    m_captionFont = StdFont(QApplication::font());
    // Every change made through m_captionFont, such as each of setFont's setters, rebuilds the
    // drawing font and repaints.
    m_captionFont.setChangeHandler([this] { CaptionFontChanged(); });
    m_surfaceFont = m_captionFont.toQFont();
}

BotonOrv::~BotonOrv() = default;

BotonOrv* BotonOrv::Create(QWidget* parent, const QString& caption, int left, int top, int width, int height,
                           const QString& name)
{
    // Only Caption and XPStyle are given; every other property takes the default that
    // ReadProperties supplies.
    PropertyBag bag{{QStringLiteral("Caption"), caption}, {QStringLiteral("XPStyle"), true}};
    return FromBag(parent, bag, name, left, top, width, height);
}

BotonOrv* BotonOrv::FromBag(QWidget* parent, const PropertyBag& bag, const QString& name, int left, int top,
                            int width, int height)
{
    auto* b = new BotonOrv(parent);
    if (!name.isEmpty())
        b->setObjectName(name);
    // Position and size are given in twips and converted to pixels. The geometry is set before
    // ReadProperties, so the ResizeStep that closes ReadProperties sees the final size.
    b->QWidget::setGeometry(TwipsToPx(left), TwipsToPx(top), TwipsToPx(width), TwipsToPx(height));
    b->ReadProperties(bag);
    return b;
}

QString BotonOrv::DisplayName() const
{
    // Unnamed buttons use a fixed display name, which is also the default caption when reading and
    // writing.
    return objectName().isEmpty() ? QStringLiteral("BotonOrv1") : objectName();
}

static QFont containerFont(const QWidget* w)
{
    // The parent's font, or the application font when there is no parent. It is the font default
    // in both ReadProperties and WriteProperties.
    return w->parentWidget() ? w->parentWidget()->font() : QApplication::font();
}

// Defaults for a freshly placed control. Nothing is repainted or resized here, and m_picture,
// m_enabled and the pointer fields are left as they are.
void BotonOrv::InitProperties()
{
    m_showBorderOnFocus = true;
    m_showFocusRect = true;
    m_backColor = 0x8000000Fu;
    m_foreColor = 0x80000012u;
    const StdFont cf(containerFont(this));
    m_surfaceFont = cf.toQFont();
    m_captionFont = cf;
    m_caption = DisplayName();
    m_picturePosition = 1;
    m_pictureWidth = 32;
    m_pictureHeight = 32;
    m_pictureSize = 1;
    m_pictureHover = Picture::empty();
    m_savedPicture = Picture::empty();
    m_raised = false;
    m_url.clear();
    m_xpStyle = false;
    m_xpColorPressed = 0x80000014u;
    m_xpColorHover = 0x80000016u;
    m_xpDefaultColors = true;
    m_soundOver = QStringLiteral(".\\resources\\over.wav");
    m_soundClick = QStringLiteral(".\\resources\\click.wav");
    m_noBorderEffect = false;
    m_defCurHand = true;
    m_maskColor = 0;
    m_xpShowBorderAlways = false;
    m_transparentBG = false;
    m_bevel = 1;
    m_bevelDepth = 8;
    m_xpWinStyle = true;
}

void BotonOrv::ReadProperties(const PropertyBag& bag)
{
    // While m_loading is set, Refresh and ResizeStep return at once, so calls such as setMouseIcon
    // and ApplyPointer below cannot paint a half-read button.
    m_loading = true;
    auto rd = [&bag](const char* name, const QVariant& def) { return bag.ReadProperty(QLatin1String(name), def); };
    const QVariant noPicture = QVariant::fromValue(Picture());
    const StdFont cf(containerFont(this));

    m_backColor = toOle(rd("BackColor", 0x8000000Fu));
    // The surface colours start equal to the stored colours; painting later changes them per
    // state.
    m_surfaceBack = m_backColor;
    m_foreColor = toOle(rd("ForeColor", 0x80000012u));
    m_surfaceFore = m_foreColor;
    m_showFocusRect = rd("ShowFocusRect", true).toBool();
    m_showBorderOnFocus = rd("ShowBorderOnFocus", true).toBool();
    m_caption = rd("Caption", DisplayName()).toString();
    m_picturePosition = rd("PicturePosition", 1).toInt();
    m_picture = toPicture(rd("Picture", noPicture));
    m_pictureWidth = rd("PictureWidth", 32).toInt();
    m_pictureHeight = rd("PictureHeight", 32).toInt();
    m_pictureSize = rd("PictureSize", 1).toInt();
    m_naturalW = rd("OriginalPicSizeW", 32).toInt();
    m_naturalH = rd("OriginalPicSizeH", 32).toInt();
    // The font property is read twice: once as the QFont used for drawing and once as the StdFont
    // that setFont and the change handler work on.
    m_surfaceFont = toFont(rd("Font", QVariant()), cf).toQFont();
    m_captionFont = toFont(rd("Font", QVariant()), cf);
    m_pictureHover = toPicture(rd("PictureHover", noPicture));
    // The same Picture also goes into m_savedPicture, which EndHover puts back after a hover
    // picture has replaced m_picture.
    m_savedPicture = toPicture(rd("Picture", noPicture));
    // setMouseIcon also emits PropertyChanged for MouseIcon while loading.
    setMouseIcon(toPicture(rd("MouseIcon", noPicture)));
    m_enabled = rd("Enabled", true).toBool();
    // Calls the QWidget setter directly, which triggers changeEvent; that recomputes m_enabled,
    // and its Refresh is suppressed by m_loading.
    QWidget::setEnabled(m_enabled);
    m_mousePointer = qint16(rd("MousePointer", 0).toInt());
    // Applied only after MousePointer is read, because the cursor depends on both the pointer
    // number and the mouse icon. DefCurHand, read further down, is only stored; only setDefCurHand
    // changes the pointer from it.
    ApplyPointer();
    m_noBorderEffect = rd("NoBorderEffect", false).toBool();
    m_raised = rd("Raised", false).toBool();
    m_url = rd("URL", QString()).toString();
    m_xpStyle = rd("XPStyle", false).toBool();
    m_xpColorPressed = toOle(rd("XPColor_Pressed", 0x80000014u));
    m_xpColorHover = toOle(rd("XPColor_Hover", 0x80000016u));
    m_xpDefaultColors = rd("XPDefaultColors", true).toBool();
    m_soundOver = rd("SoundOver", QStringLiteral(".\\resources\\over.wav")).toString();
    m_soundClick = rd("SoundClick", QStringLiteral(".\\resources\\click.wav")).toString();
    m_defCurHand = rd("DefCurHand", true).toBool();
    m_xpShowBorderAlways = rd("XPShowBorderAlways", false).toBool();
    m_maskColor = toOle(rd("MaskColor", 0));
    m_transparentBG = rd("TransparentBG", false).toBool();
    m_bevel = qint16(rd("BEVEL", 1).toInt());
    m_bevelDepth = qint16(rd("BEVELDEPTH", 8).toInt());
    m_xpWinStyle = rd("XPWinStyle", true).toBool();
    m_loading = false;
    // Runs once after m_loading is cleared: it enforces the minimum size, sets or clears the
    // corner mask and paints the first face.
    ResizeStep();
}

// Each property is written with a default value beside it, under the same names that
// ReadProperties reads.
void BotonOrv::WriteProperties(PropertyBag& bag) const
{
    const QVariant noPicture = QVariant::fromValue(Picture());
    auto wr = [&bag](const char* name, const QVariant& v, const QVariant& def) {
        bag.WriteProperty(QLatin1String(name), v, def);
    };
    wr("Caption", m_caption, DisplayName());
    wr("PicturePosition", m_picturePosition, 1);
    wr("Picture", QVariant::fromValue(m_picture), noPicture);
    wr("PictureWidth", m_pictureWidth, 32);
    wr("PictureHeight", m_pictureHeight, 32);
    wr("PictureSize", m_pictureSize, 1);
    wr("OriginalPicSizeW", m_naturalW, 32);
    wr("OriginalPicSizeH", m_naturalH, 32);
    wr("PictureHover", QVariant::fromValue(m_pictureHover), noPicture);
    wr("Enabled", m_enabled, true);
    // The font is written from m_surfaceFont, with the container's font as its default.
    wr("Font", QVariant::fromValue(StdFont(m_surfaceFont)), QVariant::fromValue(StdFont(containerFont(this))));
    wr("MouseIcon", QVariant::fromValue(m_mouseIcon), noPicture);
    wr("MousePointer", m_mousePointer, 0);
    wr("ShowBorderOnFocus", m_showBorderOnFocus, true);
    wr("ShowFocusRect", m_showFocusRect, true);
    wr("Raised", m_raised, 0);
    wr("URL", m_url, QString());
    wr("XPStyle", m_xpStyle, 0);
    wr("XPColor_Pressed", m_xpColorPressed, 0x80000014u);
    wr("XPColor_Hover", m_xpColorHover, 0x80000016u);
    wr("XPDefaultColors", m_xpDefaultColors, 1);
    wr("BackColor", m_backColor, 0x8000000Fu);
    wr("ForeColor", m_foreColor, 0x80000012u);
    wr("SoundOver", m_soundOver, QStringLiteral(".\\resources\\over.wav"));
    wr("SoundClick", m_soundClick, QStringLiteral(".\\resources\\click.wav"));
    wr("NoBorderEffect", m_noBorderEffect, 0);
    wr("DefCurHand", m_defCurHand, 1);
    wr("XPShowBorderAlways", m_xpShowBorderAlways, 0);
    wr("MaskColor", m_maskColor, 0);
    wr("TransparentBG", m_transparentBG, 0);
    wr("BEVEL", m_bevel, 1);
    wr("BEVELDEPTH", m_bevelDepth, 8);
    wr("XPWinStyle", m_xpWinStyle, 1);
}

// ---------------------------------------------------------------------------
// Property setters

void BotonOrv::Changed(const char* name)
{
    emit PropertyChanged(QLatin1String(name));
}

// The range of a signed 16-bit value. A value outside it, such as 40000, throws Overflow before
// any field is changed.
void BotonOrv::check16(int v) const
{
    if (v < -32768 || v > 32767)
        throw Error(ErrNum::Overflow);
}

void BotonOrv::setCaption(const QString& v)
{
    m_caption = v;
    Changed("Caption");
    Refresh();
}

void BotonOrv::setPicturePosition(int v)
{
    m_picturePosition = v;
    Changed("PicturePosition");
    Refresh();
}

// Both the current and the saved picture take the new one, so ending a hover returns to it. An
// absent picture resets the natural size to 32x32.
void BotonOrv::setPicture(const Picture& p)
{
    m_picture = p;
    m_savedPicture = p;
    if (p.isAbsent()) {
        m_naturalW = 32;
        m_naturalH = 32;
    } else {
        m_naturalW = p.pixelWidth();
        m_naturalH = p.pixelHeight();
    }
    Changed("Picture");
    // In natural-size mode, the drawn size follows the new picture's natural size.
    if (m_pictureSize == PicNatural) {
        m_pictureWidth = m_naturalW;
        m_pictureHeight = m_naturalH;
    }
    Refresh();
}

void BotonOrv::setPictureWidth(int v)
{
    m_pictureWidth = v;
    Changed("PictureWidth");
    Refresh();
}

void BotonOrv::setPictureHeight(int v)
{
    m_pictureHeight = v;
    Changed("PictureHeight");
    Refresh();
}

// Small and large set fixed 16 or 32 pixel squares, and natural uses the picture's own size. Any
// other value keeps the current width and height.
void BotonOrv::setPictureSize(int v)
{
    m_pictureSize = v;
    Changed("PictureSize");
    if (v == PicSmall) {
        m_pictureWidth = m_pictureHeight = 16;
    } else if (v == PicLarge) {
        m_pictureWidth = m_pictureHeight = 32;
    } else if (v == PicNatural) {
        m_pictureWidth = m_picture.isAbsent() ? 32 : m_naturalW;
        m_pictureHeight = m_picture.isAbsent() ? 32 : m_naturalH;
    }
    Refresh();
}

// There is no repaint here: the hover picture is only swapped in at the next hover entry.
void BotonOrv::setPictureHover(const Picture& p)
{
    m_pictureHover = p;
    Changed("PictureHover");
}

void BotonOrv::setEnabled(bool v)
{
    m_enabled = v;
    // The face is painted again by the change event, only when the look
    // changes: set again to what it was (a window's clock does so every
    // second), nothing is painted.
    QWidget::setEnabled(v);
    // PropertyChanged is emitted after QWidget::setEnabled, so changeEvent has already updated
    // m_enabled and repainted by then.
    Changed("Enabled");
}

void BotonOrv::setFont(const StdFont& f)
{
    const StdFont copy(f); // f may be this button's own caption font
    // Each setter on m_captionFont can trigger the change handler, which calls CaptionFontChanged.
    m_captionFont.setName(copy.Name());
    m_captionFont.setSize(copy.Size());
    m_captionFont.setBold(copy.Bold());
    m_captionFont.setItalic(copy.Italic());
    m_captionFont.setUnderline(copy.Underline());
    m_captionFont.setStrikethrough(copy.Strikethrough());
    Changed("Font");
}

// Keeps the drawing font in step with the caption font, then repaints.
void BotonOrv::CaptionFontChanged()
{
    m_surfaceFont = m_captionFont.toQFont();
    Refresh();
}

void BotonOrv::setMouseIcon(const Picture& p)
{
    m_mouseIcon = p;
    ApplyPointer();
    Changed("MouseIcon");
}

void BotonOrv::setMousePointer(int v)
{
    check16(v);
    m_mousePointer = v;
    ApplyPointer();
    Changed("MousePointer");
}

// Pointer 99 uses the mouse icon: the hand marker gives the pointing-hand cursor, and any other
// image becomes a pixmap cursor. Without a usable icon the default cursor returns.
void BotonOrv::ApplyPointer()
{
    if (m_mousePointer == 99) {
        if (m_mouseIcon.isHandPointer())
            setCursor(Qt::PointingHandCursor);
        else if (m_mouseIcon.isPresent() && !m_mouseIcon.image().isNull())
            setCursor(QCursor(QPixmap::fromImage(m_mouseIcon.image())));
        else
            unsetCursor();
        return;
    }
    // Indexed by m_mousePointer over 16 entries, so 1 to 15 select a shape (11 gives WaitCursor).
    // 0 and any out-of-range value unset the cursor.
    static const Qt::CursorShape shapes[] = {
        Qt::ArrowCursor,   Qt::ArrowCursor,    Qt::CrossCursor,     Qt::IBeamCursor,   Qt::ArrowCursor,
        Qt::SizeAllCursor, Qt::SizeBDiagCursor, Qt::SizeVerCursor,  Qt::SizeFDiagCursor, Qt::SizeHorCursor,
        Qt::UpArrowCursor, Qt::WaitCursor,     Qt::ForbiddenCursor, Qt::BusyCursor,    Qt::WhatsThisCursor,
        Qt::SizeAllCursor,
    };
    if (m_mousePointer > 0 && m_mousePointer < int(std::size(shapes)))
        setCursor(shapes[m_mousePointer]);
    else
        unsetCursor();
}

void BotonOrv::setShowBorderOnFocus(bool v)
{
    m_showBorderOnFocus = v;
    Changed("ShowBorderOnFocus");
    Refresh();
}

void BotonOrv::setShowFocusRect(bool v)
{
    m_showFocusRect = v;
    Changed("ShowFocusRect");
    Refresh();
}

void BotonOrv::setRAISED(bool v)
{
    m_raised = v;
    Changed("Raised");
    Refresh();
}

void BotonOrv::setURL(const QString& v)
{
    m_url = v;
    Changed("URL");
}

void BotonOrv::setXPStyle(bool v)
{
    m_xpStyle = v;
    Changed("XPStyle");
    Refresh();
}

// The XP colour setters do not repaint; the new colours show at the next Refresh.
void BotonOrv::setXPColor_Pressed(quint32 v)
{
    m_xpColorPressed = v;
    Changed("XPColor_Pressed");
}

void BotonOrv::setXPColor_Hover(quint32 v)
{
    m_xpColorHover = v;
    Changed("XPColor_Hover");
}

void BotonOrv::setXPDefaultColors(bool v)
{
    m_xpDefaultColors = v;
    Changed("XPDefaultColors");
}

void BotonOrv::setBackColor(quint32 v)
{
    m_backColor = v;
    // SetSurfaceBackColor also fills the existing face at once; Refresh then paints it fully.
    SetSurfaceBackColor(v);
    Changed("BackColor");
    Refresh();
}

void BotonOrv::setForeColor(quint32 v)
{
    m_foreColor = v;
    m_surfaceFore = v;
    Changed("ForeColor");
    Refresh();
}

// Takes any variant and stores its string form.
void BotonOrv::setSoundOver(const QVariant& v)
{
    m_soundOver = v.toString();
    Changed("SoundOver");
}

void BotonOrv::setSoundClick(const QString& v)
{
    m_soundClick = v;
    Changed("SoundClick");
}

void BotonOrv::setNoBorderEffect(bool v)
{
    m_noBorderEffect = v;
    Changed("NoBorderEffect");
    Refresh();
}

// True forces pointer 99 with the hand icon. False clears the icon but leaves m_mousePointer as it
// is, so a pointer of 99 then falls back to the default cursor.
void BotonOrv::setDefCurHand(bool v)
{
    m_defCurHand = v;
    Changed("DefCurHand");
    if (v) {
        m_mouseIcon = Picture::handPointer();
        m_mousePointer = 99;
    } else {
        m_mouseIcon = Picture();
    }
    ApplyPointer();
}

void BotonOrv::setXPShowBorderAlways(bool v)
{
    m_xpShowBorderAlways = v;
    Changed("XPShowBorderAlways");
}

void BotonOrv::setMaskColor(quint32 v)
{
    m_maskColor = v;
    Changed("MaskColor");
    Refresh();
}

void BotonOrv::setTransparentBG(bool v)
{
    m_transparentBG = v;
    Changed("TransparentBG");
    Refresh();
}

void BotonOrv::setBEVEL(int v)
{
    check16(v);
    m_bevel = v;
    Changed("BEVEL");
    Refresh();
}

void BotonOrv::setBEVELDEPTH(int v)
{
    check16(v);
    m_bevelDepth = v;
    Changed("BEVELDEPTH");
    Refresh();
}

// Turning the rounded look on or off also turns off the transparent background (which repaints
// itself). ResizeStep then sets or clears the corner mask.
void BotonOrv::setXPWinStyle(bool v)
{
    m_xpWinStyle = v;
    Changed("XPWinStyle");
    setTransparentBG(false);
    ResizeStep();
}

// A number derived from the object's address and masked to 31 bits, so it is never negative.
qint32 BotonOrv::hwnd() const
{
    return qint32(quintptr(this) & 0x7FFFFFFF);
}

QString BotonOrv::version() const
{
    return QStringLiteral("1.0");
}

// ---------------------------------------------------------------------------
// Placement

void BotonOrv::setBackColor(const QColor& col)
{
    // The QColor overloads convert to the packed colour value and go through the main setters.
    setBackColor(QColorToOleColor(col));
}

void BotonOrv::setForeColor(const QColor& col)
{
    setForeColor(QColorToOleColor(col));
}

// ---------------------------------------------------------------------------
// Painting

quint32 BotonOrv::SysColor(quint32 c)
{
    // Resolves a colour value through ResolveOleColor; SplitColor and ShiftColor then treat the
    // result as packed 0x00BBGGRR.
    return ResolveOleColor(c);
}

// Red is the low byte. For example, 0x00336699 gives r 153, g 102 and b 51.
void BotonOrv::SplitColor(quint32 c, int& r, int& g, int& b)
{
    r = int(c % 256);
    g = int((c / 256) % 256);
    b = int(c / 65536);
}

// Red and green move by n, while blue moves by n scaled by b0/192 and truncated toward zero.
// 0x00C0C0C0 with n 48 gives 240 for all three; blue 100 with n -24 gives 100 - 12 = 88.
quint32 BotonOrv::ShiftColor(quint32 c, int n)
{
    const int r = int(c & 255) + n;
    const int g = int((c / 256) % 256) + n;
    const int b0 = int((c / 65536) % 256);
    const int b = b0 + (b0 * n) / 192; // C++ division truncates toward zero
    return RGBOle(r, g, b);
}

void BotonOrv::SetSurfaceBackColor(quint32 c)
{
    m_surfaceBack = c;
    if (!m_face.isNull())
        m_face.fill(oleToColor(c));
}

void BotonOrv::DrawColorLine(int x1, int y1, int x2, int y2, quint32 c)
{
    // The colour of the last line drawn is kept in m_surfaceFore.
    m_surfaceFore = c;
    if (m_face.isNull())
        return;
    const QRgb col = oleToColor(c).rgb();
    // (the face is 32 bits a pixel: its lines are written directly)
    const int w = m_face.width(), h = m_face.height();
    // Rows are written directly as QRgb words, which relies on Refresh creating m_face as
    // Format_RGB32.
    uchar* const bits = m_face.bits();
    const qsizetype linea = m_face.bytesPerLine();
    auto put = [bits, linea, w, h, col](int x, int y) {
        if (x >= 0 && y >= 0 && x < w && y < h)
            reinterpret_cast<QRgb*>(bits + y * linea)[x] = col;
    };
    // A horizontal line covers x1 up to but not including x2 in either direction. For example, x1
    // 10 and x2 3 fill x 4 to 10.
    if (y1 == y2) {
        // end point excluded, whichever way the line goes
        const int desde = std::max(0, x2 >= x1 ? x1 : x2 + 1), hasta = std::min(w, x2 >= x1 ? x2 : x1 + 1);
        if (y1 >= 0 && y1 < h && desde < hasta)
            std::fill(reinterpret_cast<QRgb*>(bits + y1 * linea) + desde, reinterpret_cast<QRgb*>(bits + y1 * linea) + hasta, col);
    } else if (x1 == x2) {
        // A vertical line covers y1 up to but not including y2. Equal end points are handled by
        // the horizontal branch and draw nothing.
        const int step = y2 >= y1 ? 1 : -1;
        for (int y = y1; y != y2; y += step)
            put(x1, y);
    } else {
        // Bresenham, end point excluded.
        int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
        int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
        int err = dx + dy, x = x1, y = y1;
        while (!(x == x2 && y == y2)) {
            put(x, y);
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
    }
}

// The fill covers [l,r) by [t,b). The outline draws the top and bottom rows plus the left and
// right columns, each ending one short, so all four corners are still covered. For W 80 and H 24,
// the top line covers x 0 to 79 and the right line covers y 0 to 23 at x 79.
void BotonOrv::DrawColorRect(int l, int t, int r, int b, quint32 c, bool fill)
{
    // The colour is resolved once before either path; oleToColor inside DrawColorLine resolves it
    // again.
    const quint32 rc = SysColor(c);
    if (fill) {
        if (m_face.isNull() || r <= l || b <= t)
            return;
        QPainter p(&m_face);
        p.fillRect(QRect(l, t, r - l, b - t), oleToColor(rc));
        return;
    }
    if (r <= l || b <= t)
        return;
    DrawColorLine(l, t, r, t, rc);
    DrawColorLine(l, b - 1, r, b - 1, rc);
    DrawColorLine(l, t, l, b, rc);
    DrawColorLine(r - 1, t, r - 1, b, rc);
}

void BotonOrv::resizeEvent(QResizeEvent*)
{
    // The layout is redone only when the size differs from the one ResizeStep last recorded, or
    // when no face exists yet.
    if (width() != m_W || height() != m_H || m_face.isNull())
        ResizeStep();
}

void BotonOrv::ResizeStep()
{
    // m_inResize stops the resize() calls below from re-entering through resizeEvent, and
    // m_loading defers everything until properties are read.
    if (m_inResize || m_loading)
        return;
    m_inResize = true;
    // The button never gets narrower or shorter than 10 pixels.
    if (width() < 10)
        resize(10, height());
    if (height() < 10)
        resize(width(), 10);
    m_inResize = false;
    m_W = width();
    m_H = height();
    // The focus rectangle is inset 4 pixels on each side: an 83x25 button gives (4,4) with size
    // 75x17.
    m_F = QRect(4, 4, m_W - 8, m_H - 8);
    // Only the rounded XP look clips its corners; every other look shows the full rectangle.
    if (m_xpStyle && m_xpWinStyle)
        CreateButtonRegion();
    else
        clearMask();
    Refresh();
}

void BotonOrv::CreateButtonRegion()
{
    // Three pixels are cut from each corner, giving a small rounded outline. This uses m_W and
    // m_H, so it must run after ResizeStep updates them.
    const int W = m_W, H = m_H;
    QRegion r(0, 0, W, H);
    const QPoint cut[] = {
        {0, 0},         {1, 0},         {0, 1},         // top left
        {0, H - 1},     {1, H - 1},     {0, H - 2},     // bottom left
        {W - 2, 0},     {W - 1, 0},     {W - 1, 1},     // top right
        {W - 2, H - 1}, {W - 1, H - 1}, {W - 1, H - 2}, // bottom right
    };
    for (const QPoint& p : cut)
        r -= QRegion(p.x(), p.y(), 1, 1);
    setMask(r);
}

// Repaints the whole off-screen face; update() then only schedules copying it to the screen. The
// order matters: background, then border, picture, focus dots and caption, so the text ends up on
// top.
void BotonOrv::Refresh()
{
    if (m_loading)
        return;
    const int w = std::max(1, width()), h = std::max(1, height());
    // The face image is recreated only when the size changes; otherwise it is reused and refilled.
    if (m_face.size() != QSize(w, h)) {
        m_face = QImage(w, h, QImage::Format_RGB32);
        m_face.setDevicePixelRatio(1.0);
    }
    // Before the first ResizeStep, m_W and m_H take the current size so the border code has usable
    // dimensions.
    if (m_W <= 0 || m_H <= 0) {
        m_W = w;
        m_H = h;
    }
    m_face.fill(oleToColor(m_surfaceBack));
    PaintBackground();
    if (!m_noBorderEffect)
        PaintBorder();
    CalcLayout();
    DrawPicture();
    // The dotted rectangle in every look: the rounded look's own focus lines
    // differ from its normal ones by a few shades only, which no keyboard user
    // can tell apart. Pressed, that look shows its pressed face alone.
    if (m_focused && m_showFocusRect && !(m_xpWinStyle && m_pressed))
        DrawFocusRect(m_F);
    PaintCaption();
    update();
}

// The rounded XP look paints its entire face in PaintBorder, so nothing is done here. The plain
// look only copies the container picture, and the flat XP look picks a fill by state.
void BotonOrv::PaintBackground()
{
    if (m_xpStyle && m_xpWinStyle)
        return;
    if (!m_xpStyle) {
        if (m_transparentBG)
            CopyContainerBackground();
        return;
    }
    if (m_transparentBG && !m_pressed)
        CopyContainerBackground();
    else
        SetSurfaceBackColor(m_backColor);
    int R, G, B;
    // The default hover and pressed fills are the system highlight colour with fixed offsets per
    // channel; red 0, for example, becomes 171 on hover. Either fill replaces a copied container
    // background.
    SplitColor(SysColor(0x80000000u | COLOR_HIGHLIGHT), R, G, B);
    if (!m_pressed && m_hover)
        SetSurfaceBackColor(m_xpDefaultColors ? RGBOle(R + 171, G + 154, B + 108) : m_xpColorHover);
    else if (m_pressed)
        SetSurfaceBackColor(m_xpDefaultColors ? RGBOle(R + 156, G + 139, B + 108) : m_xpColorPressed);
}

void BotonOrv::CopyContainerBackground()
{
    // The container's background picture, when it has one (dynamic property
    // "Picture" holding a QImage or QPixmap); any failure leaves the surface.
    const QWidget* c = parentWidget();
    if (!c)
        return;
    const QVariant v = c->property("Picture");
    QImage pic;
    if (v.metaType().id() == QMetaType::QImage)
        pic = v.value<QImage>();
    else if (v.metaType().id() == QMetaType::QPixmap)
        pic = v.value<QPixmap>().toImage();
    if (pic.isNull() || m_face.isNull())
        return;
    QPainter p(&m_face);
    // The source rectangle is the button's geometry in parent coordinates, so the part of the
    // parent picture behind the button is used.
    p.drawImage(QPoint(0, 0), pic, QRect(x(), y(), width(), height()));
}

// Only XP styles draw a border. The flat XP look outlines the button in the fore colour while
// hovered, or always when XPShowBorderAlways is set. The rounded look paints its whole face as
// pressed (state 2) or normal (state 0).
void BotonOrv::PaintBorder()
{
    if (!m_xpStyle)
        return;
    if (!m_xpWinStyle) {
        if (m_xpShowBorderAlways || m_hover)
            DrawColorRect(0, 0, m_W, m_H, m_foreColor, false);
        return;
    }
    if (m_pressed)
        PaintXPFace(2, false);
    else
        PaintXPFace(0, m_hover);
}

void BotonOrv::PaintXPFace(int state, bool hover)
{
    const int W = m_W, H = m_H;
    // K, the back colour lightened by 48, is the base from which every shade below is derived.
    const quint32 K = ShiftColor(SysColor(m_backColor), 48);
    const quint32 D = SysColor(0x80000000u | COLOR_3DDKSHADOW);
    auto sh = [](quint32 c, int n) { return ShiftColor(c, n); };
    struct Ln {
        quint32 c;
        int x1, y1, x2, y2;
    };
    auto lines = [this](std::initializer_list<Ln> ls) {
        for (const Ln& l : ls)
            DrawColorLine(l.x1, l.y1, l.x2, l.y2, l.c);
    };
    auto outerFrame = [&] {
        DrawColorRect(0, 0, W, H, D, false);
        for (QPoint p : {QPoint(1, 1), QPoint(1, H - 2), QPoint(W - 2, 1), QPoint(W - 2, H - 2)})
            DrawColorLine(p.x(), p.y(), p.x() + 1, p.y(), D);
    };

    // The back colour is filled first, so any state without its own drawing shows just this flat
    // fill.
    DrawColorRect(0, 0, W, H, m_backColor, true);
    // The disabled face is a flat fill darkened from K, with darker edges and corner pixels, and
    // no gradient or highlights.
    if (!LooksEnabled()) {
        DrawColorRect(0, 0, W, H, sh(K, -24), true);
        const quint32 o = sh(K, -84);
        lines({{o, 2, 0, W - 2, 0}, {o, 2, H - 1, W - 2, H - 1}, {o, 0, 2, 0, H - 2}, {o, W - 1, 2, W - 1, H - 2}});
        const quint32 px = sh(K, -72);
        for (QPoint p : {QPoint(1, 1), QPoint(1, H - 2), QPoint(W - 2, 1), QPoint(W - 2, H - 2)})
            DrawColorLine(p.x(), p.y(), p.x() + 1, p.y(), px);
        return;
    }
    if (state == 0) {
        // Row i is darkened by i*25/H, so the face fades to about -25 at the bottom. With H 25,
        // row 12 is shifted by -12. Row H lies outside the face and is skipped by DrawColorLine's
        // bounds check.
        const float s = 25.0f / float(H);
        for (int i = 1; i <= H; ++i)
            DrawColorLine(0, i, W, i, sh(K, roundEven(double(-float(i) * s))));
        // The frame is drawn after the gradient so it overwrites the edge rows; its corner pixels
        // give the rounded outline inside the mask.
        outerFrame();
        // With focus, an inner ring in the pressed colour with lighter top lines replaces the
        // normal bevel lines.
        if (m_focused) {
            DrawColorRect(1, 2, W - 1, H - 2, m_xpColorPressed, false);
            const quint32 X = SysColor(m_xpColorPressed);
            lines({{sh(X, -33), 2, H - 2, W - 2, H - 2},
                   {sh(X, 65), 2, 1, W - 2, 1},
                   {sh(X, 50), 1, 2, W - 1, 2},
                   {sh(X, 31), 2, 3, 2, H - 3},
                   {sh(X, 31), W - 3, 3, W - 3, H - 3}});
        } else {
            lines({{sh(K, -48), 2, H - 2, W - 2, H - 2},
                   {sh(K, -32), 1, H - 3, W - 2, H - 3},
                   {sh(K, -36), W - 2, 2, W - 2, H - 2},
                   {sh(K, -24), W - 3, 3, W - 3, H - 3},
                   {sh(K, 16), 2, 1, W - 2, 1},
                   {sh(K, 10), 1, 2, W - 2, 2},
                   {sh(K, -5), 1, 2, 1, H - 2},
                   {sh(K, -10), 2, 3, 2, H - 3}});
        }
        // Drawn after the focus lines, so the hover ring wins when the button is both focused and
        // hovered.
        if (hover) {
            DrawColorRect(1, 2, W - 1, H - 2, m_xpColorHover, false);
            const quint32 Y = SysColor(m_xpColorHover);
            lines({{sh(Y, -40), 2, H - 2, W - 2, H - 2},
                   {sh(Y, 200), 2, 1, W - 2, 1},
                   {sh(Y, 35), 1, 2, W - 1, 2},
                   {sh(Y, 20), 2, 3, 2, H - 3},
                   {sh(Y, 20), W - 3, 3, W - 3, H - 3}});
        }
    } else if (state == 2) {
        // The pressed face starts 32 darker and fades upward: the bottom row shifts by only
        // i*15/H, while the top row reaches -15. Its lighter bottom and darker top edges make the
        // button look sunken.
        const quint32 Q = sh(K, -32);
        const float s = 15.0f / float(H);
        for (int i = 1; i <= H; ++i)
            DrawColorLine(0, H - i, W, H - i, sh(Q, roundEven(double(-float(i) * s))));
        outerFrame();
        lines({{sh(Q, 16), 2, H - 2, W - 2, H - 2},
               {sh(Q, 10), 1, H - 3, W - 2, H - 3},
               {sh(Q, 5), W - 2, 2, W - 2, H - 2},
               {Q, W - 3, 3, W - 3, H - 3},
               {sh(Q, -32), 2, 1, W - 2, 1},
               {sh(Q, -24), 1, 2, W - 2, 2},
               {sh(Q, -32), 1, 2, 1, H - 2},
               {sh(Q, -22), 2, 2, 2, H - 2}});
    }
}

void BotonOrv::CalcLayout()
{
    m_client = QRect(0, 0, width(), height());
    // QRect with two corner points is inclusive, so an 83-pixel-wide button gives a content width
    // of 83 - 7 = 76.
    m_C = QRect(QPoint(4, 4), QPoint(m_client.width() - 3 - 1, m_client.height() - 3 - 1));
    const int CL = m_C.left(), CT = m_C.top(), CW = m_C.width(), CH = m_C.height();
    const int pw = m_pictureWidth, ph = m_pictureHeight;
    // Without a picture, only the caption is placed, centred in the content rectangle; m_P keeps
    // its last value, and DrawPicture skips it.
    if (m_picture.isAbsent()) {
        m_T = m_C;
        int tw, th;
        CalcCaptionRect(tw, th);
        return;
    }
    // With no caption, the picture is centred alone and m_T is not updated; PaintCaption returns
    // early for an empty caption.
    if (m_caption.isEmpty()) {
        m_P = QRect(CL + (CW - pw) / 2, CT + (CH - ph) / 2, pw, ph);
        return;
    }
    // m_T is reset to the full content rectangle before measuring, because CalcCaptionRect wraps
    // the caption to m_T's width.
    m_T = m_C;
    int tw, th;
    CalcCaptionRect(tw, th);
    switch (m_picturePosition) {
    case PicAbove:
        // The picture, a 4-pixel gap and the text block are centred together vertically. For
        // example, CH 60, ph 32 and th 13 put the picture at CT + (60 - 49)/2 = CT + 5.
        m_P = QRect(CL + (CW - pw) / 2, CT + (CH - (ph + th + 4)) / 2, pw, ph);
        m_T = QRect(CL + (CW - tw) / 2, m_P.y() + ph + 4, tw, th);
        break;
    case PicLeft:
        // Unlike the other positions, the picture sits at a fixed x of 5, and the text starts 4
        // pixels to its right.
        m_P = QRect(5, CT + (CH - ph) / 2, pw, ph);
        m_T = QRect(m_P.x() + pw + 4, CT + (CH - th) / 2, tw, th);
        break;
    case PicRight:
        m_T = QRect(CL + (CW - (tw + pw + 4)) / 2, CT + (CH - th) / 2, tw, th);
        m_P = QRect(m_T.x() + tw + 4, CT + (CH - ph) / 2, pw, ph);
        break;
    case PicBelow:
        m_T = QRect(CL + (CW - tw) / 2, CT + (CH - (ph + th + 4)) / 2, tw, th);
        m_P = QRect(CL + (CW - pw) / 2, m_T.y() + th + 4, pw, ph);
        break;
    // An unknown position keeps the centred caption rectangle from CalcCaptionRect and the
    // previous m_P.
    default:
        break;
    }
}

void BotonOrv::CalcCaptionRect(int& tw, int& th)
{
    const int a = kCaptionMargin;
    // Wraps to m_T's width minus both margins; the caller must have set m_T to the available area.
    const CaptionLayout L = WrapCaption(m_caption, m_surfaceFont, m_T.width() - 2 * a);
    // The width adds the margins back. The height is lines times line height, or 0 for an empty
    // caption, so a one-line caption at 13-pixel lines gives th 13.
    tw = L.width + 2 * a;
    th = m_caption.isEmpty() ? 0 : int(L.lines.size()) * L.lineHeight;
    const int CL = m_C.left(), CT = m_C.top(), CW = m_C.width(), CH = m_C.height();
    m_T = QRect(CL + (CW - tw) / 2, CT + (CH - th) / 2, tw, th);
}

void BotonOrv::DrawPicture()
{
    if (m_picture.isAbsent() || m_face.isNull())
        return;
    // While pressed, the picture is shifted by one pixel and then put back, so the stored layout
    // never drifts.
    const QRect spare = m_P;
    if (m_pressed)
        m_P.translate(1, 1);
    // The natural size is at least 1x1, so scaling never gets a zero size.
    const int Wn = std::max(1, m_naturalW), Hn = std::max(1, m_naturalH);
    const int pw = m_P.width(), ph = m_P.height();
    const QImage& img = m_picture.image();
    if (pw > 0 && ph > 0 && !img.isNull()) {
        if (m_picture.kind() == Picture::Bitmap) {
            // Bitmaps are first scaled to their natural size, then stretched to the drawn size
            // with nearest-pixel scaling. The masked copy then leaves the face showing wherever a
            // pixel has the mask colour.
            const QImage natural = img.scaled(Wn, Hn, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            if (LooksEnabled()) {
                const QImage stretched = natural.scaled(pw, ph, Qt::IgnoreAspectRatio, Qt::FastTransformation);
                TransparentCopy(m_face, stretched, 0, 0, pw, ph, m_P.x(), m_P.y(), m_maskColor);
            } else {
                // For the disabled look, the bitmap is masked onto white so masked areas count as
                // non-ink in Embossed. The embossed result has a transparent background and is
                // copied with no mask colour, so only its transparent pixels are skipped.
                QImage off(Wn, Hn, QImage::Format_ARGB32);
                off.fill(Qt::white);
                TransparentCopy(off, natural, 0, 0, Wn, Hn, 0, 0, m_maskColor);
                const QImage stretched = off.scaled(pw, ph, Qt::IgnoreAspectRatio, Qt::FastTransformation);
                // The disabled look keeps only its embossed shape.
                const QImage look = Embossed(stretched, Qt::transparent);
                TransparentCopy(m_face, look, 0, 0, pw, ph, m_P.x(), m_P.y(), OLE_NO_COLOR);
            }
        } else if (m_picture.kind() == Picture::Icon) {
            // Icons are smooth-scaled to their natural size. When enabled, drawImage scales them
            // into m_P, keeping their own transparency.
            const QImage natural = img.scaled(Wn, Hn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            if (LooksEnabled()) {
                QPainter p(&m_face);
                p.drawImage(m_P, natural);
            } else {
                QImage off = Embossed(natural, Qt::black);
                const QImage stretched = off.scaled(pw, ph, Qt::IgnoreAspectRatio, Qt::FastTransformation);
                TransparentCopy(m_face, stretched, 0, 0, pw, ph, m_P.x(), m_P.y(), 0);
            }
        }
    }
    // m_P is put back in its unshifted position.
    m_P = spare;
}

void BotonOrv::DrawFocusRect(const QRect& r)
{
    // Dotted, drawn by inverting every other pixel along the rectangle.
    if (m_face.isNull() || r.width() <= 0 || r.height() <= 0)
        return;
    // n counts across all four sides, so the dot pattern runs on around the corners. Each side
    // stops one pixel short, so every corner is inverted at most once; inverting twice would undo
    // it.
    int n = 0;
    auto inv = [this, &n](int x, int y) {
        if ((n++ & 1) == 0 && x >= 0 && y >= 0 && x < m_face.width() && y < m_face.height())
            m_face.setPixel(x, y, m_face.pixel(x, y) ^ 0x00FFFFFFu);
    };
    // rr and b are the inclusive right and bottom pixels: (4,4) with size 75x17 gives 78 and 20.
    const int l = r.left(), t = r.top(), rr = r.left() + r.width() - 1, b = r.top() + r.height() - 1;
    for (int x = l; x < rr; ++x)
        inv(x, t);
    for (int y = t; y < b; ++y)
        inv(rr, y);
    for (int x = rr; x > l; --x)
        inv(x, b);
    for (int y = b; y > t; --y)
        inv(l, y);
}

void BotonOrv::PaintCaption()
{
    if (m_caption.isEmpty() || m_face.isNull())
        return;
    const QRect spare = m_T;
    if (m_pressed)
        m_T.translate(1, 1);
    const int a = kCaptionMargin;
    // The caption is wrapped with the same width rule as CalcCaptionRect, so the drawn lines match
    // the measured block.
    const CaptionLayout L = WrapCaption(m_caption, m_surfaceFont, m_T.width() - 2 * a);
    QPainter p(&m_face);
    p.setFont(m_surfaceFont);
    auto drawAt = [&](const QRect& t, const QColor& col) {
        p.setPen(col);
        int y = t.top();
        for (const QString& line : L.lines) {
            // Each line is centred within the margins. TextShowMnemonic turns "&x" into an
            // underlined x, and TextDontClip lets an overlong word spill past the rectangle.
            p.drawText(QRect(t.left() + a, y, t.width() - 2 * a, L.lineHeight),
                       Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextDontClip, line);
            y += L.lineHeight;
        }
    };
    if (LooksEnabled()) {
        drawAt(m_T, oleToColor(SysColor(m_foreColor)));
    } else {
        // The disabled caption is drawn twice: in highlight one pixel down and right, then in
        // shadow in place, for an engraved look.
        drawAt(m_T.translated(1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
        drawAt(m_T, GetSysColor(COLOR_BTNSHADOW));
    }
    m_T = spare;
}

void BotonOrv::paintEvent(QPaintEvent*)
{
    // The face is rebuilt lazily when the widget size has changed since the last Refresh, so the
    // copy below always covers the whole widget.
    if (m_face.isNull() || m_face.size() != size())
        Refresh();
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_face);
}

void BotonOrv::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) {
        // Enabled set through QWidget (a container walking its children):
        // keep the own flag in step. A parent's state does not count.
        // A disabled container (a search panel, a picker) shows its
        // buttons disabled, though their own flag stays.
        m_enabled = !testAttribute(Qt::WA_ForceDisabled);
        Refresh();
        return;
    }
    // Font, palette and style changes only repaint the face; the caption font is not taken from
    // QWidget's font.
    if (e->type() == QEvent::FontChange || e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange)
        Refresh();
}

// ---------------------------------------------------------------------------
// Input

void BotonOrv::setPointerTest(PointerTest test)
{
    // Replaces the hook for all buttons at once; an empty function restores the default test.
    pointerTest() = std::move(test);
}

bool BotonOrv::PointerOverMe() const
{
    if (pointerTest())
        return pointerTest()(*this);
    // True only when this button is the topmost widget at the global cursor position, so a window
    // that covers the button also ends the hover.
    return QApplication::widgetAt(QCursor::pos()) == this;
}

bool BotonOrv::IsInside(float x, float y) const
{
    // Local coordinates, exclusive at the right and bottom: with width 83, x 82.9 is inside and 83
    // is not.
    return x >= 0 && y >= 0 && x < float(width()) && y < float(height());
}

void BotonOrv::PlayWave(const QString& file)
{
    Sound::PlayWave(file);
}

void BotonOrv::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    m_focused = true;
    Refresh();
}

void BotonOrv::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    // FlushKeyRelease can raise KeyUp, and its handler may destroy this button; the QPointer tells
    // whether it still exists.
    QPointer<BotonOrv> self(this);
    FlushKeyRelease();
    if (!self)
        return;
    m_focused = false;
    // Pressed and held states are cleared, so a button that loses focus mid-press never stays
    // drawn pressed.
    m_pressed = false;
    m_keyHeld = false;  // its release will reach another control
    Refresh();
}

void BotonOrv::DoMousePress(int button, int shift, float x, float y)
{
    // The last press is recorded so a double click can repeat it and EndHover can report its shift
    // state.
    m_lastButton = button;
    m_lastShift = shift;
    m_lastX = x;
    m_lastY = y;
    // A button value of 2 raises MouseDown without showing the pressed look.
    if (button != 2) {
        m_pressed = true;
        Refresh();
    }
    raiseEvent([&] { emit MouseDown(button, shift, x, y); });
}

void BotonOrv::DoMouseMove(int button, int shift, float x, float y)
{
    QPointer<BotonOrv> self(this);
    // Hover is entered once per stay. It starts the polling timer and swaps in the hover picture;
    // m_savedPicture still holds the normal one.
    if (IsInside(x, y) && !m_hover) {
        m_overTimer.start();
        m_hover = true;
        if (m_pictureHover.isPresent())
            m_picture = m_pictureHover;
        raiseEvent([&] { emit MouseIn(shift); });
        // The MouseIn handler may have destroyed the button; nothing after it may touch members.
        if (!self)
            return;
        // The hover look is painted with the next paint; no events are
        // processed here, so a press that came with this move is handled
        // right after it, once.
        Refresh();
        PlayWave(m_soundOver);
    }
    raiseEvent([&] { emit MouseMove(button, shift, x, y); });
}

void BotonOrv::DoMouseRelease(int button, int shift, float x, float y)
{
    QPointer<BotonOrv> self(this);
    // Pressed is cleared for every button. Click and the URL only follow when the release lands
    // inside the button, so dragging off before releasing cancels the click. MouseUp is raised
    // last.
    m_pressed = false;
    if (button != 2) {
        Refresh();
        if (IsInside(x, y)) {
            PlayWave(m_soundClick);
            raiseEvent([&] { emit Click(); });
            if (!self)
                return;
            GoToURL();
        }
    }
    raiseEvent([&] { emit MouseUp(button, shift, x, y); });
}

void BotonOrv::OverTimerTick()
{
    // Hover ends only when the pointer is no longer over this button.
    if (PointerOverMe())
        return;
    EndHover();
}

bool BotonOrv::event(QEvent* e)
{
    // A modal window (a message box, a dialog) opened over this button's
    // window: the pointer cannot reach the button until it closes, so the
    // hover ends now instead of the timer asking every 10 ms where the
    // pointer is.
    if (e->type() == QEvent::WindowBlocked && m_hover)
        EndHover();
    return QWidget::event(e);
}

// Stops polling, puts back the saved picture and raises MouseOut with the shift state of the last
// press.
void BotonOrv::EndHover()
{
    QPointer<BotonOrv> self(this);
    m_overTimer.stop();
    m_hover = false;
    m_picture = m_savedPicture;
    raiseEvent([&] { emit MouseOut(m_lastShift); });
    if (!self)
        return;
    Refresh();
    // While still pressed, the face is repainted once as unpressed and the flag is then restored.
    // The button looks raised while the pointer is away, but a later release is still handled as a
    // release.
    if (m_pressed) {
        m_pressed = false;
        Refresh();
        m_pressed = true;
    }
}

void BotonOrv::mousePressEvent(QMouseEvent* e)
{
    // Each Qt mouse event is turned into the button code, shift state and float local coordinates
    // that the Do* handlers work with.
    const QPointF p = e->position();
    DoMousePress(MouseButtonOf(e), MouseShiftOf(e), float(p.x()), float(p.y()));
}

void BotonOrv::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF p = e->position();
    DoMouseMove(MouseButtonOf(e), MouseShiftOf(e), float(p.x()), float(p.y()));
}

void BotonOrv::mouseReleaseEvent(QMouseEvent* e)
{
    const QPointF p = e->position();
    DoMouseRelease(MouseButtonOf(e), MouseShiftOf(e), float(p.x()), float(p.y()));
}

void BotonOrv::mouseDoubleClickEvent(QMouseEvent*)
{
    // The second press of a double click counts as a press again.
    DoMousePress(m_lastButton, m_lastShift, m_lastX, m_lastY);
}

void BotonOrv::keyPressEvent(QKeyEvent* e)
{
    QPointer<BotonOrv> self(this);
    const int code = KeyCodeOf(e);
    const int shift = ShiftOf(e);
    e->accept();
    // A pending release of the same key means auto-repeat, so the release is dropped. A different
    // key first reports the earlier release.
    if (m_pendingRelease.active) {
        if (m_pendingRelease.qtKey == e->key()) {
            // Released and pressed again at once: auto-repeat, still held.
            m_pendingRelease.active = false;
            m_releaseTimer.stop();
        } else {
            FlushKeyRelease();
            if (!self)
                return;
        }
    }
    // Only the first press of a held key acts. Enter clicks without the pressed look, while Space
    // shows the pressed look and clicks at once; its release later lifts the look.
    if (!m_keyHeld) {
        if (code == 13) {
            raiseEvent([&] { emit Click(); });
            if (!self)
                return;
            GoToURL();
        } else if (code == 32) {
            m_pressed = true;
            Refresh();
            raiseEvent([&] { emit Click(); });
            if (!self)
                return;
            GoToURL();
        }
    }
    // A Click that sent the focus elsewhere: the release goes to another
    // control, so the key must not stay latched here.
    m_keyHeld = hasFocus();
    raiseEvent([&] { emit KeyDown(code, shift); });
    if (!self)
        return;
    // KeyPress is raised only when the key produces a character.
    const int ascii = KeyAsciiOf(e);
    if (ascii != 0)
        raiseEvent([&] { emit KeyPress(ascii); });
}

void BotonOrv::keyReleaseEvent(QKeyEvent* e)
{
    e->accept();
    // X11 auto-repeat sends a release before each repeated press: the key is
    // still down, so the latch stays.
    if (e->isAutoRepeat())
        return;
    QPointer<BotonOrv> self(this);
    FlushKeyRelease(); // another key's release still waiting
    if (!self)
        return;
    // The release is held back for 25 ms. A press of the same key before then cancels it in
    // keyPressEvent; otherwise the timer, another key or a focus loss reports it.
    m_pendingRelease.active = true;
    m_pendingRelease.qtKey = e->key();
    m_pendingRelease.code = KeyCodeOf(e);
    m_pendingRelease.shift = ShiftOf(e);
    m_releaseTimer.start();
}

void BotonOrv::FlushKeyRelease()
{
    // Runs at most once per recorded release. A Space release lifts the pressed look, the held
    // latch is cleared and KeyUp is raised.
    if (!m_pendingRelease.active)
        return;
    m_pendingRelease.active = false;
    m_releaseTimer.stop();
    const int code = m_pendingRelease.code;
    const int shift = m_pendingRelease.shift;
    if (code == 32) {
        m_pressed = false;
        Refresh();
    }
    m_keyHeld = false;
    raiseEvent([&] { emit KeyUp(code, shift); });
}

void BotonOrv::AccessKeyPress(int keyAscii)
{
    // Acts only when the button's own enabled flag is set and the key is 13 or 27; any other key
    // is ignored.
    if (!m_enabled || (keyAscii != 13 && keyAscii != 27))
        return;
    QPointer<BotonOrv> self(this);
    raiseEvent([&] { emit Click(); });
    if (self)
        GoToURL();
}

void BotonOrv::GoToURL()
{
    // A mailto address and any other non-empty URL are both handed to Shell::OpenUrl. An empty URL
    // does nothing.
    if (m_url.left(7) == QLatin1String("mailto:"))
        Shell::OpenUrl(m_url); // handed to the desktop's mail handler
    else if (!m_url.isEmpty())
        Shell::OpenUrl(m_url); // the desktop's web or file handler
}
