#pragma once
// Message boxes: never a title; an icon (none, information, question,
// exclamation, critical); OK or Yes/No buttons with Spanish texts "Aceptar",
// "Sí", "No" and the default button the caller names.
//
// Every box goes through one responder. The real one shows a modal box;
// tests install a scripted one (platform/testing/ScriptedMsgBox.h); the test
// programs' main installs one underneath that fails the test on any box no
// test expected.
#include <QString>
#include <memory>

class QFont;
class QMessageBox;

enum : int {
    vbOKOnly = 0, vbOKCancel = 1, vbYesNoCancel = 3, vbYesNo = 4,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512,
};
enum : int { vbOK = 1, vbCancel = 2, vbYes = 6, vbNo = 7 };

// Masks to pick the parts of the flags apart.
constexpr int vbButtonsMask = 0x7;
constexpr int vbIconMask = 0x70;
constexpr int vbDefaultMask = 0x300;

class MsgBoxResponder {
public:
    virtual ~MsgBoxResponder() = default;
    // Shows (or answers) one box; returns vbOK, vbYes, vbNo or vbCancel.
    virtual int respond(const QString& text, int flags) = 0;
};

// Shows a message box and returns the button chosen.
int MsgBox(const QString& text, int flags = vbOKOnly);

// The box the real responder shows, built and not yet shown; each button
// carries its answer in the property "respuesta". The text is broken into
// lines so that the box, at most three quarters of its screen wide and never
// wider than the toolkit lets a message box be, shows every line whole.
std::unique_ptr<QMessageBox> CajaDeMensaje(const QString& text, int flags);
// The text with every line a label in this font would need more than
// `ancho` pixels for broken at spaces, and a word wider than that where it
// must (after a path separator when one is near the end).
QString PartirLineas(const QString& text, const QFont& font, int ancho);

// The responder in use; null puts the real boxes back.
void setMsgBoxResponder(MsgBoxResponder* responder);
MsgBoxResponder* msgBoxResponder();

// The answer a box gives when it is closed without a choice (Esc or the
// close box): Cancel where there is one, No for Yes/No, OK for OK only.
int MsgBoxCloseAnswer(int flags);

// The system's warning sound.
void Beep();

// From now on the notices of code without windows (platform/system/Avisos.h)
// are message boxes: information or critical, OK only.
void MostrarAvisosEnMsgBox();
