#include "platform/db/SqliteUtil.h"

#include <sqlite3.h>

#include "platform/db/DbErrors.h"
#include "platform/system/Errores.h"
#include "platform/system/RuntimeError.h"

namespace db_detail {

QString quoteId(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString causeOf(int rc)
{
    return CausaDelMotor(rc);
}

void throwSqlError(sqlite3* /*db*/, int rc, const QString& table, const QString& what, const QString& cause)
{
    const QString action = table.isEmpty() ? what : QStringLiteral("%1 la tabla %2").arg(what, table);
    const int number = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED ? DbErr::Locked : DbErr::WriteFailed;
    const QString why = cause.isEmpty() ? causeOf(rc) : cause;
    throw RuntimeError(number, QStringLiteral("No se pudo %1: %2.").arg(action, why), why);
}

QString indexExpression(const QString& column, bool dateKey)
{
    const QString c = quoteId(column);
    if (!dateKey)
        return c;
    return QStringLiteral("(substr(%1,7,4)||'/'||substr(%1,4,2)||'/'||substr(%1,1,2))").arg(c);
}

QString createTableSql(const TableDef& table)
{
    QStringList defs{QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT")};
    for (const QString& c : table.columns)
        defs << quoteId(c) + QLatin1String(" TEXT");
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteId(table.name), defs.join(QLatin1String(", ")));
}

QString createIndexSql(const QString& schema, const QString& table, const IndexDef& index)
{
    const QString target = schema.isEmpty() ? quoteId(index.name) : quoteId(schema) + QLatin1Char('.') + quoteId(index.name);
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2(%3)")
        .arg(target, quoteId(table), indexExpression(index.column, index.dateKey));
}

QString shown(const QString& text)
{
    QString s = text;
    for (QChar& c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'?';
    if (s.size() > 60)
        s = s.left(60) + QStringLiteral("…");
    return u'"' + s + u'"';
}

int bindText(sqlite3_stmt* st, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

}
