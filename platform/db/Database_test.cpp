// Transactions, commit outcomes under file faults, locks of other copies and
// the messages the data layer gives for them.
#include "platform/db/Data.h"
#include "platform/db/Database.h"
#include "platform/db/DbErrors.h"
#include "platform/db/FaultVfs.h"
#include "platform/db/FileLock.h"
#include "platform/db/SqliteUtil.h"
#include "platform/system/RuntimeError.h"
#include "platform/system/SeamGuard.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The two files every fixture test opens, each as established file name and alias; uno.mdb comes
// first in the list and dos.mdb second.
const QList<DbFileDef> kFiles{{QStringLiteral("uno.mdb"), QStringLiteral("uno")},
                              {QStringLiteral("dos.mdb"), QStringLiteral("dos")}};
// One table in each file, so an act that touches both Items and Movs needs one transaction across
// two files. The last field is the list of indexes, empty here.
const QList<TableDef> kTables{
    {QStringLiteral("Items"), QStringLiteral("uno.mdb"), {QStringLiteral("codigo"), QStringLiteral("stock")}, false, {}},
    {QStringLiteral("Movs"), QStringLiteral("dos.mdb"), {QStringLiteral("tipo"), QStringLiteral("total")}, false, {}},
};

// Runs sql, which may hold several statements, on a connection of its own that it opens and then
// closes, so no lock outlives the call. The engine's message is shown when a statement fails.
// Because the ASSERT sits in a void helper, a failed open only leaves run, not the test.
void run(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

QString scalar(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_stmt* st = nullptr;
    QString out = QStringLiteral("<error>");
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            out = t ? QString::fromUtf8(t) : QStringLiteral("<null>");
        } else if (rc == SQLITE_DONE) {
            out = QStringLiteral("<none>");
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The counted file system is installed and its counts are cleared before any file is made,
        // so every test starts from zero.
        FaultVfs::install();
        FaultVfs::reset();
        uno = dir.filePath(QStringLiteral("uno.mdb"));
        dos = dir.filePath(QStringLiteral("dos.mdb"));
        // Items starts with two rows: id 1 is A with stock 10, and id 2 is B with stock 7. The
        // tests count id 1's stock down from 10. Movs starts empty.
        run(uno, "CREATE TABLE Items(id INTEGER PRIMARY KEY AUTOINCREMENT, codigo TEXT, stock TEXT);"
                 "INSERT INTO Items(codigo, stock) VALUES('A', '10'), ('B', '7');");
        run(dos, "CREATE TABLE Movs(id INTEGER PRIMARY KEY AUTOINCREMENT, tipo TEXT, total TEXT);");
        // The wait time is static and shared by every Database. Some tests lower it to 30 ms, so
        // TearDown puts back the value saved here.
        saved = Database::busyTimeout();
    }
    void TearDown() override
    {
        FaultVfs::reset();
        Database::setBusyTimeout(saved);
    }

    // A SeamGuard member that hands true to FaultVfs::setSkipDiskSyncs for the fixture.
    SeamGuard<bool> sinSync{FaultVfs::setSkipDiskSyncs, true};

    void open()
    {
        // Opening must report no failure. The Data objects are then bound to the store's record
        // sets, so the BoundFields read and write through them.
        ASSERT_TRUE(db.Open(dir.path(), kFiles, kTables).isEmpty());
        items.setRecordset(db.recordset(QStringLiteral("Items")));
        movs.setRecordset(db.recordset(QStringLiteral("Movs")));
    }

    // How many counted operations one act's commit makes, on copies of the
    // files (FaultVfs::log() tells which).
    int commitOps()
    {
        {
            // The count is taken on copies in a temporary folder, so the fixture's own files are
            // left unchanged. The reset comes after act and before the commit, so the counted
            // operations are only the commit's own. The loops later use the same numbering when
            // they arm operation k.
            QTemporaryDir probeDir;
            QFile::copy(uno, probeDir.filePath(QStringLiteral("uno.mdb")));
            QFile::copy(dos, probeDir.filePath(QStringLiteral("dos.mdb")));
            Database probe;
            EXPECT_TRUE(probe.Open(probeDir.path(), kFiles, kTables).isEmpty());
            // The Data objects are bound to the probe's record sets for the one act, because act
            // works through items and movs.
            items.setRecordset(probe.recordset(QStringLiteral("Items")));
            movs.setRecordset(probe.recordset(QStringLiteral("Movs")));
            probe.BeginTrans();
            act(QStringLiteral("prueba"));
            FaultVfs::reset();
            probe.CommitTrans();
            // Both Data objects are unbound before probe goes out of scope, so neither keeps a
            // pointer into record sets that die with it.
            items.setRecordset(nullptr);
            movs.setRecordset(nullptr);
        }
        return FaultVfs::count();
    }

    // One act over both files: a movement row and a stock change.
    void act(const QString& tipo)
    {
        // Adds a Movs row, gives it its tipo, and Refresh stores it. It then moves to Items id 1
        // and lowers its stock by one. Inside a transaction none of this reaches the files before
        // the outermost commit.
        movs.Recordset().AddNew();
        movTipo.setText(tipo);
        movs.Refresh();
        Recordset& rs = items.Recordset();
        // The "primarykey" index with "=" and "1" puts the record set on the row with id 1, which
        // starts as A with stock 10.
        rs.setIndex(QStringLiteral("primarykey"));
        rs.Seek(QStringLiteral("="), QStringLiteral("1"));
        // Stock is held as text, so it is parsed, lowered and written back: "10" becomes "9" on
        // the first act.
        itemStock.setText(QString::number(itemStock.Text().toInt() - 1));
        // Writes the changed Items row at once, instead of waiting for the record set to move.
        rs.storePending();
    }

    QTemporaryDir dir;
    QString uno, dos;
    int saved = 0;
    Database db;
    Data items{QStringLiteral("Items")};
    Data movs{QStringLiteral("Movs")};
    BoundField itemStock{items, QStringLiteral("stock")};
    BoundField itemCodigo{items, QStringLiteral("codigo")};
    BoundField movTipo{movs, QStringLiteral("tipo")};
};

TEST_F(DatabaseTest, NestedTransactionsUndoOnlyTheirOwnLevel)
{
    open();
    db.BeginTrans();
    act(QStringLiteral("exterior"));
    db.BeginTrans();
    act(QStringLiteral("interior"));
    EXPECT_EQ(db.transactionDepth(), 2);
    // At depth 2 the rollback reaches back only to the save point of the inner level. "interior"
    // and its stock change are undone, while "exterior" stays pending.
    db.Rollback();  // undoes the inner act only
    db.BeginTrans();
    act(QStringLiteral("segundo"));
    // Committing the inner level only releases its save point. The check below reads through
    // another connection and sees nothing stored yet.
    db.CommitTrans();  // the inner level joins the outer one
    EXPECT_EQ(scalar(dos, "SELECT count(*) FROM Movs"), QStringLiteral("0")) << "nothing is stored before the outer commit";
    db.CommitTrans();
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(scalar(dos, "SELECT group_concat(tipo, ',') FROM Movs"), QStringLiteral("exterior,segundo"));
    // Three acts ran but only two were kept, so the stock goes 10, 9, 8. The rolled-back
    // "interior" took nothing off.
    EXPECT_EQ(scalar(uno, "SELECT stock FROM Items WHERE id = 1"), QStringLiteral("8"));

    // an outer rollback undoes an inner level that was committed
    db.BeginTrans();
    db.BeginTrans();
    act(QStringLiteral("perdido"));
    db.CommitTrans();
    // The outer rollback also discards the inner level that was committed inside it. "perdido" is
    // gone, so there are still 2 rows and the stock stays 8.
    db.Rollback();
    EXPECT_EQ(scalar(dos, "SELECT count(*) FROM Movs"), QStringLiteral("2"));
    EXPECT_EQ(scalar(uno, "SELECT stock FROM Items WHERE id = 1"), QStringLiteral("8"));

    // A rollback at depth 0 throws DbErr::NoTransaction rather than being ignored.
    try {
        db.Rollback();
        FAIL() << "a rollback without a transaction is an error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), DbErr::NoTransaction);
    }
}

// Every counted file operation of one act's commit fails in turn. What the
// act is told must match what the files hold, the message names the cause,
// and a retry after "not stored" stores the act exactly once.
TEST_F(DatabaseTest, FailedCommitTellsWhetherTheActIsStored)
{
    // kinds is the log of the probe's commit, so kinds[k - 1] names the k-th counted operation of
    // the same commit in every loop turn.
    const int ops = commitOps();
    std::vector<FaultVfs::Record> kinds = FaultVfs::log();
    // More than six operations leave room for faults both before and after the commit point, and
    // the checks at the end need both.
    ASSERT_GT(ops, 6);

    int stored = 0, notStored = 0;
    bool sawDirSyncAfterCommitPoint = false;
    for (int k = 1; k <= ops; ++k) {
        SCOPED_TRACE(QStringLiteral("fault at operation %1 (%2 %3)")
                         .arg(k)
                         .arg(FaultVfs::name(kinds[size_t(k - 1)].op), kinds[size_t(k - 1)].file)
                         .toStdString());
        // Each fault runs on fresh copies of the fixture files, so an act stored in one turn does
        // not change the next turn.
        QTemporaryDir d;
        QFile::copy(uno, d.filePath(QStringLiteral("uno.mdb")));
        QFile::copy(dos, d.filePath(QStringLiteral("dos.mdb")));
        Database fresh;
        ASSERT_TRUE(fresh.Open(d.path(), kFiles, kTables).isEmpty());
        items.setRecordset(fresh.recordset(QStringLiteral("Items")));
        movs.setRecordset(fresh.recordset(QStringLiteral("Movs")));

        bool ok = true;
        fresh.BeginTrans();
        try {
            act(QStringLiteral("venta"));
            // As in commitOps, the reset comes right after act, so the armed number k counts from
            // the commit's first operation.
            FaultVfs::reset();
            // The k-th counted operation of the commit fails with a plain error.
            FaultVfs::arm(k, FaultVfs::Fault::Error);
            fresh.CommitTrans();
        } catch (const RuntimeError& e) {
            ok = false;
            // Any failure here must be found out for sure: the store reads the files back, and it
            // may never give up with CommitUncertain for one of these faults.
            EXPECT_NE(e.Number(), DbErr::CommitUncertain) << e.Description().toStdString();
            EXPECT_TRUE(e.Description().contains(QStringLiteral("error de lectura o escritura en el disco")))
                << e.Description().toStdString();
            // The engine has already ended the transaction, so this rollback only closes the level
            // and must not throw.
            EXPECT_NO_THROW(fresh.Rollback()) << "the caller's rollback after a failed commit is quiet";
        }
        FaultVfs::disarm();
        // fired() shows that operation k was reached in this run too, so the numbering matched the
        // probe's. The depth is 0 whether the commit succeeded or failed.
        EXPECT_TRUE(FaultVfs::fired());
        EXPECT_EQ(fresh.transactionDepth(), 0);

        const QString dosPath = d.filePath(QStringLiteral("dos.mdb"));
        const QString unoPath = d.filePath(QStringLiteral("uno.mdb"));
        const QString rows = scalar(dosPath, "SELECT count(*) FROM Movs");
        const QString stock = scalar(unoPath, "SELECT stock FROM Items WHERE id = 1");
        // What the act was told must match both files. If stored, there is 1 row and stock 9. If
        // not stored, there are 0 rows and stock 10. Any mix would be half an act across two
        // files.
        EXPECT_EQ(rows, ok ? QStringLiteral("1") : QStringLiteral("0")) << "told " << (ok ? "stored" : "not stored");
        EXPECT_EQ(stock, ok ? QStringLiteral("9") : QStringLiteral("10")) << "the two files agree";
        (ok ? stored : notStored) += 1;
        // A fault in a folder sync that comes after the commit point must still be reported as
        // stored. The test requires at least one such case.
        if (ok && kinds[size_t(k - 1)].op == FaultVfs::Op::DirSync)
            sawDirSyncAfterCommitPoint = true;

        // After "not stored", the retry must end with exactly one row and stock 9. The failed
        // attempt left nothing behind, and the retry is not doubled.
        if (!ok) {
            // the user tries again: one row, one stock change
            fresh.BeginTrans();
            act(QStringLiteral("venta"));
            fresh.CommitTrans();
            EXPECT_EQ(scalar(dosPath, "SELECT count(*) FROM Movs"), QStringLiteral("1"));
            EXPECT_EQ(scalar(unoPath, "SELECT stock FROM Items WHERE id = 1"), QStringLiteral("9"));
        }
        // The store is closed before the files are checked through separate connections.
        // integrity_check must give "ok" for both.
        fresh.Close();
        EXPECT_EQ(scalar(dosPath, "PRAGMA integrity_check"), QStringLiteral("ok"));
        EXPECT_EQ(scalar(unoPath, "PRAGMA integrity_check"), QStringLiteral("ok"));
    }
    EXPECT_GT(stored, 0) << "faults after the commit point leave the act stored";
    EXPECT_GT(notStored, 0);
    EXPECT_TRUE(sawDirSyncAfterCommitPoint);
    items.setRecordset(nullptr);
    movs.setRecordset(nullptr);
}

TEST_F(DatabaseTest, WriteOutsideATransactionAlsoFindsItsOutcome)
{
    open();
    Recordset& rs = items.Recordset();
    // The first change, to "A2", is stored outside any transaction only to count the operations of
    // one write.
    rs.MoveFirst();
    itemCodigo.setText(QStringLiteral("A2"));
    FaultVfs::reset();
    items.Refresh();  // count the operations of one stored change
    const int ops = FaultVfs::count();
    for (int k = 1; k <= ops; ++k) {
        rs.MoveFirst();
        // Each attempt writes a value no earlier attempt wrote. For example, k = 1 writes "A3" and
        // k = 2 writes "A4", so finding it in the file can only mean this attempt stored it.
        const QString next = QStringLiteral("A%1").arg(k + 2);
        itemCodigo.setText(next);
        FaultVfs::reset();
        // This time the k-th operation fails as if the disk were full.
        FaultVfs::arm(k, FaultVfs::Fault::DiskFull);
        bool ok = true;
        try {
            rs.storePending();
        } catch (const RuntimeError& e) {
            ok = false;
            // After a refused write the record set is given afterRollback before the next attempt,
            // as the other tests also do.
            rs.afterRollback();
        }
        FaultVfs::disarm();
        // The file holds the new value exactly when storePending did not throw. This holds for
        // every k.
        EXPECT_EQ(scalar(uno, "SELECT codigo FROM Items WHERE id = 1") == next, ok) << "operation " << k;
    }
}

TEST_F(DatabaseTest, MessagesNameTheCauseInSpanish)
{
    open();
    // a full disk while the journal is written
    db.BeginTrans();
    act(QStringLiteral("x"));
    FaultVfs::reset();
    // Operation 1 of the commit fails with a full disk.
    FaultVfs::arm(1, FaultVfs::Fault::DiskFull);
    try {
        db.CommitTrans();
        FAIL();
    } catch (const RuntimeError& e) {
        // The whole message is checked word for word: what failed, then the cause in Spanish.
        EXPECT_EQ(e.Description(), QStringLiteral("No se pudo confirmar la operación en las bases de datos: el disco está lleno."));
        db.Rollback();
    }
    FaultVfs::reset();

    // a folder where the journal of a file must be made
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("uno.mdb-journal")));
    // A folder with the journal's name blocks the write outside a transaction. The message must
    // name that folder in Spanish and must not pass on the engine's English text.
    try {
        items.Recordset().MoveFirst();
        itemCodigo.setText(QStringLiteral("Z"));
        items.Refresh();
        FAIL();
    } catch (const RuntimeError& e) {
        EXPECT_TRUE(e.Description().contains(QStringLiteral("hay una carpeta llamada uno.mdb-journal donde debe ir un archivo")))
            << e.Description().toStdString();
        EXPECT_FALSE(e.Description().contains(QStringLiteral("unable"))) << e.Description().toStdString();
        items.Recordset().afterRollback();
    }
    // The folder is removed again so that closing the store can store its pending rows.
    QDir(dir.path()).rmdir(QStringLiteral("uno.mdb-journal"));
    db.Close();

    // a folder where a data file should be
    QFile::remove(dos);
    // The folder is named in other letter case than dos.mdb. Files are looked for without regard
    // to case, so the folder is found in the file's place and given as the reason.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("DOS.mdb")));
    Database other;
    const auto failures = other.Open(dir.path(), kFiles, kTables);
    ASSERT_FALSE(failures.isEmpty());
    EXPECT_EQ(failures.first().reason, QStringLiteral("en su lugar hay una carpeta con ese nombre"));
}

TEST_F(DatabaseTest, AWriteMeetsTheLockOfAnotherCopyAndWorksOnceItIsGone)
{
    // Waits for a lock last only 30 ms, so the refusal comes quickly.
    Database::setBusyTimeout(30);
    open();
    sqlite3* other = nullptr;
    // A separate connection takes the write lock on uno.mdb with BEGIN IMMEDIATE and leaves a
    // change to row 2 uncommitted.
    ASSERT_EQ(sqlite3_open(uno.toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE Items SET stock = '1' WHERE id = 2;", nullptr, nullptr, nullptr), SQLITE_OK);

    items.Recordset().MoveFirst();
    itemCodigo.setText(QStringLiteral("bloqueado"));
    try {
        // The write waits for the lock, then throws DbErr::Locked with a Spanish text.
        items.Refresh();
        FAIL() << "the other copy holds the file";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), DbErr::Locked);
        EXPECT_TRUE(e.Description().contains(QStringLiteral("bloqueada por otro usuario"))) << e.Description().toStdString();
    }
    // Beginning a transaction also fails while the lock is held, and it leaves no level open.
    EXPECT_THROW(db.BeginTrans(), RuntimeError);
    EXPECT_EQ(db.transactionDepth(), 0);

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // After the other connection commits and closes, the store writes again.
    EXPECT_NO_THROW(items.Refresh()) << "the store works once the lock is gone";
    // "A10" is codigo "A" followed by stock "10": the refused "bloqueado" was dropped. Row 2's
    // stock "1" shows that the other connection's commit landed.
    EXPECT_EQ(scalar(uno, "SELECT codigo || stock FROM Items WHERE id = 1"), QStringLiteral("A10"))
        << "the refused change was forgotten, not stored later";
    EXPECT_EQ(scalar(uno, "SELECT stock FROM Items WHERE id = 2"), QStringLiteral("1"));
}

TEST_F(DatabaseTest, TwoCopiesNeverGetTheSameId)
{
    open();
    Database second;
    // A second Database on the same folder stands in for a second running copy. Both must open
    // with no failures.
    ASSERT_TRUE(second.Open(dir.path(), kFiles, kTables).isEmpty());
    Data movs2{QStringLiteral("Movs")};
    movs2.setRecordset(second.recordset(QStringLiteral("Movs")));
    BoundField tipo2{movs2, QStringLiteral("tipo")};

    // Both copies begin a new row, and each gets an id before anything is stored; the two ids must
    // differ.
    movs.Recordset().AddNew();
    movs2.Recordset().AddNew();
    const QString a = movs.Recordset().Fields(QStringLiteral("id"));
    const QString b = movs2.Recordset().Fields(QStringLiteral("id"));
    EXPECT_NE(a, b);
    tipo2.setText(QStringLiteral("segunda"));
    movs2.Refresh();
    movTipo.setText(QStringLiteral("primera"));
    movs.Refresh();

    // an id begun and abandoned by one copy is not given to the other
    movs.Recordset().AddNew();
    // This row is begun and then left by moving away without storing it.
    const qint64 abandoned = movs.Recordset().Fields(QStringLiteral("id")).toLongLong();
    movs.Recordset().MoveFirst();
    movs2.Recordset().AddNew();
    // The other copy's next id must go past the abandoned one, so no id is ever handed out twice.
    EXPECT_GT(movs2.Recordset().Fields(QStringLiteral("id")).toLongLong(), abandoned);
    movs2.Recordset().MoveFirst();

    EXPECT_EQ(scalar(dos, "SELECT tipo FROM Movs WHERE id = " + a.toUtf8()), QStringLiteral("primera"));
    EXPECT_EQ(scalar(dos, "SELECT tipo FROM Movs WHERE id = " + b.toUtf8()), QStringLiteral("segunda"));
    // Only the two stored rows exist; the begun and abandoned rows left nothing in the file.
    EXPECT_EQ(scalar(dos, "SELECT count(*) FROM Movs"), QStringLiteral("2"));
}

TEST_F(DatabaseTest, OpeningRemovesSuperJournalsNoJournalNeeds)
{
    // left behind by a crash: one lists journals that are gone, the other
    // one a journal that still exists (the engine decides about that one)
    const QString stale = dir.filePath(QStringLiteral("uno.mdb-mj0A1B2C3D"));
    // The second super-journal names a journal that still exists.
    const QString kept = dir.filePath(QStringLiteral("uno.mdb-mj99887766"));
    // A journal file of a database that is not one of the store's files, given eight bytes of
    // content.
    const QString liveJournal = dir.filePath(QStringLiteral("ajeno.mdb-journal"));
    {
        QFile f(stale);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The content is the paths of the two journals, each followed by a NUL byte.
        f.write((uno + QStringLiteral("-journal")).toUtf8() + '\0' + (dos + QStringLiteral("-journal")).toUtf8() + '\0');
    }
    {
        QFile j(liveJournal);
        ASSERT_TRUE(j.open(QIODevice::WriteOnly));
        j.write("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(liveJournal.toUtf8() + '\0');
    }
    // a journal with a cleared header is no longer needed either
    {
        QFile j(dos + QStringLiteral("-journal"));
        ASSERT_TRUE(j.open(QIODevice::WriteOnly));
        j.write(QByteArray(512, '\0'));
    }
    // Opening must delete the stale super-journal and dos.mdb's cleared journal. The super-journal
    // that names an existing journal, and that journal, must both stay.
    open();
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_FALSE(QFileInfo::exists(dos + QStringLiteral("-journal")));
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_TRUE(QFileInfo::exists(liveJournal));
}

TEST_F(DatabaseTest, AHotJournalIsRolledBackNotRemoved)
{
    // A copy of the files taken while another program was half-way through a
    // large change: the database file already holds new pages and the
    // journal the old ones.
    run(uno, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
             "INSERT INTO Items(codigo, stock) SELECT 'X' || i, '1' FROM n;");
    // With 400 rows added, Items holds 402. A cache of 2 pages makes the engine write changed
    // pages into the database file before any commit, so the file holds new pages while the
    // journal holds the old ones.
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(uno.toUtf8().constData(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "PRAGMA cache_size = 2; BEGIN; UPDATE Items SET stock = hex(randomblob(200));", nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The copy is taken while that transaction is still open, so the half-done state is what gets
    // copied.
    QTemporaryDir copy;
    ASSERT_TRUE(QFile::copy(uno, copy.filePath(QStringLiteral("uno.mdb"))));
    ASSERT_TRUE(QFile::copy(uno + QStringLiteral("-journal"), copy.filePath(QStringLiteral("uno.mdb-journal"))));
    ASSERT_TRUE(QFile::copy(dos, copy.filePath(QStringLiteral("dos.mdb"))));
    {
        QFile j(copy.filePath(QStringLiteral("uno.mdb-journal")));
        ASSERT_TRUE(j.open(QIODevice::ReadOnly));
        ASSERT_NE(j.read(1), QByteArray(1, '\0')) << "the copied journal is hot";
    }
    // The writer rolls back only its own file; the copy keeps its half-done state.
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);

    Database d;
    // Opening the copy must roll the hot journal back rather than delete it.
    ASSERT_TRUE(d.Open(copy.path(), kFiles, kTables).isEmpty());
    d.Close();
    const QString copied = copy.filePath(QStringLiteral("uno.mdb"));
    // Before the update only A (10) and B (7) had a stock other than "1". A count of 2 means every
    // row holds its old value again.
    EXPECT_EQ(scalar(copied, "SELECT count(*) FROM Items WHERE stock <> '1'"), QStringLiteral("2")) << "the old rows are back";
    EXPECT_EQ(scalar(copied, "PRAGMA integrity_check"), QStringLiteral("ok"));
    // Once rolled back, the journal is gone.
    EXPECT_FALSE(QFileInfo::exists(copied + QStringLiteral("-journal")));
}

// Code that a file brings never runs: a trigger planted in the main file or
// in an attached one does not fire when the store writes, and a view cannot
// be read through the store's connection.
TEST_F(DatabaseTest, TriggersAndViewsOfAFileNeverRun)
{
    // The trigger would rename every article when a stock changes, and the view would read every
    // Items row.
    run(uno, "CREATE TRIGGER renombra AFTER UPDATE OF stock ON Items BEGIN UPDATE Items SET codigo = 'RENOMBRADO'; END;"
             "CREATE VIEW todo AS SELECT * FROM Items;");
    run(dos, "CREATE TRIGGER fantasma AFTER INSERT ON Movs BEGIN INSERT INTO Movs(tipo, total) VALUES('FANTASMA', '$ 1000,00'); END;");
    open();
    // The act runs outside a transaction, so each of its writes is stored on its own.
    act(QStringLiteral("venta"));
    db.Close();
    EXPECT_EQ(scalar(dos, "SELECT count(*) FROM Movs"), QStringLiteral("1")) << "one row stored, no ghost";
    EXPECT_EQ(scalar(uno, "SELECT group_concat(codigo) FROM Items"), QStringLiteral("A,B")) << "no article renamed";
    // Only the act's own change is stored: stock goes from 10 to 9.
    EXPECT_EQ(scalar(uno, "SELECT stock FROM Items WHERE id = 1"), QStringLiteral("9"));

    open();
    sqlite3_stmt* st = nullptr;
    // Preparing a read of the view must fail through the store's connection.
    EXPECT_NE(sqlite3_prepare_v2(db.handle(), "SELECT * FROM todo", -1, &st, nullptr), SQLITE_OK) << "views are off";
    sqlite3_finalize(st);
    // Turning on writable_schema and editing sqlite_master must be refused on the store's
    // connection.
    EXPECT_NE(sqlite3_exec(db.handle(), "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = '' WHERE name = 'Items'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << "the defensive mode keeps the schema out of reach";
}

// A file that is to replace a live one holds nothing the program never
// makes: the check names every such object, and lets through what the
// builder, the opening (its indexes) and the engine (its counters and
// figures) make.
TEST(DatabaseCheckFile, RefusesWhatTheProgramNeverMakes)
{
    const DbFileDef archivo{QStringLiteral("ventas.mdb"), QStringLiteral("ventas")};
    // Otra belongs to another file, so a table Otra found inside ventas.mdb counts as an object
    // the program never makes there.
    const QList<TableDef> tablas{{QStringLiteral("Ventas"), QStringLiteral("ventas.mdb"), {QStringLiteral("fecha"), QStringLiteral("total")}, false,
                                  {{QStringLiteral("ventas_fecha_amd"), QStringLiteral("fecha"), true}}},
                                 {QStringLiteral("Otra"), QStringLiteral("otra.mdb"), {QStringLiteral("x")}, false, {}}};
    struct Caso {
        const char* que;
        const char* sql;       // run on a file the program made
        bool conIndices;       // the builder's indexes are there
        const char* porque;    // Database::whyNot; empty: of its kind
    };
    // In "a column missing" the file also holds a trigger, yet only the missing column is named.
    // When a table or column is missing, that alone is what whyNot gives. A line break in a name
    // is shown as "?".
    const Caso casos[] = {
        {"the builder's file", "", true, ""},
        {"its indexes missing (the opening adds them)", "", false, ""},
        {"the engine's figures", "ANALYZE", true, ""},
        {"a trigger", "CREATE TRIGGER fantasma AFTER INSERT ON Ventas BEGIN INSERT INTO Ventas(total) VALUES('$ 1000,00'); END", true,
         "contiene elementos que el programa no crea en sus bases de datos (el disparador \"fantasma\" de la tabla \"Ventas\"), "
         "que podrían cambiar los datos por su cuenta"},
        {"a view", "CREATE VIEW v AS SELECT 1", true,
         "contiene elementos que el programa no crea en sus bases de datos (la vista \"v\"), que podrían cambiar los datos por su cuenta"},
        {"a table of another file", "CREATE TABLE Otra(id INTEGER PRIMARY KEY AUTOINCREMENT, \"x\" TEXT)", true,
         "contiene elementos que el programa no crea en sus bases de datos (la tabla \"Otra\")"},
        {"an index of its own", "CREATE INDEX propio ON Ventas(total)", true,
         "contiene elementos que el programa no crea en sus bases de datos (el índice \"propio\" de la tabla \"Ventas\")"},
        {"the program's index made otherwise", "DROP INDEX ventas_fecha_amd; CREATE INDEX ventas_fecha_amd ON Ventas(total)", true,
         "contiene elementos que el programa no crea en sus bases de datos (el índice \"ventas_fecha_amd\" de la tabla \"Ventas\", hecho de otra manera)"},
        {"a column added", "ALTER TABLE Ventas ADD COLUMN extra TEXT DEFAULT 'x'", true,
         "contiene elementos que el programa no crea en sus bases de datos (la tabla \"Ventas\", hecha de otra manera)"},
        {"a column missing",
         "DROP TABLE Ventas; CREATE TABLE Ventas(id INTEGER PRIMARY KEY AUTOINCREMENT, fecha TEXT); "
         "CREATE TRIGGER t AFTER INSERT ON Ventas BEGIN SELECT 1; END",
         false, "no es una base de datos de ventas (a la tabla le faltan columnas: total (tabla Ventas))"},
        {"a name with a line break", "CREATE VIEW \"a\nb\" AS SELECT 1", true,
         "contiene elementos que el programa no crea en sus bases de datos (la vista \"a?b\"), que podrían cambiar los datos por su cuenta"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("ventas.mdb"));
        // Each case starts from a file made as the builder makes it: the table, the index when
        // conIndices is set, and one row.
        QByteArray sql = db_detail::createTableSql(tablas[0]).toUtf8() + ';';
        if (c.conIndices)
            sql += db_detail::createIndexSql(QString(), QStringLiteral("Ventas"), tablas[0].indexes[0]).toUtf8() + ';';
        sql += "INSERT INTO Ventas(fecha, total) VALUES('05/03/2024', '$ 5,00');";
        run(ruta, sql.constData());
        // The case's extra statements run only when the text is not empty.
        if (*c.sql)
            run(ruta, c.sql);
        // checkKind must give exactly the case's text, and an empty text when the file is of its
        // kind.
        EXPECT_EQ(Database::checkKind(ruta, archivo, tablas), QString::fromUtf8(c.porque));
    }

    // the indexes the opening adds to a file that lacks them are the program's own
    QTemporaryDir dir;
    // The file has the table but not its index.
    run(dir.filePath(QStringLiteral("ventas.mdb")), db_detail::createTableSql(tablas[0]).toUtf8().constData());
    Database db;
    ASSERT_TRUE(db.Open(dir.path(), {archivo}, {tablas[0]}).isEmpty());
    db.Close();
    // Opening added the one index, and a later check accepts the file.
    EXPECT_EQ(scalar(dir.filePath(QStringLiteral("ventas.mdb")), "SELECT count(*) FROM sqlite_master WHERE type = 'index'"), QStringLiteral("1"));
    EXPECT_EQ(Database::checkKind(dir.filePath(QStringLiteral("ventas.mdb")), archivo, tablas), QString());
}

}

namespace {

// Leaves the file in WAL mode as another tool does; with a row the log holds
// and the file not (the tool's last connection closed without writing its
// log into the file).
void aModoWal(const QString& path, const char* filaEnElLog = nullptr)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
    if (filaEnElLog) {
        // With no checkpoint on close, the row stays in the -wal file and is not written into the
        // database file.
        ASSERT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, filaEnElLog, nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_close(db);
}

// The journal mode its header gives a file: 1 rollback, 2 WAL.
int modoDe(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Reads the 20-byte header and returns its byte at offset 18. It gives -1 when the file cannot
    // be opened or is shorter than 20 bytes.
    const QByteArray cabecera = f.read(20);
    return cabecera.size() == 20 ? int(cabecera[18]) : -1;
}

}  // namespace

// Every opening puts a file another tool left in WAL mode back in the
// program's rollback-journal mode, whether it opens first or is attached,
// with what its log held written into it and no companion left.
TEST_F(DatabaseTest, AnOpeningPutsAFileLeftInWalModeBackInTheProgramsMode)
{
    struct Caso {
        const char* que;
        bool uno, dos;        // the files left in WAL mode
        bool filaEnElLog;     // a row the log holds and the file not
    };
    const Caso casos[] = {
        {"the file that opens first", true, false, false},
        {"an attached file, a row in its log", false, true, true},
        {"both, a row in each log", true, true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        QTemporaryDir d;
        const QString u = d.filePath(QStringLiteral("uno.mdb")), s = d.filePath(QStringLiteral("dos.mdb"));
        QFile::copy(uno, u);
        QFile::copy(dos, s);
        if (c.uno)
            aModoWal(u, c.filaEnElLog ? "INSERT INTO Items(codigo, stock) VALUES('C', '3')" : nullptr);
        if (c.dos)
            aModoWal(s, c.filaEnElLog ? "INSERT INTO Movs(tipo, total) VALUES('del log', '1')" : nullptr);
        if (c.filaEnElLog) {
            // Before opening, the -wal file holding the row must exist: dos's when dos was left in
            // WAL mode, otherwise uno's.
            ASSERT_TRUE(QFile::exists((c.dos ? s : u) + QStringLiteral("-wal")));
        }
        Database fresh;
        ASSERT_TRUE(fresh.Open(d.path(), kFiles, kTables).isEmpty());
        // After opening, both files are back in mode 1, whichever one was in WAL mode.
        EXPECT_EQ(modoDe(u), 1);
        EXPECT_EQ(modoDe(s), 1);
        // A row that was only in uno's log counts after opening: 2 rows become 3.
        EXPECT_EQ(fresh.recordset(QStringLiteral("Items"))->RecordCount(), c.uno && c.filaEnElLog ? 3 : 2);
        EXPECT_EQ(fresh.recordset(QStringLiteral("Movs"))->RecordCount(), c.dos && c.filaEnElLog ? 1 : 0);
        fresh.Close();
        // Only the two data files may remain; the log and shared-memory companions are gone.
        EXPECT_EQ(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{QStringLiteral("dos.mdb"), QStringLiteral("uno.mdb")}))
            << "no log or index of shared memory left";
    }

    // Another program holds the file open in WAL mode: it cannot change mode
    // then. That file is refused and said why; the other opens.
    aModoWal(dos);
    // Another connection keeps a read transaction open on dos.mdb in WAL mode, so its mode cannot
    // be changed. The 30 ms wait keeps the refusal short.
    sqlite3* otro = nullptr;
    ASSERT_EQ(sqlite3_open(dos.toUtf8().constData(), &otro), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(otro, "BEGIN; SELECT count(*) FROM Movs;", nullptr, nullptr, nullptr), SQLITE_OK);
    Database::setBusyTimeout(30);
    const QList<Database::Failure> fallas = db.Open(dir.path(), kFiles, kTables);
    // Only dos.mdb fails, at file level, so Movs has no record set while Items opens as usual.
    ASSERT_EQ(fallas.size(), 1);
    EXPECT_EQ(fallas[0].file, QStringLiteral("dos.mdb"));
    EXPECT_TRUE(fallas[0].fileLevel);
    EXPECT_EQ(fallas[0].reason, QStringLiteral("otro programa lo dejó en modo WAL y no se pudo volver al modo del programa (la base de datos "
                                               "está bloqueada por otro usuario); así no se usa, porque una operación que abarca varios "
                                               "archivos podría guardarse solo en parte"));
    EXPECT_EQ(db.recordset(QStringLiteral("Movs")), nullptr);
    EXPECT_NE(db.recordset(QStringLiteral("Items")), nullptr);
    db.Close();
    // The other connection ends its read and closes only after the store has closed.
    sqlite3_exec(otro, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(otro);
}

// An act over two files that another tool left in WAL mode is all or nothing
// under a kill at any operation of its commit: in WAL mode each file commits
// on its own, and a kill between them kept the stock change without its
// movement.
TEST_F(DatabaseTest, AnActOverFilesLeftInWalModeIsAllOrNothingUnderAKill)
{
    aModoWal(uno);
    aModoWal(dos);
    // commitOps counts the commit's operations on copies that the opening has already put back
    // into rollback-journal mode.
    const int ops = commitOps();
    ASSERT_GT(ops, 1);
    for (int k = 1; k <= ops; ++k) {
        SCOPED_TRACE(k);
        QTemporaryDir d;
        const QString u = d.filePath(QStringLiteral("uno.mdb")), s = d.filePath(QStringLiteral("dos.mdb"));
        QFile::copy(uno, u);
        QFile::copy(dos, s);
        // The child copies the fixture's objects, works on its own files and is killed at
        // operation k. _exit skips destructors, so the parent's temporary folders are not removed
        // by the child.
        const pid_t hijo = ::fork();
        ASSERT_GE(hijo, 0);
        if (hijo == 0) {
            // the till: opens the files, makes the act and meets the kill
            Database till;
            if (!till.Open(d.path(), kFiles, kTables).isEmpty())
                ::_exit(2);
            items.setRecordset(till.recordset(QStringLiteral("Items")));
            movs.setRecordset(till.recordset(QStringLiteral("Movs")));
            try {
                till.BeginTrans();
                act(QStringLiteral("venta"));
                FaultVfs::reset();
                // The k-th operation of the commit kills the process.
                FaultVfs::arm(k, FaultVfs::Fault::Kill);
                till.CommitTrans();
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(0);
        }
        int estado = 0;
        ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
        // Exit codes 2, 0 and 3 would mean the child failed to open, finished the commit, or
        // caught an error. Only death by SIGKILL counts as a test of this k.
        ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << "the kill was delivered";
        // the program starts again on the files
        Database again;
        // The next opening must finish or roll back whatever the kill left in the files.
        ASSERT_TRUE(again.Open(d.path(), kFiles, kTables).isEmpty());
        again.Close();
        const QString filas = scalar(s, "SELECT count(*) FROM Movs");
        const QString stock = scalar(u, "SELECT stock FROM Items WHERE id = 1");
        // Either nothing is stored (0 rows, stock 10) or the whole act is (1 row, stock 9). Never
        // one file without the other.
        EXPECT_TRUE((filas == QStringLiteral("0") && stock == QStringLiteral("10")) || (filas == QStringLiteral("1") && stock == QStringLiteral("9")))
            << "movements " << filas.toStdString() << ", stock " << stock.toStdString();
    }
}
