#pragma once
// The event boundary. Every event handler a control or window raises runs
// through runHandler: an error escaping the outermost handler is shown as a
// critical message box with its text and the program goes on. A handler run
// from inside another handler (code setting a value that raises an event)
// lets the error travel up to the outer one, as an unhandled error would.
#include <functional>

#include "platform/system/HandlerDepth.h"

class QString;

// Runs f at the event boundary. Returns false when an error was stopped here.
bool runHandler(const std::function<void()>& f);

// True while a handler is running (nested calls included).
bool inHandler();

// The text shown for an error of unknown kind.
QString UnknownErrorText();

// Around a nested event loop (a modal box or window), EventLoopScope
// (platform/system/HandlerDepth.h): handlers run inside it are outermost
// again, so their errors are stopped there and never travel through the
// event loop.
