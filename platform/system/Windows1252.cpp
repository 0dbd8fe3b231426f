#include "platform/system/Windows1252.h"

namespace {

constexpr char16_t kUnassigned = 0xFFFD;

// What the bytes 0x80-0x9F stand for.
constexpr char16_t kHigh[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// The byte of a character; 0 for one the code page lacks (and for U+0000).
char byteOrZero(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    if (u != kUnassigned)
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] == u)
                return char(0x80 + i);
    return 0;
}

char byteOf(char16_t u)
{
    const char b = byteOrZero(u);
    return b || !u ? b : '?';
}

}  // namespace

QByteArray toWindows1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text)
        out.append(byteOf(c.unicode()));
    return out;
}

QString fromWindows1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const quint8 u = quint8(ch);
        out.append(u >= 0x80 && u < 0xA0 ? QChar(kHigh[u - 0x80]) : QChar(u));
    }
    return out;
}

QString outsideWindows1252(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u && !byteOrZero(u))
            return text.mid(i, QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1);
    }
    return QString();
}
