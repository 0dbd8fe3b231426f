#include "button/Picture.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

int HimetricToPixels(int himetric)
{
    return int(std::nearbyint(double(himetric) * 96.0 / 2540.0));
}

int PixelsToHimetric(int pixels)
{
    return int(std::nearbyint(double(pixels) * 2540.0 / 96.0));
}

Picture Picture::empty()
{
    Picture p;
    p.m_kind = Empty;
    return p;
}

Picture Picture::fromImage(const QImage& image, Kind kind)
{
    if (image.isNull())
        return empty();
    Picture p;
    p.m_kind = kind;
    p.m_image = image.convertToFormat(QImage::Format_ARGB32);
    p.m_hmWidth = PixelsToHimetric(image.width());
    p.m_hmHeight = PixelsToHimetric(image.height());
    return p;
}

Picture Picture::load(const QString& path)
{
    QImage img(path);
    if (img.isNull())
        return Picture();
    const QString suffix = QFileInfo(path).suffix().toLower();
    return fromImage(img, suffix == QLatin1String("ico") || suffix == QLatin1String("cur") ? Icon : Bitmap);
}

const Picture& Picture::handPointer()
{
    static const Picture hand = [] {
        // A small pointing hand drawn here, shown in the pointer's place.
        QImage img(32, 32, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.moveTo(7, 1);
        path.lineTo(10, 1);
        path.lineTo(10, 9);
        path.lineTo(17, 10);
        path.lineTo(19, 12);
        path.lineTo(19, 20);
        path.lineTo(16, 25);
        path.lineTo(8, 25);
        path.lineTo(3, 17);
        path.lineTo(4, 15);
        path.lineTo(7, 17);
        path.closeSubpath();
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawPath(path);
        p.end();
        Picture pic = fromImage(img, Icon);
        pic.m_hand = true;
        return pic;
    }();
    return hand;
}

int Picture::pixelWidth() const
{
    return m_kind == Absent || m_kind == Empty ? 0 : HimetricToPixels(m_hmWidth);
}

int Picture::pixelHeight() const
{
    return m_kind == Absent || m_kind == Empty ? 0 : HimetricToPixels(m_hmHeight);
}

bool Picture::operator==(const Picture& o) const
{
    if (m_kind != o.m_kind || m_hand != o.m_hand)
        return false;
    if (m_kind == Absent || m_kind == Empty)
        return true;
    return m_hmWidth == o.m_hmWidth && m_hmHeight == o.m_hmHeight
        && (m_image.cacheKey() == o.m_image.cacheKey() || m_image == o.m_image);
}
