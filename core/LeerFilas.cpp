#include "core/LeerFilas.h"

#include "data/Acto.h"
#include "platform/db/Data.h"
#include "platform/db/DbErrors.h"
#include "platform/system/Avisos.h"
#include "platform/system/RuntimeError.h"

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

namespace {
void leerFiltradas(Data& tabla, const QList<Recordset::Condition>& condiciones, const QStringList& columnas,
                   const std::function<void()>& fila)
{
    Recordset& rs = tabla.Recordset();
    FilteredRead filtro(rs, condiciones, columnas);
    // (no count first: a count of a filtered read walks every row it counts)
    for (rs.MoveFirst(); !rs.EOF(); rs.MoveNext())
        fila();
}
}  // namespace

void LeerFilasFiltradas(Data& tabla, const QList<Recordset::Condition>& condiciones, const std::function<void()>& fila)
{
    leerFiltradas(tabla, condiciones, {}, fila);
}

void LeerFilasFiltradas(Data& tabla, const QList<Recordset::Condition>& condiciones, std::initializer_list<const BoundField*> campos,
                        const std::function<void()>& fila)
{
    QStringList columnas;
    for (const BoundField* c : campos)
        columnas << c->DataField();
    if (columnas.isEmpty())
        columnas << QStringLiteral("id");  // none named: id alone, not every column
    leerFiltradas(tabla, condiciones, columnas, fila);
}

void AvisarCargaFallida(const RuntimeError& e, const QString& lista)
{
    if (e.Number() != DbErr::TableNotAvailable)
        Avisar(TextoNoSePudo(e, QStringLiteral("cargar la lista de ") + lista), TipoAviso::Critico);
}
