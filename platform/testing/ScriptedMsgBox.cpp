#include "platform/testing/ScriptedMsgBox.h"

#include <gtest/gtest.h>

namespace {
bool answerFits(int flags, int answer)
{
    switch (flags & vbButtonsMask) {
    case vbYesNo: return answer == vbYes || answer == vbNo;
    case vbYesNoCancel: return answer == vbYes || answer == vbNo || answer == vbCancel;
    case vbOKCancel: return answer == vbOK || answer == vbCancel;
    default: return answer == vbOK;
    }
}

bool flagsMatch(int expected, int actual)
{
    if ((expected & ~vbIconMask) == 0 && (expected & vbIconMask) != 0)
        return (expected & vbIconMask) == (actual & vbIconMask);
    return expected == actual;
}
}

ScriptedMsgBox::ScriptedMsgBox() : m_previous(msgBoxResponder()) { setMsgBoxResponder(this); }

ScriptedMsgBox::~ScriptedMsgBox()
{
    verify();
    setMsgBoxResponder(m_previous);
}

ScriptedMsgBox& ScriptedMsgBox::expect(const QString& text, int flags, int answer)
{
    return expectThen(text, flags, answer, nullptr);
}

ScriptedMsgBox& ScriptedMsgBox::expectThen(const QString& text, int flags, int answer, std::function<void()> action)
{
    m_script.append({text, flags, answer, std::move(action)});
    return *this;
}

int ScriptedMsgBox::respond(const QString& text, int flags)
{
    m_shown.append(text);
    if (m_script.isEmpty()) {
        ADD_FAILURE() << "Mensaje inesperado: \"" << text.toStdString() << "\" (flags " << flags << ")";
        return MsgBoxCloseAnswer(flags);
    }
    Step step = m_script.takeFirst();
    if (step.text != text || !flagsMatch(step.flags, flags)) {
        ADD_FAILURE() << "Mensaje inesperado: \"" << text.toStdString() << "\" (flags " << flags
                      << "); se esperaba \"" << step.text.toStdString() << "\" (flags " << step.flags << ")";
        return MsgBoxCloseAnswer(flags);
    }
    if (!answerFits(flags, step.answer)) {
        ADD_FAILURE() << "La respuesta " << step.answer << " no es un botón del mensaje \"" << text.toStdString()
                      << "\" (flags " << flags << ")";
        return MsgBoxCloseAnswer(flags);
    }
    if (step.action) step.action();
    return step.answer;
}

void ScriptedMsgBox::verify()
{
    for (const Step& s : m_script)
        ADD_FAILURE() << "Mensaje esperado que no se mostró: \"" << s.text.toStdString() << "\"";
    m_script.clear();
}
