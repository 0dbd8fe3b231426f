#pragma once
// Scripted message boxes for tests. While one exists, every MsgBox is
// answered from its script, in order:
//
//   ScriptedMsgBox boxes;
//   boxes.expect("Confirma la emisión de la factura?", vbQuestion | vbYesNo, vbYes)
//        .expect("La venta se realizó con exito.", vbInformation);
//   ... run the window ...
//   // leaving the scope fails the test if an expected box never came
//
// A box it did not expect (other text, other flags, or none left) fails the
// test with the text shown (the expected step it met is used up), and is
// answered with its close answer.
// Flags are compared whole, unless the expected flags hold only an icon
// (vbInformation, vbCritical, ...): then the icon alone is compared. The
// answer must be one of the box's own buttons.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/forms/MsgBox.h"

class ScriptedMsgBox : public MsgBoxResponder {
public:
    ScriptedMsgBox();
    ~ScriptedMsgBox() override;
    ScriptedMsgBox(const ScriptedMsgBox&) = delete;
    ScriptedMsgBox& operator=(const ScriptedMsgBox&) = delete;

    ScriptedMsgBox& expect(const QString& text, int flags = vbOKOnly, int answer = vbOK);
    // Runs `action` when that box shows (before it is answered).
    ScriptedMsgBox& expectThen(const QString& text, int flags, int answer, std::function<void()> action);

    int respond(const QString& text, int flags) override;

    // Every box shown so far, as "text" (expected or not).
    QStringList shown() const { return m_shown; }
    // Expected boxes not yet shown.
    int pending() const { return m_script.size(); }
    // Fails the test now for any expected box not yet shown, and forgets them.
    void verify();

private:
    struct Step {
        QString text;
        int flags;
        int answer;
        std::function<void()> action;
    };
    QList<Step> m_script;
    QStringList m_shown;
    MsgBoxResponder* m_previous;
};
