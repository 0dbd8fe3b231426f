/*
 * Answers the executable's folder, cleaned and without trailing separators, unless setOverride has
 * stored a folder, which is then returned as stored.
 */
#include "platform/system/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& overrideFolder()
{
    static QString folder;
    return folder;
}

QString withoutTrailingSeparator(QString folder)
{
    // The size > 1 test keeps a lone root "/" intact; "/tmp/corvo//" becomes "/tmp/corvo".
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}
}

namespace ProgramFolder {

QString path()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    return withoutTrailingSeparator(QDir::cleanPath(QCoreApplication::applicationDirPath()));
}

void setOverride(const QString& folder)
{
    overrideFolder() = folder.isEmpty() ? QString() : withoutTrailingSeparator(QDir::cleanPath(folder));
}

}
