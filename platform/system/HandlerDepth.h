#pragma once
// How many event handlers are running, one inside another, on the windows'
// thread. The event boundary (runHandler, platform/forms/Events.h) counts
// them: an error that escapes the outermost is shown there as a critical
// message and the program goes on; an error of an inner one (code setting a
// value that raises an event) travels up to the outer one.
//
// A nested event loop (a message box, a modal window, a file dialog, the wait
// for a worker thread: EnSegundoPlano, platform/system/Ocupado.h) runs the
// timers and posted calls of every window while the handler that started it
// waits. Those handlers are outermost again (EventLoopScope), so their errors
// are shown there: an error cannot travel through an event loop (the program
// would abort).
//
//   {
//       EventLoopScope scope;
//       dialog.exec();
//   }
class EventLoopScope {
public:
    EventLoopScope();
    ~EventLoopScope();
    EventLoopScope(const EventLoopScope&) = delete;
    EventLoopScope& operator=(const EventLoopScope&) = delete;

private:
    int m_saved;
};

// The count itself (the event boundary's): 0 when no handler runs, or inside
// a nested event loop. Windows' thread only.
int& HandlerDepth();
