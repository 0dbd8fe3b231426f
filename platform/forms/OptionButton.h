#pragma once
#include <QRadioButton>

#include "platform/forms/Control.h"

// Option button: Value true/false; the buttons of one container exclude
// each other. Click is raised when the button becomes selected, by the user
// or by code.

class OptionButton : public QRadioButton, public Control {
    Q_OBJECT
public:
    using Control::setFont;
    using QWidget::setFont;
    explicit OptionButton(QWidget* parent = nullptr, const QString& caption = {});
    QString Caption() const { return text(); }
    void setCaption(const QString& c) { setText(c); }
    bool Value() const { return isChecked(); }
    void setValue(bool v);
    void setBackColor(const QColor& c) override;

signals:
    void Click();
    void GotFocus();
    void LostFocus();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};
