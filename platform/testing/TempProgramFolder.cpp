/*
 * Points ProgramFolder at a temporary directory for the object's lifetime and clears the override
 * on destruction; makeFolder creates nested sub-folders under it.
 */
#include "platform/testing/TempProgramFolder.h"

#include <QDir>

#include "platform/system/ProgramFolder.h"

TempProgramFolder::TempProgramFolder() { ProgramFolder::setOverride(m_dir.path()); }

TempProgramFolder::~TempProgramFolder() { ProgramFolder::setOverride(QString()); }

QString TempProgramFolder::makeFolder(const QString& relative) const
{
    QDir(m_dir.path()).mkpath(relative);
    return m_dir.filePath(relative);
}
