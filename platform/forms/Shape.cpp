#include "platform/forms/Shape.h"

#include <QPainter>

#include "platform/forms/Twips.h"

Shape::Shape(QWidget* parent) : QWidget(parent), Control(this)
{
    m_backColor = Qt::white;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void Shape::setKind(int shape) { m_kind = shape; update(); }
void Shape::setBackStyle(int style) { m_backStyle = style; update(); }
void Shape::setBorderColor(const QColor& c) { m_borderColor = c; update(); }
void Shape::setBorderWidth(int px) { m_borderWidth = qMax(1, px); update(); }
void Shape::setBorderStyle(int style) { m_borderStyle = style; update(); }
void Shape::setBackColor(const QColor& c) { m_backColor = c; update(); }

void Shape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QRect r = rect();
    if (m_kind == vbShapeSquare || m_kind == vbShapeCircle || m_kind == vbShapeRoundedSquare) {
        const int side = qMin(r.width(), r.height());
        r = QRect(r.x() + (r.width() - side) / 2, r.y() + (r.height() - side) / 2, side, side);
    }
    const int half = m_borderWidth / 2;
    r = r.adjusted(half, half, -(m_borderWidth - half), -(m_borderWidth - half));
    p.setPen(m_borderStyle ? QPen(m_borderColor, m_borderWidth) : QPen(Qt::NoPen));
    p.setBrush(m_backStyle ? QBrush(m_backColor) : QBrush(Qt::NoBrush));
    switch (m_kind) {
    case vbShapeOval:
    case vbShapeCircle:
        p.setRenderHint(QPainter::Antialiasing);
        p.drawEllipse(r);
        break;
    case vbShapeRoundedRectangle:
    case vbShapeRoundedSquare:
        p.setRenderHint(QPainter::Antialiasing);
        p.drawRoundedRect(r, 8, 8);
        break;
    default:
        p.drawRect(r);
        break;
    }
}

Line::Line(QWidget* parent) : QWidget(parent), Control(this)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void Line::setX1(int tw) { m_x1 = tw; place(); }
void Line::setY1(int tw) { m_y1 = tw; place(); }
void Line::setX2(int tw) { m_x2 = tw; place(); }
void Line::setY2(int tw) { m_y2 = tw; place(); }

void Line::setPoints(int x1, int y1, int x2, int y2)
{
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    place();
}

void Line::setBorderColor(const QColor& c) { m_color = c; update(); }
void Line::setBorderWidth(int px) { m_width = qMax(1, px); place(); }

void Line::place()
{
    const int x1 = TwipsToPx(m_x1), y1 = TwipsToPx(m_y1), x2 = TwipsToPx(m_x2), y2 = TwipsToPx(m_y2);
    setGeometry(qMin(x1, x2), qMin(y1, y2), qAbs(x2 - x1) + m_width, qAbs(y2 - y1) + m_width);
    update();
}

void Line::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(QPen(m_color, m_width));
    const int x1 = TwipsToPx(m_x1) - x(), y1 = TwipsToPx(m_y1) - y();
    const int x2 = TwipsToPx(m_x2) - x(), y2 = TwipsToPx(m_y2) - y();
    p.drawLine(x1, y1, x2, y2);
}
