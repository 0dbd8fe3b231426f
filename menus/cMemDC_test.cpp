#include "menus/cMemDC.h"

#include "platform/win32/Colors.h"

#include <gtest/gtest.h>

using namespace win32;

namespace {
QRgb at(const cMemDC& dc, int x, int y) { return ColorFromRgb(quint32(dc.GetPixel(x, y))).rgb(); }
} // namespace

TEST(MemDC, InitGivesAZeroFilledSurfaceAndFillsReachTheEdges)
{
    cMemDC dc;
    EXPECT_FALSE(dc.IsCreated());
    EXPECT_EQ(dc.FontHeight(), 0);
    EXPECT_EQ(dc.TextWidth("abc"), 0);
    dc.Init(20, 10);
    EXPECT_TRUE(dc.IsCreated());
    EXPECT_TRUE(dc.IsMemoryDC());
    EXPECT_EQ(dc.GetPixel(19, 9), 0);
    EXPECT_EQ(dc.GetPixel(20, 0), -1);
    EXPECT_EQ(dc.GetPixel(-1, 0), -1);

    dc.FillRect();                         // no colour, no brush: nothing
    EXPECT_EQ(dc.GetPixel(5, 5), 0);
    dc.FillRect(0, 0, -1, -1, RGB(10, 20, 30));
    EXPECT_EQ(at(dc, 19, 9), qRgb(10, 20, 30));
    dc.FillRect(2, 2, 4, 4, RGB(255, 0, 0));  // right and bottom exclusive
    EXPECT_EQ(at(dc, 3, 3), qRgb(255, 0, 0));
    EXPECT_EQ(at(dc, 4, 4), qRgb(10, 20, 30));
    dc.Cls(0x80000010);
    EXPECT_EQ(at(dc, 0, 0), GetSysColor(COLOR_BTNSHADOW).rgb());

    dc.Init(5, 5);                          // a second Init starts afresh
    EXPECT_EQ(dc.Width(), 5);
    EXPECT_EQ(dc.GetPixel(4, 4), 0);
}

TEST(MemDC, ColoursAndUnits)
{
    cMemDC dc;
    EXPECT_EQ(dc.TranslateColor(NoColor), NoColor);
    EXPECT_EQ(dc.TranslateColor(RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(dc.TranslateColor(0x80000010), GetSysColorOle(COLOR_BTNSHADOW));
    EXPECT_DOUBLE_EQ(dc.HM2Pix(2540), 96.0);
    EXPECT_DOUBLE_EQ(dc.HM2Pix(0), 0.0);

    dc.Init(10, 10);
    auto font = std::make_shared<StdFont>();
    font->Name = "Tahoma";
    font->Size = 8.25;
    dc.setFont(font);
    EXPECT_EQ(QFontFromStdFont(*font).pixelSize(), 11);
    font->Size = 9;
    EXPECT_EQ(QFontFromStdFont(*font).pixelSize(), 12);
    EXPECT_GT(dc.FontHeight(), 0);
    EXPECT_GT(dc.TextWidth("&Salir"), dc.TextWidth("Salir")) << "the ampersand counts in the width";
}

TEST(MemDC, LinesLeaveOutTheirEndPointAndContinueFromTheCurrentPosition)
{
    cMemDC dc;
    dc.Init(20, 20);
    dc.Cls(RGB(255, 255, 255));
    dc.DrawLine(2, 5, 10, 5, RGB(0, 0, 255));
    EXPECT_EQ(at(dc, 2, 5), qRgb(0, 0, 255));
    EXPECT_EQ(at(dc, 9, 5), qRgb(0, 0, 255));
    EXPECT_EQ(at(dc, 10, 5), qRgb(255, 255, 255));
    // From (10, 5); with neither colour nor pen the DC's initial black pen is back.
    dc.DrawLine(-1, 0, 10, 12);
    EXPECT_EQ(at(dc, 10, 6), qRgb(0, 0, 0));
    EXPECT_EQ(at(dc, 10, 12), qRgb(255, 255, 255));
}

TEST(MemDC, RectanglesKeepTheirBrushUntilReplaced)
{
    cMemDC dc;
    dc.Init(20, 20);
    dc.Rectangle(0, 0, 10, 10, RGB(0, 255, 0), 0, RGB(255, 0, 0));
    EXPECT_EQ(at(dc, 0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(at(dc, 9, 9), qRgb(255, 0, 0));
    EXPECT_EQ(at(dc, 5, 5), qRgb(0, 255, 0));
    const HGDIOBJ brush = dc.Brush();
    EXPECT_TRUE(IsGdiObject(brush));
    dc.Rectangle(10, 10, 20, 20);           // the same brush and pen again
    EXPECT_EQ(at(dc, 15, 15), qRgb(0, 255, 0));
    EXPECT_EQ(at(dc, 10, 10), qRgb(255, 0, 0));
    dc.setBrush(brush);                     // writing the own brush keeps it alive
    EXPECT_TRUE(IsGdiObject(brush));
    dc.Rectangle(0, 0, 5, 5, RGB(0, 0, 255));
    EXPECT_FALSE(IsGdiObject(brush)) << "replaced: deleted";
    const HGDIOBJ last = dc.Brush();
    dc.Destroy();
    EXPECT_FALSE(IsGdiObject(last));
    EXPECT_FALSE(dc.IsCreated());
}

TEST(MemDC, TransparentAndEmbossedCopies)
{
    cMemDC src;
    src.Init(4, 1);
    src.SetPixel(0, 0, RGB(255, 0, 255));
    src.SetPixel(1, 0, RGB(0, 0, 0));
    src.SetPixel(2, 0, RGB(255, 0, 255));
    src.SetPixel(3, 0, RGB(0, 128, 0));
    cMemDC dst;
    dst.Init(4, 1);
    dst.Cls(RGB(9, 9, 9));
    src.TransBlt(dst.hDC());
    EXPECT_EQ(at(dst, 0, 0), qRgb(9, 9, 9));
    EXPECT_EQ(at(dst, 1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(at(dst, 2, 0), qRgb(9, 9, 9));
    EXPECT_EQ(at(dst, 3, 0), qRgb(0, 128, 0));

    // An image on white: a shadow silhouette over a highlight one pixel lower right.
    QImage pic(4, 4, QImage::Format_RGB32);
    pic.fill(Qt::white);
    pic.setPixel(1, 1, qRgb(0, 0, 0));
    cMemDC canvas;
    canvas.Init(6, 6);
    canvas.Cls(RGB(50, 60, 70));
    canvas.PaintDisabledPicture(MakePicture(pic, 1), 1, 1, 4, 4);
    EXPECT_EQ(at(canvas, 2, 2), GetSysColor(COLOR_BTNSHADOW).rgb());
    EXPECT_EQ(at(canvas, 3, 3), GetSysColor(COLOR_BTNHIGHLIGHT).rgb());
    EXPECT_EQ(at(canvas, 1, 1), qRgb(50, 60, 70)) << "the surface's own background stays";

    // Image() is a copy: later drawing leaves it unchanged.
    const PictureRef copy = canvas.Image();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->image.width(), 6);
    canvas.Cls(RGB(0, 0, 0));
    EXPECT_EQ(copy->image.pixel(1, 1) | 0xFF000000u, qRgb(50, 60, 70));
}

TEST(MemDC, PaintPictureCreatesASurfaceOfThePicturesSize)
{
    QImage pic(7, 3, QImage::Format_RGB32);
    pic.fill(qRgb(1, 2, 3));
    cMemDC dc;
    dc.PaintPicture(MakePicture(pic, 1));
    EXPECT_TRUE(dc.IsCreated());
    EXPECT_EQ(dc.Width(), 7);
    EXPECT_EQ(dc.Height(), 3);
    EXPECT_EQ(at(dc, 6, 2), qRgb(1, 2, 3));
    dc.PaintPicture(nullptr);   // no picture: nothing
}
