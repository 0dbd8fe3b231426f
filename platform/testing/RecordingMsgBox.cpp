#include "platform/testing/RecordingMsgBox.h"

RecordingMsgBox::RecordingMsgBox() : m_previous(msgBoxResponder())
{
    setMsgBoxResponder(this);
}

RecordingMsgBox::~RecordingMsgBox()
{
    setMsgBoxResponder(m_previous);
}

int RecordingMsgBox::respond(const QString& text, int boxFlags)
{
    texts << text;
    flags << boxFlags;
    return (boxFlags & vbButtonsMask) == vbYesNo ? yesNo : vbOK;
}
