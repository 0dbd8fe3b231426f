#include "platform/testing/Golden.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace golden {

namespace {

// The source folder named by the build tree's cache: a test program lies in
// the build tree (build/tests/...), so its folder or one above it holds
// CMakeCache.txt, whose CMAKE_HOME_DIRECTORY is the source tree it was
// configured from. Empty when no such cache is found.
QString sourceRootFromBuildTree()
{
    QDir dir(QCoreApplication::applicationDirPath());
    for (;;) {
        QFile cache(dir.filePath(QStringLiteral("CMakeCache.txt")));
        if (cache.open(QIODevice::ReadOnly | QIODevice::Text)) {
            const QByteArray key("CMAKE_HOME_DIRECTORY:INTERNAL=");
            while (!cache.atEnd()) {
                const QByteArray line = cache.readLine().trimmed();
                if (line.startsWith(key))
                    return QString::fromUtf8(line.mid(key.size()));
            }
        }
        if (!dir.cdUp())
            return QString();
    }
}

}  // namespace

QString sourceRoot()
{
    // CTest names it; a program started by hand finds it through its build tree.
    static const QString root = [] {
        const QString dado = qEnvironmentVariable("CORVO_SOURCE_DIR");
        return dado.isEmpty() ? sourceRootFromBuildTree() : dado;
    }();
    return root;
}

QString sourcePath(const QString& relativePath)
{
    return QDir(sourceRoot()).filePath(relativePath);
}

::testing::AssertionResult matches(const QString& actual, const QString& relativePath)
{
    const QString path = sourcePath(relativePath);
    if (qEnvironmentVariable("CORVO_UPDATE_GOLDEN") == QLatin1String("1")) {
        QDir().mkpath(QFileInfo(path).path());
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(actual.toUtf8()) < 0 || !out.commit())
            return ::testing::AssertionFailure() << "cannot write golden file " << path.toStdString();
        return ::testing::AssertionSuccess();
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure()
               << "missing golden file " << path.toStdString() << " (run with CORVO_UPDATE_GOLDEN=1 to create it)";
    const QString expected = QString::fromUtf8(in.readAll());
    if (expected == actual)
        return ::testing::AssertionSuccess();
    const QStringList want = expected.split(u'\n');
    const QStringList got = actual.split(u'\n');
    qsizetype line = 0;
    while (line < want.size() && line < got.size() && want[line] == got[line])
        ++line;
    return ::testing::AssertionFailure()
           << "output differs from " << path.toStdString() << " at line " << (line + 1) << "\n  expected: "
           << (line < want.size() ? want[line].toStdString() : std::string("<end>"))
           << "\n  actual:   " << (line < got.size() ? got[line].toStdString() : std::string("<end>"))
           << "\n--- whole output ---\n" << actual.toStdString();
}

}  // namespace golden
