#pragma once
// The program asked to end while it waits for long work: the user closed the
// main window during a long read or the making of a printed list. Long work
// looks at it between its steps and stops, so that the program ends soon
// after:
//
//   while (...more to do...) {
//       if (FinPedido())
//           return;           // nothing more is done; what was done is dropped
//       ...
//   }
//
// Readable on any thread.
//
// A wait for a worker (EnSegundoPlano, platform/system/Ocupado.h) holds the
// user's keys and clicks until it is over, and a window's close asked by the
// window system too (the window's code may be the one that waits): they are
// delivered once no wait is left, in their order. A close of the program's
// last window asks the end at once (PedirFin), and again once delivered
// unless the window refused it. EntradaRetenida is that hold, for the length
// of one wait, on the windows' thread:
//
//   EntradaRetenida retenida;
//   while (!listo())
//       QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);   // every event: the window system's
//                                                                          // plugin would keep the close too
//
// The toolkit's own nested loops run inside it as ever (a message box a timer
// shows during the wait gets its keys). Without windows (a QCoreApplication)
// or off the application's thread it holds nothing.
#include <QtGlobal>

bool FinPedido();
// (the windows' thread) the end is asked (true), or no longer (false: the
// close was refused).
void PedirFin(bool pedido = true);

class EntradaRetenida {
public:
    EntradaRetenida();
    ~EntradaRetenida();
    EntradaRetenida(const EntradaRetenida&) = delete;
    EntradaRetenida& operator=(const EntradaRetenida&) = delete;
    // Whether it holds (else the wait's loop leaves the user's input aside
    // itself: ExcludeUserInputEvents).
    bool activa() const;

private:
    bool m_puesta = false;
};
