#pragma once
// Off-screen drawing surface: a bitmap with its own drawing context into
// which a caller draws (fills, frames, lines, text, pictures, transparent and
// embossed copies) before copying the result to a window in one block.
//
//   cMemDC dc;
//   dc.Init(w, h);                    // zero-filled bitmap of w x h pixels
//   dc.FillRect(0, 0, -1, -1, RGB(255, 251, 247));
//   dc.DrawText("&Salir", l, t, r, b, DT_LEFT);
//   dc.BitBlt(targetDc, x, y);        // the whole surface at (x, y)
//
// Colours are OLE colours (0x00BBGGRR, 0x800000nn system colours, NoColor for
// none). Rectangles have exclusive right and bottom edges; a right or bottom
// below the left or top takes the surface's width or height. Pens and
// brushes handed to Brush/Pen, Rectangle, DrawLine, DrawEllipse or Arc become
// the surface's and are deleted when replaced or when the surface ends.
#include "platform/win32/Gdi.h"
#include "platform/win32/Win32Types.h"

#include <QByteArray>
#include <memory>

class cMemDC {
public:
    using HDC = win32::HDC;
    using HGDIOBJ = win32::HGDIOBJ;
    using OLE_COLOR = win32::OLE_COLOR;
    static constexpr OLE_COLOR NoColor = win32::NoColor;

    cMemDC();
    ~cMemDC();
    cMemDC(const cMemDC&) = delete;
    cMemDC& operator=(const cMemDC&) = delete;

    HDC hDC() const;
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int FontHeight() const;
    win32::FontRef Font() const;
    void setFont(const win32::FontRef& oValue);
    quint32 ForeColor() const;
    void setForeColor(OLE_COLOR NewValue);
    quint32 BackColor() const;
    void setBackColor(OLE_COLOR NewValue);
    int BackStyle() const;
    void setBackStyle(int NewValue);
    HGDIOBJ DotBrush();
    HGDIOBJ Brush() const { return m_brush; }
    void setBrush(HGDIOBJ lValue);
    HGDIOBJ Pen() const { return m_pen; }
    void setPen(HGDIOBJ lValue);
    win32::PictureRef Image() const;
    bool IsMemoryDC() const { return m_ownImage != nullptr; }
    int DrawMode() const;
    void setDrawMode(int dwValue);
    static win32::FontRef SystemIconFont();
    int OsVersion();
    static win32::FontRef SystemMenuFont();

    HDC Init(int PixelWidth = 0, int PixelHeight = 0, HDC hParentDC = 0, HDC hMemoryDC = 0);
    void Destroy();
    HGDIOBJ DetachBitmap(HGDIOBJ hNewBitmap = 0);
    bool IsCreated() const { return m_dc != nullptr; }
    void Cls(OLE_COLOR clrFill = NoColor, HGDIOBJ hbrFill = 0);
    void FillRect(int LeftX = 0, int TopY = 0, int RightX = -1, int BottomY = -1, OLE_COLOR clrFill = NoColor,
                  HGDIOBJ hbrFill = 0);
    void FillGradient(int LeftX, int TopY, int RightX, int BottomY, OLE_COLOR clrFirst, OLE_COLOR clrSecond,
                      bool bVertical = false);
    void DrawEdge(int LeftX = 0, int TopY = 0, int RightX = -1, int BottomY = -1, win32::UINT Edge = 2,
                  win32::UINT Flags = 15);
    void DrawFrameControl(int LeftX = 0, int TopY = 0, int RightX = -1, int BottomY = -1, win32::UINT Type_ = 4,
                          win32::UINT Style = 16);
    void FrameRect(int LeftX, int TopY, int RightX, int BottomY, OLE_COLOR clrFill = NoColor, HGDIOBJ hbrFill = 0);
    void DrawLine(int X1, int Y1, int X2, int Y2, OLE_COLOR clrLine = NoColor, HGDIOBJ hpnLine = 0);
    void BitBlt(HDC hdcDest, int xDest = 0, int yDest = 0, int nWidth = 0, int nHeight = 0, int xSrc = 0,
                int ySrc = 0, quint32 dwRop = win32::SRCCOPY);
    void LoadBlt(HDC hdcSrc, int xSrc = 0, int ySrc = 0, int xDest = 0, int yDest = 0, int nWidth = 0,
                 int nHeight = 0, quint32 dwRop = win32::SRCCOPY);
    void StretchBlt(HDC hdcDest, int xDest = 0, int yDest = 0, int nWidth = 0, int nHeight = 0, int xSrc = 0,
                    int ySrc = 0, int nSrcWidth = 0, int nSrcHeight = 0, quint32 dwRop = win32::SRCCOPY);
    void TransBlt(HDC hdcDest, int xDest = 0, int yDest = 0, int nWidth = 0, int nHeight = 0, int xSrc = 0,
                  int ySrc = 0, OLE_COLOR clrMask = 0xFF00FF);
    void DisabledBlt(HDC hdcDest, int xDest = 0, int yDest = 0, int nWidth = 0, int nHeight = 0, int xSrc = 0,
                     int ySrc = 0, OLE_COLOR clrMask = 0xFFFFFF, OLE_COLOR clrHighlight = 0x80000014,
                     OLE_COLOR clrShadow = 0x80000010);
    void DrawText(const QString& Text, int& LeftX, int& TopY, int& RightX, int& BottomY, win32::UINT dtFlags = 0);
    void ExtTextOut(const QString& Text, int LeftX, int TopY, int RightX, int BottomY, int xOffset = 0,
                    int yOffset = 0, win32::UINT etoFlags = 0);
    void PaintBitmap(HGDIOBJ hBmp, int xDest = 0, int yDest = 0, int nWidth = 0, int nHeight = 0, int xSrc = 0,
                     int ySrc = 0, quint32 dwRop = win32::SRCCOPY, OLE_COLOR clrMask = NoColor);
    void PaintPicture(const win32::PictureRef& oPic, int xDest = 0, int yDest = 0, int nWidth = 0, int nHeight = 0,
                      int xSrc = 0, int ySrc = 0, quint32 dwRop = win32::SRCCOPY, OLE_COLOR clrMask = NoColor);
    void PaintDisabledPicture(const win32::PictureRef& oPic, int xDest = 0, int yDest = 0, int nWidth = 0,
                              int nHeight = 0, int xSrc = 0, int ySrc = 0, OLE_COLOR clrMask = 0xFFFFFF,
                              OLE_COLOR clrHighlight = 0x80000014, OLE_COLOR clrShadow = 0x80000010);
    win32::PictureRef ExtractIcon(OLE_COLOR clrMask);
    win32::PictureRef BitmapToPicture(HGDIOBJ hBmp, HGDIOBJ hPal = 0);
    win32::PictureRef IconToPicture(HGDIOBJ hIcon);
    quint32 TranslateColor(OLE_COLOR clrColor) const;
    double HM2Pix(double Value) const { return HiMetricToPixels(Value); }
    int TextWidth(const QString& sText) const;
    int TextHeight(const QString& sText) const;
    static void NormalizeRect(int& LeftX, int& TopY, int& RightX, int& BottomY);
    void SetClipRect(int LeftX, int TopY = 0, int RightX = 0, int BottomY = 0);
    void SetDIBits(int xDest, int yDest, int nWidth, int nHeight, const QByteArray& aBits,
                   quint32 dwRop = win32::SRCCOPY);
    HGDIOBJ CreateBrush(OLE_COLOR clrFill, int lStyle = 0, int lHatch = 0) const;
    HGDIOBJ CreatePen(OLE_COLOR clrOutline, int lStyle = 0, int lWidth = 1) const;
    void Rectangle(int LeftX = 0, int TopY = 0, int RightX = -1, int BottomY = -1, OLE_COLOR clrFill = NoColor,
                   HGDIOBJ hbrFill = 0, OLE_COLOR clrOutline = NoColor, HGDIOBJ hpnOutline = 0);
    void DrawEllipse(int LeftX = 0, int TopY = 0, int RightX = -1, int BottomY = -1, OLE_COLOR clrOutline = NoColor,
                     HGDIOBJ hpnOutline = 0);
    void SetPixel(int LeftX, int TopY, OLE_COLOR clrColor = 0xFFFFFF);
    qint32 GetPixel(int LeftX, int TopY) const;     // -1 outside the surface
    int DeleteObject(HGDIOBJ hObject);
    void Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4, OLE_COLOR& clrOutline,
             HGDIOBJ& hpnOutline);

    // The surface's bitmap (tests read pixels from it).
    const QImage* image() const { return m_ownImage.get(); }

private:
    static int ColorToVertexR(quint32 c) { return int(c & 0xFF) * 256; }
    static int ColorToVertexG(quint32 c) { return int((c >> 8) & 0xFF) * 256; }
    static int ColorToVertexB(quint32 c) { return int((c >> 16) & 0xFF) * 256; }
    static quint32 MixColor(quint32 c1, quint32 c2, double w);
    static void DisabledBltCore(win32::DeviceContext* dest, int x, int y, int w, int h, const QImage& src,
                                int xs, int ys, quint32 mask, quint32 highlight, quint32 shadow);
    static void TransBltCore(win32::DeviceContext* dest, int x, int y, int w, int h, const QImage& src, int xs,
                             int ys, quint32 mask);
    static double HiMetricToPixels(double v) { return v * 1440.0 / 2540.0 / win32::TwipsPerPixel; }

    QPainter* painter() const { return m_dc ? m_dc->painter : nullptr; }
    void applyRectDefaults(int& l, int& t, int& r, int& b) const;
    void fillEdgeLines(const QRect& r, const QColor& topLeft, const QColor& bottomRight);
    QImage sourceImage() const;       // what a copy out of the surface reads

    int m_width = 0;
    int m_height = 0;
    std::unique_ptr<QImage> m_ownImage;
    std::unique_ptr<QPainter> m_ownPainter;
    std::unique_ptr<win32::DeviceContext> m_ownDc;
    win32::DeviceContext* m_dc = nullptr;      // the surface's drawing context
    win32::DeviceContext* m_parentDc = nullptr;
    win32::FontRef m_font;
    HGDIOBJ m_brush = 0;
    HGDIOBJ m_displacedBrush = 0;
    bool m_hasDisplacedBrush = false;
    HGDIOBJ m_pen = 0;
    HGDIOBJ m_displacedPen = 0;
    bool m_hasDisplacedPen = false;
    HGDIOBJ m_dotBrush = 0;
    int m_osVersion = 0;

    // Selects v into a slot of the drawing context (brush or pen); the first
    // object it displaces is kept and put back when v is 0. Returns the
    // object that left the slot (0 when nothing did).
    // A zero width or height takes the picture's own size in pixels; a
    // surface not created yet is made the picture's size.
    void FitPicture(const win32::StdPicture& pic, int& nWidth, int& nHeight);

    static HGDIOBJ SelectInto(HGDIOBJ& slot, HGDIOBJ& displaced, bool& hasDisplaced, HGDIOBJ v);
};
