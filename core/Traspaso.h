#pragma once
// The hand-over of a long work's batches from the threads that make them to
// the windows' thread, where they run in order while the windows go on:
//
//   Traspaso(partes).Correr([&](int parte, Traspaso& t) {
//       for (...each read turn of the part...) {
//           ...read the turn's rows, make them, the lock given back...
//           t.entregar(parte, [lote] { lista.adoptar(*lote); });   // runs on the windows' thread
//           if (!t.seguir(parte))
//               return;                                             // the list ends before this part
//       }
//   });
//
// Correr (once) runs parte(0) ... parte(partes - 1) at once, each on a thread of its
// own (one the system refuses runs on another part's thread after it), while
// the windows' thread waits as in EnSegundoPlano (platform/system/Ocupado.h:
// the windows paint, the timers tick, the busy cursor shows) and runs what the
// parts hand over: in the order of the parts and, within a part, in the order
// handed, in turns of about 10 ms between its other events, the last ones once
// every part is over. It returns once every part has ended and what is to run
// has run, every thread joined, whatever happened.
//
// A part that throws ends the list there: what it handed over before runs,
// the later parts are told to stop and what they handed over is dropped, and
// its error is thrown once every part is over (the first part's in part
// order). An error of a batch run here stops every part and is thrown. When
// the program is asked to end meanwhile (FinPedido, platform/system/
// FinDelPrograma.h) every part is told to stop and nothing more runs here:
// Correr returns false; true when the work was done whole.
//
// A part never waits for the windows' thread while it holds a read lock (a
// read's turn, platform/db/ReadConnection.h): the store's write waits there
// for the turn to end. entregar() never waits; seguir(), called between
// turns, waits while `limite` batches of the part are still to run here (a
// bound on what a part holds in memory; 0: no bound), and never inside a turn.
// Run off the application's thread (no windows), the parts' batches run on
// that thread when a part looks at seguir() there, and at the end.
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>

class Traspaso {
public:
    using Lote = std::function<void()>;

    explicit Traspaso(int partes, std::size_t limite = 0);
    bool Correr(const std::function<void(int parte, Traspaso& traspaso)>& parte);

    // (a part's thread) a batch to run on the windows' thread; dropped when
    // the part is to stop.
    void entregar(int parte, Lote lote);
    // (a part's thread, no lock of a data file held) whether the part is to
    // go on; waits first while `limite` of its batches are still to run.
    bool seguir(int parte);

    ~Traspaso();
    Traspaso(const Traspaso&) = delete;
    Traspaso& operator=(const Traspaso&) = delete;

private:
    struct Estado;
    void terminar(int parte, std::exception_ptr error);
    void correr(bool todas);
    std::unique_ptr<Estado> m_e;
};
