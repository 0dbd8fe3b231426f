#pragma once
// How GoogleTest shows a QString in a failed check: its text in quotes (in
// UTF-8), not the bytes of each of its characters. Every test program is
// compiled with this header in front of its sources (platform/testing's
// CMakeLists.txt; the precompiled test headers hold it when they are on).
#include <QString>

#include <ostream>

inline void PrintTo(const QString& texto, std::ostream* os)
{
    *os << '"' << texto.toStdString() << '"';
}
