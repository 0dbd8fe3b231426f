#include "platform/forms/TextBox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>

#include "platform/forms/Events.h"
#include "platform/forms/Keys.h"

QColor EntryFocusColor() { return QColor(195, 237, 255); }
QColor EntryLeaveColor() { return QColor(255, 255, 255); }

namespace {
int keyForAscii(int a)
{
    switch (a) {
    case 13: return Qt::Key_Return;
    case 27: return Qt::Key_Escape;
    case 8: return Qt::Key_Backspace;
    default: return a >= 'a' && a <= 'z' ? a - 32 : (a < 128 ? a : Qt::Key_unknown);
    }
}
}

TextBox::TextBox(QWidget* parent) : QLineEdit(parent), Control(this)
{
    // Text set by code is never cut; MaxLength limits typing alone.
    QLineEdit::setMaxLength(1 << 30);
    connect(this, &QLineEdit::textChanged, this, &TextBox::onTextChanged);
}

void TextBox::setText(const QString& t)
{
    if (t == text()) return;
    QLineEdit::setText(t);
    setCursorPosition(0);
}

void TextBox::onTextChanged(const QString& t)
{
    if (t == m_lastText) return;
    m_lastText = t;
    runHandler([this] { emit Change(); });
}

int TextBox::SelStart() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

int TextBox::SelLength() const { return hasSelectedText() ? selectedText().length() : 0; }
QString TextBox::SelText() const { return selectedText(); }

void TextBox::setSelStart(int pos)
{
    pos = qBound(0, pos, text().length());
    deselect();
    setCursorPosition(pos);
}

void TextBox::setSelLength(int len)
{
    const int start = SelStart();
    len = qBound(0, len, text().length() - start);
    if (len == 0) {
        deselect();
        setCursorPosition(start);
    } else {
        setSelection(start, len);
    }
}

void TextBox::setAlignment(int a)
{
    Qt::Alignment h = a == 1 ? Qt::AlignRight : (a == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
    QLineEdit::setAlignment(h | Qt::AlignVCenter);
}

void TextBox::setPasswordChar(const QString& c)
{
    setEchoMode(c.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
}

void TextBox::setBackColor(const QColor& c)
{
    m_backColor = c;
    QPalette p = palette();
    p.setColor(QPalette::Base, c);
    setPalette(p);
}

void TextBox::setForeColor(const QColor& c)
{
    m_foreColor = c;
    QPalette p = palette();
    p.setColor(QPalette::Text, c);
    setPalette(p);
}

void TextBox::keyPressEvent(QKeyEvent* e)
{
    QPointer<TextBox> self(this);
    const int code = KeyCodeOf(e);
    if (code) {
        int c = code;
        runHandler([&] { emit KeyDown(c, ShiftOf(e)); });
        if (!self) return;
        if (c == 0) {
            e->accept();
            return;
        }
    }
    const int ascii = KeyAsciiOf(e);
    if (ascii) {
        int a = ascii;
        runHandler([&] { emit KeyPress(a); });
        if (!self) return;
        if (a == 0) {
            e->accept();
            return;
        }
        if (m_maxLength > 0 && a >= 32 && !isReadOnly()
            && text().length() - selectedText().length() >= m_maxLength) {
            e->accept();
            return;
        }
        if (a != ascii) {
            QKeyEvent changed(QEvent::KeyPress, keyForAscii(a), e->modifiers(),
                              a >= 32 ? QString(QChar(a)) : QString());
            QLineEdit::keyPressEvent(&changed);
            e->setAccepted(changed.isAccepted());
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void TextBox::keyReleaseEvent(QKeyEvent* e)
{
    const int code = KeyCodeOf(e);
    if (code && !e->isAutoRepeat()) {
        int c = code;
        runHandler([&] { emit KeyUp(c, ShiftOf(e)); });
        if (c == 0) return;
    }
    QLineEdit::keyReleaseEvent(e);
}

void TextBox::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    QPointer<TextBox> self(this);
    if (!gotFocusCounts(e, [self] {
            if (!self) return;
            if (self->m_entryColors) self->setBackColor(EntryLeaveColor());
            runHandler([self] { if (self) emit self->LostFocus(); });
        }))
        return;
    if (m_entryColors) {
        setBackColor(EntryFocusColor());
        selectAll();
    }
    runHandler([this] { emit GotFocus(); });
}

void TextBox::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (!lostFocusCounts(e)) return;
    if (m_entryColors) setBackColor(EntryLeaveColor());
    runHandler([this] { emit LostFocus(); });
}

void TextBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    runHandler([this] { emit DblClick(); });
}
