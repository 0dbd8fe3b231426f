#pragma once
// Standard push button: Caption (with access key), Click; takes the focus
// on click so the box being left finishes its leave step first.
#include <QPushButton>

#include "platform/forms/Control.h"

class CommandButton : public QPushButton, public Control {
    Q_OBJECT
public:
    using Control::setFont;
    using QWidget::setFont;
    explicit CommandButton(QWidget* parent = nullptr, const QString& caption = {});
    QString Caption() const { return text(); }
    void setCaption(const QString& c) { setText(c); }
    // Value = true runs Click as a user click would (only when enabled).
    void setValue(bool v);

signals:
    void Click();
    void GotFocus();
    void LostFocus();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};
