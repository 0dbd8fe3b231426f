#pragma once
// Message boxes for a test that only looks at what was shown: while one
// exists, every MsgBox is recorded and answered `yesNo` (No unless the test
// sets it) when it offers Yes/No, otherwise OK. (ScriptedMsgBox is for a test that scripts the answers.)
//
//   RecordingMsgBox boxes;
//   ... code that may show boxes ...
//   ASSERT_EQ(boxes.texts.size(), 1);
//   EXPECT_EQ(boxes.flags[0] & vbIconMask, vbCritical);
#include <QList>
#include <QStringList>

#include "platform/forms/MsgBox.h"

class RecordingMsgBox : public MsgBoxResponder {
public:
    RecordingMsgBox();
    ~RecordingMsgBox() override;
    RecordingMsgBox(const RecordingMsgBox&) = delete;
    RecordingMsgBox& operator=(const RecordingMsgBox&) = delete;

    int respond(const QString& text, int flags) override;

    QStringList texts;   // the boxes' texts, in order
    QList<int> flags;    // their flags
    int yesNo = vbNo;    // the answer to a Yes/No box

private:
    MsgBoxResponder* m_previous;
};
