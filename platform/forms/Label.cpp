#include "platform/forms/Label.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPointer>

#include "platform/forms/Events.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Twips.h"

Label::Label(QWidget* parent, const QString& caption) : QLabel(parent), Control(this)
{
    setMouseTracking(true);  // MouseMove without a button held
    setTextFormat(Qt::PlainText);
    setAlignment(0);
    setCaption(caption);
}

void Label::setCaption(const QString& c)
{
    m_caption = c;
    applyText();
}

void Label::applyText()
{
    QLabel::setText(m_caption);
    // A label's access key ("&Cantidad") is drawn underlined and sends the
    // focus on (see event()); the label is its own buddy for that.
    setBuddy(m_caption.contains(QLatin1Char('&')) ? this : nullptr);
    if (m_autoSize) {
        if (wordWrap()) resize(width(), heightForWidth(width()));
        else adjustSize();
    }
}

void Label::setAlignment(int a)
{
    m_alignment = a;
    Qt::Alignment h = a == 1 ? Qt::AlignRight : (a == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
    QLabel::setAlignment(h | Qt::AlignTop);
}

void Label::setAutoSize(bool on)
{
    m_autoSize = on;
    applyText();
}

void Label::setWordWrap(bool on)
{
    QLabel::setWordWrap(on);
    applyText();
}

void Label::setBackStyle(int style)
{
    m_backStyle = style;
    setAutoFillBackground(style == 1 && testAttribute(Qt::WA_SetPalette));
}

void Label::setBorderStyle(int style)
{
    setFrameStyle(style == 1 ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
}

void Label::setBackColor(const QColor& c)
{
    m_backColor = c;
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
    setAutoFillBackground(m_backStyle == 1);
}

void Label::setForeColor(const QColor& c)
{
    m_foreColor = c;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, c);
    setPalette(p);
}

void Label::setBuddyControl(QWidget* w) { m_buddyControl = w; }

QWidget* Label::accessTarget() const
{
    if (m_buddyControl) return m_buddyControl;
    // The next control in Tab order after the label that can take the focus.
    QWidget* top = window();
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (w->window() != top) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisible() && w->isEnabled())
            return w;
    }
    return nullptr;
}

bool Label::event(QEvent* e)
{
    if (e->type() == QEvent::Shortcut) {
        if (QWidget* t = accessTarget()) t->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return QLabel::event(e);
}

void Label::mousePressEvent(QMouseEvent* e)
{
    QLabel::mousePressEvent(e);
    const QPoint p = e->position().toPoint();
    runHandler([&] { emit MouseDown(MouseButtonOf(e), MouseShiftOf(e), PxToTwips(p.x()), PxToTwips(p.y())); });
}

void Label::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    const QPoint p = e->position().toPoint();
    QPointer<Label> self(this);
    runHandler([&] { emit MouseUp(MouseButtonOf(e), MouseShiftOf(e), PxToTwips(p.x()), PxToTwips(p.y())); });
    if (self && e->button() == Qt::LeftButton && rect().contains(p))
        runHandler([this] { emit Click(); });
}

void Label::mouseMoveEvent(QMouseEvent* e)
{
    QLabel::mouseMoveEvent(e);
    const QPoint p = e->position().toPoint();
    runHandler([&] { emit MouseMove(MouseButtonOf(e), MouseShiftOf(e), PxToTwips(p.x()), PxToTwips(p.y())); });
    // The label's own event: it does not reach the window under it.
    e->accept();
}

void Label::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLabel::mouseDoubleClickEvent(e);
    runHandler([this] { emit DblClick(); });
}
