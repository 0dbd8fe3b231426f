#pragma once
// Asks the system to bring files into its page cache, in a worker thread, so
// that a later read finds them there instead of waiting for the disk. Only
// a hint: nothing is read into this process, a missing file is skipped, and
// the caller never waits.
#include <QStringList>

namespace ReadAhead {

// Starts the read-ahead of the files and returns at once.
void Start(const QStringList& paths);

// Waits until the read-ahead started last has been asked of the system
// (tests and benchmarks).
void WaitStarted();

}  // namespace ReadAhead
