// The wait for a worker thread (EnSegundoPlano): what the windows' thread
// runs meanwhile, and how the wait ends.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>
#include <chrono>
#include <thread>

#include "platform/forms/Events.h"
#include "platform/system/Ocupado.h"
#include "platform/system/RuntimeError.h"
#include "platform/testing/RecordingMsgBox.h"
#include "platform/testing/UiDriver.h"

namespace {

// Until cond() holds, on a worker (the windows' thread answers meanwhile, or
// the test fails): false when it never did. The limit only keeps a broken
// wait from holding the test program for ever; it grows with the machine's
// load as waitUntil's does.
template <class F>
bool esperarEnElHilo(F cond)
{
    QElapsedTimer t;
    t.start();
    constexpr qint64 kLimite = 60000;
    while (!cond()) {
        if (t.elapsed() >= kLimite && t.elapsed() >= kLimite * ui::waitFactor())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace

// The step runs on another thread, under the busy cursor; its error reaches
// the caller, whole, after the step is over.
TEST(EnSegundoPlano, TheStepRunsOnAWorkerAndItsErrorReachesTheCaller)
{
    QThread* ventanas = QThread::currentThread();
    QThread* delPaso = nullptr;
    bool ocupado = false;
    EnSegundoPlano([&] {
        delPaso = QThread::currentThread();
        ocupado = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    });
    EXPECT_NE(delPaso, ventanas);
    EXPECT_TRUE(ocupado);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    try {
        EnSegundoPlano([] { throw RuntimeError(482, QStringLiteral("La impresora no respondió.")); });
        ADD_FAILURE() << "no error reached the caller";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), 482);
        EXPECT_EQ(e.Description(), QStringLiteral("La impresora no respondió."));
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A click's handler waits for a step; a timer's handler fails meanwhile: its
// error is shown as a critical message, as any handler's is, and the step, the
// click's handler and the program go on. Before, the error travelled through
// the wait's event loop and the program aborted.
TEST(EnSegundoPlano, AHandlerErrorDuringTheWaitIsShownAndTheProgramGoesOn)
{
    RecordingMsgBox boxes;
    std::atomic<bool> fallo{false};
    bool pasoTerminado = false, siguio = false;
    const bool sinError = runHandler([&] {
        QTimer::singleShot(0, [&] {
            runHandler([&] {
                fallo = true;
                throw RuntimeError(5, QStringLiteral("El reloj falló."));
            });
        });
        EnSegundoPlano([&] { pasoTerminado = esperarEnElHilo([&] { return fallo.load(); }); });
        siguio = true;
    });
    EXPECT_TRUE(sinError);
    EXPECT_TRUE(pasoTerminado) << "the timer did not run during the wait";
    EXPECT_TRUE(siguio);
    ASSERT_EQ(boxes.texts, QStringList{QStringLiteral("El reloj falló.")});
    EXPECT_EQ(boxes.flags[0] & vbIconMask, vbCritical);
    EXPECT_FALSE(inHandler());
}

// The program is asked to end (the last window closed by a timer) while a
// step runs, and the step still needs the windows' thread (a read hands its
// rows over there): the wait goes on until the step is over, and the program
// ends after it. Before, the wait ended at once and the windows' thread
// waited for the step, which waited for it.
TEST(EnSegundoPlano, AQuitAskedDuringTheWaitEndsAfterIt)
{
    std::atomic<bool> salidaPedida{false}, entregado{false};
    bool entregadoAlVolver = false, siguio = false;
    QObject destino;
    QTimer::singleShot(0, [&] {
        runHandler([&] {
            QTimer::singleShot(0, [&] {
                QCoreApplication::exit(0);
                salidaPedida = true;
            });
            EnSegundoPlano([&] {
                if (!esperarEnElHilo([&] { return salidaPedida.load(); }))
                    return;
                // after the quit, something for the windows' thread to take
                QMetaObject::invokeMethod(&destino, [&] { entregado = true; }, Qt::QueuedConnection);
                esperarEnElHilo([&] { return entregado.load(); });
            });
            entregadoAlVolver = entregado;
            siguio = true;
        });
    });
    QCoreApplication::exec();
    EXPECT_TRUE(salidaPedida);
    EXPECT_TRUE(entregadoAlVolver) << "the windows' thread left the wait before the step was over";
    EXPECT_TRUE(siguio);
}

// An error the toolkit lets out of an event run during the wait (one not sent
// through the event boundary) reaches the waiting caller once the step is
// over, the worker joined first: the program goes on. A worker left
// unjoined on this path ends the program at once.
TEST(EnSegundoPlano, AnErrorLetOutOfTheWaitsEventsReachesTheCallerAfterTheStep)
{
    std::atomic<bool> lanzado{false};
    bool pasoTerminado = false;
    QObject destino;
    QMetaObject::invokeMethod(
        &destino,
        [&] {
            lanzado = true;
            throw RuntimeError(5, QStringLiteral("Se escapó del evento."));
        },
        Qt::QueuedConnection);
    QString dicho;
    try {
        EnSegundoPlano([&] { pasoTerminado = esperarEnElHilo([&] { return lanzado.load(); }); });
    } catch (const RuntimeError& e) {
        dicho = e.Description();
    }
    EXPECT_EQ(dicho, QStringLiteral("Se escapó del evento."));
    EXPECT_TRUE(pasoTerminado) << "the wait ended before the step";
}

// A step begun now and waited for later: it runs while the caller goes on
// (no busy cursor until the wait), its error reaches the wait, and one let go
// before its end goes on to its end by itself, holding what it uses.
TEST(TrabajoEnSegundoPlano, RunsWhileTheCallerGoesOnAndIsWaitedForOrLetGo)
{
    auto soltar = std::make_shared<std::atomic<bool>>(false);
    auto fin = std::make_shared<std::atomic<bool>>(false);
    {
        TrabajoEnSegundoPlano t([soltar, fin] {
            esperarEnElHilo([&] { return soltar->load(); });
            *fin = true;
            throw RuntimeError(3021, QStringLiteral("No hay datos."));
        });
        EXPECT_FALSE(t.terminado());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        bool ocupadoEnLaEspera = false;
        QTimer::singleShot(0, [&] {
            ocupadoEnLaEspera = QGuiApplication::overrideCursor() != nullptr;
            *soltar = true;
        });
        try {
            t.esperar();
            ADD_FAILURE() << "no error reached the wait";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.Number(), 3021);
        }
        EXPECT_TRUE(ocupadoEnLaEspera);
        EXPECT_TRUE(t.terminado());
        EXPECT_TRUE(fin->load());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }

    *soltar = false;
    *fin = false;
    auto lista = std::make_shared<std::vector<int>>();
    {
        TrabajoEnSegundoPlano t([soltar, fin, lista] {
            esperarEnElHilo([&] { return soltar->load(); });
            lista->assign(1000, 7);
            *fin = true;
        });
    }
    *soltar = true;
    EXPECT_TRUE(esperarEnElHilo([&] { return fin->load(); }));
    EXPECT_TRUE(esperarEnElHilo([&] { return lista.use_count() == 1; })) << "the step still holds its data";
    EXPECT_EQ(lista->size(), 1000u);
}

// A step let go (left at its time limit, or its object gone before its end)
// counts as on its way until it has ended and what it holds is gone: the
// program's end must not tear the toolkit down under it. One waited for to
// its end is never counted.
TEST(TrabajoEnSegundoPlano, AStepLetGoCountsAsOnItsWayUntilItEnds)
{
    ASSERT_TRUE(ui::waitUntil([] { return PasosEnCamino() == 0; })) << "steps of other tests still on their way";
    for (const bool conLimite : {true, false}) {
        SCOPED_TRACE(conLimite ? "left at its limit" : "let go");
        auto soltar = std::make_shared<std::atomic<bool>>(false);
        auto datos = std::make_shared<int>(0);
        std::function<void()> paso = [soltar, datos] { esperarEnElHilo([&] { return soltar->load(); }); };
        if (conLimite) {
            EXPECT_FALSE(EnSegundoPlanoConLimite(paso, std::chrono::milliseconds(20)));
        } else {
            TrabajoEnSegundoPlano t(paso);
        }
        paso = nullptr;
        EXPECT_EQ(PasosEnCamino(), 1);
        *soltar = true;
        EXPECT_TRUE(ui::waitUntil([] { return PasosEnCamino() == 0; }));
        EXPECT_EQ(datos.use_count(), 1) << "counted as ended while it still held its data";
    }

    {
        TrabajoEnSegundoPlano t([] {});
        t.esperar();
    }
    EXPECT_TRUE(EnSegundoPlanoConLimite([] {}, std::chrono::seconds(60)));
    EXPECT_EQ(PasosEnCamino(), 0);
    {
        PasoSuelto hilo;
        EXPECT_EQ(PasosEnCamino(), 1);
    }
    EXPECT_EQ(PasosEnCamino(), 0);
}
