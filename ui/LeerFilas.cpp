/*
 * Walks the rows of a table's recordset for a per-row callback, either stopping early or reading
 * through a filter, and positions the recordset on a primary key.
 */
#include "ui/LeerFilas.h"

#include "platform/db/Data.h"

void LeerFilasHasta(Data& tabla, const std::function<bool()>& fila)
{
    Recordset& rs = tabla.Recordset();
    if (rs.RecordCount() == 0)
        return;
    rs.MoveFirst();
    // The count is taken once, so the callback runs at most that many times, and a false result
    // ends the walk early.
    const long n = rs.RecordCount();
    for (long i = 0; i < n; ++i) {
        if (!fila())
            return;
        rs.MoveNext();
    }
}

void LeerFilasFiltradas(Data& tabla, const QList<Recordset::Condition>& condiciones, const std::function<void()>& fila)
{
    Recordset& rs = tabla.Recordset();
    FilteredRead filtro(rs, condiciones);
    // (no count first: a count of a filtered read walks every row it counts)
    for (rs.MoveFirst(); !rs.EOF(); rs.MoveNext())
        fila();
}

bool SituarEnId(Data& tabla, const QString& id)
{
    Recordset& rs = tabla.Recordset();
    rs.setIndex(QStringLiteral("primarykey"));
    rs.MoveFirst();
    rs.Seek(QStringLiteral("="), id);
    return !rs.NoMatch();
}
