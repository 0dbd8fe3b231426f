#pragma once
// A temporary program folder for tests: ProgramFolder::path() answers it
// while the object lives, and it is removed afterwards.
#include <QString>
#include <QTemporaryDir>

class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    QString path() const { return m_dir.path(); }
    // A path under the folder ("Datos/ventas.mdb").
    QString filePath(const QString& relative) const { return m_dir.filePath(relative); }
    // Makes a sub-folder (and its parents); returns its path.
    QString makeFolder(const QString& relative) const;

private:
    QTemporaryDir m_dir;
};
