#pragma once
// How a list's rows keep the texts of their cells (0 = the row text).
//
//  - A row of a bulk fill (ListRows) keeps its texts together in the list's
//    blocks (RowText below): one byte a character when they are all
//    Latin-1, two otherwise, and a cell that repeats the one above it in the
//    same block as the distance back to it.
//  - A row added alone or changed by code keeps its own (ListCells): one
//    UTF-16 block, from which a cell is handed out without a copy.
#include <QString>
#include <QStringView>
#include <cstring>

// The texts of one row's cells (0 = the row text) in one block, for a row
// added or changed by code: one allocation for its texts, and a cell handed
// out shares the block instead of copying it.
class ListCells {
public:
    ListCells() = default;
    ListCells(const QStringView* cells, int count);
    // A row begun with its text, with room for `capacity` cells.
    ListCells(QStringView first, int capacity);

    int count() const;
    // Cell j, sharing the block; empty beyond the stored cells.
    QString at(int j) const;
    QStringView view(int j) const;
    // Sets cell j, adding empty cells before it when needed.
    void set(int j, QStringView text);

    // The most cells a row holds; more raises InvalidPropertyValue (380).
    static constexpr int kMaxCells = 0x7FFF;

private:
    void build(const QStringView* cells, int n, int capacity);
    QString m_block;
};

// Where one cell's text is kept: one byte a character or two (UTF-16,
// possibly unaligned).
struct ListCellText {
    const char* data = nullptr;
    qsizetype size = 0;
    bool wide = false;

    char16_t at(qsizetype i) const
    {
        if (!wide)
            return static_cast<unsigned char>(data[i]);
        char16_t u;
        std::memcpy(&u, data + 2 * i, sizeof u);
        return u;
    }
    QString toString() const;
};

// The texts of a row of a bulk fill, as ListRows writes them: the header
// (count << 1 | wide), then each cell: (length << 1) and its characters, or,
// for a cell that repeats the one above it, (distance << 1 | 1), the distance
// back to where that one is written, in the same block. The numbers take 7
// bits a byte, low first.
namespace RowText {

inline size_t numberSize(size_t v)
{
    size_t n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

inline char* writeNumber(char* p, size_t v)
{
    while (v >= 0x80) {
        *p++ = char((v & 0x7F) | 0x80);
        v >>= 7;
    }
    *p++ = char(v);
    return p;
}

inline size_t readNumber(const char*& p)
{
    size_t v = 0;
    int shift = 0;
    for (;;) {
        const unsigned char c = static_cast<unsigned char>(*p++);
        v |= size_t(c & 0x7F) << shift;
        if (!(c & 0x80))
            return v;
        shift += 7;
    }
}

// The cells a row holds.
inline int count(const char* row)
{
    return int(readNumber(row) >> 1);
}

// Cell j of the row; empty beyond its cells.
inline ListCellText cell(const char* row, int j)
{
    const char* p = row;
    const size_t header = readNumber(p);
    const bool wide = header & 1;
    if (j < 0 || size_t(j) >= (header >> 1))
        return {};
    for (int k = 0; k < j; ++k) {
        const size_t h = readNumber(p);
        if (!(h & 1))
            p += (wide ? 2 : 1) * (h >> 1);
    }
    const char* entry = p;
    size_t h = readNumber(p);
    if (h & 1) {
        // the cell repeats one above it: its text is where that one is
        p = entry - (h >> 1);
        h = readNumber(p);
    }
    return {p, qsizetype(h >> 1), wide};
}

}
