#pragma once
// Description of the database files and tables that a Database opens. The
// store's own schema (data/Schema.h) fills these; table and column names
// reach SQL only from here, never from user input.
#include <QList>
#include <QString>
#include <QStringList>

struct DbFileDef {
    QString fileName;  // established name, matched without regard to case
    QString alias;     // schema name used inside the connection (letters only)
};

// An index the store keeps on one column of a table: on the column's text,
// or, with dateKey, on a "dd/mm/yyyy" text taken as "yyyy/mm/dd" (so that
// text order is date order while the stored text stays as it is).
struct IndexDef {
    QString name;
    QString column;
    bool dateKey = false;
};

struct TableDef {
    QString name;         // table name
    QString file;         // DbFileDef::fileName of the file that holds it
    QStringList columns;  // every column but id, in stored order; all TEXT
    bool singleRow = false;  // a one-row table: writes are stored at once
    QList<IndexDef> indexes;  // made by the empty-database builder, added at opening when missing
};
