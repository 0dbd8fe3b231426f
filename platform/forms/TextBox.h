#pragma once
// Text box: Change only when the text really changes (typed or set by
// code); MaxLength limits typing only, never text set by code; GotFocus and
// LostFocus are not raised when the window is merely deactivated (a message
// box opening or another program taking the screen); KeyPress gets a
// character code the handler may change (0 discards the key).
#include <QLineEdit>

#include "platform/forms/Control.h"

// Focus colours of the entry fields: a focused field turns this colour and
// white again when left.
QColor EntryFocusColor();   // RGB(195,237,255)
QColor EntryLeaveColor();   // white

class TextBox : public QLineEdit, public Control {
    Q_OBJECT
public:
    using Control::setFont;
    using QWidget::setFont;
    explicit TextBox(QWidget* parent = nullptr);

    QString Text() const { return text(); }
    void setText(const QString& t);

    int SelStart() const;
    int SelLength() const;
    QString SelText() const;
    void setSelStart(int pos);
    void setSelLength(int len);
    void SelectAll() { selectAll(); }

    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int n) { m_maxLength = n; }

    bool Locked() const { return isReadOnly(); }
    void setLocked(bool on) { setReadOnly(on); }

    // 0 left, 1 right, 2 centre.
    void setAlignment(int a);
    // A password box shows this character for every typed one ("" = none).
    void setPasswordChar(const QString& c);

    // Entry-field behaviour: on GotFocus the box turns EntryFocusColor()
    // with its text selected, on LostFocus white again (before the window's
    // own GotFocus/LostFocus handlers run).
    void setEntryColors(bool on) { m_entryColors = on; }

    void setBackColor(const QColor& c) override;
    void setForeColor(const QColor& c) override;

signals:
    void Change();
    void GotFocus();
    void LostFocus();
    void KeyDown(int& keyCode, int shift);
    void KeyUp(int& keyCode, int shift);
    void KeyPress(int& keyAscii);
    void DblClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void onTextChanged(const QString& t);
    QString m_lastText;
    int m_maxLength = 0;
    bool m_entryColors = false;
};
