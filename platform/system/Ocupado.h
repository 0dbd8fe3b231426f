#pragma once
// The program at work, as the user sees it.
//
// A read or a step that can take more than a moment on the user-interface
// thread shows the busy cursor over every window of the program while it runs:
//
//   {
//       CursorOcupado ocupado;
//       ...read the rows, fill the list...
//   }
//
// Scopes nest: the cursor is the busy one until the outermost ends. A window
// the user must answer meanwhile (a message box, a dialog) shows the normal
// cursor while it is open (CursorNormal, taken by every nested loop a window
// waits for).
//
// A step that waits for something outside the program (the print server)
// runs on a worker thread while the windows stay alive:
//
//   EnSegundoPlano([&] { entregarTrabajo(); });
//
// Meanwhile the windows repaint and the timers and posted calls run, the busy
// cursor shows, and the user's keys and clicks wait (they are delivered once
// the step is over, in their order). What runs meanwhile runs as outermost
// handlers (EventLoopScope, platform/system/HandlerDepth.h): a handler's error
// is shown at the event boundary and the wait goes on. The wait ends when the
// step is over, and only then: the program asked to end meanwhile ends after
// it. The worker is joined on every path. An error of the step is thrown
// again to the caller. The step must not touch windows or anything the
// user-interface thread uses meanwhile (the data store's connection
// included: a read opens one of its own). Called off the application's
// thread, or without an application, the step simply runs there; without
// windows (a QCoreApplication) there is no cursor to show.
//
// A step that may never end (a print server that does not answer) is waited
// for with a time limit:
//
//   const auto dispositivo = m_dispositivo;   // a shared pointer, held by the step
//   if (!EnSegundoPlanoConLimite([dispositivo] { dispositivo->entregar(); }, 20s))
//       ...tell the user; the step goes on by itself...
//
// True when the step ended within the limit (its error thrown again); false
// when the limit passed first: the caller goes on, and the step is left to
// end on its thread whenever it does, nobody waiting for it and whatever it
// ends with dropped. It must therefore own all it uses (captured by value,
// shared pointers), touch nothing the caller or the windows own, and be safe
// to leave blocked while the program ends.
//
// A step begun now and waited for later (the statistics' month, read while
// its window is built and shown):
//
//   TrabajoEnSegundoPlano lectura([estado] { estado->leer(); });
//   ...the window built...
//   if (!lectura.terminado()) ...show what is known meanwhile...
//   lectura.esperar();            // as EnSegundoPlano waits; its error thrown
//
// The step starts on its worker at once. esperar() waits for what is left
// of it as EnSegundoPlano does (esperar(limite) as EnSegundoPlanoConLimite
// does). One not waited for to its end is let go when the object goes: it
// ends on its thread by itself, whatever it ends with dropped, so it must own
// all it uses as with a time limit. Off the application's thread, or without
// an application, the step runs in the constructor.
//
// A step let go (left at its limit, or not waited for to its end) may still
// use the toolkit when the program ends: the toolkit's teardown must not run
// under it. It is counted from the moment it is let go until it ends, its
// captures destroyed (PasosEnCamino), and so is a thread of one's own that
// nobody waits for (PasoSuelto, held for the thread's life); a program that
// ends with any on its way ends without that teardown (std::_Exit once its own
// work is done and its output flushed: app/main).
#include <chrono>
#include <functional>
#include <memory>

class CursorOcupado {
public:
    CursorOcupado();
    ~CursorOcupado();
    CursorOcupado(const CursorOcupado&) = delete;
    CursorOcupado& operator=(const CursorOcupado&) = delete;

private:
    bool m_puesto = false;
};

// The normal cursor for the length of a scope, over a busy one (a message box
// shown during a long load); nothing when no busy cursor is showing.
class CursorNormal {
public:
    CursorNormal();
    ~CursorNormal();
    CursorNormal(const CursorNormal&) = delete;
    CursorNormal& operator=(const CursorNormal&) = delete;

private:
    bool m_puesto = false;
};

class TrabajoEnSegundoPlano {
public:
    explicit TrabajoEnSegundoPlano(std::function<void()> paso);
    ~TrabajoEnSegundoPlano();
    TrabajoEnSegundoPlano(const TrabajoEnSegundoPlano&) = delete;
    TrabajoEnSegundoPlano& operator=(const TrabajoEnSegundoPlano&) = delete;

    // Whether the step is over (nothing waited for).
    bool terminado() const;
    void esperar();
    bool esperar(std::chrono::milliseconds limite);

    struct Encuentro;

private:
    std::shared_ptr<Encuentro> m_encuentro;
};

// Counts the life of a thread that nobody waits for as a step on its way:
// made first on that thread, it goes last.
class PasoSuelto {
public:
    PasoSuelto();
    ~PasoSuelto();
    PasoSuelto(const PasoSuelto&) = delete;
    PasoSuelto& operator=(const PasoSuelto&) = delete;
};

// How many steps let go have not ended yet.
int PasosEnCamino();

void EnSegundoPlano(const std::function<void()>& paso);
bool EnSegundoPlanoConLimite(std::function<void()> paso, std::chrono::milliseconds limite);
