/*
 * Turns an address into a URL only for http or https with a host, mailto with a path, or a local
 * file whose resolved path lies in the program folder, then hands it to the injected opener or to
 * the desktop. Local names go through localFileUrl: backslashes become slashes and relative names
 * are joined to the program folder. insideFolder then compares canonical paths, so ".." and
 * symbolic links are resolved before the check.
 */
#include "platform/system/Shell.h"

#include "platform/system/ProgramFolder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace {

Shell::Opener& injected()
{
    static Shell::Opener o;
    return o;
}

bool insideFolder(const QString& folder, const QString& path)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    // A file that does not exist yet has no canonical path: check its folder.
    QFileInfo fi(path);
    QString canon = fi.canonicalFilePath();
    if (canon.isEmpty()) {
        const QString dir = fi.absoluteDir().canonicalPath();
        // Neither the file nor its folder exists, so the name is refused; for example "rm -rf /;
        // echo" has the missing folder "prog/rm -rf ".
        if (dir.isEmpty())
            return false;
        canon = dir + QLatin1Char('/') + fi.fileName();
    }
    if (root.isEmpty())
        return false;
    // The "/" suffix keeps a sibling such as "prog2" from matching the root "prog".
    return canon == root || canon.startsWith(root + QLatin1Char('/'));
}

QUrl localFileUrl(const QString& path)
{
    const QString folder = ProgramFolder::path();
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!QDir::isAbsolutePath(p))
        p = folder + QLatin1Char('/') + p;
    p = QDir::cleanPath(p);
    if (!insideFolder(folder, p))
        return QUrl();
    return QUrl::fromLocalFile(p);
}

} // namespace

namespace Shell {

QUrl AllowedUrl(const QString& address)
{
    const QString a = address.trimmed();
    if (a.isEmpty())
        return QUrl();
    // "C:..." style or plain relative names are files, not schemes.
    const QUrl url(a, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && scheme.size() > 1) {
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            return url.host().isEmpty() ? QUrl() : url;
        if (scheme == QLatin1String("mailto"))
            return url.path().isEmpty() ? QUrl() : url;
        if (scheme == QLatin1String("file"))
            return url.isLocalFile() ? localFileUrl(url.toLocalFile()) : QUrl();
        return QUrl();
    }
    // A one-letter scheme, as in "C:\x", is a drive letter and falls through to the file check;
    // any other colon means an unknown scheme.
    if (a.contains(QLatin1Char(':')) && !(a.size() > 1 && a[1] == QLatin1Char(':')))
        return QUrl(); // something with a scheme we do not know
    return localFileUrl(a);
}

bool OpenUrl(const QString& address)
{
    const QUrl url = AllowedUrl(address);
    if (!url.isValid() || url.isEmpty())
        return false;
    if (injected())
        return injected()(url);
    return QDesktopServices::openUrl(url);
}

void setOpener(Opener opener)
{
    injected() = std::move(opener);
}

}
