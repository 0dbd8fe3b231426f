#pragma once
// The per-instance property store a window keeps for each button of its
// design: named entries, kept in the order they were written. An entry whose
// value equals its default is not written; a missing entry reads as the
// default the reader gives. Numbers and Booleans compare as numbers (true
// counts as 1), texts exactly, pictures and fonts by value.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class PropertyBag {
public:
    PropertyBag() = default;
    // Convenience for building a design bag: {{"Caption", "Aceptar"}, {"XPStyle", true}}.
    PropertyBag(std::initializer_list<QPair<QString, QVariant>> entries);

    QVariant ReadProperty(const QString& name, const QVariant& defaultValue = {}) const;
    void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue = {});

    // Sets an entry unconditionally (design bags, tests).
    void set(const QString& name, const QVariant& value);
    bool contains(const QString& name) const;
    void remove(const QString& name);
    QStringList names() const; // in writing order
    int count() const { return int(m_entries.size()); }

    static bool sameValue(const QVariant& a, const QVariant& b);

private:
    int indexOf(const QString& name) const;
    QList<QPair<QString, QVariant>> m_entries;
};
