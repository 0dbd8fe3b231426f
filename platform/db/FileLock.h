#pragma once
// Whole-file locks that tell running copies of the program apart.
//
// While the data store has a database file open it holds a shared lock on
// it; a tool that replaces or copies the files as a whole (backup, emptying,
// restore) first takes the exclusive lock, which is refused while any other
// copy of the program has the file open. The locks are advisory (BSD flock),
// independent of SQLite's own byte-range locks, and released when the holder
// is destroyed or the process ends.
#include <QString>
#include <functional>

class FileLock {
public:
    enum class Mode { Shared, Exclusive };
    enum class Result { Taken, HeldByOther, Failed };

    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Tries once, without waiting. Failed covers a file that cannot be
    // opened; a file system without locks counts as Taken.
    Result tryLock(const QString& path, Mode mode);
    // The errno of the last tryLock when the file could not be opened
    // (Failed), or when it was Taken though the lock itself was refused for
    // another reason than a holder (ENOLCK: a file system without locks);
    // 0 otherwise. Who removes what another copy may be using asks it.
    int error() const { return m_error; }
    // Tests: the errno flock fails with for a path (0: it runs).
    using FallaFlock = std::function<int(const QString& path)>;
    static void setFallaFlock(FallaFlock falla);
    void release();
    bool held() const { return m_fd >= 0; }
    // The descriptor the lock is held on (-1 when none): a caller may use it
    // while the lock is held, and never closes it.
    int descriptor() const { return m_fd; }
    QString path() const { return m_path; }

private:
    int m_fd = -1;
    int m_error = 0;
    QString m_path;
};
