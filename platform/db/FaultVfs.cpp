/*
 * Puts a file layer over SQLite's default one that forwards every call unchanged, but counts
 * writes and syncs on database, journal, super-journal and WAL files, plus every deletion and its
 * folder sync. Each counted operation passes through hit, which logs it and, when the count
 * reaches the armed number, fails it or kills the process. All functions share one static State,
 * so install must run before connections open, and reset, arm and disarm move the count and target
 * between tests.
 */
#include "platform/db/FaultVfs.h"

#include <sqlite3.h>

#include <QFileInfo>
#include <csignal>
#include <cstring>
#include <utility>
#include <unistd.h>

namespace FaultVfs {
namespace {

// Process-wide state behind every function here; vfs is the struct handed to SQLite, so it must
// outlive every connection, which the function-local static gives it.
struct State {
    sqlite3_vfs vfs{};
    sqlite3_vfs* real = nullptr;
    bool installed = false;
    // Counted operations since the last reset; it only grows, so an armedAt already passed never
    // matches again.
    int counted = 0;
    int armedAt = 0;  // 0: nothing armed
    Fault fault = Fault::Error;
    bool fired = false;
    bool skipSyncs = false;
    std::vector<Record> log;
    std::function<void(bool readOnly, int lock, int result)> lockWatch;
};

State& st()
{
    static State s;
    return s;
}

// Layout SQLite allocates for each open file (szOsFile bytes): base must stay first so a
// sqlite3_file pointer can be cast to File, and the system layer's own file struct sits right
// after it.
struct File {
    sqlite3_file base;
    sqlite3_file* real;  // follows this struct in the same allocation
    bool counted;
    bool readOnly;
    QString name;
};

// Counts one operation; true when it must fail. A Kill fault never returns.
bool hit(Op op, const QString& file)
{
    State& s = st();
    ++s.counted;
    s.log.push_back({op, file});
    // The count is bumped before the compare, so arm(3) with counted at 5 sets armedAt 8, and the
    // third call after it, taking counted from 7 to 8, fires.
    if (s.armedAt == 0 || s.counted != s.armedAt)
        return false;
    s.fired = true;
    if (s.fault == Fault::Kill)
        ::kill(::getpid(), SIGKILL);
    return true;
}

// Only a write under DiskFull turns into SQLITE_FULL; a sync under DiskFull still gets the given
// I/O code.
int failCode(Op op, int io)
{
    if (st().fault == Fault::DiskFull && op == Op::Write)
        return SQLITE_FULL;
    return io;
}

File* fileOf(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f);
}

int xClose(sqlite3_file* f)
{
    File* p = fileOf(f);
    const int rc = p->real->pMethods ? p->real->pMethods->xClose(p->real) : SQLITE_OK;
    // name was built with placement new in memory SQLite owns and frees without running
    // destructors, so it is destroyed by hand here.
    p->name.~QString();
    return rc;
}

int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off)
{
    return fileOf(f)->real->pMethods->xRead(fileOf(f)->real, buf, n, off);
}

int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off)
{
    File* p = fileOf(f);
    if (p->counted && hit(Op::Write, p->name))
        return failCode(Op::Write, SQLITE_IOERR_WRITE);
    return p->real->pMethods->xWrite(p->real, buf, n, off);
}

int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    return fileOf(f)->real->pMethods->xTruncate(fileOf(f)->real, size);
}

int xSync(sqlite3_file* f, int flags)
{
    File* p = fileOf(f);
    if (p->counted && hit(Op::Sync, p->name))
        return failCode(Op::Sync, SQLITE_IOERR_FSYNC);
    // A sync that was counted and not failed skips the disk when syncs are off; files that are not
    // counted always sync for real.
    if (p->counted && st().skipSyncs)
        return SQLITE_OK;
    return p->real->pMethods->xSync(p->real, flags);
}

int xFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return fileOf(f)->real->pMethods->xFileSize(fileOf(f)->real, size);
}

int xLock(sqlite3_file* f, int lock)
{
    // The watch sees every file opened through this layer, counted or not, and runs after the real
    // lock with its result code.
    const int rc = fileOf(f)->real->pMethods->xLock(fileOf(f)->real, lock);
    if (st().lockWatch)
        st().lockWatch(fileOf(f)->readOnly, lock, rc);
    return rc;
}

int xUnlock(sqlite3_file* f, int lock)
{
    return fileOf(f)->real->pMethods->xUnlock(fileOf(f)->real, lock);
}

int xCheckReservedLock(sqlite3_file* f, int* out)
{
    return fileOf(f)->real->pMethods->xCheckReservedLock(fileOf(f)->real, out);
}

int xFileControl(sqlite3_file* f, int op, void* arg)
{
    return fileOf(f)->real->pMethods->xFileControl(fileOf(f)->real, op, arg);
}

int xSectorSize(sqlite3_file* f)
{
    return fileOf(f)->real->pMethods->xSectorSize(fileOf(f)->real);
}

int xDeviceCharacteristics(sqlite3_file* f)
{
    return fileOf(f)->real->pMethods->xDeviceCharacteristics(fileOf(f)->real);
}

int xShmMap(sqlite3_file* f, int pg, int pgsz, int extend, void volatile** pp)
{
    return fileOf(f)->real->pMethods->xShmMap(fileOf(f)->real, pg, pgsz, extend, pp);
}

int xShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return fileOf(f)->real->pMethods->xShmLock(fileOf(f)->real, offset, n, flags);
}

void xShmBarrier(sqlite3_file* f)
{
    fileOf(f)->real->pMethods->xShmBarrier(fileOf(f)->real);
}

int xShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return fileOf(f)->real->pMethods->xShmUnmap(fileOf(f)->real, deleteFlag);
}

int xFetch(sqlite3_file* f, sqlite3_int64 off, int amt, void** pp)
{
    return fileOf(f)->real->pMethods->xFetch(fileOf(f)->real, off, amt, pp);
}

int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p)
{
    return fileOf(f)->real->pMethods->xUnfetch(fileOf(f)->real, off, p);
}

// Version 3 methods, shared memory and memory mapping included, each forwarded unchanged; only
// xWrite and xSync can fail by a fault, and xLock also reports to the watch.
const sqlite3_io_methods kMethods = {
    3,           xClose,      xRead,           xWrite,    xTruncate,   xSync,
    xFileSize,   xLock,       xUnlock,         xCheckReservedLock,     xFileControl,
    xSectorSize, xDeviceCharacteristics,       xShmMap,   xShmLock,    xShmBarrier,
    xShmUnmap,   xFetch,      xUnfetch,
};

QString baseName(const char* path)
{
    return path ? QFileInfo(QString::fromUtf8(path)).fileName() : QString();
}

int vOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    File* p = fileOf(f);
    p->real = reinterpret_cast<sqlite3_file*>(p + 1);
    new (&p->name) QString(baseName(name));
    // (a file another tool left in WAL mode commits through its log)
    p->counted = (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL | SQLITE_OPEN_WAL)) != 0;
    p->readOnly = (flags & SQLITE_OPEN_READONLY) != 0;
    const int rc = st().real->xOpen(st().real, name, p->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        // a failed open leaves no methods, so SQLite never closes the file
        p->name.~QString();
        f->pMethods = nullptr;
        return rc;
    }
    f->pMethods = &kMethods;
    return rc;
}

int vDelete(sqlite3_vfs*, const char* path, int syncDir)
{
    const QString file = baseName(path);
    // Deletions are counted for any path, whatever kind of file it was; an armed one leaves the
    // file in place.
    if (hit(Op::Delete, file))
        return SQLITE_IOERR_DELETE;
    // With syncs skipped the real layer is not asked to sync the folder, yet a requested DirSync
    // is still counted after a successful removal and, if armed, reports failure though the file
    // is gone.
    const int rc = st().real->xDelete(st().real, path, st().skipSyncs ? 0 : syncDir);
    if (rc == SQLITE_OK && syncDir && hit(Op::DirSync, file))
        return SQLITE_IOERR_DIR_FSYNC;
    return rc;
}

int vAccess(sqlite3_vfs*, const char* path, int flags, int* out)
{
    return st().real->xAccess(st().real, path, flags, out);
}

int vFullPathname(sqlite3_vfs*, const char* path, int n, char* out)
{
    return st().real->xFullPathname(st().real, path, n, out);
}

void* vDlOpen(sqlite3_vfs*, const char* path)
{
    return st().real->xDlOpen(st().real, path);
}

void vDlError(sqlite3_vfs*, int n, char* msg)
{
    st().real->xDlError(st().real, n, msg);
}

void (*vDlSym(sqlite3_vfs*, void* h, const char* sym))(void)
{
    return st().real->xDlSym(st().real, h, sym);
}

void vDlClose(sqlite3_vfs*, void* h)
{
    st().real->xDlClose(st().real, h);
}

int vRandomness(sqlite3_vfs*, int n, char* out)
{
    return st().real->xRandomness(st().real, n, out);
}

int vSleep(sqlite3_vfs*, int us)
{
    return st().real->xSleep(st().real, us);
}

int vCurrentTime(sqlite3_vfs*, double* t)
{
    return st().real->xCurrentTime(st().real, t);
}

int vGetLastError(sqlite3_vfs*, int n, char* out)
{
    return st().real->xGetLastError ? st().real->xGetLastError(st().real, n, out) : 0;
}

int vCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t)
{
    return st().real->xCurrentTimeInt64(st().real, t);
}

}  // namespace

void install()
{
    State& s = st();
    // A second run would find this layer as the default and forward to itself, so it runs once.
    if (s.installed)
        return;
    s.real = sqlite3_vfs_find(nullptr);
    // Version 2 keeps SQLite from reaching for the version-3 system-call members, which stay null.
    s.vfs.iVersion = 2;
    s.vfs.szOsFile = int(sizeof(File)) + s.real->szOsFile;
    s.vfs.mxPathname = s.real->mxPathname;
    s.vfs.zName = "corvo-fault";
    s.vfs.xOpen = vOpen;
    s.vfs.xDelete = vDelete;
    s.vfs.xAccess = vAccess;
    s.vfs.xFullPathname = vFullPathname;
    s.vfs.xDlOpen = vDlOpen;
    s.vfs.xDlError = vDlError;
    s.vfs.xDlSym = vDlSym;
    s.vfs.xDlClose = vDlClose;
    s.vfs.xRandomness = vRandomness;
    s.vfs.xSleep = vSleep;
    s.vfs.xCurrentTime = vCurrentTime;
    s.vfs.xGetLastError = vGetLastError;
    s.vfs.xCurrentTimeInt64 = vCurrentTimeInt64;
    sqlite3_vfs_register(&s.vfs, 1);
    s.installed = true;
}

void reset()
{
    State& s = st();
    s.counted = 0;
    s.armedAt = 0;
    s.fired = false;
    s.log.clear();
}

void arm(int n, Fault fault)
{
    State& s = st();
    // Relative to the current count: with counted at 0, arm(1) makes the next counted operation
    // fail; an n of 0 or less never fires, since counted moves past armedAt before any compare.
    s.armedAt = s.counted + n;
    s.fault = fault;
    s.fired = false;
}

void disarm()
{
    st().armedAt = 0;
}

int count()
{
    return st().counted;
}

const std::vector<Record>& log()
{
    return st().log;
}

bool fired()
{
    return st().fired;
}

void setSkipDiskSyncs(bool skip)
{
    st().skipSyncs = skip;
}

const char* name(Op op)
{
    switch (op) {
    case Op::Write:
        return "write";
    case Op::Sync:
        return "sync";
    case Op::Delete:
        return "delete";
    case Op::DirSync:
        return "dirsync";
    }
    return "?";
}

void setLockWatch(std::function<void(bool readOnly, int lock, int result)> watch)
{
    st().lockWatch = std::move(watch);
}

}
