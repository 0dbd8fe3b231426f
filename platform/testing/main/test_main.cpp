// Shared main of every test executable: a QApplication (offscreen in CTest)
// around GoogleTest, so widget tests can create windows.
//
// Underneath whatever a test installs, a message box (a notice of code
// without windows included), a modal window or a file dialog that no test
// expected fails the test (and is closed or cancelled at once, so nothing
// waits for an answer nobody can give).
#include <QApplication>
#include <cstdio>
#include <gtest/gtest.h>

#include "platform/forms/CommonDialog.h"
#include "platform/forms/Form.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/Fonts.h"
#include "platform/testing/main/Salida.h"

namespace {

class MensajeInesperado : public MsgBoxResponder {
public:
    int respond(const QString& text, int flags) override
    {
        ADD_FAILURE() << "Mensaje que ningún test esperaba: \"" << text.toStdString() << "\"";
        return MsgBoxCloseAnswer(flags);
    }
};

// The offscreen platform cannot raise a window and says so each time.
QtMessageHandler g_anterior = nullptr;
void filtrarMensajes(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    if (msg.contains(QLatin1String("does not support raise")))
        return;
    if (g_anterior)
        g_anterior(type, context, msg);
    else
        fprintf(stderr, "%s\n", qPrintable(msg));
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_anterior = qInstallMessageHandler(filtrarMensajes);
    QApplication app(argc, argv);
    Fonts::RegistrarFuentes();  // the fonts the program itself uses
    ::testing::InitGoogleTest(&argc, argv);

    MensajeInesperado inesperado;
    setMsgBoxResponder(&inesperado);
    MostrarAvisosEnMsgBox();
    Form::setModalRunner([](Form& f) {
        ADD_FAILURE() << "Ventana modal que ningún test esperaba: " << f.metaObject()->className();
    });
    CommonDialog::setResponder([](const CommonDialog& d, bool) {
        ADD_FAILURE() << "Diálogo de archivos que ningún test esperaba: " << d.DialogTitle.toStdString();
        return QString();
    });
    const int resultado = RUN_ALL_TESTS();
    CommonDialog::setResponder(nullptr);
    Form::setModalRunner(nullptr);
    setMsgBoxResponder(nullptr);
    return EstadoDeSalida(resultado);
}
