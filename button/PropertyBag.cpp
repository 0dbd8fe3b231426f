#include "button/PropertyBag.h"

#include "button/Picture.h"
#include "button/StdFont.h"

PropertyBag::PropertyBag(std::initializer_list<QPair<QString, QVariant>> entries)
{
    for (const auto& e : entries)
        set(e.first, e.second);
}

int PropertyBag::indexOf(const QString& name) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant PropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue) const
{
    const int i = indexOf(name);
    return i < 0 ? defaultValue : m_entries[i].second;
}

void PropertyBag::WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue)
{
    if (defaultValue.isValid() && sameValue(value, defaultValue)) {
        remove(name);
        return;
    }
    set(name, value);
}

void PropertyBag::set(const QString& name, const QVariant& value)
{
    const int i = indexOf(name);
    if (i >= 0)
        m_entries[i].second = value;
    else
        m_entries.append({name, value});
}

bool PropertyBag::contains(const QString& name) const
{
    return indexOf(name) >= 0;
}

void PropertyBag::remove(const QString& name)
{
    const int i = indexOf(name);
    if (i >= 0)
        m_entries.removeAt(i);
}

QStringList PropertyBag::names() const
{
    QStringList n;
    for (const auto& e : m_entries)
        n << e.first;
    return n;
}

static bool isNumberLike(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool PropertyBag::sameValue(const QVariant& a, const QVariant& b)
{
    if (a.metaType() == QMetaType::fromType<Picture>() || b.metaType() == QMetaType::fromType<Picture>()) {
        const Picture pa = a.canConvert<Picture>() ? a.value<Picture>() : Picture();
        const Picture pb = b.canConvert<Picture>() ? b.value<Picture>() : Picture();
        return pa == pb;
    }
    if (a.metaType() == QMetaType::fromType<StdFont>() && b.metaType() == QMetaType::fromType<StdFont>())
        return a.value<StdFont>() == b.value<StdFont>();
    if (isNumberLike(a) && isNumberLike(b)) {
        auto num = [](const QVariant& v) {
            return v.metaType().id() == QMetaType::Bool ? (v.toBool() ? 1.0 : 0.0) : v.toDouble();
        };
        return num(a) == num(b);
    }
    if (a.metaType().id() == QMetaType::QString && b.metaType().id() == QMetaType::QString)
        return a.toString() == b.toString();
    return a == b;
}
