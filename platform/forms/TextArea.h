#pragma once
// A text box of several lines with a vertical scroll bar: Enter starts a new
// line, Tab moves the focus on. Change only when the text really changes;
// GotFocus/LostFocus as the one-line TextBox (not raised when the window is
// merely deactivated); entry colours on request. Pasted or dropped text
// loses its control characters but for its line breaks.
#include <QPlainTextEdit>

#include "platform/forms/Control.h"

class TextArea : public QPlainTextEdit, public Control {
    Q_OBJECT
public:
    using Control::setFont;
    using QWidget::setFont;
    explicit TextArea(QWidget* parent = nullptr);

    QString Text() const { return toPlainText(); }
    void setText(const QString& t);
    void setEntryColors(bool on) { m_entryColors = on; }
    void setBackColor(const QColor& c) override;

signals:
    void Change();
    void GotFocus();
    void LostFocus();
    void KeyDown(int& keyCode, int shift);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    QString m_lastText;
    bool m_entryColors = false;
};
