/*
 * Each call opens a fresh QSettings in INI format, either on the override file or in the
 * user-scope store, and enters the section group before reading or writing; the Boolean functions
 * are built on the text ones as "True" and "False".
 */
#include "platform/system/Settings.h"

#include <QSettings>
#include <memory>

namespace {
const char* const kApplication = "Orvantis Software";
const char* const kSection = "Corvo";

QString& fileOverride()
{
    static QString path;
    return path;
}

std::unique_ptr<QSettings> openStore()
{
    std::unique_ptr<QSettings> s;
    if (!fileOverride().isEmpty())
        s = std::make_unique<QSettings>(fileOverride(), QSettings::IniFormat);
    else
        s = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(kApplication));
    s->beginGroup(QString::fromLatin1(kSection));
    return s;
}
}

QString GetSetting(const QString& key, const QString& def)
{
    auto s = openStore();
    const QVariant v = s->value(key);
    // Only a missing key gives def; a stored empty text is valid and is returned as empty.
    if (!v.isValid())
        return def;
    return v.toString();
}

void SaveSetting(const QString& key, const QString& value)
{
    auto s = openStore();
    s->setValue(key, value);
    // sync writes at once, so the store opened by the next call sees the value.
    s->sync();
}

bool GetBoolSetting(const QString& key, bool def)
{
    const QString v = GetSetting(key);
    if (v == QLatin1String("True"))
        return true;
    if (v == QLatin1String("False"))
        return false;
    return def;
}

void SaveBoolSetting(const QString& key, bool value)
{
    SaveSetting(key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

namespace Settings {
void setFileOverride(const QString& iniPath)
{
    fileOverride() = iniPath;
}
}
