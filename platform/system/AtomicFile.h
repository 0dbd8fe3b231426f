#pragma once
// The one writer of the files the program writes (shortcuts, layouts,
// exports; the backup's copies share its commit step). A file is written
// under a temporary name in its folder and takes the old one's place only
// when all of it is on disk:
//
//   writeFileAtomically(path, toWindows1252(text));
//
//   AtomicFile f(path);                                 // for long files
//   f.write(bytes); f.write(more);
//   f.commit();                                         // the file appears here
//   // leaving the scope without commit() discards the new file
//
// Every write is checked, and so are the last one and the close; commit()
// syncs the file to disk, renames it over the old one and syncs the folder,
// so the new name lasts too. Any failure before the rename throws the cause
// in Spanish (ErrorDeArchivo: 61 disk full, 57 input/output error, 76 folder
// missing, 75 no access...) and leaves the old file as it was, with no
// temporary file behind. When only the folder's sync fails, after the
// rename, the new file is in place but its lasting is not confirmed: that
// throws ErrNum::WriteUnconfirmed naming the file.
//
// The temporary file is locked while its writer has it (until the rename);
// a write of a file first removes the temporaries of that file that an
// earlier write cut off (killed, a power cut) left beside it, where no
// running writer holds them.
//
// Every system call that can lose or damage a file goes through OpArchivo
// (platform/system/OpArchivo.h), the fault tool's seam.
#include <QByteArray>
#include <QString>

class AtomicFile {
public:
    // Makes the temporary file beside path; throws when it cannot. A path
    // that is a symbolic link writes the file it points to.
    explicit AtomicFile(const QString& path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(const QByteArray& bytes);
    // Puts the new file in place of the old one.
    void commit();

    const QString& path() const { return m_path; }

private:
    void volcar();
    [[noreturn]] void fallar(int errnum);

    QString m_path;      // as given
    QString m_destino;   // the file replaced (a link's target)
    QString m_temporal;
    int m_fd = -1;
    QByteArray m_pendiente;
    bool m_terminado = false;  // committed or failed: nothing more is written
};

void writeFileAtomically(const QString& path, const QByteArray& bytes);

// The commit step of every file the program replaces (AtomicFile, the
// backup's copies): syncs the complete temporary file, renames it over
// destino (sinReemplazar: fails when destino exists) and syncs destino's
// folder. Throws as AtomicFile::commit does; before the rename, temporal and
// destino are as they were.
void ColocarArchivo(const QString& temporal, const QString& destino, bool sinReemplazar = false);
