/*
 * Checks the exact bytes ExcelFile writes by reading back the finished file from a temporary
 * folder. It covers the empty sheet, text records at edge rows, columns and lengths, integer
 * records and refused cells. It also checks that nothing replaces an earlier file before
 * CloseFile.
 */
#include "export/ExcelFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/system/RuntimeError.h"

namespace {

// A missing or unreadable file reads as empty, so it fails any comparison.
QByteArray leerLibro(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

const QByteArray kBof = hex("0900040002000A00");
const QByteArray kEof = hex("0A000000");

struct Hoja : ::testing::Test {
    QTemporaryDir dir;
    QString ruta = dir.filePath(QStringLiteral("lista.xls"));
};

}  // namespace

TEST_F(Hoja, OpenAndCloseGiveTheTwelveByteFile)
{
    ExcelFile x;
    x.OpenFile(ruta);
    x.CloseFile();
    EXPECT_EQ(leerLibro(ruta), kBof + kEof);
}

TEST_F(Hoja, CellRecordsAreWrittenByteForByte)
{
    const QString largo(255, QLatin1Char('a'));
    struct Caso {
        int fila, columna;
        QString texto;
        QByteArray registro;
    };
    // Lengths follow 7 plus the body: the empty text has a one-byte body (its length byte), "x"
    // two bytes, the 255-character text 256; row 300 and column 255 go in as 299 and 254.
    const Caso casos[] = {
        {1, 1, QString(), hex("0400" "0800" "0000" "0000" "000000" "00")},
        {300, 3, QStringLiteral("x"), hex("040009002B010200000000" "0178")},
        {7, 2, QStringLiteral("Código"), hex("04000E000600010000000006" "43F36469676F")},
        {2, 255, largo, hex("0400" "0701" "0100" "FE00" "000000" "FF") + QByteArray(255, 'a')},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.left(10).toStdString());
        ExcelFile x;
        x.OpenFile(ruta);
        x.EWriteString(c.fila, c.columna, c.texto);
        x.CloseFile();
        // Compared as spaced hex so a failure shows which byte differs.
        EXPECT_EQ(leerLibro(ruta).toHex(' '), (kBof + c.registro + kEof).toHex(' '));
    }
}

TEST_F(Hoja, IntegerCellsAndWhatTheFormatCannotHold)
{
    ExcelFile x;
    x.OpenFile(ruta);
    x.EWriteInteger(1, 1, 65535);
    EXPECT_THROW(x.EWriteInteger(1, 1, 65536), RuntimeError);
    EXPECT_THROW(x.EWriteInteger(1, 1, -1), RuntimeError);
    EXPECT_THROW(x.EWriteString(1, 1, QString(256, QLatin1Char('a'))), RuntimeError);
    EXPECT_THROW(x.EWriteString(0, 1, QStringLiteral("a")), RuntimeError);
    EXPECT_THROW(x.EWriteString(1, 256, QStringLiteral("a")), RuntimeError);
    x.CloseFile();
    // Only the first call is written: type 2, length 9, row and column 0, value 65535.
    EXPECT_EQ(leerLibro(ruta), kBof + hex("0200090000000000000000FFFF") + kEof) << "refused cells write nothing";
}

TEST_F(Hoja, TheFileAppearsOnlyWhenClosedAndAnEarlierOneSurvivesAnAbandonedWriter)
{
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("anterior");
    }
    {
        ExcelFile x;
        x.OpenFile(ruta);
        // Five thousand records pass 64 KiB, so data reaches the temporary file while the earlier
        // one still reads "anterior".
        for (int i = 1; i <= 5000; ++i)
            x.EWriteString(i, 1, QStringLiteral("fila %1").arg(i));
        EXPECT_EQ(leerLibro(ruta), QByteArray("anterior")) << "nothing replaced before CloseFile";
    }
    EXPECT_EQ(leerLibro(ruta), QByteArray("anterior"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("lista.xls")}) << "no temporary file left";

    ExcelFile x;
    // The folder does not exist, so OpenFile itself throws.
    EXPECT_THROW(x.OpenFile(dir.filePath(QStringLiteral("no/existe/lista.xls"))), RuntimeError);
}
