#include "platform/forms/MsgBox.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

#include "platform/forms/Events.h"
#include "platform/forms/Form.h"
#include "platform/system/Avisos.h"

namespace {

MsgBoxResponder* g_responder = nullptr;

QMessageBox::Icon iconOf(int flags)
{
    switch (flags & vbIconMask) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int showReal(const QString& text, int flags)
{
    QMessageBox box(QApplication::activeWindow());
    // No title. An empty one would not do: the window system is then given the
    // program's name as the title; a blank reads as none.
    box.setWindowTitle(QStringLiteral(" "));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(iconOf(flags));
    // A line wraps only when it is wider than three quarters of the screen
    // (the toolkit would wrap from half the screen on, ordinary questions too).
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        label->ensurePolished();
        int widest = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(line) + 1);
        const QScreen* screen = box.screen();
        const int limit = screen ? screen->availableGeometry().width() * 3 / 4 : 600;
        label->setMinimumWidth(std::min(widest, limit));
    }

    struct Choice { QPushButton* button; int answer; };
    QList<Choice> choices;
    auto add = [&](const QString& caption, QMessageBox::ButtonRole role, int answer) {
        choices.append({box.addButton(caption, role), answer});
    };
    switch (flags & vbButtonsMask) {
    case vbYesNo:
        add(QStringLiteral("Sí"), QMessageBox::YesRole, vbYes);
        add(QStringLiteral("No"), QMessageBox::NoRole, vbNo);
        break;
    case vbYesNoCancel:
        add(QStringLiteral("Sí"), QMessageBox::YesRole, vbYes);
        add(QStringLiteral("No"), QMessageBox::NoRole, vbNo);
        add(QStringLiteral("Cancelar"), QMessageBox::RejectRole, vbCancel);
        break;
    case vbOKCancel:
        add(QStringLiteral("Aceptar"), QMessageBox::AcceptRole, vbOK);
        add(QStringLiteral("Cancelar"), QMessageBox::RejectRole, vbCancel);
        break;
    default:
        add(QStringLiteral("Aceptar"), QMessageBox::AcceptRole, vbOK);
        break;
    }
    int def = 0;
    if ((flags & vbDefaultMask) == vbDefaultButton2) def = 1;
    if ((flags & vbDefaultMask) == vbDefaultButton3) def = 2;
    if (def >= choices.size()) def = 0;
    box.setDefaultButton(choices.at(def).button);
    const int closeAnswer = MsgBoxCloseAnswer(flags);
    for (const Choice& c : choices)
        if (c.answer == closeAnswer) box.setEscapeButton(c.button);

    {
        EventLoopScope scope;
        box.exec();
    }
    for (const Choice& c : choices)
        if (box.clickedButton() == c.button) return c.answer;
    return closeAnswer;
}

}  // namespace

int MsgBoxCloseAnswer(int flags)
{
    switch (flags & vbButtonsMask) {
    case vbYesNo: return vbNo;
    case vbYesNoCancel:
    case vbOKCancel: return vbCancel;
    default: return vbOK;
    }
}

int MsgBox(const QString& text, int flags)
{
    // The window the box belongs to waits for the answer: it is not unloaded meanwhile.
    FormLoopGuard guard(nullptr);
    if (g_responder) return g_responder->respond(text, flags);
    return showReal(text, flags);
}

void setMsgBoxResponder(MsgBoxResponder* responder) { g_responder = responder; }
MsgBoxResponder* msgBoxResponder() { return g_responder; }

void Beep() { QApplication::beep(); }

void MostrarAvisosEnMsgBox()
{
    setReceptorAvisos([](const QString& texto, TipoAviso tipo) {
        MsgBox(texto, tipo == TipoAviso::Critico ? vbCritical : vbInformation);
    });
}
