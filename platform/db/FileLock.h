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
    void release();
    bool held() const { return m_fd >= 0; }
    // The descriptor the lock is held on (-1 when none): a caller may use it
    // while the lock is held, and never closes it.
    int descriptor() const { return m_fd; }
    QString path() const { return m_path; }

private:
    int m_fd = -1;
    QString m_path;
};
