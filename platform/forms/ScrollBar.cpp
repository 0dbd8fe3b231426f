#include "platform/forms/ScrollBar.h"

#include <QFocusEvent>
#include <QPointer>
#include <QSignalBlocker>

#include "platform/forms/Events.h"
#include "platform/system/Errores.h"
#include "platform/system/RuntimeError.h"

ScrollBar::ScrollBar(QWidget* parent, Qt::Orientation o) : QScrollBar(o, parent), Control(this)
{
    setSingleStep(1);
    setPageStep(1);
    applyRange();
    m_last = value();
    connect(this, &QScrollBar::valueChanged, this, [this](int v) {
        if (v == m_last) return;
        m_last = v;
        runHandler([this] { emit Change(); });
    });
}

void ScrollBar::applyRange()
{
    const QSignalBlocker block(this);
    // With Min above Max the bar runs the other way.
    setInvertedAppearance(m_min > m_max);
    setInvertedControls(m_min > m_max);
    setRange(qMin(m_min, m_max), qMax(m_min, m_max));
}

void ScrollBar::setMin(int v)
{
    m_min = v;
    applyRange();
    setValue(value());
}

void ScrollBar::setMax(int v)
{
    m_max = v;
    applyRange();
    setValue(value());
}

void ScrollBar::setValue(int v)
{
    if (v < qMin(m_min, m_max) || v > qMax(m_min, m_max))
        throw Error(ErrNum::InvalidPropertyValue);
    QScrollBar::setValue(v);
    if (value() != m_last) {
        m_last = value();
        runHandler([this] { emit Change(); });
    }
}

void ScrollBar::focusInEvent(QFocusEvent* e)
{
    QScrollBar::focusInEvent(e);
    QPointer<ScrollBar> self(this);
    if (gotFocusCounts(e, [self] { if (self) runHandler([self] { if (self) emit self->LostFocus(); }); }))
        runHandler([this] { emit GotFocus(); });
}

void ScrollBar::focusOutEvent(QFocusEvent* e)
{
    QScrollBar::focusOutEvent(e);
    if (lostFocusCounts(e)) runHandler([this] { emit LostFocus(); });
}
