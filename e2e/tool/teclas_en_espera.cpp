// A key pressed while the program waits for a worker (EnSegundoPlano) reaches
// its window once the wait is over, with no other key or move of the mouse
// after it. On the X server the test gives it (DISPLAY):
//
//   1. a window takes the keyboard's focus;
//   2. a wait for a worker begins; the worker presses "a" (xdotool) and then
//      changes a property of the window (xprop), and ends once the windows'
//      thread has seen that change: the key, sent before it, is then held by
//      the wait;
//   3. after the wait, nothing else is sent: the key must reach the window.
//
// Exit code 0 when it did; 1 with what failed.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/system/Ocupado.h"

namespace {

constexpr char kMarca[] = "_CORVO_MARCA_DE_ESPERA";

class Ventana : public QWidget {
public:
    int teclas = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_A)
            ++teclas;
    }
};

// Sees, on the windows' thread, the change of the window's mark property.
class Filtro : public QAbstractNativeEventFilter {
public:
    xcb_atom_t marca = XCB_ATOM_NONE;
    std::atomic<bool> vista{false};

    bool nativeEventFilter(const QByteArray& tipo, void* mensaje, qintptr*) override
    {
        if (tipo != "xcb_generic_event_t")
            return false;
        const auto* ev = static_cast<const xcb_generic_event_t*>(mensaje);
        if ((ev->response_type & ~0x80) == XCB_PROPERTY_NOTIFY
            && reinterpret_cast<const xcb_property_notify_event_t*>(ev)->atom == marca)
            vista = true;
        return false;
    }
};

bool ejecutar(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Runs the windows' events until listo() or for at most `ms`. (A timer wakes
// the loop to look; it posts nothing, so it does not wake the window
// system's plugin as a posted event would.)
template <typename F>
bool esperarQue(F listo, int ms)
{
    QDeadlineTimer fin(ms);
    QTimer reloj;
    reloj.start(50);
    while (!listo() && !fin.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return listo();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) {
        std::fprintf(stderr, "sin conexión con el servidor X\n");
        return 1;
    }
    Filtro filtro;
    {
        const xcb_intern_atom_cookie_t c = xcb_intern_atom(x11->connection(), 0, sizeof kMarca - 1, kMarca);
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(x11->connection(), c, nullptr);
        if (!r) {
            std::fprintf(stderr, "no se obtuvo el átomo de la marca\n");
            return 1;
        }
        filtro.marca = r->atom;
        std::free(r);
    }
    app.installNativeEventFilter(&filtro);

    Ventana v;
    v.setWindowTitle(QStringLiteral("teclas en espera"));
    v.resize(300, 200);
    v.show();
    v.activateWindow();
    if (!esperarQue([&] { return v.windowHandle()->isExposed() && v.isActiveWindow(); }, 30000)) {
        std::fprintf(stderr, "la ventana no se mostró activa\n");
        return 1;
    }
    const QString id = QString::number(v.winId());

    bool enviada = false;
    EnSegundoPlano([&] {
        enviada = ejecutar(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("a")})
                  && ejecutar(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("-f"),
                                                        QString::fromLatin1(kMarca), QStringLiteral("8s"),
                                                        QStringLiteral("-set"), QString::fromLatin1(kMarca),
                                                        QStringLiteral("1")});
        // (the windows' thread sees the mark after the key, which it holds)
        while (enviada && !filtro.vista)
            QThread::msleep(5);
    });
    if (!enviada) {
        std::fprintf(stderr, "no se pudo enviar la tecla (xdotool, xprop)\n");
        return 1;
    }
    if (v.teclas != 0) {
        std::fprintf(stderr, "la tecla llegó durante la espera\n");
        return 1;
    }
    // Nothing else is sent: the held key must come by itself.
    if (!esperarQue([&] { return v.teclas == 1; }, 60000)) {
        std::fprintf(stderr, "la tecla pulsada durante la espera no llegó después de ella (%d teclas)\n", v.teclas);
        return 1;
    }
    std::printf("la tecla pulsada durante la espera llegó al terminar la espera\n");
    return 0;
}
