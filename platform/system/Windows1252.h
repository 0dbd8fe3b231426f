#pragma once
// Text in the Windows code page 1252, the encoding of the program's own text
// files (shortcuts, invoice layouts, text exports).
//
//   QByteArray bytes = toWindows1252(QStringLiteral("Año € 10"));
//   QString text = fromWindows1252(bytes);
//
// Latin-1 plus the printable characters the code page puts at 0x80-0x9F
// (€, ‚, ƒ, „, …, †, ‡, ˆ, ‰, Š, ‹, Œ, Ž, ‘, ’, “, ”, •, –, —, ˜, ™, š, ›, œ, ž, Ÿ).
// A character the code page lacks is written as "?"; the five bytes the code
// page leaves unassigned read as U+FFFD.
#include <QByteArray>
#include <QString>

QByteArray toWindows1252(const QString& text);
QString fromWindows1252(const QByteArray& bytes);
// The first character of the text the code page lacks (both halves of one
// outside the basic plane), which toWindows1252 would write as "?"; empty
// when the code page holds them all.
QString outsideWindows1252(const QString& text);
