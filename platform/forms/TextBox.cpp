#include "platform/forms/TextBox.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QMimeData>
#include <QPointer>
#include <QProxyStyle>
#include <QRegularExpression>

#include <algorithm>

#include "platform/forms/Events.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Nota.h"

QString TextoPegable(const QString& text, bool multiline)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (multiline && (c == u'\n' || c == u'\r')) {
            // CR LF and a lone CR are one line break.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
            out += u'\n';
        } else if (c >= 0x20 && c != 0x7F) {
            out += QChar(c);
        }
    }
    return out;
}

QColor EntryFocusColor() { return QColor(195, 237, 255); }
QColor EntryLeaveColor() { return QColor(255, 255, 255); }

namespace {
// The style of a password box: the application's, but for the character
// shown for each typed one.
class PasswordStyle : public QProxyStyle {
public:
    explicit PasswordStyle(QChar c) : m_char(c) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return m_char.unicode();
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    QChar m_char;
};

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
    // A disabled box's text stays readable on the grey back colours the
    // windows give disabled boxes (the style's own grey is nearly theirs).
    QPalette p = palette();
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(109, 109, 109));
    setPalette(p);
    connect(this, &QLineEdit::textChanged, this, &TextBox::onTextChanged);
}

void TextBox::setText(const QString& t)
{
    if (t == text()) return;
    // The caret goes to the start before Change is raised, so that a handler
    // that moves it (to show the end of a long number) has the last word.
    m_settingText = true;
    QLineEdit::setText(t);
    setCursorPosition(0);
    m_settingText = false;
    onTextChanged(text());
}

void TextBox::onTextChanged(const QString& t)
{
    if (m_probing || m_settingText || t == m_lastText) return;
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
    QStyle* before = style();
    const bool ours = dynamic_cast<PasswordStyle*>(before);
    if (!c.isEmpty()) {
        auto* own = new PasswordStyle(c.at(0));
        own->setParent(this);
        setStyle(own);
    } else if (ours) {
        setStyle(nullptr);
    }
    if (ours)
        delete before;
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
    // The text colour of an enabled box: disabled (by its own flag or with
    // its container) its text stays grey, as the labels beside it are.
    m_foreColor = c;
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::Text, c);
    p.setColor(QPalette::Inactive, QPalette::Text, c);
    setPalette(p);
}

void TextBox::keyPressEvent(QKeyEvent* e)
{
    QPointer<TextBox> self(this);
    m_holdClickSelection = false;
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
        m_refusal.clear();
        runHandler([&] { emit KeyPress(a); });
        if (!self) return;
        if (a == 0) {
            if (!m_refusal.isEmpty())
                MostrarNota(this, QStringLiteral("No se tomó «%1»: %2.").arg(e->text(), m_refusal));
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
    if (e->matches(QKeySequence::Paste)) {
        e->accept();
        if (!isReadOnly()) PasteFiltered();
        return;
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
    // The click that brought the focus would put the caret where it landed
    // and undo the selection the window just made.
    if (self && e->reason() == Qt::MouseFocusReason && !text().isEmpty()
        && selectedText().length() == text().length())
        m_holdClickSelection = true;
}

void TextBox::focusOutEvent(QFocusEvent* e)
{
    m_holdClickSelection = false;
    m_pressHeld = false;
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

void TextBox::mousePressEvent(QMouseEvent* e)
{
    if (m_holdClickSelection && e->button() == Qt::LeftButton) {
        m_holdClickSelection = false;
        m_pressHeld = true;
        e->accept();
        return;
    }
    m_holdClickSelection = false;
    QLineEdit::mousePressEvent(e);
}

void TextBox::mouseMoveEvent(QMouseEvent* e)
{
    if (m_pressHeld && (e->buttons() & Qt::LeftButton)) {
        e->accept();
        return;
    }
    QLineEdit::mouseMoveEvent(e);
}

void TextBox::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_pressHeld && e->button() == Qt::LeftButton) {
        m_pressHeld = false;
        e->accept();
        return;
    }
    if (e->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        // The middle button pastes the selection of another program.
        e->accept();
        if (!isReadOnly()) {
            deselect();
            PasteFiltered(QClipboard::Selection);
        }
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

std::optional<QString> TextBox::filterAsTyped(const QString& incoming)
{
    // No key filter: nothing to ask.
    if (!isSignalConnected(QMetaMethod::fromSignal(&TextBox::KeyPress)))
        return incoming;
    QPointer<TextBox> self(this);
    const QString before = text();
    const bool hadSelection = hasSelectedText();
    const int selStart = hadSelection ? selectionStart() : cursorPosition();
    const int selLen = hadSelection ? int(selectedText().length()) : 0;
    const int caret = cursorPosition();

    // Each character is typed into the box for the filter to judge (it may
    // read the text and the selection), without raising Change; the text
    // is put back afterwards.
    QString taken;
    QString refusedChar;
    m_probing = true;
    // Meanwhile the box shows nothing, so a long paste is not laid out again
    // at every character.
    const EchoMode echo = echoMode();
    const Qt::InputMethodHints hints = inputMethodHints();
    QLineEdit::setEchoMode(QLineEdit::NoEcho);
    for (qsizetype i = 0; i < incoming.size(); ++i) {
        const QChar ch = incoming.at(i);
        int a = ch.unicode();
        m_refusal.clear();
        runHandler([&] { emit KeyPress(a); });
        if (!self) return std::nullopt;
        if (a <= 0 || a > 0xFFFF || a == 8
            || (m_maxLength > 0 && text().length() - selectedText().length() >= m_maxLength)) {
            // the whole character, both halves of one outside the basic plane
            refusedChar = incoming.mid(i, ch.isHighSurrogate() ? 2 : 1);
            break;
        }
        const QString piece = QString(QChar(char16_t(a)));
        QLineEdit::insert(piece);
        taken += piece;
    }
    QLineEdit::setText(before);
    QLineEdit::setEchoMode(echo);
    setInputMethodHints(hints);
    if (hadSelection) {
        if (caret == selStart) setSelection(selStart + selLen, -selLen);
        else setSelection(selStart, selLen);
    } else {
        setCursorPosition(caret);
    }
    m_probing = false;
    if (!refusedChar.isEmpty()) {
        refused(refusedChar);
        return std::nullopt;
    }
    return taken;
}

void TextBox::refused(const QString& refusedChar)
{
    QApplication::beep();
    MostrarNota(this, m_refusal.isEmpty()
                          ? QStringLiteral("No se tomó el texto: este campo no admite algunos de sus caracteres.")
                          : QStringLiteral("No se tomó el texto por «%1»: %2.").arg(refusedChar, m_refusal));
}

bool TextBox::InsertTyped(const QString& incoming)
{
    if (isReadOnly()) return false;
    // A one-line box takes a text up to its first line break, without the
    // control characters, and as much of it as the box has room for.
    QString t = incoming;
    const qsizetype br = t.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (br >= 0) t.truncate(br);
    t = TextoPegable(t, false);
    bool cut = false;
    if (m_maxLength > 0) {
        const qsizetype room = std::max<qsizetype>(0, m_maxLength - (text().length() - selectedText().length()));
        if (t.length() > room) {
            qsizetype n = room;
            if (n > 0 && t.at(n - 1).isHighSurrogate()) --n;  // never half a character
            t.truncate(n);
            cut = true;
        }
    }
    if (t.isEmpty()) {
        if (!cut) return true;
        QApplication::beep();
        MostrarNota(this, QStringLiteral("No se tomó el texto: este campo admite hasta %1 caracteres.").arg(m_maxLength));
        return false;
    }
    QPointer<TextBox> self(this);
    const std::optional<QString> taken = filterAsTyped(t);
    if (!self || !taken) return false;
    QLineEdit::insert(*taken);
    if (cut)
        MostrarNota(this, QStringLiteral("Se tomó solo el comienzo del texto: este campo admite hasta %1 caracteres.")
                              .arg(m_maxLength));
    return true;
}

void TextBox::PasteFiltered(QClipboard::Mode mode)
{
    InsertTyped(QGuiApplication::clipboard()->text(mode));
}

void TextBox::dropEvent(QDropEvent* e)
{
    if (isReadOnly() || !e->mimeData()->hasText() || e->source() == this) {
        QLineEdit::dropEvent(e);
        return;
    }
    const int pos = cursorPositionAt(e->position().toPoint());
    deselect();
    setCursorPosition(pos);
    if (InsertTyped(e->mimeData()->text())) e->acceptProposedAction();
    else e->ignore();
    update();
}

void TextBox::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* menu = createStandardContextMenu();
    for (QAction* a : menu->actions()) {
        // The standard menu's paste item, known by its (translated) text.
        if (a->text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr("&Paste")) {
            disconnect(a, nullptr, this, nullptr);
            connect(a, &QAction::triggered, this, [this] { PasteFiltered(); });
        } else if (a->menu()) {
            // Control characters never belong in these boxes.
            a->setVisible(false);
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

void TextBox::inputMethodEvent(QInputMethodEvent* e)
{
    if (!e->commitString().isEmpty() && e->preeditString().isEmpty() && e->replacementLength() == 0) {
        e->accept();
        InsertTyped(e->commitString());
        return;
    }
    QLineEdit::inputMethodEvent(e);
}
