#pragma once
// Drawing contexts, drawing objects and pictures over QPainter and QImage.
//
// A device context (HDC) is a DeviceContext: a painter with the text colour,
// background colour and mode, current position and selected pen and brush
// that drawing calls use. Pens, brushes and bitmaps are handles into one
// object table (CreateSolidBrush, CreatePen, CreateBitmap, DeleteObject).
// Pictures and fonts are shared objects, as the toolkit's picture and font
// objects were: setting one hands over a reference, not a copy.
#include "platform/win32/Win32Types.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <memory>

namespace win32 {

constexpr int TRANSPARENT_BK = 1;
constexpr int OPAQUE_BK = 2;

struct DeviceContext {
    QPainter* painter = nullptr;
    QImage* image = nullptr;         // the bitmap drawn into, when it is a memory DC
    QColor textColor = Qt::black;
    QColor bkColor = Qt::white;
    int bkMode = OPAQUE_BK;
    QFont font;
    HGDIOBJ brush = 0;               // 0: the DC's initial (white) brush
    HGDIOBJ pen = 0;                 // 0: the DC's initial (black) pen
    QPoint currentPos;
    int rop2 = 13;                   // R2_COPYPEN
};

inline DeviceContext* DcFromHandle(HDC h) { return reinterpret_cast<DeviceContext*>(h); }
inline HDC HandleFromDc(DeviceContext* dc) { return reinterpret_cast<HDC>(dc); }

// Drawing objects.
HGDIOBJ CreateSolidBrush(quint32 rgb);
HGDIOBJ CreatePatternBrush(const QImage& pattern);
HGDIOBJ CreateBrushIndirect(int style, quint32 rgb, int hatch);
HGDIOBJ CreatePen(int style, int width, quint32 rgb);
HGDIOBJ CreateBitmap(const QImage& image);
HGDIOBJ GetStockObject(int index);           // 3: dark grey brush
bool DeleteObject(HGDIOBJ h);
bool IsGdiObject(HGDIOBJ h);
QBrush BrushFromHandle(HGDIOBJ h);           // the initial white brush for 0 or unknown
QPen PenFromHandle(HGDIOBJ h);               // the initial black pen for 0 or unknown
QImage* BitmapFromHandle(HGDIOBJ h);         // null when not a bitmap

// RGB values in the 0x00BBGGRR form.
inline QColor ColorFromRgb(quint32 rgb) { return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)); }
inline quint32 RgbFromColor(const QColor& c) { return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16); }
inline quint32 RGB(int r, int g, int b) { return quint32(r & 0xFF) | (quint32(g & 0xFF) << 8) | (quint32(b & 0xFF) << 16); }

// A font description (name, size in points and styles), shared by reference.
struct StdFont {
    QString Name = QStringLiteral("Tahoma");
    double Size = 8.0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;
    int Weight = 400;
    int Charset = 0;
};
using FontRef = std::shared_ptr<StdFont>;

// A QFont at 96 logical pixels per inch from a description.
QFont QFontFromStdFont(const StdFont& f);

// A picture: its image, its type (1 bitmap, 3 icon) and its size in HIMETRIC
// units (0.01 mm; 96 pixels are 2540 units).
struct StdPicture {
    int Type = 1;
    QImage image;
    double Width() const { return image.width() * 2540.0 / 96.0; }
    double Height() const { return image.height() * 2540.0 / 96.0; }
};
using PictureRef = std::shared_ptr<StdPicture>;
PictureRef MakePicture(const QImage& image, int type = 1);

// Pictures by key, as an image list holds them.
class ImageList {
public:
    void Add(const QString& key, const PictureRef& picture) { m_images.insert(key, picture); }
    PictureRef Picture(const QString& key) const { return m_images.value(key); } // null when missing
    bool Contains(const QString& key) const { return m_images.contains(key); }
    int Count() const { return int(m_images.size()); }
    QStringList Keys() const { return m_images.keys(); }

private:
    QMap<QString, PictureRef> m_images;
};
using ImageListRef = std::shared_ptr<ImageList>;

// Twips per logical pixel, fixed.
constexpr int TwipsPerPixel = 15;

} // namespace win32
