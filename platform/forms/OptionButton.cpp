#include "platform/forms/OptionButton.h"

#include <QFocusEvent>
#include <QPointer>

#include "platform/forms/Events.h"

OptionButton::OptionButton(QWidget* parent, const QString& caption) : QRadioButton(caption, parent), Control(this)
{
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        if (on) runHandler([this] { emit Click(); });
    });
}

void OptionButton::setValue(bool v)
{
    if (v) {
        setChecked(true);
    } else if (isChecked()) {
        // Unselecting by code leaves the group with nothing selected.
        const bool excl = autoExclusive();
        setAutoExclusive(false);
        setChecked(false);
        setAutoExclusive(excl);
    }
}

void OptionButton::setBackColor(const QColor& c)
{
    m_backColor = c;
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
    setAutoFillBackground(true);
}

void OptionButton::focusInEvent(QFocusEvent* e)
{
    QRadioButton::focusInEvent(e);
    QPointer<OptionButton> self(this);
    if (gotFocusCounts(e, [self] { if (self) runHandler([self] { if (self) emit self->LostFocus(); }); }))
        runHandler([this] { emit GotFocus(); });
}

void OptionButton::focusOutEvent(QFocusEvent* e)
{
    QRadioButton::focusOutEvent(e);
    if (lostFocusCounts(e)) runHandler([this] { emit LostFocus(); });
}
