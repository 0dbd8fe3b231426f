#include "platform/forms/CommandButton.h"

#include <QFocusEvent>
#include <QPointer>

#include "platform/forms/Events.h"

CommandButton::CommandButton(QWidget* parent, const QString& caption) : QPushButton(caption, parent), Control(this)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { runHandler([this] { emit Click(); }); });
}

void CommandButton::setValue(bool v)
{
    if (v && isEnabled()) runHandler([this] { emit Click(); });
}

void CommandButton::focusInEvent(QFocusEvent* e)
{
    QPushButton::focusInEvent(e);
    QPointer<CommandButton> self(this);
    if (gotFocusCounts(e, [self] { if (self) runHandler([self] { if (self) emit self->LostFocus(); }); }))
        runHandler([this] { emit GotFocus(); });
}

void CommandButton::focusOutEvent(QFocusEvent* e)
{
    QPushButton::focusOutEvent(e);
    if (lostFocusCounts(e)) runHandler([this] { emit LostFocus(); });
}
