// Editing in the text boxes: what a paste or a drop puts in a box (no control
// characters, no more than the box's limit), the editing keys as commands of
// the box in front of a window's key filter, where the caret is left after
// the text is set by code; and typing into a field of a date or time box.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include "platform/forms/CommonDialog.h"
#include "platform/forms/DTPicker.h"
#include "platform/forms/TextArea.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/VentanaPrueba.h"
#include "platform/testing/UiDriver.h"

namespace {

using Window = VentanaPrueba;

// A key as the X server gives it: Ctrl+A carries the character 1.
void ctrlKey(QWidget* w, Qt::Key key)
{
    const QString text(QChar(char16_t(key - Qt::Key_A + 1)));
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier, text);
    QApplication::sendEvent(w, &release);
}

// Boxes that take a drop from a test (the toolkit delivers none without a
// drag in progress).
struct Caja : TextBox {
    using TextBox::TextBox;
    using TextBox::dropEvent;
};
struct Area : TextArea {
    using TextArea::TextArea;
    using TextArea::dropEvent;
};

template <class Box>
void drop(Box& box, const QString& text)
{
    QMimeData mime;
    mime.setText(text);
    QDropEvent e(QPointF(box.width() - 4, 8), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    box.dropEvent(&e);
}

const QString kControles = QStringLiteral("\t\x07\x1b") + QChar(u'\0') + QStringLiteral("\x7f\x01\x1f");

}  // namespace

// Ctrl+A, C, X, Z and V are commands of the box: a window's digit filter,
// which drops every character but digits, never sees them.
TEST(TeclasDeEdicion, CtrlACXZVWorkInABoxWithADigitFilter)
{
    Window win;
    TextBox t(&win.top);
    t.setGeometry(10, 10, 80, 22);
    t.setMaxLength(2);
    QList<int> seen;
    QObject::connect(&t, &TextBox::KeyPress, [&](int& a) {
        seen << a;
        if (a != 8 && (a < '0' || a > '9')) a = 0;
    });
    t.setText("10");
    ui::focus(&t);
    t.setSelStart(2);
    QClipboard* cb = QGuiApplication::clipboard();

    ctrlKey(&t, Qt::Key_A);  // select all, then the digits replace the text
    ui::type(&t, "45");
    EXPECT_EQ(t.Text(), "45");

    cb->clear();
    ctrlKey(&t, Qt::Key_A);
    ctrlKey(&t, Qt::Key_C);
    EXPECT_EQ(cb->text(), "45");
    EXPECT_EQ(t.Text(), "45");

    ctrlKey(&t, Qt::Key_X);
    EXPECT_EQ(t.Text(), "");
    EXPECT_EQ(cb->text(), "45");

    ctrlKey(&t, Qt::Key_Z);
    EXPECT_EQ(t.Text(), "45");

    cb->setText("7");
    ctrlKey(&t, Qt::Key_A);
    ctrlKey(&t, Qt::Key_V);
    EXPECT_EQ(t.Text(), "7");
    // The filter saw the typed digits and the pasted one, no editing key.
    EXPECT_EQ(seen, (QList<int>{'4', '5', '7'}));
}

// Setting the text by code puts the caret at the start before Change is
// raised, so a handler that shows the end of a long number (the caret at the
// end) has the last word.
TEST(TextBoxCursor, TheChangeHandlerPlacesTheCaretAfterTextSetByCode)
{
    struct ConCursor : TextBox {
        using TextBox::TextBox;
        using QLineEdit::cursorRect;
    };
    Window win;
    ConCursor t(&win.top);
    t.setGeometry(10, 10, 80, 22);
    t.setAlignment(1);
    bool alFinal = true;
    QObject::connect(&t, &TextBox::Change, [&] {
        if (alFinal) t.setCursorPosition(int(t.Text().size()));
    });
    const QString largo = QStringLiteral("-1,23456789012346E+23");
    t.setText(largo);
    EXPECT_EQ(t.cursorPosition(), largo.size());
    // The end of the text is what shows: once drawn, the caret is inside the box.
    t.grab();
    EXPECT_TRUE(t.rect().contains(t.cursorRect().center()));

    alFinal = false;
    t.setText(QStringLiteral("123456789012345678901234567890"));
    EXPECT_EQ(t.cursorPosition(), 0);  // without a handler: the start
}

