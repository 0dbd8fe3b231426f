#pragma once
// Small helpers shared by the data layer's SQLite code.
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace db_detail {

// "name" quoted as an SQL identifier (names come from the schema only).
QString quoteId(const QString& name);

// The cause of a failed SQLite call in Spanish ("el disco está lleno"), never
// the engine's own English text.
QString causeOf(int rc);

// The RuntimeError for a failed SQLite call: a lock of another program gives
// DbErr::Locked, anything else DbErr::WriteFailed. The text reads "No se pudo
// <what> la tabla <table>: <why>." (without the table part when it is empty);
// <why> is causeOf(rc) unless a cause is given.
[[noreturn]] void throwSqlError(sqlite3* db, int rc, const QString& table, const QString& what,
                                const QString& cause = QString());

// Binds UTF-8 text (a null QString binds the empty text).
int bindText(sqlite3_stmt* st, int index, const QString& text);

}
