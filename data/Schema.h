#pragma once
// The data store's schema, in one place: the five database files, their
// tables and columns (every column but id is text), in the order the store
// opens them. Ventas keeps indexes on idcliente, on tipo and on its date taken
// as "yyyy/mm/dd"; the builder makes them and the opening adds missing ones.
#include <QList>
#include <QString>

#include "platform/db/TableDef.h"

namespace Schema {

// config.mdb, Clientes.mdb, Proveedores.mdb, articulos.mdb, ventas.mdb
const QList<DbFileDef>& files();

// The tables in opening order: Iva, Impuesto, Factura, Categorias,
// Categorias2, Vendedores, Ticket, Usuarios, Clientes, Proveedores,
// Articulos, Ventas.
const QList<TableDef>& tables();

// The table of that name (any letter case), or nullptr.
const TableDef* table(const QString& name);

// Creates, in folder (made when missing), every database file that is
// missing, with all its tables and the single row of each one-row table.
// An existing file is never touched. Returns the files created; throws
// RuntimeError when a file cannot be written.
QStringList createEmptyDatabases(const QString& folder);

// Adds to the database files found in folder the tables of the schema they
// lack (empty, or with their single row); nothing they hold is changed.
// Returns "table (file)" for each table added; throws RuntimeError when a
// file cannot be written.
QStringList completeDatabases(const QString& folder);

}
