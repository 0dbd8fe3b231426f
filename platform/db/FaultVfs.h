#pragma once
// Test seam at the file level: a SQLite file layer over the system's that
// counts the data store's file operations (on database files, their journals,
// the multi-file super-journals and the log of a file in WAL mode; never
// temporary files) and can make one
// of them fail, or stop the process dead there as a power cut or a kill would.
//
//   FaultVfs::install();                       // the default layer from now on
//   FaultVfs::reset();  ...act...  int n = FaultVfs::count();
//   FaultVfs::arm(3, FaultVfs::Fault::Error);  // the 3rd counted operation fails
//
// Operations counted: Write, Sync, Delete (the removal of a journal) and
// DirSync (the folder sync that follows a removal; it fails after the file is
// gone, as a real folder sync does). Only the armed operation fails; the ones
// after it work again. Everything here runs on one thread.
#include <QString>
#include <functional>
#include <vector>

namespace FaultVfs {

enum class Op { Write, Sync, Delete, DirSync };

enum class Fault {
    Error,     // the operation does nothing and reports an input/output error
    DiskFull,  // a write reports a full disk (other operations: Error)
    Kill,      // the process is killed (SIGKILL) just before the operation
};

struct Record {
    Op op;
    QString file;  // file name without folder
};

// Registers the layer as SQLite's default one (once); connections opened
// afterwards go through it.
void install();
// Forgets the counts and the log, disarms.
void reset();
// The n-th counted operation from now (1-based) gets the fault.
void arm(int n, Fault fault);
void disarm();
// Operations counted since the last reset, and what they were.
int count();
const std::vector<Record>& log();
// Whether the armed fault has been delivered.
bool fired();
// Syncs are counted but not passed on to the disk (a kill keeps what the
// system already holds, so runs about kills and errors lose nothing by it).
void setSkipDiskSyncs(bool skip);

// A fault armed for the life of the object (tests): the counts start afresh
// and the n-th operation from now gets the fault; one not delivered by the
// time the object goes is disarmed, so it never reaches the next test.
class Armed {
public:
    Armed(int n, Fault fault)
    {
        reset();
        arm(n, fault);
    }
    ~Armed() { disarm(); }
    Armed(const Armed&) = delete;
    Armed& operator=(const Armed&) = delete;
};

const char* name(Op op);

// A watch on the locks that connections ask of database files (tests of two
// connections in one process): called after each, on the thread that asked,
// with whether the file was opened read-only, the lock asked
// (SQLITE_LOCK_SHARED...) and the answer. It may wait for another thread.
// Set it before the connections it watches open and empty it once they are
// closed; it is the one thing here that other threads use.
void setLockWatch(std::function<void(bool readOnly, int lock, int result)> watch);

}
