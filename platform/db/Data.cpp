#include "platform/db/Data.h"

#include "platform/db/DbErrors.h"
#include "platform/system/RuntimeError.h"

::Recordset& Data::Recordset()
{
    if (!m_rs) {
        const QString text = m_whyNot.isEmpty()
            ? QStringLiteral("La tabla %1 no está disponible: no está conectada a ninguna base de datos.").arg(m_recordSource)
            : m_whyNot;
        throw RuntimeError(DbErr::TableNotAvailable, text);
    }
    return *m_rs;
}

void Data::Refresh()
{
    Recordset().requery();
}

void Data::setRecordset(::Recordset* rs, const QString& whyNot)
{
    m_rs = rs;
    m_whyNot = whyNot;
}

int BoundField::resolve(::Recordset& rs) const
{
    if (m_resolvedFor != &rs) {
        m_index = rs.columnIndex(m_column);
        if (m_index < 0)
            throw RuntimeError(DbErr::ItemNotFound,
                               QStringLiteral("No se encontró el campo %1 en la tabla %2.").arg(m_column, rs.Name()));
        m_resolvedFor = &rs;
    }
    return m_index;
}

QString BoundField::Text() const
{
    ::Recordset& rs = m_data.Recordset();
    return rs.value(resolve(rs));
}

QByteArrayView BoundField::Utf8() const
{
    ::Recordset& rs = m_data.Recordset();
    return rs.valueUtf8(resolve(rs));
}

void BoundField::setText(const QString& text)
{
    ::Recordset& rs = m_data.Recordset();
    rs.setValue(resolve(rs), text);
}
