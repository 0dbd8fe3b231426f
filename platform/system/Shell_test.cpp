/*
 * Sends a table of addresses through OpenUrl, with the program folder set to a temporary "prog"
 * and the opener injected. Each address must either be opened as the expected URL or be refused
 * with nothing opened.
 */
#include "platform/system/ProgramFolder.h"
#include "platform/system/Shell.h"
#include "platform/system/SeamGuard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Shell, OpensOnlyWebMailAndProgramFolderFiles)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString prog = root.filePath("prog");
    QDir().mkpath(prog + "/docs");
    QFile f(prog + "/docs/ayuda.html");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // fuera.txt exists outside prog, so its refusals come from the folder check and not from a
    // missing file.
    QFile outside(root.filePath("fuera.txt"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    SeamGuard carpeta(ProgramFolder::setOverride, prog);

    QStringList opened;
    SeamGuard abridor(Shell::setOpener, [&opened](const QUrl& u) {
        opened << u.toString();
        return true;
    });

    struct Case {
        QString address;
        QString opens; // empty: refused
    } cases[] = {
        {"http://example.org/a?b=1", "http://example.org/a?b=1"},
        {"https://example.org", "https://example.org"},
        {"mailto:ventas@example.org", "mailto:ventas@example.org"},
        {"MAILTO:ventas@example.org", "mailto:ventas@example.org"},
        {"docs/ayuda.html", QUrl::fromLocalFile(prog + "/docs/ayuda.html").toString()},
        {".\\docs\\ayuda.html", QUrl::fromLocalFile(prog + "/docs/ayuda.html").toString()},
        {QUrl::fromLocalFile(prog + "/docs/ayuda.html").toString(), QUrl::fromLocalFile(prog + "/docs/ayuda.html").toString()},
        {prog + "/docs/ayuda.html", QUrl::fromLocalFile(prog + "/docs/ayuda.html").toString()},
        {prog + "/docs/../../fuera.txt", ""},
        {"../fuera.txt", ""},
        {root.filePath("fuera.txt"), ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"ftp://example.org/x", ""},
        {"http://", ""},
        {"mailto:", ""},
        {"", ""},
        {"rm -rf /; echo", ""},
    };
    for (const Case& c : cases) {
        opened.clear();
        const bool ok = Shell::OpenUrl(c.address);
        if (c.opens.isEmpty()) {
            EXPECT_FALSE(ok) << c.address.toStdString();
            // A refused address must not reach the opener at all.
            EXPECT_TRUE(opened.isEmpty()) << c.address.toStdString();
        } else {
            EXPECT_TRUE(ok) << c.address.toStdString();
            EXPECT_EQ(opened, QStringList{c.opens}) << c.address.toStdString();
        }
    }
}
