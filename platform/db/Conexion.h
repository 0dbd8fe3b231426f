#pragma once
// Every SQLite connection of the program is opened here: the data store's,
// the read-only ones of the checks and the statistics, the worker threads'
// own, the builder of the empty databases.
//
//   sqlite3* db = nullptr;
//   const int rc = Conexion::abrir(ruta, SQLITE_OPEN_READONLY, &db);
//   if (rc != SQLITE_OK) { ...; sqlite3_close(db); }
//
// A connection never runs code that a database file brings with it: triggers
// and views are off (in the main database and in every file ATTACHed to it),
// the engine is in its defensive mode (no writable schema, no turning the
// journal off) and the schema is not trusted (an index or a column default
// may call only harmless functions). A file planted with a trigger is read
// and written as if the trigger were not there.
#include <QByteArray>

struct sqlite3;

namespace Conexion {

// sqlite3_open_v2(nombre, db, flags), then protegida. On failure *db may hold
// a handle the caller closes (sqlite3_close takes a null one too); a
// connection that could not be protected is closed and *db is null.
int abrir(const QByteArray& nombre, int flags, sqlite3** db);

// Turns triggers and views off and the defensive mode on for an open
// connection; SQLITE_OK, or the engine's result when it refused.
int proteger(sqlite3* db);

// Puts the file open as esquema ("main", or an ATTACHed file's alias) in the
// program's rollback-journal mode (DELETE): only in a rollback mode does the
// engine commit a transaction over several attached files atomically across
// them. A file another tool left in WAL mode is taken out of it (what its
// log holds is written into the file and the log removed); that needs every
// other connection to the file closed. SQLITE_OK, or the engine's result
// (SQLITE_ERROR when the mode did not change).
int modoDelPrograma(sqlite3* db, const QByteArray& esquema);

}
