/*
 * Paints the two sort-direction triangles into pixmaps and hands them out by key. drawArrow draws
 * one triangle at two sizes into a single icon; SortIcon builds both icons once and returns the
 * one asked for.
 */
#include "platform/forms/SortIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QIcon drawArrow(bool up)
{
    QIcon icon;
    // Two sizes, 16 and 32 pixels: every coordinate and the pen width are multiplied by the scale,
    // so the 32-pixel triangle is the 16-pixel one doubled.
    for (int scale : {1, 2}) {
        const int size = 16 * scale;
        QPixmap pm(size, size);
        pm.setDevicePixelRatio(1.0);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing, true);
        const qreal s = scale;
        QPainterPath path;
        if (up) {
            path.moveTo(8 * s, 4.5 * s);
            path.lineTo(12.5 * s, 11 * s);
            path.lineTo(3.5 * s, 11 * s);
        } else {
            path.moveTo(3.5 * s, 5 * s);
            path.lineTo(12.5 * s, 5 * s);
            path.lineTo(8 * s, 11.5 * s);
        }
        path.closeSubpath();
        p.setPen(QPen(QColor(96, 96, 96), 1.0 * s));
        p.setBrush(QColor(160, 160, 160));
        p.drawPath(path);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

}

QIcon SortIcon(const QString& key)
{
    // Static locals: each icon is drawn on the first call only, and later calls reuse it.
    static const QIcon up = drawArrow(true);
    static const QIcon down = drawArrow(false);
    if (key == QLatin1String("arriba"))
        return up;
    if (key == QLatin1String("abajo"))
        return down;
    return QIcon();
}
