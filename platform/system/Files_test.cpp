#include "platform/system/AtomicFile.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

TEST(Windows1252, EncodesTheCodePageAndRoundTrips)
{
    const QString text = QString::fromUtf8("Año ñ € “x” – Ÿ ÿ");
    const QByteArray bytes = toWindows1252(text);
    EXPECT_EQ(bytes, QByteArray("A\xF1o \xF1 \x80 \x93x\x94 \x96 \x9F \xFF"));
    EXPECT_EQ(fromWindows1252(bytes), text);
    // Outside the code page: "?"; the unassigned bytes read as the replacement character.
    EXPECT_EQ(toWindows1252(QString::fromUtf8("日\uFFFD")), QByteArray("??"));
    EXPECT_EQ(fromWindows1252(QByteArray("\x81\x8D")), QString::fromUtf8("\uFFFD\uFFFD"));
}

TEST(AtomicFile, ReplacesTheFileOnlyWhenComplete)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.txt"));
    writeFileAtomically(path, "antes\r\n");
    EXPECT_EQ(contents(path), "antes\r\n");

    {
        AtomicFile f(path);
        f.write("a medio escribir");
        // leaves without commit: the old file stays, no temporary is left
    }
    EXPECT_EQ(contents(path), "antes\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("lista.txt")});

    AtomicFile f(path);
    f.write("des");
    f.write("pués");
    EXPECT_EQ(contents(path), "antes\r\n") << "nothing shows before commit";
    f.commit();
    EXPECT_EQ(contents(path), "después");
}

TEST(AtomicFile, AFolderThatCannotBeWrittenFailsAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("atajos.dat"));
    writeFileAtomically(path, "viejo");
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    if (QFile(dir.filePath("sonda")).open(QIODevice::WriteOnly)) {
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    }
    try {
        writeFileAtomically(path, "nuevo");
        ADD_FAILURE() << "no error raised";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), ErrNum::FileAccess);
    }
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(contents(path), "viejo");
    EXPECT_THROW(writeFileAtomically(dir.filePath("no/existe/x.txt"), "x"), RuntimeError);
}
