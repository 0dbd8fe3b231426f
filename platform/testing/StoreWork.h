#pragma once
// What the data store does during a step of a test, on one connection: the
// virtual machine steps of every statement run and the pages visited (from
// the cache or the file). A long list should cost the store no more than the
// raw read of the columns it shows:
//
//   sqlite3* db = frmBases::instance().BaseDatos().handle();
//   const StoreWork lista = measureStoreWork(db, [&] { f.cmdActualizar_Click(); });
//   int filas = 0;
//   const StoreWork crudo = measureRawRead(db, "SELECT codigo, nombre, id FROM Clientes", &filas);
//   EXPECT_LE(double(lista.pages), 1.2 * double(crudo.pages));
#include <functional>

struct sqlite3;

struct StoreWork {
    long long steps = 0;
    long long pages = 0;
};

// The pages db has visited (from its cache or the file) since its counters
// last started again; with restart, they start again.
long long pagesVisited(sqlite3* db, bool restart = false);

// The work of the statements `step` runs on db (a trace of its own is set on
// db meanwhile).
StoreWork measureStoreWork(sqlite3* db, const std::function<void()>& step);

// The work of reading every row of one statement; its rows in `rows`.
StoreWork measureRawRead(sqlite3* db, const char* sql, int* rows = nullptr);
