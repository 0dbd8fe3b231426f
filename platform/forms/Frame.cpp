#include "platform/forms/Frame.h"

#include <QPainter>

Frame::Frame(QWidget* parent, const QString& caption) : QFrame(parent), Control(this), m_caption(caption) {}

void Frame::setCaption(const QString& c)
{
    m_caption = c;
    update();
}

void Frame::setBorderStyle(int style)
{
    m_borderStyle = style;
    update();
}

void Frame::setBackColor(const QColor& c)
{
    m_backColor = c;
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
    setAutoFillBackground(true);
}

void Frame::paintEvent(QPaintEvent*)
{
    if (m_borderStyle == 0 && m_caption.isEmpty()) return;
    QPainter p(this);
    const QFontMetrics fm(font());
    const int top = m_caption.isEmpty() ? 0 : fm.height() / 2;
    if (m_borderStyle != 0) {
        // Etched border: a dark line with a light one inside/below it.
        const QRect r = rect().adjusted(0, top, -1, -1);
        p.setPen(palette().color(QPalette::Dark));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::Light));
        p.drawRect(r.adjusted(1, 1, 0, 0));
    }
    if (!m_caption.isEmpty()) {
        const QString shown = QString(m_caption).remove(QLatin1Char('&'));
        const QRect tr(6, 0, fm.horizontalAdvance(shown) + 4, fm.height());
        p.fillRect(tr, palette().color(QPalette::Window));
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(tr, Qt::AlignCenter | Qt::TextShowMnemonic, m_caption);
    }
}
