#pragma once
// Benchmarks of "the first open of a fresh process" on a copy of the data set.
//
//   int main(...) {
//       bench::Programa programa(argc, argv);              // bench/programa.h
//       ...
//       if (!bench::inFreshProcess())                      // copies, opens once, runs itself again
//           return bench::prepareCopyAndRerun(programa.argumentos());
//       // here: ProgramFolder points at the prepared copy; nothing has been read yet
//   }
//
// The copy is opened once before the fresh process starts, so that the
// opening adds whatever indexes the shared data set lacks and the fresh
// process meets the files as a shop's program meets its own.
#include <QString>
#include <QStringList>

namespace bench {

// True in the process started by prepareCopyAndRerun; ProgramFolder then
// points at the prepared copy.
bool inFreshProcess();

// Copies the data set to a temporary folder, opens it once through the data
// store, runs this program again on it with the same arguments and returns
// that run's exit code. The copy is removed afterwards.
int prepareCopyAndRerun(const QStringList& arguments);

// Resident memory of this process, in MB.
double residentMB();

}
