#pragma once
// Per-user settings store: application "Orvantis Software", section "Corvo".
// Every value is text; Boolean settings are stored as "True" or "False".
#include <QString>

// The stored text of key, or def when the key is absent.
QString GetSetting(const QString& key, const QString& def = QString());
// Stores value under key at once.
void SaveSetting(const QString& key, const QString& value);
// "True" -> true, "False" -> false; anything else (absent, empty, "1", ...) -> def.
bool GetBoolSetting(const QString& key, bool def);
// Stores "True" or "False".
void SaveBoolSetting(const QString& key, bool value);

namespace Settings {
// Test seam: keep the settings in this INI file instead of the user's store;
// an empty path returns to the user's store.
void setFileOverride(const QString& iniPath);
}
