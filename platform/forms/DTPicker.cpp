#include "platform/forms/DTPicker.h"

#include "platform/forms/Events.h"

DTPicker::DTPicker(QWidget* parent, Kind kind) : QDateTimeEdit(parent), Control(this), m_kind(kind)
{
    if (kind == Date) {
        setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        setCalendarPopup(true);
        setDate(QDate::currentDate());
    } else {
        setDisplayFormat(QStringLiteral("HH:mm"));
        setTime(QTime(0, 0));
    }
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        if (!m_inCode)
            runHandler([this] { emit Change(); });
    });
}

void DTPicker::setDateValue(const QDate& d)
{
    ++m_inCode;
    setDate(d);
    --m_inCode;
}

void DTPicker::setTimeValue(const QTime& t)
{
    ++m_inCode;
    setTime(QTime(t.hour(), t.minute()));
    --m_inCode;
}
