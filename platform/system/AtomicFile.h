#pragma once
// Files the program writes (shortcuts, layouts, exports, backups) are written
// under a temporary name in the target folder and renamed into place once
// complete, so a failure half way never destroys the earlier file.
//
//   writeFileAtomically(path, toWindows1252(text));     // throws RuntimeError 75
//
//   AtomicFile f(path);                                 // for long files
//   f.write(bytes); f.write(more);
//   f.commit();                                         // the file appears here
//   // leaving the scope without commit() discards the new file
//
// A failure (folder missing or read-only, disk full, the file held by another
// program) throws RuntimeError 75 (path or file access error); the file that
// was there before is left as it was.
#include <QByteArray>
#include <QString>
#include <memory>

class QSaveFile;

class AtomicFile {
public:
    // Opens the temporary file beside path; throws RuntimeError 75 when it cannot.
    explicit AtomicFile(const QString& path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(const QByteArray& bytes);
    // Puts the new file in place of the old one.
    void commit();

    const QString& path() const { return m_path; }

private:
    [[noreturn]] void fail() const;

    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    bool m_committed = false;
};

void writeFileAtomically(const QString& path, const QByteArray& bytes);
