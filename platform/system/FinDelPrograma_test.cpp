// A close the window system asks for during a worker's wait: held until the
// wait is over, the program's end asked at once.
#include "platform/system/FinDelPrograma.h"

#include "platform/system/Ocupado.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class Ventana : public QWindow {
public:
    std::atomic<int> cierres{0};
    bool rechazar = false;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Close) {
            ++cierres;
            if (rechazar) {
                e->ignore();
                return true;
            }
        }
        return QWindow::event(e);
    }
};

}  // namespace

// The program's only window closed by the window system while a step runs on
// a worker (its code may be the one that waits): the close reaches the window
// only once the wait is over, but the end is asked at once, so that the step
// sees it and stops. A window that refuses the close then takes the ask back.
// Before, the close reached the window in the middle of the wait and nothing
// told the step.
TEST(FinDelPrograma, ACloseDuringAWaitIsHeldUntilItsEndAndAsksTheEndAtOnce)
{
    for (const bool rechazar : {false, true}) {
        SCOPED_TRACE(rechazar ? "refused" : "accepted");
        PedirFin(false);
        Ventana v;
        v.rechazar = rechazar;
        v.resize(200, 100);
        v.show();
        QTimer::singleShot(0, &v, [&v] { v.close(); });
        bool vioElFin = false;
        int cierresEnLaEspera = -1;
        EnSegundoPlano([&] {
            // (until the end is asked, or the close came in the wait)
            QElapsedTimer t;
            t.start();
            while (!FinPedido() && v.cierres == 0 && t.elapsed() < 120000)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            vioElFin = FinPedido();
            cierresEnLaEspera = v.cierres;
        });
        EXPECT_TRUE(vioElFin);
        EXPECT_EQ(cierresEnLaEspera, 0) << "the close reached the window during the wait";
        QElapsedTimer t;
        t.start();
        while (v.cierres == 0 && t.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(v.cierres, 1);
        EXPECT_EQ(v.isVisible(), rechazar);
        EXPECT_EQ(FinPedido(), !rechazar);
        PedirFin(false);
    }
}
