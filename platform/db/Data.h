#pragma once
// The Data control: holds the record set of one table (or none, when the
// table could not be opened) and refreshes it. Bound fields read and write
// one column of its current row.
#include <QString>

#include "platform/db/Recordset.h"

class Data {
public:
    explicit Data(const QString& recordSource) : m_recordSource(recordSource) {}
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;

    // The record set; a RuntimeError naming the table when there is none.
    ::Recordset& Recordset();
    bool hasRecordset() const { return m_rs != nullptr; }

    // Stores the pending row, re-reads the table and stands on its first row
    // with no index set.
    void Refresh();

    // Connects a record set (null disconnects). whyNot is the error text a use
    // of the unconnected control raises.
    void setRecordset(::Recordset* rs, const QString& whyNot = QString());

    const QString& RecordSource() const { return m_recordSource; }

private:
    QString m_recordSource;
    ::Recordset* m_rs = nullptr;
    QString m_whyNot;
};

// A text field bound to one column of a Data control's current row.
class BoundField {
public:
    BoundField(Data& data, const QString& column) : m_data(data), m_column(column) {}
    BoundField(const BoundField&) = delete;
    BoundField& operator=(const BoundField&) = delete;

    QString Text() const;
    void setText(const QString& text);
    // Text as stored bytes, valid until the record set moves (Recordset::valueUtf8).
    QByteArrayView Utf8() const;

    Data& DataSource() const { return m_data; }
    const QString& DataField() const { return m_column; }

private:
    int resolve(::Recordset& rs) const;

    Data& m_data;
    QString m_column;
    mutable const ::Recordset* m_resolvedFor = nullptr;
    mutable int m_index = -1;
};
