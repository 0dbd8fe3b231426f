#include "platform/forms/CheckBox.h"

#include <QFocusEvent>
#include <QPointer>

#include "platform/forms/Events.h"

CheckBox::CheckBox(QWidget* parent, const QString& caption) : QCheckBox(caption, parent), Control(this)
{
    setTristate(true);
    // Click follows every change of Value, by the user or by code.
    connect(this, &QCheckBox::stateChanged, this, [this](int) { runHandler([this] { emit Click(); }); });
}

int CheckBox::Value() const
{
    switch (checkState()) {
    case Qt::Checked: return vbChecked;
    case Qt::PartiallyChecked: return vbGrayed;
    default: return vbUnchecked;
    }
}

void CheckBox::setValue(int v)
{
    setCheckState(v == vbChecked ? Qt::Checked : (v == vbGrayed ? Qt::PartiallyChecked : Qt::Unchecked));
}

void CheckBox::nextCheckState()
{
    // A click only flips between unchecked and checked; grayed is set by code.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void CheckBox::setBackColor(const QColor& c)
{
    m_backColor = c;
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
    setAutoFillBackground(true);
}

void CheckBox::focusInEvent(QFocusEvent* e)
{
    QCheckBox::focusInEvent(e);
    QPointer<CheckBox> self(this);
    if (gotFocusCounts(e, [self] { if (self) runHandler([self] { if (self) emit self->LostFocus(); }); }))
        runHandler([this] { emit GotFocus(); });
}

void CheckBox::focusOutEvent(QFocusEvent* e)
{
    QCheckBox::focusOutEvent(e);
    if (lostFocusCounts(e)) runHandler([this] { emit LostFocus(); });
}
