// Record-set behaviour over two small database files in a temporary folder.
#include "platform/db/Data.h"
#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"
#include "platform/db/FaultHook.h"
#include "platform/db/FaultVfs.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/SeamGuard.h"
#include "platform/testing/UiDriver.h"

#include <sqlite3.h>

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

const QList<DbFileDef> kRsFiles{{QStringLiteral("uno.mdb"), QStringLiteral("uno")},
                                {QStringLiteral("dos.mdb"), QStringLiteral("dos")}};
const QList<TableDef> kRsTables{
    {QStringLiteral("Items"), QStringLiteral("uno.mdb"), {QStringLiteral("codigo"), QStringLiteral("stock")}, false, {}},
    {QStringLiteral("Movs"), QStringLiteral("dos.mdb"), {QStringLiteral("tipo"), QStringLiteral("total")}, false, {}},
    {QStringLiteral("Conf"), QStringLiteral("dos.mdb"), {QStringLiteral("nombre")}, true, {}},
};

void runSql(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

QStringList column(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_stmt* st = nullptr;
    QStringList out;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            out << (t ? QString::fromUtf8(t) : QStringLiteral("<null>"));
        }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

class RecordsetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uno = dir.filePath(QStringLiteral("uno.mdb"));
        dos = dir.filePath(QStringLiteral("dos.mdb"));
        runSql(uno, "CREATE TABLE Items(id INTEGER PRIMARY KEY AUTOINCREMENT, codigo TEXT, stock TEXT);"
                 "INSERT INTO Items(codigo, stock) VALUES('A', '05'), ('B', '7'), ('C', '-2');");
        runSql(dos, "CREATE TABLE Movs(id INTEGER PRIMARY KEY AUTOINCREMENT, tipo TEXT, total TEXT);"
                 "CREATE TABLE Conf(id INTEGER PRIMARY KEY AUTOINCREMENT, nombre TEXT);"
                 "INSERT INTO Conf(nombre) VALUES('inicial');");
    }

    void open()
    {
        const auto failures = db.Open(dir.path(), kRsFiles, kRsTables);
        ASSERT_TRUE(failures.isEmpty());
        items.setRecordset(db.recordset(QStringLiteral("Items")));
        movs.setRecordset(db.recordset(QStringLiteral("Movs")));
        conf.setRecordset(db.recordset(QStringLiteral("Conf")));
    }

    // The read idiom of the windows: first, next, first, count, then n rows.
    QStringList readAll(Data& d, BoundField& f)
    {
        Recordset& rs = d.Recordset();
        QStringList out;
        if (rs.RecordCount() == 0)
            return out;
        rs.MoveFirst();
        rs.MoveNext();
        rs.MoveFirst();
        const long n = rs.RecordCount();
        for (long i = 0; i < n; ++i) {
            out << f.Text();
            rs.MoveNext();
        }
        return out;
    }

    QTemporaryDir dir;
    QString uno, dos;
    Database db;
    Data items{QStringLiteral("Items")};
    Data movs{QStringLiteral("Movs")};
    Data conf{QStringLiteral("Conf")};
    BoundField itemId{items, QStringLiteral("id")};
    BoundField itemCodigo{items, QStringLiteral("codigo")};
    BoundField itemStock{items, QStringLiteral("stock")};
    BoundField movTipo{movs, QStringLiteral("tipo")};
    BoundField movTotal{movs, QStringLiteral("total")};
    BoundField confNombre{conf, QStringLiteral("nombre")};
};

TEST_F(RecordsetTest, ReadsRowsInIdOrderAsStoredText)
{
    open();
    EXPECT_EQ(readAll(items, itemStock), (QStringList{"05", "7", "-2"}));
    Recordset& rs = items.Recordset();
    EXPECT_TRUE(rs.EOF());
    EXPECT_THROW(rs.MoveNext(), RuntimeError);
    EXPECT_THROW(itemCodigo.Text(), RuntimeError) << "no current row at EOF";

    // a written "05" is stored and read back as "05"
    rs.MoveFirst();
    itemStock.setText(QStringLiteral("0050"));
    items.Refresh();
    EXPECT_EQ(column(uno, "SELECT stock FROM Items WHERE codigo='A'"), QStringList{"0050"});
    EXPECT_EQ(itemStock.Text(), QStringLiteral("0050"));
}

TEST_F(RecordsetTest, AddNewGivesIdAtOnceAndDropsUntouchedRows)
{
    open();
    Recordset& rs = items.Recordset();
    rs.AddNew();
    const QString first = rs.Fields(QStringLiteral("id"));
    EXPECT_EQ(first, QStringLiteral("4"));
    EXPECT_EQ(itemCodigo.Text(), QString()) << "a begun row reads empty";
    rs.AddNew();  // a second AddNew on an untouched row is fine
    const QString second = itemId.Text();
    EXPECT_NE(second, first) << "ids are never handed out twice";
    rs.MoveFirst();  // drops the untouched row
    EXPECT_EQ(rs.RecordCount(), 3);

    rs.AddNew();
    const QString third = rs.Fields(QStringLiteral("id"));
    itemCodigo.setText(QStringLiteral("D"));
    EXPECT_EQ(rs.RecordCount(), 3) << "not stored before the next move or Refresh";
    items.Refresh();
    EXPECT_EQ(rs.RecordCount(), 4);
    EXPECT_EQ(column(uno, "SELECT id || ':' || codigo || ':' || ifnull(stock, '<null>') FROM Items WHERE codigo='D'"),
              QStringList{third + QStringLiteral(":D:<null>")});
    EXPECT_GT(third.toLongLong(), second.toLongLong());

    // a deleted row's id is not given again
    rs.MoveFirst();
    while (itemCodigo.Text() != QLatin1String("D"))
        rs.MoveNext();
    rs.Delete();
    items.Refresh();
    rs.AddNew();
    EXPECT_GT(itemId.Text().toLongLong(), third.toLongLong());
}

TEST_F(RecordsetTest, PendingWriteIsStoredAtNextMoveAndRefreshStandsOnFirst)
{
    open();
    Recordset& rs = items.Recordset();
    rs.MoveFirst();
    rs.MoveNext();  // on B
    itemStock.setText(QStringLiteral("6"));
    EXPECT_EQ(itemStock.Text(), QStringLiteral("6"));
    EXPECT_EQ(column(uno, "SELECT stock FROM Items WHERE codigo='B'"), QStringList{"7"});
    rs.MoveNext();  // stores B, stands on C
    EXPECT_EQ(column(uno, "SELECT stock FROM Items WHERE codigo='B'"), QStringList{"6"});
    EXPECT_EQ(itemCodigo.Text(), QStringLiteral("C"));

    rs.setIndex(QStringLiteral("primarykey"));
    items.Refresh();
    EXPECT_EQ(itemCodigo.Text(), QStringLiteral("A"));
    EXPECT_EQ(rs.Index(), QString());
    EXPECT_THROW(rs.Seek(QStringLiteral("="), QStringLiteral("2")), RuntimeError) << "Refresh forgets the index";
}

TEST_F(RecordsetTest, CancelUpdateDiscardsTheBegunOrChangedRow)
{
    open();
    Recordset& rs = items.Recordset();
    rs.MoveFirst();
    itemStock.setText(QStringLiteral("99"));
    rs.CancelUpdate();
    EXPECT_FALSE(rs.hasWrittenPending());
    EXPECT_THROW(itemStock.Text(), RuntimeError) << "no row is current after a discarded change";
    rs.MoveFirst();
    EXPECT_EQ(itemStock.Text(), QStringLiteral("05"));

    rs.AddNew();
    itemCodigo.setText(QStringLiteral("X"));
    rs.CancelUpdate();
    items.Refresh();
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(column(uno, "SELECT codigo FROM Items ORDER BY id"), (QStringList{"A", "B", "C"}));

    rs.MoveFirst();
    rs.MoveNext();
    rs.CancelUpdate();  // nothing pending: stays where it is
    EXPECT_EQ(itemCodigo.Text(), QStringLiteral("B"));
}

TEST_F(RecordsetTest, SeekFindsByIdOrSetsNoMatch)
{
    open();
    Recordset& rs = items.Recordset();
    rs.setIndex(QStringLiteral("primarykey"));
    rs.MoveFirst();
    struct Case {
        const char* key;
        bool noMatch;
        const char* codigo;
    };
    const Case cases[] = {{"3", false, "C"}, {"2", false, "B"}, {"9", true, nullptr}, {"", true, nullptr}, {"x", true, nullptr}, {"1", false, "A"}};
    for (const Case& c : cases) {
        rs.Seek(QStringLiteral("="), QString::fromLatin1(c.key));
        EXPECT_EQ(rs.NoMatch(), c.noMatch) << c.key;
        if (c.codigo)
            EXPECT_EQ(itemCodigo.Text(), QString::fromLatin1(c.codigo)) << c.key;
        else
            EXPECT_THROW(itemCodigo.Text(), RuntimeError) << "no row is current after a failed seek";
    }
    // walking on from a found row continues in id order
    rs.Seek(QStringLiteral("="), QStringLiteral("2"));
    rs.MoveNext();
    EXPECT_EQ(itemCodigo.Text(), QStringLiteral("C"));
}

TEST_F(RecordsetTest, AnyIdAFileHoldsIsSoughtWalkedAndWritten)
{
    // Another tool may have stored ids of 0, negative ones or the extremes.
    runSql(uno, "DELETE FROM Items;"
             "INSERT INTO Items(id, codigo, stock) VALUES(-9223372036854775808, 'min', '1'), (-3, 'neg', '2'), (0, 'cero', '3'),"
             " (5, 'cinco', '4'), (9223372036854775807, 'max', '5');");
    open();
    Recordset& rs = items.Recordset();
    EXPECT_EQ(readAll(items, itemCodigo), (QStringList{"min", "neg", "cero", "cinco", "max"}));
    rs.setIndex(QStringLiteral("primarykey"));
    struct Case {
        const char* key;
        const char* codigo;  // nullptr: no match
    };
    const Case cases[] = {{"0", "cero"},   {"-3", "neg"},  {"-9223372036854775808", "min"}, {"9223372036854775807", "max"},
                          {"-2", nullptr}, {"5", "cinco"}, {"-9223372036854775809", nullptr}};
    for (const Case& c : cases) {
        rs.Seek(QStringLiteral("="), QString::fromLatin1(c.key));
        EXPECT_EQ(rs.NoMatch(), c.codigo == nullptr) << c.key;
        if (c.codigo) {
            EXPECT_EQ(itemCodigo.Text(), QString::fromLatin1(c.codigo)) << c.key;
        }
    }
    // a found row is written where it is; the walk ends after the largest id
    rs.Seek(QStringLiteral("="), QStringLiteral("-3"));
    itemStock.setText(QStringLiteral("1"));
    rs.storePending();
    rs.Seek(QStringLiteral("="), QStringLiteral("0"));
    itemStock.setText(QStringLiteral("2"));
    rs.MoveNext();
    EXPECT_EQ(itemCodigo.Text(), QStringLiteral("cinco"));
    rs.MoveNext();
    rs.MoveNext();
    EXPECT_TRUE(rs.EOF());
    EXPECT_EQ(column(uno, "SELECT stock FROM Items ORDER BY id"), (QStringList{"1", "1", "2", "4", "5"}));
    {
        FilteredRead f(rs, {{QStringLiteral("stock"), Recordset::Condition::AtMost, QStringLiteral("2")}});
        EXPECT_EQ(readAll(items, itemCodigo), (QStringList{"min", "neg", "cero"}));
    }
    // a long read through a connection of its own, in turns from the id
    // after the last one read, reads the smallest id and ends after the largest
    Recordset::ColumnRead lectura = rs.columnRead({QStringLiteral("codigo")}, {}, Recordset::ReadThrough::OwnConnection);
    ASSERT_TRUE(lectura.ownConnection());
    QStringList leidas;
    lectura.check(lectura.run([&](const QByteArrayView* c) { leidas << QString::fromUtf8(c[0]); }));
    EXPECT_EQ(leidas, (QStringList{"min", "neg", "cero", "cinco", "max"}));
}

TEST_F(RecordsetTest, DeleteRemovesCurrentRowAndMoveNextGoesOn)
{
    open();
    Recordset& rs = items.Recordset();
    rs.MoveFirst();
    rs.MoveNext();
    rs.Delete();
    EXPECT_THROW(itemCodigo.Text(), RuntimeError);
    rs.MoveNext();
    EXPECT_EQ(itemCodigo.Text(), QStringLiteral("C"));
    EXPECT_EQ(column(uno, "SELECT codigo FROM Items ORDER BY id"), (QStringList{"A", "C"}));
}

TEST_F(RecordsetTest, WritesInterleavedWithALongReadAreSeen)
{
    runSql(uno, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
             "INSERT INTO Items(codigo, stock) SELECT 'X' || i, '1' FROM n;");
    open();
    Recordset& rs = items.Recordset();
    rs.MoveFirst();
    const long n = rs.RecordCount();
    // writes on the rows around the edges of the blocks the reader fetches
    const QList<long> written{0, 62, 63, 64, 65, 1086, 1087, 1088, 2111, 2112, 3002};
    QStringList seen;
    for (long i = 0; i < n; ++i) {
        seen << itemCodigo.Text();
        if (written.contains(i)) {
            itemStock.setText(QStringLiteral("0"));
            EXPECT_EQ(itemStock.Text(), QStringLiteral("0"));
        }
        rs.MoveNext();
    }
    EXPECT_TRUE(rs.EOF());
    EXPECT_EQ(seen, column(uno, "SELECT codigo FROM Items ORDER BY id")) << "every row once, in id order";
    EXPECT_EQ(column(uno, "SELECT count(*) FROM Items WHERE stock = '0'"), QStringList{QString::number(written.size())});
}

TEST_F(RecordsetTest, OneRowTableIsStoredAtOnce)
{
    open();
    confNombre.setText(QStringLiteral("IVA especial"));
    EXPECT_EQ(column(dos, "SELECT nombre FROM Conf"), QStringList{"IVA especial"});
}

TEST_F(RecordsetTest, RollbackLeavesNoTraceInEitherFile)
{
    open();
    const QStringList before = column(uno, "SELECT stock FROM Items ORDER BY id");
    db.BeginTrans();
    movs.Recordset().AddNew();
    movTipo.setText(QStringLiteral("Contado"));
    movTotal.setText(QStringLiteral("$ 10,00"));
    movs.Refresh();
    items.Recordset().MoveFirst();
    itemStock.setText(QStringLiteral("4"));
    items.Recordset().MoveNext();
    EXPECT_EQ(movs.Recordset().RecordCount(), 1);
    db.Rollback();

    EXPECT_EQ(column(dos, "SELECT count(*) FROM Movs"), QStringList{"0"});
    EXPECT_EQ(column(uno, "SELECT stock FROM Items ORDER BY id"), before);
    EXPECT_EQ(movs.Recordset().RecordCount(), 0);
    items.Recordset().MoveFirst();
    EXPECT_EQ(itemStock.Text(), QStringLiteral("05")) << "the record set reads the database again";
    EXPECT_FALSE(QFileInfo::exists(uno + QStringLiteral("-journal")));
}

TEST_F(RecordsetTest, FailedWriteHalfWayRollsBackBothFiles)
{
    open();
    SeamGuard falla(setWriteFaultHook, [](const QString& table) {
        if (table == QLatin1String("Items"))
            throw RuntimeError(DbErr::WriteFailed, QStringLiteral("disco lleno"));
    });
    db.BeginTrans();
    try {
        movs.Recordset().AddNew();
        movTipo.setText(QStringLiteral("Contado"));
        movs.Refresh();
        items.Recordset().MoveFirst();
        itemStock.setText(QStringLiteral("4"));
        items.Refresh();
        db.CommitTrans();
        FAIL() << "the write should have failed";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Description(), QStringLiteral("disco lleno"));
        db.Rollback();
    }
    falla.restore();
    EXPECT_EQ(column(dos, "SELECT count(*) FROM Movs"), QStringList{"0"});
    EXPECT_EQ(column(uno, "SELECT stock FROM Items WHERE codigo='A'"), QStringList{"05"});
    EXPECT_THROW(itemStock.setText(QStringLiteral("9")), RuntimeError) << "the abandoned row is not current any more";
}

TEST_F(RecordsetTest, ANewRowTheStoreRefusedIsNeverStoredByALaterReadOrClose)
{
    // Another program takes the write lock of uno.mdb before the row is stored
    // (a refused change: Database_test).
    const int saved = Database::busyTimeout();
    Database::setBusyTimeout(20);
    open();
    items.Recordset().AddNew();
    itemCodigo.setText(QStringLiteral("Z"));
    sqlite3* otro = nullptr;
    ASSERT_EQ(sqlite3_open(uno.toUtf8().constData(), &otro), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(otro, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        items.Refresh();
        ADD_FAILURE() << "the lock should refuse the row";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), DbErr::Locked);
    }
    EXPECT_FALSE(items.Recordset().hasWrittenPending());
    EXPECT_THROW(items.Refresh(), RuntimeError) << "a read under the lock fails";
    sqlite3_exec(otro, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(otro);
    Database::setBusyTimeout(saved);
    items.Refresh();
    EXPECT_EQ(readAll(items, itemCodigo), (QStringList{"A", "B", "C"}));
    db.Close();
    EXPECT_EQ(column(uno, "SELECT codigo FROM Items ORDER BY id"), (QStringList{"A", "B", "C"}));
}

TEST_F(RecordsetTest, CommitStoresPendingRowsOfTheAct)
{
    open();
    db.BeginTrans();
    movs.Recordset().AddNew();
    movTipo.setText(QStringLiteral("Recibo"));
    db.CommitTrans();
    EXPECT_EQ(column(dos, "SELECT tipo FROM Movs"), QStringList{"Recibo"});
    db.Close();
    EXPECT_FALSE(QFileInfo::exists(dos + QStringLiteral("-journal")));
}

TEST_F(RecordsetTest, CloseStoresPendingWrites)
{
    open();
    items.Recordset().MoveFirst();
    itemCodigo.setText(QStringLiteral("A2"));
    db.Close();
    EXPECT_EQ(column(uno, "SELECT codigo FROM Items WHERE id = 1"), QStringList{"A2"});
}

}

TEST_F(RecordsetTest, AReadOfSomeColumnsHandsTheirStoredBytesAndLeavesTheCurrentRow)
{
    runSql(uno, "INSERT INTO Items(codigo, stock) VALUES(NULL, 'Camión');");
    open();
    Recordset& rs = items.Recordset();
    rs.MoveFirst();
    rs.MoveNext();   // on B
    itemStock.setText(QStringLiteral("8"));   // pending: stored before the read
    QStringList filas;
    rs.readColumns({QStringLiteral("STOCK"), QStringLiteral("id"), QStringLiteral("codigo")}, [&](const QByteArrayView* c) {
        filas << QString::fromUtf8(c[0]) + u'|' + QString::fromUtf8(c[1]) + u'|' + QString::fromUtf8(c[2]);
    });
    EXPECT_EQ(filas, (QStringList{"05|1|A", "8|2|B", "-2|3|C", "Camión|4|"}));
    EXPECT_EQ(itemCodigo.Text(), QStringLiteral("B")) << "the current row stays";
    EXPECT_EQ(column(uno, "SELECT stock FROM Items WHERE codigo='B'"), QStringList{"8"});

    // a column not of the table reads nothing
    int llamadas = 0;
    try {
        rs.readColumns({QStringLiteral("codigo"), QStringLiteral("precio")}, [&](const QByteArrayView*) { ++llamadas; });
        ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), DbErr::ItemNotFound);
    }
    EXPECT_EQ(llamadas, 0);

    // the same read of the rows that meet some conditions, made here and
    // stepped on another thread through a connection of its own; the values
    // are bound
    itemStock.setText(QStringLiteral("05"));   // pending again (row B)
    const QList<Recordset::Condition> stock05{{QStringLiteral("stock"), Recordset::Condition::Equal, QStringLiteral("05")}};
    Recordset::ColumnRead lectura =
        rs.columnRead({QStringLiteral("codigo"), QStringLiteral("id")}, stock05, Recordset::ReadThrough::OwnConnection);
    EXPECT_TRUE(lectura.ownConnection());
    filas.clear();
    int rc = 0;
    sqlite3* conexion = nullptr;
    SeamGuard observar(Recordset::ColumnRead::setObserver, [&](sqlite3* c) { conexion = c; });
    std::thread([&] {
        rc = lectura.run([&](const QByteArrayView* c) { filas << QString::fromUtf8(c[0]) + u'|' + QString::fromUtf8(c[1]); });
    }).join();
    lectura.check(rc);
    EXPECT_EQ(filas, (QStringList{"A|1", "B|2"}));
    EXPECT_NE(conexion, db.handle());
    Recordset::ColumnRead ninguna =
        rs.columnRead({QStringLiteral("codigo")},
                      {{QStringLiteral("codigo"), Recordset::Condition::Equal, QStringLiteral("' OR 1=1 --")}},
                      Recordset::ReadThrough::OwnConnection);
    llamadas = 0;
    ninguna.check(ninguna.run([&](const QByteArrayView*) { ++llamadas; }));
    EXPECT_EQ(llamadas, 0);

    // through the store's connection, another thread is refused, loudly
    Recordset::ColumnRead delAlmacen = rs.columnRead({QStringLiteral("codigo")}, stock05);
    EXPECT_FALSE(delAlmacen.ownConnection());
    llamadas = 0;
    std::thread([&] { rc = delAlmacen.run([&](const QByteArrayView*) { ++llamadas; }); }).join();
    EXPECT_EQ(llamadas, 0);
    EXPECT_THROW(delAlmacen.check(rc), RuntimeError);

    // inside a transaction, through the store's connection: what it wrote counts
    db.BeginTrans();
    rs.MoveFirst();
    rs.MoveNext();
    rs.MoveNext();
    itemStock.setText(QStringLiteral("05"));   // row C, stored by the read
    Recordset::ColumnRead enTransaccion =
        rs.columnRead({QStringLiteral("codigo")}, stock05, Recordset::ReadThrough::OwnConnection);
    EXPECT_FALSE(enTransaccion.ownConnection());
    filas.clear();
    enTransaccion.check(enTransaccion.run([&](const QByteArrayView* c) { filas << QString::fromUtf8(c[0]); }));
    EXPECT_EQ(filas, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(conexion, db.handle());
    db.Rollback();
}

namespace {

TEST_F(RecordsetTest, TwoCopiesShareTheFilesAndAReaderHoldsNoLock)
{
    runSql(uno, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
             "INSERT INTO Items(codigo, stock) SELECT 'X' || i, '1' FROM n;");
    open();
    const int saved = Database::busyTimeout();
    Database::setBusyTimeout(50);
    Database other;
    EXPECT_TRUE(other.Open(dir.path(), kRsFiles, kRsTables).isEmpty());
    Database::setBusyTimeout(saved);
    Data otherItems{QStringLiteral("Items")};
    otherItems.setRecordset(other.recordset(QStringLiteral("Items")));
    BoundField otherCodigo{otherItems, QStringLiteral("codigo")};

    // this copy stands in the middle of a walk; the other one can still write
    Recordset& rs = items.Recordset();
    rs.MoveFirst();
    for (int i = 0; i < 100; ++i)
        rs.MoveNext();
    EXPECT_EQ(itemCodigo.Text(), QStringLiteral("X98"));
    otherItems.Recordset().MoveFirst();
    otherCodigo.setText(QStringLiteral("A-otro"));
    EXPECT_NO_THROW(otherItems.Refresh());

    items.Refresh();
    EXPECT_EQ(itemCodigo.Text(), QStringLiteral("A-otro"));
}


// A long read of a list at one till (a read through a connection of its own,
// as the windows' long lists read) while another till stores a sale on a
// connection of its own: the sale is stored within the other till's wait of
// a second, the read still going on, and the read lists every row in id
// order once, the new sale's too (stored before the read came to it).
TEST_F(RecordsetTest, ALongReadLetsAnotherCopyStoreASaleMeanwhile)
{
    constexpr int kFilas = 20000;
    runSql(dos, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
             "INSERT INTO Movs(tipo, total) SELECT '0', '1' FROM n;");
    open();
    Recordset::ColumnRead lectura = movs.Recordset().columnRead({QStringLiteral("total"), QStringLiteral("id")},
                                                                {{QStringLiteral("tipo"), Recordset::Condition::Equal, QStringLiteral("0")}},
                                                                Recordset::ReadThrough::OwnConnection);
    ASSERT_TRUE(lectura.ownConnection());
    std::atomic<bool> leyendo{false}, guardada{false}, terminada{false};
    std::vector<long long> ids;
    int rc = 0;
    std::thread lector([&] {
        const QDeadlineTimer limite(60000);
        rc = lectura.run([&](const QByteArrayView* c) {
            ids.push_back(std::stoll(std::string(c[1].data(), size_t(c[1].size()))));
            leyendo = true;
            // slowly, row by row, until the other till has stored its sale
            if (!guardada && !limite.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        terminada = true;
    });
    while (!leyendo)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    sqlite3* otra = nullptr;
    ASSERT_EQ(sqlite3_open(dos.toUtf8().constData(), &otra), SQLITE_OK);
    const int espera = int(1000 * ui::waitFactor());
    sqlite3_busy_timeout(otra, espera);
    QElapsedTimer t;
    t.start();
    char* error = nullptr;
    const int venta = sqlite3_exec(otra, "BEGIN IMMEDIATE; INSERT INTO Movs(tipo, total) VALUES('0', '2'); COMMIT", nullptr, nullptr, &error);
    const qint64 ms = t.elapsed();
    const bool durante = !terminada;
    guardada = true;
    if (venta != SQLITE_OK)
        sqlite3_exec(otra, "ROLLBACK", nullptr, nullptr, nullptr);
    lector.join();
    sqlite3_close(otra);
    EXPECT_EQ(venta, SQLITE_OK) << (error ? error : "") << " after " << ms << " ms (wait " << espera << " ms)";
    sqlite3_free(error);
    EXPECT_TRUE(durante) << "the read was over before the sale";
    lectura.check(rc);
    ASSERT_EQ(ids.size(), size_t(kFilas + 1));
    for (size_t i = 0; i < ids.size(); ++i)
        ASSERT_EQ(ids[i], (long long)(i + 1)) << "row " << i;
}

// The store's commit and a long read's turns in this program, on one file:
// the store's commit finds the file's lock refused by a turn of the read, that
// turn ends before the store looks at why, and the read's next turn asks for
// its lock while the store holds the file's write lock. The store waits for
// the turn and stores, though it waits for no other copy here; the read waits
// for the store's write, however long, and goes on. Every row is listed once,
// in id order, the smallest id first; the new row too when the read is of an
// equality (its turns go on from the id after the last one read), not when it
// is of a range (the ids that meet it are read first, then their rows).
TEST_F(RecordsetTest, TheStoresWriteAndALongReadsTurnsWaitForEachOther)
{
    runSql(dos, "INSERT INTO Movs(id, tipo, total) VALUES(-9223372036854775808, '0', '1');"
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
             "INSERT INTO Movs(id, tipo, total) SELECT i, '0', '1' FROM n;");
    FaultVfs::install();
    open();
    // another copy's lock is not waited for: only this program's own read
    SeamGuard espera(Database::setBusyTimeout, 0, Database::busyTimeout());
    struct Caso {
        const char* que;
        QList<Recordset::Condition> condiciones;
        bool nuevaListada;
    };
    const Caso casos[] = {
        {"an equality", {{QStringLiteral("tipo"), Recordset::Condition::Equal, QStringLiteral("0")}}, true},
        {"a range", {{QStringLiteral("total"), Recordset::Condition::AtLeast, QStringLiteral("1")}}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        struct Vigilancia {
            std::atomic<bool> leyendo{false}, almacenRechazado{false}, lecturaRechazada{false};
        } v;
        FaultVfs::setLockWatch([&](bool soloLectura, int cerrojo, int rc) {
            if (rc != SQLITE_BUSY)
                return;
            if (soloLectura && cerrojo == SQLITE_LOCK_SHARED) {
                v.lecturaRechazada = true;
            } else if (!soloLectura && cerrojo == SQLITE_LOCK_EXCLUSIVE && v.leyendo && !v.almacenRechazado.exchange(true)) {
                // the store's commit refused by the read's turn: the turn ends
                // and the next one asks for its lock before the store goes on
                const QDeadlineTimer limite(60000);
                while (!v.lecturaRechazada && !limite.hasExpired())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        const QStringList antes = column(dos, "SELECT id FROM Movs ORDER BY id");
        Recordset::ColumnRead lectura = movs.Recordset().columnRead({QStringLiteral("id")}, c.condiciones, Recordset::ReadThrough::OwnConnection);
        ASSERT_TRUE(lectura.ownConnection());
        // The new row's id is reserved (a write of its own, committed now)
        // before the read begins: the write that meets the read is the row's.
        Recordset& rs = movs.Recordset();
        rs.AddNew();
        QStringList ids;
        int rc = 0;
        std::thread lector([&] {
            const QDeadlineTimer limite(60000);
            QElapsedTimer turno;
            rc = lectura.run([&](const QByteArrayView* celdas) {
                ids << QString::fromUtf8(celdas[0]);
                if (!turno.isValid())
                    turno.start();
                v.leyendo = true;
                // the turn's lock held until the store's commit has found it,
                // and the turn long enough to end soon after (a turn lasts
                // some 40 ms)
                while ((!v.almacenRechazado || turno.elapsed() < 100) && !limite.hasExpired())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
        });
        while (!v.leyendo)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        QString error;
        try {
            movTipo.setText(QStringLiteral("0"));
            movTotal.setText(QStringLiteral("2"));
            rs.storePending();
        } catch (const RuntimeError& e) {
            error = e.Description();
        }
        lector.join();
        FaultVfs::setLockWatch({});
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_TRUE(v.almacenRechazado && v.lecturaRechazada) << "the store's commit and the read's next turn did not meet";
        EXPECT_NO_THROW(lectura.check(rc));
        QStringList esperadas = antes;
        if (c.nuevaListada)
            esperadas << column(dos, "SELECT max(id) FROM Movs");
        EXPECT_EQ(ids, esperadas);
        EXPECT_EQ(ids.value(0), QStringLiteral("-9223372036854775808"));
    }
}
}

namespace {

class FilteredReadTest : public RecordsetTest {
protected:
    // Movements with dates as the windows store them, one of them unreadable.
    void openWithDates()
    {
        runSql(dos, "ALTER TABLE Movs ADD COLUMN fecha TEXT;"
                 "INSERT INTO Movs(tipo, total, fecha) VALUES"
                 "('7', 'a', '31/12/2025'), ('0', 'b', '01/01/2026'), ('7', 'c', '15/01/2026'),"
                 "('0', 'd', 'ayer'), ('7', 'e', '01/02/2026'), ('07', 'f', '20/01/2026');");
        const QList<TableDef> tables{kRsTables[0], {QStringLiteral("Movs"), QStringLiteral("dos.mdb"),
                                                  {QStringLiteral("tipo"), QStringLiteral("total"), QStringLiteral("fecha")},
                                                  false, {}},
                                     kRsTables[2]};
        ASSERT_TRUE(db.Open(dir.path(), kRsFiles, tables).isEmpty());
        movs.setRecordset(db.recordset(QStringLiteral("Movs")));
    }
};

TEST_F(FilteredReadTest, KeepsIdOrderAndTheReadIdiom)
{
    openWithDates();
    Recordset& rs = movs.Recordset();

    // exact text equality ("07" is not "7"), rows in id order
    {
        FilteredRead f(rs, {{QStringLiteral("tipo"), Recordset::Condition::Equal, QStringLiteral("7")}});
        EXPECT_EQ(rs.RecordCount(), 3);
        EXPECT_EQ(readAll(movs, movTotal), (QStringList{"a", "c", "e"}));
        EXPECT_TRUE(rs.EOF());
    }
    // a date range on the date taken as year/month/day, both ends included
    {
        FilteredRead f(rs, {{QStringLiteral("fecha"), Recordset::Condition::AtLeast, QStringLiteral("2026/01/01"), true},
                            {QStringLiteral("fecha"), Recordset::Condition::AtMost, QStringLiteral("2026/01/31"), true}});
        EXPECT_EQ(readAll(movs, movTotal), (QStringList{"b", "c", "f"}));
    }
    // no row meets the condition
    {
        FilteredRead f(rs, {{QStringLiteral("tipo"), Recordset::Condition::Equal, QStringLiteral("x")}});
        EXPECT_EQ(rs.RecordCount(), 0);
        rs.MoveFirst();
        EXPECT_TRUE(rs.EOF());
    }
    // the whole table again afterwards
    EXPECT_EQ(readAll(movs, movTotal), (QStringList{"a", "b", "c", "d", "e", "f"}));
    EXPECT_THROW(rs.setFilter({{QStringLiteral("nada"), Recordset::Condition::Equal, QStringLiteral("1")}}), RuntimeError);
    EXPECT_FALSE(rs.isFiltered());
}

TEST_F(RecordsetTest, LongFilteredReadsGoOnAcrossBlocks)
{
    // more rows than the first block and a later one; every third row meets
    // the equality, the range holds rows 1500..2999
    runSql(dos, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
             " INSERT INTO Movs(tipo, total) SELECT CASE WHEN i % 3 = 0 THEN 'x' ELSE 'y' END, printf('%04d', i) FROM n;");
    open();
    Recordset& rs = movs.Recordset();
    const int total = rs.columnIndex(QStringLiteral("total"));
    struct Caso {
        QList<Recordset::Condition> condiciones;
        int desde, paso, filas;
    };
    const Caso casos[] = {
        {{{QStringLiteral("tipo"), Recordset::Condition::Equal, QStringLiteral("x")}}, 3, 3, 1000},
        {{{QStringLiteral("total"), Recordset::Condition::AtLeast, QStringLiteral("1500")}}, 1500, 1, 1501},
    };
    for (const Caso& c : casos) {
        FilteredRead f(rs, c.condiciones);
        EXPECT_EQ(rs.RecordCount(), c.filas);
        const QStringList leidas = readAll(movs, movTotal);
        ASSERT_EQ(leidas.size(), c.filas);
        for (int i = 0; i < c.filas; ++i)
            ASSERT_EQ(leidas[i].toInt(), c.desde + i * c.paso) << i;
        // the stored bytes of a row are its text
        rs.MoveFirst();
        EXPECT_EQ(rs.valueUtf8(total), rs.value(total).toUtf8());
        EXPECT_EQ(rs.valueUtf8(0), QByteArray::number(c.desde));
    }
}

TEST_F(FilteredReadTest, OfSomeColumnsReadsThemRefusesTheOthersAndWritesAny)
{
    openWithDates();
    Recordset& rs = movs.Recordset();
    const int fecha = rs.columnIndex(QStringLiteral("fecha"));
    struct Caso {
        QList<Recordset::Condition> condiciones;  // an equality (read in blocks), a range (one block)
        QStringList totales, fechas;
    };
    const Caso casos[] = {
        {{{QStringLiteral("tipo"), Recordset::Condition::Equal, QStringLiteral("7")}},
         {"a", "c", "e"},
         {"31/12/2025", "15/01/2026", "01/02/2026"}},
        {{{QStringLiteral("fecha"), Recordset::Condition::AtLeast, QStringLiteral("2026/01/01"), true},
          {QStringLiteral("fecha"), Recordset::Condition::AtMost, QStringLiteral("2026/01/31"), true}},
         {"b", "c", "f"},
         {"01/01/2026", "15/01/2026", "20/01/2026"}},
    };
    for (const Caso& c : casos) {
        FilteredRead f(rs, c.condiciones, {QStringLiteral("FECHA"), QStringLiteral("total")});
        QStringList totales, fechas;
        for (rs.MoveFirst(); !rs.EOF(); rs.MoveNext()) {
            totales << movTotal.Text();
            fechas << QString::fromUtf8(rs.valueUtf8(fecha));
            try {
                movTipo.Text();
                ADD_FAILURE() << "a column not read was read";
            } catch (const RuntimeError& e) {
                EXPECT_EQ(e.Number(), DbErr::ItemNotFound);
            }
        }
        EXPECT_EQ(totales, c.totales);
        EXPECT_EQ(fechas, c.fechas);
        // any column is written, the one not read too
        rs.MoveFirst();
        movTipo.setText(QStringLiteral("9"));
        movTotal.setText(c.totales.first() + QStringLiteral("!"));
        rs.MoveNext();
        EXPECT_EQ(movTotal.Text(), c.totales[1]);
    }
    EXPECT_EQ(column(dos, "SELECT tipo || total FROM Movs WHERE tipo = '9' ORDER BY id"), (QStringList{"9a!", "9b!"}));
    rs.MoveFirst();
    EXPECT_EQ(movTipo.Text(), "9") << "every column is read again once the filter is gone";
    EXPECT_THROW(rs.setFilter({}, {QStringLiteral("nada")}), RuntimeError);
}

TEST_F(RecordsetTest, WritesDuringAFilteredReadAreStoredAndSeenByTheNextRead)
{
    open();
    runSql(dos, "INSERT INTO Movs(tipo, total) VALUES('Contado', '$ 50,00'), ('Recibo', '$ 30,00'), ('Contado', '$ 20,00');");
    Recordset& rs = movs.Recordset();
    {
        FilteredRead f(rs, {{QStringLiteral("tipo"), Recordset::Condition::Equal, QStringLiteral("Contado")}});
        rs.MoveFirst();
        rs.MoveNext();
        movTotal.setText(QStringLiteral("$ 21,00"));  // a change of the row met
        rs.AddNew();                                   // and a new row that meets the filter
        movTipo.setText(QStringLiteral("Contado"));
        movTotal.setText(QStringLiteral("$ 5,00"));
        movs.Refresh();
        EXPECT_EQ(rs.RecordCount(), 3);
        EXPECT_EQ(readAll(movs, movTotal), (QStringList{"$ 50,00", "$ 21,00", "$ 5,00"}));
    }
    EXPECT_EQ(column(dos, "SELECT total FROM Movs ORDER BY id"), (QStringList{"$ 50,00", "$ 30,00", "$ 21,00", "$ 5,00"}));
}

}
