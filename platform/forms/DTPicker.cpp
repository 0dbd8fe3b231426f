#include "platform/forms/DTPicker.h"

#include <QLineEdit>
#include <QMouseEvent>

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
    lineEdit()->installEventFilter(this);
}

bool DTPicker::eventFilter(QObject* watched, QEvent* event)
{
    // A click on a field (the day, the hours...) selects it, so the digits
    // typed next replace it; the toolkit would leave the caret among its
    // digits, where a typed digit makes no date and is dropped. A drag keeps
    // the characters it selected.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !lineEdit()->hasSelectedText()
        && currentSection() != QDateTimeEdit::NoSection)
        setSelectedSection(currentSection());
    return QDateTimeEdit::eventFilter(watched, event);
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
