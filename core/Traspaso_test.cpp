// The hand-over of batches from the parts' threads to the windows' thread:
// the order, the end of a part that fails, the bound on what a part holds,
// the program asked to end, and no wait inside a read's turn.
#include "core/Traspaso.h"

#include "platform/db/ReadConnection.h"
#include "platform/system/FinDelPrograma.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/SeamGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {
struct Fin {
    Fin() { PedirFin(false); }
    ~Fin() { PedirFin(false); }
};
}  // namespace

// Every batch runs on the windows' thread, in part order and, within a part,
// in the order handed, though the parts run at once on threads of their own
// and the later ones end first; a part that throws ends the list there (what
// it handed before runs, the later parts are told to stop and what they
// handed is dropped) and its error is thrown; an error of a batch run here
// stops every part and is thrown.
TEST(Traspaso, BatchesRunHereInPartOrderAndAFailureEndsTheListThere)
{
    Fin fin;
    constexpr int kPartes = 4, kLotes = 200;
    const std::thread::id ventanas = std::this_thread::get_id();
    struct Caso {
        const char* que;
        int parteQueFalla;    // -1: none; fails after handing half its batches
        int loteQueFalla;     // -1: none; the batch run here that throws
        int esperados;        // batches run
    };
    const Caso casos[] = {
        {"whole", -1, -1, kPartes * kLotes},
        {"part 2 fails halfway", 2, -1, 2 * kLotes + kLotes / 2},
        {"part 0 fails halfway", 0, -1, kLotes / 2},
        {"the 250th batch fails here", -1, 250, 249},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        std::vector<int> corridos;
        std::mutex m;
        std::set<std::thread::id> hilos;
        std::atomic<int> detenidas{0};
        Traspaso t(kPartes);
        auto correr = [&] {
            return t.Correr([&](int parte, Traspaso& t) {
                {
                    std::lock_guard<std::mutex> l(m);
                    hilos.insert(std::this_thread::get_id());
                }
                // (the later parts hand their batches first)
                for (int i = 0; i < kLotes; ++i) {
                    if (parte == c.parteQueFalla && i == kLotes / 2)
                        throw RuntimeError(5, "falla la parte");
                    t.entregar(parte, [&, v = parte * kLotes + i] {
                        EXPECT_EQ(std::this_thread::get_id(), ventanas);
                        if (int(corridos.size()) + 1 == c.loteQueFalla)
                            throw RuntimeError(6, "falla aquí");
                        corridos.push_back(v);
                    });
                    if (!t.seguir(parte)) {
                        ++detenidas;
                        return;
                    }
                    if (parte == 0 && i % 20 == 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
        };
        if (c.parteQueFalla < 0 && c.loteQueFalla < 0) {
            EXPECT_TRUE(correr());
        } else {
            try {
                correr();
                ADD_FAILURE() << "nothing thrown";
            } catch (const RuntimeError& e) {
                EXPECT_EQ(e.Number(), c.loteQueFalla > 0 ? 6 : 5);
            }
        }
        ASSERT_EQ(int(corridos.size()), c.esperados);
        for (int i = 0; i < c.esperados; ++i)
            ASSERT_EQ(corridos[size_t(i)], i) << "out of order";
        if (c.parteQueFalla < 0 && c.loteQueFalla < 0) {
            EXPECT_EQ(int(hilos.size()), kPartes) << "each part on a thread of its own";
        }
        EXPECT_EQ(hilos.count(ventanas), 0u);
    }
}

// A part waits between its turns while `limite` of its batches are still to
// run here, so what it holds is bounded however slow this thread is; but
// never inside a read's turn (the store's write, on this thread, waits for the
// turn): there seguir() answers at once.
TEST(Traspaso, APartHoldsAtMostTheBoundButNeverWaitsInsideAReadTurn)
{
    Fin fin;
    constexpr std::size_t kLimite = 3;
    std::atomic<int> entregados{0}, corridos{0}, maximo{0};
    Traspaso t(1, kLimite);
    t.Correr([&](int, Traspaso& t) {
        for (int i = 0; i < 100; ++i) {
            ++entregados;
            t.entregar(0, [&] {
                ++corridos;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));  // this thread slower than the part
            });
            ASSERT_TRUE(t.seguir(0));
            maximo = std::max(maximo.load(), entregados - corridos);
        }
    });
    EXPECT_EQ(corridos, 100);
    EXPECT_LE(maximo, int(kLimite)) << "the part ran ahead of the windows' thread";

    // Inside a turn, with this thread held until the part has gone on: the
    // part does not wait for it.
    ReadConnection::File ninguno;  // (a turn only counts: nothing is opened)
    std::atomic<bool> siguio{false};
    Traspaso enTurno(1, 1);
    enTurno.Correr([&](int, Traspaso& t) {
        ReadConnection c(ninguno);
        ReadConnection::Turn turno(c);
        EXPECT_TRUE(ReadConnection::inTurnOnThisThread());
        for (int i = 0; i < 5; ++i) {
            t.entregar(0, [&] {
                // (the first batch holds this thread until the part went on)
                while (!siguio)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
            EXPECT_TRUE(t.seguir(0));
        }
        siguio = true;
    });
    EXPECT_TRUE(siguio);
    EXPECT_FALSE(ReadConnection::inTurnOnThisThread());
}

// The program asked to end while the parts go on: every part is told to stop
// (they would go on for ever), what was not run is dropped, and Correr returns
// false once every thread is over.
TEST(Traspaso, TheProgramAskedToEndStopsEveryPart)
{
    Fin fin;
    std::atomic<int> detenidas{0};
    std::atomic<bool> corrioUno{false};
    Traspaso t(3, 2);
    const bool completo = t.Correr([&](int parte, Traspaso& t) {
        for (;;) {
            t.entregar(parte, [&] {
                if (!corrioUno.exchange(true))
                    PedirFin();
            });
            if (!t.seguir(parte)) {
                ++detenidas;
                return;
            }
        }
    });
    EXPECT_FALSE(completo);
    EXPECT_GE(detenidas, 1);  // (a part not begun by then never begins)
}
