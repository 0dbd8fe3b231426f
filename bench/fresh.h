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
//
// For several fresh runs, cold or cached, on one copy:
//
//   bench::PreparedCopy copia(bench::Sizes{100000, 20000, 3000000});
//   copia.dropFromCache();                                 // or readIntoCache()
//   const QByteArray salida = copia.run({"--modo=programa"});
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "bench/generate.h"

namespace bench {

// True in the process started by prepareCopyAndRerun or PreparedCopy::run;
// ProgramFolder then points at the prepared copy.
bool inFreshProcess();

// A copy of the data set of these sizes in a temporary folder, opened once
// through the data store; removed with the object. ProgramFolder points at it.
class PreparedCopy {
public:
    explicit PreparedCopy(const Sizes& sizes = Sizes{});
    bool isValid() const { return m_valid; }
    QString folder() const { return m_dir.path(); }
    // Every data file of the copy out of the system's page cache (synced,
    // then dropped), so the next run reads them from the disk.
    void dropFromCache() const;
    // Every data file read once, so the next run finds them in the cache.
    void readIntoCache() const;
    // Runs this program again on the copy with these arguments and returns
    // what it wrote to its standard output (its error output goes through).
    // exitCode is -1 when it crashed.
    QByteArray run(const QStringList& arguments, int* exitCode = nullptr) const;

private:
    QStringList dataFiles() const;
    QTemporaryDir m_dir;
    bool m_valid = false;
};

// Copies the data set to a temporary folder, opens it once through the data
// store, runs this program again on it with the same arguments and returns
// that run's exit code. The copy is removed afterwards.
int prepareCopyAndRerun(const QStringList& arguments);

// Resident memory of this process, in MB; the most it has had (the high
// water mark) with peak.
double residentMB();
double peakResidentMB();

}
