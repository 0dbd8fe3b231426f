#pragma once
// Small helpers shared by the data layer's SQLite code.
#include <QString>

#include "platform/db/TableDef.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db_detail {

// "name" quoted as an SQL identifier (names come from the schema only).
QString quoteId(const QString& name);

// The cause of a failed SQLite call in Spanish ("el disco está lleno"), never
// the engine's own English text (the error catalogue's CausaDelMotor).
QString causeOf(int rc);

// The RuntimeError for a failed SQLite call: a lock of another program gives
// DbErr::Locked, anything else DbErr::WriteFailed. The text reads "No se pudo
// <what> la tabla <table>: <why>." (without the table part when it is empty);
// <why> is causeOf(rc) unless a cause is given, and is the error's Cause().
[[noreturn]] void throwSqlError(sqlite3* db, int rc, const QString& table, const QString& what,
                                const QString& cause = QString());

// The indexed expression of an index: the quoted column, or its date key
// substr(c,7,4)||'/'||substr(c,4,2)||'/'||substr(c,1,2). Filters that compare
// the same expression use the index.
QString indexExpression(const QString& column, bool dateKey);

// The CREATE TABLE statement of a table (id INTEGER PRIMARY KEY AUTOINCREMENT,
// every other column TEXT): the one way the program makes a table.
QString createTableSql(const TableDef& table);

// CREATE INDEX IF NOT EXISTS "schema"."name" ON "table"(expression).
QString createIndexSql(const QString& schema, const QString& table, const IndexDef& index);

// A text found in a file (a name in its schema, a line of a list) as the
// user may read it: in double quotes, control characters as "?", cut to 60
// characters.
QString shown(const QString& text);

// Binds UTF-8 text (a null QString binds the empty text).
int bindText(sqlite3_stmt* st, int index, const QString& text);

}
