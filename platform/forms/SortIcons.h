#pragma once
// The two small header icons of the sorted lists, drawn in code:
// "arriba" (a triangle pointing up) and "abajo" (pointing down).
#include <QIcon>
#include <QString>

// The icon for the key "arriba" or "abajo"; any other key gives a null icon.
QIcon SortIcon(const QString& key);
