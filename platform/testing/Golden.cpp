#include "platform/testing/Golden.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace golden {

QString sourcePath(const QString& relativePath)
{
    QString root = qEnvironmentVariable("CORVO_SOURCE_DIR");
    if (root.isEmpty()) {
        // Run outside CTest: this file lies in platform/testing of the source tree.
        QDir dir = QFileInfo(QStringLiteral(__FILE__)).absoluteDir();
        dir.cdUp();
        dir.cdUp();
        root = dir.absolutePath();
    }
    return QDir(root).filePath(relativePath);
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
