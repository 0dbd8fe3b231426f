#pragma once
// A picture value as the button keeps it: absent, empty (a picture object
// without an image), a bitmap, an icon or another kind. A present picture has
// a natural size in HIMETRIC (hundredths of a millimetre); in pixels it is
// that size at the screen's 96 dots per inch, rounded half to even.
#include <QImage>
#include <QMetaType>
#include <QString>

class Picture {
public:
    enum Kind { Absent, Empty, Bitmap, Icon, Other };

    Picture() = default; // absent
    static Picture empty();
    // A bitmap (or an icon) from an image; the natural size is the image's size.
    static Picture fromImage(const QImage& image, Kind kind = Bitmap);
    // Loads a picture file; ".ico" files become icons. An unreadable file
    // gives an absent picture.
    static Picture load(const QString& path);
    // The hand-shaped pointer picture the button applies with DefCurHand.
    static const Picture& handPointer();

    Kind kind() const { return m_kind; }
    bool isAbsent() const { return m_kind == Absent; }
    bool isPresent() const { return m_kind != Absent; }
    const QImage& image() const { return m_image; }
    int hmWidth() const { return m_hmWidth; }
    int hmHeight() const { return m_hmHeight; }
    // Natural size in pixels (0 by 0 for absent and empty pictures).
    int pixelWidth() const;
    int pixelHeight() const;
    bool isHandPointer() const { return m_hand; }

    bool operator==(const Picture& o) const;
    bool operator!=(const Picture& o) const { return !(*this == o); }

private:
    Kind m_kind = Absent;
    QImage m_image;
    int m_hmWidth = 0;
    int m_hmHeight = 0;
    bool m_hand = false;
};

Q_DECLARE_METATYPE(Picture)

// HIMETRIC <-> pixels at 96 dots per inch, halves to even.
int HimetricToPixels(int himetric);
int PixelsToHimetric(int pixels);
