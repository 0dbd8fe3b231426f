#pragma once
// Asks the system to bring files into its page cache, in a worker thread, so
// that a later read finds them there instead of waiting for the disk. Only
// a hint: nothing is read into this process, a missing file is skipped, and
// the caller never waits.
//
// Closing any descriptor of a file drops every POSIX lock the process holds
// on it, the database engine's included. So a file the data store has open
// is read ahead only over a descriptor the store keeps open (StartOn), and
// the store stops the read-ahead (Stop) before it opens a file and before it
// closes a descriptor the worker may be using.
#include <QList>
#include <QStringList>

namespace ReadAhead {

// Starts the read-ahead of the files by name and returns at once. The worker
// opens and closes descriptors of its own: only for files that no data store
// of this process has open (the store's opening stops it first).
void Start(const QStringList& paths);

// The same over descriptors the caller keeps open: the worker opens and
// closes nothing. The caller calls Stop before it closes any of them.
void StartOn(const QList<int>& descriptors);

// Ends the read-ahead: what has not begun is dropped, the window being asked
// for ends it. On return the worker holds and uses no descriptor.
void Stop();

// Waits until the read-ahead started last has been asked of the system
// (tests and benchmarks).
void WaitStarted();

}  // namespace ReadAhead
