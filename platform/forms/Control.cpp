#include "platform/forms/Control.h"

#include <QFocusEvent>
#include <QPointer>
#include <QWidget>

#include "platform/forms/Twips.h"
#include "platform/system/Errores.h"
#include "platform/system/Fonts.h"
#include "platform/system/RuntimeError.h"

namespace {
void checkSize(int twips)
{
    if (twips < 0)
        throw Error(ErrNum::InvalidPropertyValue);
}
}

Control::Control(QWidget* self) : m_self(self)
{
    // A control is visible unless hidden; Qt leaves a child created under
    // a window already on screen hidden until shown.
    if (self->parentWidget() && self->isHidden() && !self->testAttribute(Qt::WA_WState_ExplicitShowHide))
        self->show();
}

int Control::Left() const { return PxToTwips(m_self->x()); }
int Control::Top() const { return PxToTwips(m_self->y()); }
int Control::Width() const { return PxToTwips(m_self->width()); }
int Control::Height() const { return PxToTwips(m_self->height()); }

void Control::setLeft(int twips) { m_self->move(TwipsToPx(twips), m_self->y()); }
void Control::setTop(int twips) { m_self->move(m_self->x(), TwipsToPx(twips)); }

void Control::setWidth(int twips)
{
    checkSize(twips);
    m_self->resize(TwipsToPx(twips), m_self->height());
}

void Control::setHeight(int twips)
{
    checkSize(twips);
    m_self->resize(m_self->width(), TwipsToPx(twips));
}

void Control::Move(int left, int top, int width, int height)
{
    const int w = width < 0 ? m_self->width() : TwipsToPx(width);
    const int h = height < 0 ? m_self->height() : TwipsToPx(height);
    m_self->setGeometry(TwipsToPx(left), TwipsToPx(top), w, h);
}

bool Control::Visible() const
{
    // WA_WState_Hidden is the widget's own state; a hidden parent does not set it.
    return !m_self->isHidden();
}

bool Control::Enabled() const
{
    // WA_ForceDisabled is set by setEnabled(false) on this widget alone.
    return !m_self->testAttribute(Qt::WA_ForceDisabled);
}

void Control::SetFocus() { m_self->setFocus(Qt::OtherFocusReason); }

void Control::ZOrder(int position)
{
    if (position == 0) m_self->raise();
    else m_self->lower();
}

QString Control::ToolTipText() const { return m_self->toolTip(); }
void Control::setToolTipText(const QString& text) { m_self->setToolTip(text); }

QString Control::FontName() const { return m_self->font().family(); }
double Control::FontSize() const { return Fonts::DesignPoints(m_self->font()); }
bool Control::FontBold() const { return m_self->font().bold(); }

void Control::setFontName(const QString& name)
{
    QFont f = m_self->font();
    f.setFamily(name);
    m_self->setFont(f);
}

void Control::setFontSize(double points)
{
    QFont f = m_self->font();
    Fonts::SetDesignSize(f, points);
    m_self->setFont(f);
}

void Control::setFontBold(bool bold)
{
    QFont f = m_self->font();
    f.setBold(bold);
    m_self->setFont(f);
}

void Control::setFontItalic(bool italic)
{
    QFont f = m_self->font();
    f.setItalic(italic);
    m_self->setFont(f);
}

void Control::setFontUnderline(bool underline)
{
    QFont f = m_self->font();
    f.setUnderline(underline);
    m_self->setFont(f);
}

void Control::setFont(const QString& name, double points, bool bold)
{
    QFont f = m_self->font();
    f.setFamily(name);
    Fonts::SetDesignSize(f, points);
    f.setBold(bold);
    m_self->setFont(f);
}

QColor Control::BackColor() const
{
    return m_backColor.isValid() ? m_backColor : m_self->palette().color(m_self->backgroundRole());
}

QColor Control::ForeColor() const
{
    return m_foreColor.isValid() ? m_foreColor : m_self->palette().color(m_self->foregroundRole());
}

void Control::setBackColor(const QColor& c)
{
    m_backColor = c;
    QPalette p = m_self->palette();
    p.setColor(m_self->backgroundRole(), c);
    m_self->setPalette(p);
    m_self->setAutoFillBackground(true);
}

void Control::setForeColor(const QColor& c)
{
    m_foreColor = c;
    QPalette p = m_self->palette();
    p.setColor(m_self->foregroundRole(), c);
    m_self->setPalette(p);
}

bool Control::TabStop() const { return m_tabStop; }

void Control::setTabStop(bool on)
{
    if (on == m_tabStop) return;
    m_tabStop = on;
    Qt::FocusPolicy p = m_self->focusPolicy();
    if (p == Qt::NoFocus) return;
    m_self->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

namespace {
struct FocusOwner {
    QPointer<QWidget> widget;
    std::function<void()> lost;
};
FocusOwner& focusOwner()
{
    static FocusOwner owner;
    return owner;
}
bool activationOnly(Qt::FocusReason r)
{
    return r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason || r == Qt::MenuBarFocusReason;
}
}

bool Control::gotFocusCounts(QFocusEvent* e, std::function<void()> raiseLostFocus)
{
    FocusOwner& o = focusOwner();
    if (o.widget == m_self) {
        // Still ours as far as the window knows: only the activation came back.
        if (activationOnly(e->reason())) return false;
        o.lost = std::move(raiseLostFocus);
        return false;
    }
    if (e->reason() == Qt::PopupFocusReason) return false;
    if (o.widget && o.lost) {
        // The last owner lost the focus while the window was inactive.
        auto lost = std::move(o.lost);
        o.widget = nullptr;
        lost();
    }
    o.widget = m_self;
    o.lost = std::move(raiseLostFocus);
    return true;
}

bool Control::lostFocusCounts(QFocusEvent* e)
{
    if (activationOnly(e->reason())) return false;
    FocusOwner& o = focusOwner();
    if (o.widget != m_self) return false;
    o.widget = nullptr;
    o.lost = nullptr;
    return true;
}
