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

struct TableDef {
    QString name;         // table name
    QString file;         // DbFileDef::fileName of the file that holds it
    QStringList columns;  // every column but id, in stored order; all TEXT
    bool singleRow = false;  // a one-row table: writes are stored at once
};
