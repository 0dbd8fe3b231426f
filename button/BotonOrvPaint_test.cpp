// Painting of the button: layout per picture position, the resize limits,
// the colour routines and pixel probes of the rounded XP face.
#include "button/BotonOrv.h"
#include "platform/system/SeamGuard.h"
#include "platform/win32/Colors.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <cstdlib>

namespace {

// A mouse move delivered straight to the widget, as the window system
// delivers it to the widget under the pointer (or to the one holding the grab).
inline void moveToPaint(QWidget* w, QPoint pos, Qt::MouseButtons held = Qt::NoButton)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(pos), w->mapToGlobal(QPointF(pos)), Qt::NoButton, held,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

}

namespace {

Picture squarePicture(int side, QColor c = Qt::darkBlue)
{
    QImage img(side, side, QImage::Format_ARGB32);
    img.fill(c);
    return Picture::fromImage(img);
}

QRgb ole(quint32 c)
{
    return OleColorToQColor(BotonOrv::SysColor(c)).rgb();
}

QRgb px(const BotonOrv& b, int x, int y)
{
    return b.Face().pixel(x, y);
}

// A shown button of W by H pixels with the rounded XP look and no caption.
struct XPButton {
    QWidget host;
    BotonOrv* b;
    XPButton(int w, int h, const QString& caption = QString())
    {
        host.resize(300, 200);
        b = BotonOrv::FromBag(&host, PropertyBag{{"Caption", caption}, {"XPStyle", true}}, "cmdXP", 150, 150,
                              w * 15, h * 15);
        host.show();
    }
    quint32 K() const { return BotonOrv::ShiftColor(BotonOrv::SysColor(b->BackColor()), 48); }
};

} // namespace

TEST(BotonOrvPaint, ShiftColorMovesBlueByItsOwnShare)
{
    struct Case {
        quint32 c;
        int n;
        quint32 expected;
    } cases[] = {
        {0x00C08040u, 10, 0x00CA8A4Au},  // blue 192 moves by 10 * 192 / 192
        {0x00608040u, 10, 0x00658A4Au},  // blue 96 moves by 960 / 192 = 5
        {0x00608040u, -10, 0x005B7636u}, // truncation toward zero: -5
        {0x00640A0Au, -7, 0x00610303u},  // 100 * -7 / 192 = -3.6 -> -3
        {0x00FFFFFFu, 48, 0x00FFFFFFu},  // clamped at 255
        {0x00000000u, -20, 0x00000000u}, // clamped at 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(BotonOrv::ShiftColor(c.c, c.n), c.expected) << std::hex << c.c << " " << std::dec << c.n;
    EXPECT_EQ(BotonOrv::SysColor(0x00123456u), 0x00123456u);
    EXPECT_EQ(BotonOrv::SysColor(0x8000000Fu), GetSysColorOle(COLOR_BTNFACE));
}

TEST(BotonOrvPaint, LayoutForEachPicturePosition)
{
    QWidget host;
    host.resize(400, 300);
    BotonOrv* b = BotonOrv::FromBag(&host, PropertyBag{{"Caption", "Ok"}}, "cmdPic", 0, 0, 200 * 15, 80 * 15);
    b->setPicture(squarePicture(32));
    const QRect C = b->ContentRect();
    EXPECT_EQ(C, QRect(QPoint(4, 4), QPoint(200 - 3 - 1, 80 - 3 - 1)));

    b->setPicturePosition(BotonOrv::PicLeft);
    EXPECT_EQ(b->PictureRect().left(), 5);
    EXPECT_EQ(b->PictureRect().right(), 36); // x 5 to 36
    EXPECT_EQ(b->CaptionRect().left(), 41);
    EXPECT_EQ(b->PictureRect().top(), C.top() + (C.height() - 32) / 2);

    const int tw = b->CaptionRect().width(), th = b->CaptionRect().height();
    ASSERT_GT(tw, 0);
    ASSERT_GT(th, 0);

    b->setPicturePosition(BotonOrv::PicAbove);
    EXPECT_EQ(b->PictureRect().left(), C.left() + (C.width() - 32) / 2);
    EXPECT_EQ(b->PictureRect().top(), C.top() + (C.height() - (32 + th + 4)) / 2);
    EXPECT_EQ(b->CaptionRect().top(), b->PictureRect().top() + 32 + 4);
    EXPECT_EQ(b->CaptionRect().left(), C.left() + (C.width() - tw) / 2);

    b->setPicturePosition(BotonOrv::PicRight);
    EXPECT_EQ(b->CaptionRect().left(), C.left() + (C.width() - (tw + 32 + 4)) / 2);
    EXPECT_EQ(b->PictureRect().left(), b->CaptionRect().left() + tw + 4);

    b->setPicturePosition(BotonOrv::PicBelow);
    EXPECT_EQ(b->CaptionRect().top(), C.top() + (C.height() - (32 + th + 4)) / 2);
    EXPECT_EQ(b->PictureRect().top(), b->CaptionRect().top() + th + 4);

    // Outside 0 to 3 the picture keeps its last place; the caption is centred.
    const QRect lastP = b->PictureRect();
    b->setPicturePosition(7);
    EXPECT_EQ(b->PictureRect(), lastP);
    EXPECT_EQ(b->CaptionRect().left(), C.left() + (C.width() - tw) / 2);

    // No caption: the picture alone, centred.
    b->setCaption(QString());
    EXPECT_EQ(b->PictureRect(), QRect(C.left() + (C.width() - 32) / 2, C.top() + (C.height() - 32) / 2, 32, 32));
}

TEST(BotonOrvPaint, LongCaptionWrapsAndIsCentredVertically)
{
    QWidget host;
    host.resize(400, 300);
    BotonOrv* b = BotonOrv::FromBag(&host, PropertyBag{{"Caption", "Ok"}}, "cmdWrap", 0, 0, 90 * 15, 60 * 15);
    const int oneLine = b->CaptionRect().height();
    b->setCaption(QStringLiteral("Agregar cliente nuevo al listado"));
    const QRect T = b->CaptionRect(), C = b->ContentRect();
    EXPECT_GE(T.height(), 2 * oneLine);
    EXPECT_EQ(T.top(), C.top() + (C.height() - T.height()) / 2);
}

TEST(BotonOrvPaint, SmallButtonsAreWidenedToTenPixels)
{
    QWidget host;
    host.resize(100, 100);
    BotonOrv* b = BotonOrv::FromBag(&host, PropertyBag{}, "cmdChico", 0, 0, 5 * 15, 4 * 15);
    host.show();
    EXPECT_EQ(b->width(), 10);
    EXPECT_EQ(b->height(), 10);
    EXPECT_EQ(b->Width(), 150);
}

TEST(BotonOrvPaint, RegionRemovesTwelveCornerPixels)
{
    XPButton x(40, 25);
    const QRegion m = x.b->mask();
    const int W = 40, H = 25;
    const QPoint removed[] = {{0, 0},     {1, 0},     {0, 1},     {0, H - 1},     {1, H - 1},     {0, H - 2},
                              {W - 2, 0}, {W - 1, 0}, {W - 1, 1}, {W - 2, H - 1}, {W - 1, H - 1}, {W - 1, H - 2}};
    for (QPoint p : removed)
        EXPECT_FALSE(m.contains(p)) << p.x() << "," << p.y();
    for (QPoint p : {QPoint(1, 1), QPoint(2, 0), QPoint(0, 2), QPoint(W - 2, 1), QPoint(W - 3, H - 1), QPoint(20, 12)})
        EXPECT_TRUE(m.contains(p)) << p.x() << "," << p.y();
    int count = 0;
    for (int y = 0; y < H; ++y)
        for (int xx = 0; xx < W; ++xx)
            count += m.contains(QPoint(xx, y)) ? 0 : 1;
    EXPECT_EQ(count, 12);
}

TEST(BotonOrvPaint, NormalFaceGradientAndFrame)
{
    XPButton x(40, 25);
    const quint32 K = x.K();
    const quint32 D = GetSysColorOle(COLOR_3DDKSHADOW);
    // Row i gets K - i (25 / 25 per row) where no line of the frame falls.
    for (int i = 4; i <= 20; ++i)
        EXPECT_EQ(px(*x.b, 20, i), ole(BotonOrv::ShiftColor(K, -i))) << "row " << i;
    // Outer frame and corner pixels in the 3D dark shadow colour.
    for (QPoint p : {QPoint(0, 10), QPoint(39, 10), QPoint(20, 0), QPoint(20, 24), QPoint(1, 1), QPoint(38, 23)})
        EXPECT_EQ(px(*x.b, p.x(), p.y()), ole(D)) << p.x() << "," << p.y();
    // Table B: right inner lines, top highlight.
    EXPECT_EQ(px(*x.b, 38, 10), ole(BotonOrv::ShiftColor(K, -36)));
    EXPECT_EQ(px(*x.b, 37, 10), ole(BotonOrv::ShiftColor(K, -24)));
    EXPECT_EQ(px(*x.b, 20, 1), ole(BotonOrv::ShiftColor(K, 16)));
    EXPECT_EQ(px(*x.b, 20, 23), ole(BotonOrv::ShiftColor(K, -48)));
}

TEST(BotonOrvPaint, FocusHoverAndPressedFaces)
{
    XPButton x(40, 25);
    BotonOrv& b = *x.b;
    const quint32 K = x.K();
    const quint32 Xc = BotonOrv::SysColor(b.XPColor_Pressed());
    const quint32 Yc = BotonOrv::SysColor(b.XPColor_Hover());

    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&b, &in);
    ASSERT_TRUE(b.IsFocused());
    // Table A instead of table B: the focus frame in XPColor_Pressed.
    EXPECT_EQ(px(b, 38, 10), ole(Xc));
    EXPECT_EQ(px(b, 37, 10), ole(BotonOrv::ShiftColor(Xc, 31)));
    EXPECT_EQ(px(b, 20, 23), ole(BotonOrv::ShiftColor(Xc, -33)));

    // Focused and under the pointer: tables A then C.
    SeamGuard puntero(BotonOrv::setPointerTest, [](const BotonOrv&) { return true; });
    moveToPaint(&b, QPoint(20, 12));
    ASSERT_TRUE(b.IsHover());
    EXPECT_EQ(px(b, 38, 10), ole(Yc));
    EXPECT_EQ(px(b, 37, 10), ole(BotonOrv::ShiftColor(Yc, 20)));
    EXPECT_EQ(px(b, 20, 1), ole(BotonOrv::ShiftColor(Yc, 200)));

    // Pressed: reversed gradient from Q = K - 32, no focus or hover lines.
    QTest::mousePress(&b, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
    ASSERT_TRUE(b.IsPressed());
    const quint32 Q = BotonOrv::ShiftColor(K, -32);
    for (int i = 4; i <= 20; ++i) {
        const int shift = int(std::nearbyint(-float(i) * (15.0f / 25.0f)));
        EXPECT_EQ(px(b, 20, 25 - i), ole(BotonOrv::ShiftColor(Q, shift))) << "row " << 25 - i;
    }
    EXPECT_EQ(px(b, 38, 10), ole(BotonOrv::ShiftColor(Q, 5)));
    EXPECT_EQ(px(b, 20, 1), ole(BotonOrv::ShiftColor(Q, -32)));
    QTest::mouseRelease(&b, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
}

TEST(BotonOrvPaint, AFocusedButtonShowsItInsideItsFace)
{
    // The face's edge lines of a focused button differ from an unfocused one's
    // by a few shades only; a keyboard user must see which button Enter
    // presses: the dotted rectangle inside the face, in every look.
    XPButton x(80, 25, QStringLiteral("Guardar"));
    BotonOrv& b = *x.b;
    const QImage antes = b.Face().copy();
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&b, &in);
    ASSERT_TRUE(b.IsFocused());
    const QImage con = b.Face();
    int distintos = 0;
    for (int y = 4; y < con.height() - 4; ++y)
        for (int xx = 4; xx < con.width() - 4; ++xx)
            if (std::abs(qGray(con.pixel(xx, y)) - qGray(antes.pixel(xx, y))) > 60)
                ++distintos;
    EXPECT_GT(distintos, 40);
}

TEST(BotonOrvPaint, DisabledFaceAndCaption)
{
    XPButton x(60, 25, QStringLiteral("Borrar"));
    BotonOrv& b = *x.b;
    b.setEnabled(false);
    const quint32 K = x.K();
    EXPECT_EQ(px(b, 4, 3), ole(BotonOrv::ShiftColor(K, -24)));
    // Outline in K - 84 leaving two pixels free at each corner...
    for (QPoint p : {QPoint(2, 0), QPoint(57, 0), QPoint(30, 24), QPoint(0, 2), QPoint(0, 22), QPoint(59, 12)})
        EXPECT_EQ(px(b, p.x(), p.y()), ole(BotonOrv::ShiftColor(K, -84))) << p.x() << "," << p.y();
    // ... closed by four pixels in K - 72.
    for (QPoint p : {QPoint(1, 1), QPoint(1, 23), QPoint(58, 1), QPoint(58, 23)})
        EXPECT_EQ(px(b, p.x(), p.y()), ole(BotonOrv::ShiftColor(K, -72))) << p.x() << "," << p.y();
    // The caption is drawn in the button shadow colour over a highlight copy.
    bool shadow = false;
    const QRect T = b.CaptionRect();
    for (int y = T.top(); y < T.bottom() && !shadow; ++y)
        for (int xx = T.left(); xx < T.right() && !shadow; ++xx)
            shadow = b.Face().pixel(xx, y) == GetSysColor(COLOR_BTNSHADOW).rgb();
    EXPECT_TRUE(shadow);
}

// A button inside a disabled container (a search panel, a picker) is drawn
// as a disabled button is, and as an enabled one again when the container
// is; its own Enabled stays true throughout.
TEST(BotonOrvPaint, AButtonInADisabledContainerLooksDisabled)
{
    XPButton propio(60, 25, QStringLiteral("Buscar"));
    propio.b->setEnabled(false);
    const QImage deshabilitado = propio.b->Face();

    XPButton x(60, 25, QStringLiteral("Buscar"));
    QWidget* panel = new QWidget(&x.host);
    panel->setGeometry(0, 0, 300, 200);
    BotonOrv* b = BotonOrv::FromBag(panel, PropertyBag{{"Caption", QStringLiteral("Buscar")}, {"XPStyle", true}},
                                    "cmdBuscar", 150, 150, 60 * 15, 25 * 15);
    panel->show();
    QApplication::processEvents();
    const QImage habilitado = b->Face();
    ASSERT_NE(habilitado, deshabilitado);

    panel->setEnabled(false);
    EXPECT_TRUE(b->Enabled());
    EXPECT_EQ(b->Face(), deshabilitado);
    panel->setEnabled(true);
    EXPECT_EQ(b->Face(), habilitado);

    // Disabled by its own flag inside a disabled panel: disabled after both
    // come back only when its own flag does.
    panel->setEnabled(false);
    b->setEnabled(false);
    panel->setEnabled(true);
    EXPECT_EQ(b->Face(), deshabilitado);
    b->setEnabled(true);
    EXPECT_EQ(b->Face(), habilitado);
}

// Set again to the state it has, the button paints nothing (a window's clock
// sets its buttons every second).
TEST(BotonOrvPaint, EnabledSetAgainPaintsNothing)
{
    XPButton x(60, 25, QStringLiteral("Buscar"));
    BotonOrv& b = *x.b;
    QApplication::processEvents();
    int pintadas = 0;
    struct Contador : QObject {
        int& n;
        explicit Contador(int& c) : n(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::UpdateRequest || e->type() == QEvent::Paint)
                ++n;
            return false;
        }
    } contador(pintadas);
    b.installEventFilter(&contador);
    const QImage antes = b.Face();
    b.setEnabled(true);
    QApplication::processEvents();
    EXPECT_EQ(pintadas, 0);
    b.setEnabled(false);
    QApplication::processEvents();
    EXPECT_GT(pintadas, 0);
    EXPECT_NE(b.Face(), antes);
}

TEST(BotonOrvPaint, PressedMovesCaptionOnePixelAndBack)
{
    QWidget host;
    host.resize(300, 200);
    BotonOrv* b = BotonOrv::FromBag(&host, PropertyBag{{"Caption", "Ir"}, {"NoBorderEffect", true}}, "cmdIr", 0, 0,
                                    80 * 15, 30 * 15);
    host.show();
    const QImage up = b->Face();
    QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    const QImage down = b->Face();
    // With no face painted, the pressed image is the released one moved by (1, 1).
    const QRect T = b->CaptionRect();
    for (int y = T.top(); y < T.bottom(); ++y)
        for (int xx = T.left(); xx < T.right(); ++xx)
            ASSERT_EQ(down.pixel(xx + 1, y + 1), up.pixel(xx, y)) << xx << "," << y;
    QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(b->Face(), up);
}

TEST(BotonOrvPaint, FlatXPLookBackgrounds)
{
    QWidget host;
    host.resize(300, 200);
    BotonOrv* b = BotonOrv::FromBag(&host, PropertyBag{{"Caption", ""}, {"XPStyle", true}, {"XPWinStyle", false}},
                                    "cmdPlano", 0, 0, 60 * 15, 25 * 15);
    host.show();
    EXPECT_TRUE(b->mask().isEmpty());
    EXPECT_EQ(px(*b, 10, 10), ole(b->BackColor()));
    EXPECT_EQ(px(*b, 0, 0), ole(b->BackColor())); // no border unless hovered

    int R, G, B;
    BotonOrv::SplitColor(GetSysColorOle(COLOR_HIGHLIGHT), R, G, B);
    SeamGuard puntero(BotonOrv::setPointerTest, [](const BotonOrv&) { return true; });
    moveToPaint(b, QPoint(10, 10));
    EXPECT_EQ(px(*b, 10, 10), ole(RGBOle(R + 171, G + 154, B + 108)));
    EXPECT_EQ(px(*b, 0, 0), ole(b->ForeColor())); // frame in ForeColor
    QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(px(*b, 10, 10), ole(RGBOle(R + 156, G + 139, B + 108)));
    QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
}

TEST(BotonOrvPaint, BitmapMaskColourLetsTheBackgroundThrough)
{
    QWidget host;
    host.resize(300, 200);
    BotonOrv* b = BotonOrv::FromBag(&host, PropertyBag{{"Caption", ""}}, "cmdImg", 0, 0, 60 * 15, 50 * 15);
    host.show();
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::black);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            img.setPixelColor(x, y, Qt::red);
    b->setPicture(Picture::fromImage(img));
    const QRect P = b->PictureRect();
    EXPECT_EQ(px(*b, P.left() + 3, P.top() + 3), QColor(Qt::red).rgb());
    EXPECT_EQ(px(*b, P.left() + 3, P.top() + 20), ole(b->BackColor())); // black is the mask
    b->setMaskColor(0x00FFFFFFu);
    EXPECT_EQ(px(*b, P.left() + 3, P.top() + 20), QColor(Qt::black).rgb());

    // Disabled: the dark parts embossed, in the shadow colour in place and
    // the highlight colour one pixel right and down; light parts not drawn.
    QImage sq(32, 32, QImage::Format_ARGB32);
    sq.fill(Qt::white);
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x)
            sq.setPixelColor(x, y, Qt::black);
    b->setPicture(Picture::fromImage(sq));
    b->setEnabled(false);
    EXPECT_EQ(px(*b, P.left() + 10, P.top() + 10), GetSysColor(COLOR_BTNSHADOW).rgb());
    EXPECT_EQ(px(*b, P.left() + 24, P.top() + 12), GetSysColor(COLOR_BTNHIGHLIGHT).rgb());
    EXPECT_EQ(px(*b, P.left() + 12, P.top() + 24), GetSysColor(COLOR_BTNHIGHLIGHT).rgb());
    EXPECT_EQ(px(*b, P.left() + 3, P.top() + 3), ole(b->BackColor()));
}
