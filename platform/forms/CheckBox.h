#pragma once
// Check box: Value 0 unchecked, 1 checked, 2 grayed. Click is raised on
// every change of Value, by the user or by code; a user click only flips
// between unchecked and checked.
#include <QCheckBox>

#include "platform/forms/Control.h"

enum : int { vbUnchecked = 0, vbChecked = 1, vbGrayed = 2 };

class CheckBox : public QCheckBox, public Control {
    Q_OBJECT
public:
    using Control::setFont;
    using QWidget::setFont;
    explicit CheckBox(QWidget* parent = nullptr, const QString& caption = {});
    QString Caption() const { return text(); }
    void setCaption(const QString& c) { setText(c); }
    int Value() const;
    void setValue(int v);
    void setBackColor(const QColor& c) override;

signals:
    void Click();
    void GotFocus();
    void LostFocus();

protected:
    void nextCheckState() override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};
