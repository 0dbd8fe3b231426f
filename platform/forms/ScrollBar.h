#pragma once
// Scroll bar (also the small arrows-only spinner beside a quantity box):
// Value between Min and Max; Change only when the value really changes,
// by the user or by code.
#include <QScrollBar>

#include "platform/forms/Control.h"

class ScrollBar : public QScrollBar, public Control {
    Q_OBJECT
public:
    using Control::setFont;
    using QWidget::setFont;
    explicit ScrollBar(QWidget* parent = nullptr, Qt::Orientation o = Qt::Vertical);
    int Value() const { return value(); }
    void setValue(int v);
    int Min() const { return m_min; }
    int Max() const { return m_max; }
    // Min may be above Max (the value then grows towards Min's end).
    void setMin(int v);
    void setMax(int v);
    int SmallChange() const { return singleStep(); }
    void setSmallChange(int v) { setSingleStep(v); }
    int LargeChange() const { return pageStep(); }
    void setLargeChange(int v) { setPageStep(v); }

signals:
    void Change();
    void GotFocus();
    void LostFocus();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void applyRange();
    int m_min = 0;
    int m_max = 32767;
    int m_last = 0;
};
