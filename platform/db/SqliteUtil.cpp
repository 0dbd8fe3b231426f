#include "platform/db/SqliteUtil.h"

#include <sqlite3.h>

#include "platform/db/DbErrors.h"
#include "platform/system/RuntimeError.h"

namespace db_detail {

QString quoteId(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

void throwSqlError(sqlite3* db, int rc, const QString& table, const QString& what)
{
    const int primary = rc & 0xff;
    const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        throw RuntimeError(DbErr::Locked,
                           QStringLiteral("No se pudo %1 la tabla %2: la base de datos está bloqueada por otro usuario.")
                               .arg(what, table));
    }
    throw RuntimeError(DbErr::WriteFailed,
                       QStringLiteral("No se pudo %1 la tabla %2: %3.").arg(what, table, detail));
}

int bindText(sqlite3_stmt* st, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

}
