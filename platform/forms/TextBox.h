#pragma once
// Text box: Change only when the text really changes (typed or set by
// code); MaxLength limits typing only, never text set by code; GotFocus and
// LostFocus are not raised when the window is merely deactivated (a message
// box opening or another program taking the screen); KeyPress gets a
// character code the handler may change (0 discards the key).
//
// Text that arrives any other way than typing (pasted with the keys, the
// edit menu or the middle button, dropped, or given by an input method)
// loses its control characters, is cut to the room MaxLength leaves, and
// goes through KeyPress character by character, as if typed: when the
// window's key filter discards any of it, none of it is taken and the box
// keeps its text. A cut or a refusal is told in a notice under the box
// (platform/forms/Nota.h), which lets the next click through.
//
// Setting the text by code puts the caret at the start, then raises Change
// (whose handler may move the caret).
//
// A box whose GotFocus left its whole text selected keeps it selected
// after the click that gave it the focus, so typing replaces the text
// whatever brought the focus (mouse, Tab, access key or code).
#include <QClipboard>
#include <QLineEdit>
#include <optional>

#include "platform/forms/Control.h"

// Focus colours of the entry fields: a focused field turns this colour and
// white again when left.
QColor EntryFocusColor();   // RGB(195,237,255)
QColor EntryLeaveColor();   // white

// The text a paste or a drop may put in a box: without the C0 control
// characters and DEL; a box of several lines keeps its line breaks (CR LF
// and CR become LF), a one-line box loses them too.
QString TextoPegable(const QString& text, bool multiline);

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

    // Called by a KeyPress handler that discards a character, with the reason
    // as a clause ("el archivo no puede guardar ese carácter"): the box tells
    // "No se tomó «x»: <reason>." under itself for a typed character, "No se
    // tomó el texto por «x»: <reason>." for a paste or a drop.
    void RefuseBecause(const QString& reason) { m_refusal = reason; }

    // Inserts text at the selection as if typed, through KeyPress. False
    // (and the text unchanged) when the key filter refuses any character.
    bool InsertTyped(const QString& incoming);
    // The edit menu's "Pegar" and the keys that paste.
    void PasteFiltered(QClipboard::Mode mode = QClipboard::Clipboard);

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
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;

private:
    void onTextChanged(const QString& t);
    // Runs each character through KeyPress against the text as it would
    // grow; the accepted (possibly changed) characters, or nullopt.
    std::optional<QString> filterAsTyped(const QString& incoming);
    // A paste refused by the key filter (at the character `refusedChar`).
    void refused(const QString& refusedChar);
    bool m_probing = false;
    bool m_settingText = false;
    bool m_holdClickSelection = false;  // focus came by a click and all is selected
    bool m_pressHeld = false;           // that click's press was kept from the caret
    QString m_lastText;
    QString m_refusal;          // why the key filter discarded the last character
    int m_maxLength = 0;
    bool m_entryColors = false;
};
