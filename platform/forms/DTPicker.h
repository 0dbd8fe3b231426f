#pragma once
// Date picker or time picker (hours and minutes): a box with the value,
// changed by typing or with the arrows, and for a date a drop-down calendar.
// Value() is the date or the time shown; setting it raises nothing. A click
// on a field selects it, so typed digits replace it.
#include <QDate>
#include <QDateTimeEdit>
#include <QTime>

#include "platform/forms/Control.h"

class DTPicker : public QDateTimeEdit, public Control {
    Q_OBJECT
public:
    using Control::setFont;
    using QWidget::setFont;
    enum Kind { Date, Time };
    explicit DTPicker(QWidget* parent = nullptr, Kind kind = Date);

    Kind kind() const { return m_kind; }
    QDate DateValue() const { return date(); }
    QTime TimeValue() const { return time(); }
    void setDateValue(const QDate& d);
    void setTimeValue(const QTime& t);

signals:
    // The user changed the value.
    void Change();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Kind m_kind;
    int m_inCode = 0;
};
