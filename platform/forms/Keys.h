#pragma once
// Key codes and shift masks of the key events (KeyDown/KeyUp get a key code,
// KeyPress a character code), and their reading from Qt's key events.
class QKeyEvent;
class QMouseEvent;

enum : int {
    vbKeyBack = 8, vbKeyTab = 9, vbKeyReturn = 13, vbKeyShift = 16, vbKeyControl = 17,
    vbKeyMenu = 18, vbKeyPause = 19, vbKeyCapital = 20, vbKeyEscape = 27, vbKeySpace = 32,
    vbKeyPageUp = 33, vbKeyPageDown = 34, vbKeyEnd = 35, vbKeyHome = 36,
    vbKeyLeft = 37, vbKeyUp = 38, vbKeyRight = 39, vbKeyDown = 40,
    vbKeyInsert = 45, vbKeyDelete = 46,
    vbKey0 = 48, vbKey9 = 57, vbKeyA = 65, vbKeyZ = 90,
    vbKeyNumpad0 = 96, vbKeyNumpad9 = 105, vbKeyMultiply = 106, vbKeyAdd = 107,
    vbKeySubtract = 109, vbKeyDecimal = 110, vbKeyDivide = 111,
    vbKeyF1 = 112, vbKeyF2, vbKeyF3, vbKeyF4, vbKeyF5, vbKeyF6, vbKeyF7, vbKeyF8,
    vbKeyF9, vbKeyF10, vbKeyF11, vbKeyF12,
    vbKeyNumlock = 144,
};

enum : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };

// Key code of a key event (0 when the key has none).
int KeyCodeOf(const QKeyEvent* e);
// Shift state of a key event: vbShiftMask | vbCtrlMask | vbAltMask.
int ShiftOf(const QKeyEvent* e);
// Character code a key press produces: 13 for Enter, 27 for Esc, 8 for
// Backspace, the character's code for text; 0 when the key types nothing
// (the editing keys too, Ctrl+A, C, V, X and Z: they are commands of the box,
// and what a paste brings goes through KeyPress as typed).
int KeyAsciiOf(const QKeyEvent* e);

// Mouse buttons as the mouse events give them.
enum : int { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };
// Button of a press or release (the one that changed), or the buttons held
// during a move.
int MouseButtonOf(const QMouseEvent* e);
// Shift state of a mouse event.
int MouseShiftOf(const QMouseEvent* e);
