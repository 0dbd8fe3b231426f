#include "platform/forms/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <qdrawutil.h>

#include "platform/forms/Events.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Twips.h"

PictureBox::PictureBox(QWidget* parent) : QWidget(parent), Control(this)
{
    setMouseTracking(true);
    setAutoFillBackground(true);
}

void PictureBox::setPicture(const QPixmap& p)
{
    m_picture = p;
    if (m_autoSize && !p.isNull()) {
        const int b = m_borderStyle ? 4 : 0;
        resize(p.width() + b, p.height() + b);
    }
    update();
}

void PictureBox::setBorderStyle(int style)
{
    m_borderStyle = style;
    update();
}

void PictureBox::setAutoSize(bool on)
{
    m_autoSize = on;
    setPicture(m_picture);
}

void PictureBox::setBackColor(const QColor& c)
{
    m_backColor = c;
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
    setAutoFillBackground(true);
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int b = m_borderStyle ? 2 : 0;
    if (!m_picture.isNull()) p.drawPixmap(b, b, m_picture);
    if (m_borderStyle) qDrawShadePanel(&p, rect(), palette(), true, 2);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e)
{
    QWidget::mouseReleaseEvent(e);
    const QPoint p = e->position().toPoint();
    QPointer<PictureBox> self(this);
    runHandler([&] { emit MouseUp(MouseButtonOf(e), MouseShiftOf(e), PxToTwips(p.x()), PxToTwips(p.y())); });
    if (self && e->button() == Qt::LeftButton && rect().contains(p))
        runHandler([this] { emit Click(); });
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    QWidget::mouseDoubleClickEvent(e);
    runHandler([this] { emit DblClick(); });
}

void PictureBox::mouseMoveEvent(QMouseEvent* e)
{
    QWidget::mouseMoveEvent(e);
    const QPoint p = e->position().toPoint();
    runHandler([&] { emit MouseMove(MouseButtonOf(e), MouseShiftOf(e), PxToTwips(p.x()), PxToTwips(p.y())); });
}

void PictureBox::mousePressEvent(QMouseEvent* e)
{
    QWidget::mousePressEvent(e);
    const QPoint p = e->position().toPoint();
    runHandler([&] { emit MouseDown(MouseButtonOf(e), MouseShiftOf(e), PxToTwips(p.x()), PxToTwips(p.y())); });
}

Image::Image(QWidget* parent) : QWidget(parent), Control(this) { setMouseTracking(true); }

void Image::setPicture(const QPixmap& p)
{
    m_picture = p;
    if (!m_stretch && !p.isNull()) resize(p.size());
    update();
}

void Image::setStretch(bool on)
{
    m_stretch = on;
    update();
}

void Image::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull()) return;
    QPainter p(this);
    if (m_stretch) p.drawPixmap(rect(), m_picture);
    else p.drawPixmap(0, 0, m_picture);
}

void Image::mousePressEvent(QMouseEvent* e)
{
    QWidget::mousePressEvent(e);
    const QPoint p = e->position().toPoint();
    runHandler([&] { emit MouseDown(MouseButtonOf(e), MouseShiftOf(e), PxToTwips(p.x()), PxToTwips(p.y())); });
}

void Image::mouseReleaseEvent(QMouseEvent* e)
{
    QWidget::mouseReleaseEvent(e);
    const QPoint p = e->position().toPoint();
    QPointer<Image> self(this);
    runHandler([&] { emit MouseUp(MouseButtonOf(e), MouseShiftOf(e), PxToTwips(p.x()), PxToTwips(p.y())); });
    if (self && e->button() == Qt::LeftButton && rect().contains(p))
        runHandler([this] { emit Click(); });
}

void Image::mouseMoveEvent(QMouseEvent* e)
{
    QWidget::mouseMoveEvent(e);
    const QPoint p = e->position().toPoint();
    runHandler([&] { emit MouseMove(MouseButtonOf(e), MouseShiftOf(e), PxToTwips(p.x()), PxToTwips(p.y())); });
}

void Image::mouseDoubleClickEvent(QMouseEvent* e)
{
    QWidget::mouseDoubleClickEvent(e);
    runHandler([this] { emit DblClick(); });
}
