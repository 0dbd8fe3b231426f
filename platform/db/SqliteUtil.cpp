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
    const QString action = table.isEmpty() ? what : QStringLiteral("%1 la tabla %2").arg(what, table);
    QString detail;
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw RuntimeError(DbErr::Locked,
                           QStringLiteral("No se pudo %1: la base de datos está bloqueada por otro usuario.").arg(action));
    case SQLITE_READONLY:
        detail = QStringLiteral("la base de datos es de sólo lectura");
        break;
    case SQLITE_FULL:
        detail = QStringLiteral("el disco está lleno");
        break;
    case SQLITE_IOERR:
        detail = QStringLiteral("error de lectura o escritura en el disco");
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        detail = QStringLiteral("el archivo de la base de datos está dañado");
        break;
    default:
        detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    }
    throw RuntimeError(DbErr::WriteFailed, QStringLiteral("No se pudo %1: %2.").arg(action, detail));
}

int bindText(sqlite3_stmt* st, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

}
