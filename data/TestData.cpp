/*
 * A test fixture that builds a private data store. It points the program folder at the temporary
 * directory m_dir, fixes the regional values to "," and "$", creates the empty databases,
 * optionally fills them, and optionally loads frmBases; the destructor undoes these steps.
 * insertRow and readRows open a table's file directly, without going through frmBases. OtraCopia
 * stands for a second running copy: a forked OtroProceso holds an exclusive lock while this
 * process's busy timeout is cut to 20 ms.
 */
#include "data/TestData.h"

#include <sqlite3.h>

#include <QDir>

#include <cstdio>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/Schema.h"
#include "data/frmBases.h"
#include "platform/db/Conexion.h"
#include "platform/db/Database.h"
#include "platform/db/SqliteUtil.h"
#include "platform/system/ProgramFolder.h"
#include "platform/system/Regional.h"
#include "platform/system/RuntimeError.h"

namespace {
// The destructor closes the handle on every exit path, including a throw.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close(db); }
};

sqlite3* openFor(Connection& c, const QString& datosFolder, const TableDef& t)
{
    const QString path = Database::findFile(datosFolder, t.file);
    if (path.isEmpty() || Conexion::abrir(path.toUtf8(), SQLITE_OPEN_READWRITE, &c.db) != SQLITE_OK)
        throw RuntimeError(ErrNum::FileNotFound, QStringLiteral("No se pudo abrir %1").arg(t.file));
    // This waits up to 5000 ms for a lock held by the loaded frmBases before failing.
    sqlite3_busy_timeout(c.db, 5000);
    return c.db;
}

const TableDef& tableOrThrow(const QString& table)
{
    const TableDef* t = Schema::table(table);
    if (!t)
        throw RuntimeError(ErrNum::SubscriptOutOfRange, QStringLiteral("Tabla desconocida: %1").arg(table));
    return *t;
}
}

TestData::TestData(Filler fill, bool load)
{
    // An instance loaded earlier is unloaded, so the next instance() reads this fixture's folder.
    if (frmBases::isLoaded())
        frmBases::unloadInstance();
    ProgramFolder::setOverride(m_dir.path());
    Regional::setOverride(RegionalValues{QStringLiteral(","), QStringLiteral("$")});
    Schema::createEmptyDatabases(datosFolder());
    if (fill)
        fill(datosFolder());
    if (load)
        frmBases::instance();
}

TestData::~TestData()
{
    // Exceptions are swallowed because they must not leave a destructor.
    try {
        frmBases::unloadInstance();
    } catch (...) {
    }
    ProgramFolder::setOverride(QString());
    Regional::setOverride(std::nullopt);
}

QString TestData::programFolder() const
{
    return m_dir.path();
}

QString TestData::datosFolder() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("Datos"));
}

frmBases& TestData::bases()
{
    return frmBases::instance();
}

qint64 TestData::insertRow(const QString& datosFolder, const QString& table, const Row& values)
{
    const TableDef& t = tableOrThrow(table);
    Connection c;
    sqlite3* db = openFor(c, datosFolder, t);
    QStringList names, params;
    for (int i = 0; i < values.size(); ++i) {
        names << db_detail::quoteId(values[i].first);
        params << QStringLiteral("?%1").arg(i + 1);
    }
    // With no values the row takes the column defaults. The result is the new row's rowid.
    const QString sql = values.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(db_detail::quoteId(t.name))
        : QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(db_detail::quoteId(t.name), names.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        for (int i = 0; i < values.size(); ++i)
            db_detail::bindText(st, i + 1, values[i].second);
        rc = sqlite3_step(st);
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        db_detail::throwSqlError(db, rc, t.name, QStringLiteral("guardar en"));
    return sqlite3_last_insert_rowid(db);
}

QList<QMap<QString, QString>> TestData::readRows(const QString& datosFolder, const QString& table)
{
    const TableDef& t = tableOrThrow(table);
    Connection c;
    sqlite3* db = openFor(c, datosFolder, t);
    QList<QMap<QString, QString>> rows;
    sqlite3_stmt* st = nullptr;
    const QString sql = QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(db_detail::quoteId(t.name));
    int rc = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
    // rc is reset to SQLITE_OK after each row, so a normal end leaves SQLITE_DONE, and an empty
    // table returns no rows without an error.
    while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        QMap<QString, QString> row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            row.insert(QString::fromUtf8(sqlite3_column_name(st, i)), text ? QString::fromUtf8(text) : QString());
        }
        rows << row;
        rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE && rc != SQLITE_OK)
        db_detail::throwSqlError(db, rc, t.name, QStringLiteral("leer"));
    return rows;
}

// The current timeout is kept in m_espera so soltar can restore it.
TestData::OtraCopia::OtraCopia(const QString& datosFolder, const QString& archivo) : m_espera(Database::busyTimeout())
{
    const QByteArray path = Database::findFile(datosFolder, archivo).toUtf8();
    if (path.isEmpty())
        return;
    // The other copy: 1 takes the lock (answers 1 when it has it), 0 lets it go.
    m_proceso = std::make_unique<OtroProceso>([path, db = static_cast<sqlite3*>(nullptr)](int n) mutable {
        if (n == 1)
            return Conexion::abrir(path, SQLITE_OPEN_READWRITE, &db) == SQLITE_OK
                           && sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK
                       ? 1
                       : 0;
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        db = nullptr;
        return 0;
    });
    // m_bloquea is true only when the child answered 1, meaning it holds the exclusive
    // transaction.
    m_bloquea = m_proceso->ejecutar(1) == 1;
    // At 20 ms the process's own writes fail quickly on the held lock instead of waiting.
    Database::setBusyTimeout(20);
    if (frmBases::isLoaded() && frmBases::instance().BaseDatos().handle())
        sqlite3_busy_timeout(frmBases::instance().BaseDatos().handle(), 20);
}

TestData::OtraCopia::~OtraCopia()
{
    soltar();
}

void TestData::OtraCopia::soltar()
{
    // A second call, or the destructor after soltar, does nothing.
    if (!m_proceso)
        return;
    m_proceso->ejecutar(0);
    m_proceso.reset();
    m_bloquea = false;
    Database::setBusyTimeout(m_espera);
    if (frmBases::isLoaded() && frmBases::instance().BaseDatos().handle())
        sqlite3_busy_timeout(frmBases::instance().BaseDatos().handle(), m_espera);
}

TestData::OtroProceso::OtroProceso(std::function<int(int)> orden)
{
    int pedidos[2], respuestas[2];
    if (pipe(pedidos) != 0)
        return;
    if (pipe(respuestas) != 0) {
        ::close(pedidos[0]);
        ::close(pedidos[1]);
        return;
    }
    // Buffered output is flushed so that the child does not write it a second time.
    std::fflush(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
        ::close(pedidos[1]);
        ::close(respuestas[0]);
        int n = 0;
        // The child serves requests until the parent closes its end, then leaves with _exit,
        // running none of the parent's cleanup.
        while (::read(pedidos[0], &n, sizeof n) == sizeof n) {
            const int r = orden(n);
            if (::write(respuestas[1], &r, sizeof r) != sizeof r)
                break;
        }
        _exit(0);
    }
    ::close(pedidos[0]);
    ::close(respuestas[1]);
    m_pedidos = pedidos[1];
    m_respuestas = respuestas[0];
}

TestData::OtroProceso::~OtroProceso()
{
    // Closing m_pedidos ends the child's read loop, so waitpid returns.
    if (m_pid <= 0)
        return;
    ::close(m_pedidos);
    ::close(m_respuestas);
    waitpid(m_pid, nullptr, 0);
}

void TestData::OtroProceso::pedir(int n)
{
    if (m_pid > 0 && ::write(m_pedidos, &n, sizeof n) != sizeof n)
        std::perror("OtroProceso");
}

bool TestData::OtroProceso::respondio(int esperaMs)
{
    pollfd p{m_respuestas, POLLIN, 0};
    // This is true only when an answer can be read within esperaMs.
    return m_pid > 0 && ::poll(&p, 1, esperaMs) == 1;
}

int TestData::OtroProceso::respuesta()
{
    int r = -1;
    // The result is -1 with no child or on a short read.
    if (m_pid <= 0 || ::read(m_respuestas, &r, sizeof r) != sizeof r)
        return -1;
    return r;
}
