// Reading key codes, shift masks and character codes from Qt's key events.
#include <QKeyEvent>
#include <gtest/gtest.h>

#include "platform/forms/Keys.h"

TEST(KeysTest, KeyCodesCharacterCodesAndShift)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString text;
        int code;
        int ascii;
        int shift;
    };
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, "\r", vbKeyReturn, 13, 0},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", vbKeyReturn, 13, 0},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", vbKeyEscape, 27, 0},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", vbKeyBack, 8, 0},
        {Qt::Key_Delete, Qt::NoModifier, "\x7f", vbKeyDelete, 0, 0},
        {Qt::Key_F8, Qt::NoModifier, "", vbKeyF8, 0, 0},
        {Qt::Key_F12, Qt::NoModifier, "", vbKeyF12, 0, 0},
        {Qt::Key_A, Qt::ShiftModifier, "A", vbKeyA, 'A', vbShiftMask},
        {Qt::Key_A, Qt::NoModifier, "a", vbKeyA, 'a', 0},
        {Qt::Key_H, Qt::ControlModifier, "\x08", 'H', 8, vbCtrlMask},
        // The editing keys: commands of the box, no character of their own.
        {Qt::Key_V, Qt::ControlModifier, "\x16", 'V', 0, vbCtrlMask},
        {Qt::Key_A, Qt::ControlModifier, "\x01", 'A', 0, vbCtrlMask},
        {Qt::Key_C, Qt::ControlModifier, "\x03", 'C', 0, vbCtrlMask},
        {Qt::Key_X, Qt::ControlModifier, "\x18", 'X', 0, vbCtrlMask},
        {Qt::Key_Z, Qt::ControlModifier, "\x1a", 'Z', 0, vbCtrlMask},
        {Qt::Key_Insert, Qt::ShiftModifier, "", vbKeyInsert, 0, vbShiftMask},
        {Qt::Key_5, Qt::NoModifier, "5", '5', '5', 0},
        {Qt::Key_5, Qt::KeypadModifier, "5", vbKeyNumpad0 + 5, '5', 0},
        {Qt::Key_Up, Qt::NoModifier, "", vbKeyUp, 0, 0},
        {Qt::Key_Down, Qt::NoModifier, "", vbKeyDown, 0, 0},
        {Qt::Key_F4, Qt::AltModifier, "", vbKeyF4, 0, vbAltMask},
        {Qt::Key_Ntilde, Qt::NoModifier, QString::fromUtf8("ñ"), 0, 241, 0},
        {Qt::Key_Tab, Qt::NoModifier, "\t", vbKeyTab, 0, 0},
    };
    for (const Case& c : cases) {
        QKeyEvent e(QEvent::KeyPress, c.key, c.mods, c.text);
        SCOPED_TRACE(c.text.toStdString() + " key " + std::to_string(c.key));
        EXPECT_EQ(KeyCodeOf(&e), c.code);
        EXPECT_EQ(KeyAsciiOf(&e), c.ascii);
        EXPECT_EQ(ShiftOf(&e), c.shift);
    }
}
