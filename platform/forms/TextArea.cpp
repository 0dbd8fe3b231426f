/*
 * Multi-line text box on QPlainTextEdit that turns edits, keys and focus changes into the Change,
 * KeyDown, GotFocus and LostFocus signals, each raised through runHandler. Change compares the
 * plain text with m_lastText, so it fires only on a real change. Focus events first pass
 * gotFocusCounts or lostFocusCounts, and any event they reject raises nothing here. With entry
 * colours on, the box takes the focus colour and selects all on entry, and gets the leave colour
 * back on exit.
 */
#include "platform/forms/TextArea.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>

#include "platform/forms/Events.h"
#include "platform/forms/Keys.h"
#include "platform/forms/TextBox.h"

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent), Control(this)
{
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // textChanged can fire while the plain text stays the same; the comparison keeps Change to
    // real edits.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = toPlainText();
        if (t == m_lastText)
            return;
        m_lastText = t;
        runHandler([this] { emit Change(); });
    });
}

void TextArea::setText(const QString& t)
{
    // setPlainText clears the undo history and moves the caret, so equal text is left alone.
    if (t == toPlainText())
        return;
    setPlainText(t);
}

void TextArea::setBackColor(const QColor& c)
{
    m_backColor = c;
    QPalette p = palette();
    p.setColor(QPalette::Base, c);
    setPalette(p);
}

void TextArea::keyPressEvent(QKeyEvent* e)
{
    // A KeyDown handler may delete the box; the QPointer turns null then, and no member is
    // touched.
    QPointer<TextArea> self(this);
    const int code = KeyCodeOf(e);
    if (code) {
        int c = code;
        runHandler([&] { emit KeyDown(c, ShiftOf(e)); });
        if (!self)
            return;
        // A handler that sets the code to 0 swallows the key, which never reaches QPlainTextEdit.
        if (c == 0) {
            e->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TextArea::focusInEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusInEvent(e);
    QPointer<TextArea> self(this);
    if (!gotFocusCounts(e, [self] {
            if (!self)
                return;
            if (self->m_entryColors)
                self->setBackColor(EntryLeaveColor());
            runHandler([self] { if (self) emit self->LostFocus(); });
        }))
        return;
    if (m_entryColors) {
        setBackColor(EntryFocusColor());
        selectAll();
    }
    runHandler([this] { emit GotFocus(); });
}

void TextArea::focusOutEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusOutEvent(e);
    if (!lostFocusCounts(e))
        return;
    if (m_entryColors)
        setBackColor(EntryLeaveColor());
    runHandler([this] { emit LostFocus(); });
}

bool TextArea::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasText();
}

void TextArea::insertFromMimeData(const QMimeData* source)
{
    // Plain text only (the box shows no other), without control characters.
    if (isReadOnly() || !source->hasText())
        return;
    // Keeps line breaks, with CR LF and a lone CR made into LF, and drops other control
    // characters: "a\r\nb\tc" becomes "a\nbc".
    const QString t = TextoPegable(source->text(), true);
    if (t.isEmpty())
        return;
    insertPlainText(t);
}
