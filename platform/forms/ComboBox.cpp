#include "platform/forms/ComboBox.h"

#include <QAbstractItemView>
#include <QApplication>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QSignalBlocker>

#include "platform/forms/Events.h"
#include "platform/forms/Keys.h"
#include "platform/forms/TextBox.h"
#include "platform/system/Errores.h"
#include "platform/system/RuntimeError.h"

ComboBox::ComboBox(QWidget* parent, int style) : QComboBox(parent), Control(this), m_style(style)
{
    if (style != vbComboDropdownList) {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        setCompleter(nullptr);
        connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
            if (t == m_lastText) return;
            m_lastText = t;
            runHandler([this] { emit Change(); });
        });
    }
    // A pick by the user (mouse or keys) is a Click, even of the same entry.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) {
        m_lastText = currentText();
        runHandler([this] { emit Click(); });
    });
}

void ComboBox::AddItem(const QString& text, int index)
{
    const QSignalBlocker block(this);
    const int current = currentIndex();
    const QString edit = isEditable() ? currentText() : QString();
    if (index < 0 || index > count()) index = count();
    insertItem(index, text);
    m_newIndex = index;
    // Filling a list never chooses an entry.
    if (current < 0) {
        setCurrentIndex(-1);
        if (isEditable()) setEditText(edit);
    }
}

void ComboBox::RemoveItem(int index)
{
    if (index < 0 || index >= count())
        throw Error(ErrNum::InvalidCall);
    const QSignalBlocker block(this);
    const bool wasCurrent = index == currentIndex();
    removeItem(index);
    if (wasCurrent) setCurrentIndex(-1);
}

void ComboBox::Clear()
{
    const QSignalBlocker block(this);
    clear();
    if (isEditable()) setEditText(QString());
    m_lastText.clear();
    m_newIndex = -1;
}

QString ComboBox::List(int index) const
{
    if (index < 0 || index >= count()) return QString();
    return itemText(index);
}

void ComboBox::setList(int index, const QString& text)
{
    if (index >= 0 && index < count()) setItemText(index, text);
}

long long ComboBox::ItemData(int index) const
{
    if (index < 0 || index >= count()) return 0;
    return itemData(index).toLongLong();
}

void ComboBox::setItemData(int index, long long data)
{
    if (index >= 0 && index < count()) QComboBox::setItemData(index, data);
}

void ComboBox::setListIndex(int index)
{
    if (index >= count() || index < -1)
        throw Error(ErrNum::InvalidPropertyValue);
    {
        const QSignalBlocker block(this);
        setCurrentIndex(index);
        if (index < 0 && isEditable()) setEditText(QString());
    }
    m_lastText = currentText();
    if (index >= 0) runHandler([this] { emit Click(); });
}

QString ComboBox::Text() const
{
    if (isEditable()) return currentText();
    return currentIndex() >= 0 ? itemText(currentIndex()) : QString();
}

void ComboBox::setText(const QString& t)
{
    if (isEditable()) {
        if (t == currentText()) return;
        {
            const QSignalBlocker block(this);
            setEditText(t);
        }
        m_lastText = t;
        runHandler([this] { emit Change(); });
        return;
    }
    const int i = findText(t, Qt::MatchExactly);
    if (i >= 0) setListIndex(i);
}

void ComboBox::setLocked(bool on)
{
    m_locked = on;
    if (isEditable()) lineEdit()->setReadOnly(on);
}

namespace {
const QColor kDisabledField(212, 208, 200);   // button face
}

void ComboBox::setBackColor(const QColor& c)
{
    m_backColor = c;
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::Base, c);
    p.setColor(QPalette::Inactive, QPalette::Base, c);
    p.setColor(QPalette::Disabled, QPalette::Base, kDisabledField);
    setPalette(p);
    update();
}

void ComboBox::paintEvent(QPaintEvent* e)
{
    if (isEditable()) {
        QComboBox::paintEvent(e);
        return;
    }
    // A drop-down list looks like a field with an arrow button, not like a
    // push button: its field takes the back colour, flat.
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.editable = true;
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    const QColor field = !isEnabled() ? kDisabledField
                         : (m_backColor.isValid() ? m_backColor : palette().color(QPalette::Base));
    opt.palette.setColor(QPalette::Base, field);
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect r = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    p.fillRect(r, field);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.drawText(r.adjusted(2, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               fontMetrics().elidedText(Text(), Qt::ElideRight, r.width() - 3));
}

void ComboBox::keyPressEvent(QKeyEvent* e)
{
    QPointer<ComboBox> self(this);
    const int code = KeyCodeOf(e);
    if (code) {
        int c = code;
        runHandler([&] { emit KeyDown(c, ShiftOf(e)); });
        if (!self) return;
        if (c == 0) return;
    }
    const int ascii = KeyAsciiOf(e);
    if (ascii) {
        int a = ascii;
        runHandler([&] { emit KeyPress(a); });
        if (!self) return;
        if (a == 0) return;
    }
    if (m_locked) {
        e->ignore();
        return;
    }
    QComboBox::keyPressEvent(e);
}

void ComboBox::showPopup()
{
    if (m_locked) return;
    QPointer<ComboBox> self(this);
    runHandler([this] { emit DropDown(); });
    if (self) QComboBox::showPopup();
}

void ComboBox::focusInEvent(QFocusEvent* e)
{
    QComboBox::focusInEvent(e);
    QPointer<ComboBox> self(this);
    if (!gotFocusCounts(e, [self] {
            if (!self) return;
            if (self->m_entryColors) self->setBackColor(EntryLeaveColor());
            runHandler([self] { if (self) emit self->LostFocus(); });
        }))
        return;
    if (m_entryColors) setBackColor(EntryFocusColor());
    runHandler([this] { emit GotFocus(); });
}

void ComboBox::focusOutEvent(QFocusEvent* e)
{
    QComboBox::focusOutEvent(e);
    // The combo's own drop-down list taking the keys is not a loss of focus:
    // the box keeps its focus colour and raises no LostFocus while it is open.
    const QWidget* fw = QApplication::focusWidget();
    if (fw && view() && fw->window() == view()->window() && fw->window() != window()) return;
    if (!lostFocusCounts(e)) return;
    if (m_entryColors) setBackColor(EntryLeaveColor());
    runHandler([this] { emit LostFocus(); });
}
