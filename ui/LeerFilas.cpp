#include "ui/LeerFilas.h"

#include "platform/db/Data.h"

void LeerFilasHasta(Data& tabla, const std::function<bool()>& fila)
{
    Recordset& rs = tabla.Recordset();
    if (rs.RecordCount() == 0)
        return;
    rs.MoveFirst();
    const long n = rs.RecordCount();
    for (long i = 0; i < n; ++i) {
        if (!fila())
            return;
        rs.MoveNext();
    }
}

bool SituarEnId(Data& tabla, const QString& id)
{
    Recordset& rs = tabla.Recordset();
    rs.setIndex(QStringLiteral("primarykey"));
    rs.MoveFirst();
    rs.Seek(QStringLiteral("="), id);
    return !rs.NoMatch();
}
