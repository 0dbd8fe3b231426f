#include "platform/rows/ListCells.h"

#include "platform/system/Errores.h"
#include "platform/system/RuntimeError.h"

#include <algorithm>
#include <vector>

// ListCells: one block of char16_t holding
//   [0]            room for cells (offset slots); the top bit marks a wide block
//   [1]            cells stored, n
//   [2 + k]        start of cell k, k < room; in a wide block (more than
//                  65,535 characters) two slots a cell, [2 + 2k] and
//                  [3 + 2k], low half first
//   then the texts of the cells, each followed by a 0, so that a cell shared
//   out of the block is terminated like any string.

namespace {

constexpr char16_t kWide = 0x8000;
constexpr qsizetype kNarrowLimit = 0xFFFF;  // the longest block with one slot a start

bool isWide(const char16_t* b) { return b[0] & kWide; }
int roomOf(const char16_t* b) { return b[0] & ~kWide; }

constexpr qsizetype headerSize(int room, bool wide) { return 2 + (wide ? 2 : 1) * qsizetype(room); }

qsizetype startOf(const char16_t* b, int k)
{
    if (!isWide(b))
        return b[2 + k];
    return qsizetype(b[2 + 2 * k]) | (qsizetype(b[3 + 2 * k]) << 16);
}

void setStart(char16_t* b, int k, qsizetype start)
{
    if (!isWide(b)) {
        b[2 + k] = char16_t(start);
        return;
    }
    b[2 + 2 * k] = char16_t(start & 0xFFFF);
    b[3 + 2 * k] = char16_t((start >> 16) & 0xFFFF);
}

[[noreturn]] void invalidProperty()
{
    throw Error(ErrNum::InvalidPropertyValue);
}

}

ListCells::ListCells(const QStringView* cells, int count)
{
    build(cells, count, count);
}

ListCells::ListCells(QStringView first, int capacity)
{
    build(&first, 1, std::max(1, capacity));
}

void ListCells::build(const QStringView* cells, int n, int room)
{
    if (n > kMaxCells)
        invalidProperty();
    room = std::min(std::max(room, n), kMaxCells);
    qsizetype texts = 0;
    for (int k = 0; k < n; ++k)
        texts += cells[k].size() + 1;
    const bool wide = headerSize(room, false) + texts > kNarrowLimit;
    const qsizetype total = headerSize(room, wide) + texts;
    QString block(total, Qt::Uninitialized);
    char16_t* b = reinterpret_cast<char16_t*>(block.data());
    b[0] = char16_t(room) | (wide ? kWide : 0);
    b[1] = char16_t(n);
    qsizetype at = headerSize(room, wide);
    for (int k = 0; k < n; ++k) {
        setStart(b, k, at);
        const qsizetype len = cells[k].size();
        if (len)
            std::copy_n(cells[k].utf16(), len, b + at);
        at += len;
        b[at++] = 0;
    }
    for (int k = n; k < room; ++k)
        setStart(b, k, 0);
    m_block = std::move(block);
}

int ListCells::count() const
{
    return m_block.isEmpty() ? 0 : int(m_block.utf16()[1]);
}

QStringView ListCells::view(int j) const
{
    if (j < 0 || j >= count())
        return {};
    const char16_t* b = reinterpret_cast<const char16_t*>(m_block.constData());
    const qsizetype start = startOf(b, j);
    const qsizetype end = (j + 1 < count() ? startOf(b, j + 1) : m_block.size()) - 1;
    return QStringView(b + start, end - start);
}

QString ListCells::at(int j) const
{
    const QStringView v = view(j);
    if (v.isEmpty())
        return QString();
    // The cell shares the row's block: no copy, and it stays valid however
    // the row changes afterwards.
    QString::DataPointer d = m_block.data_ptr();
    d.setBegin(const_cast<char16_t*>(v.utf16()));
    d.size = v.size();
    return QString(std::move(d));
}

void ListCells::set(int j, QStringView text)
{
    if (j < 0 || j >= kMaxCells)
        invalidProperty();
    const int n = count();
    const char16_t* current = reinterpret_cast<const char16_t*>(m_block.utf16());
    const int room = n ? roomOf(current) : 0;
    const bool fits = n && (isWide(current) || m_block.size() + (j - n) + text.size() + 1 <= kNarrowLimit);
    if (j >= n && j < room && fits) {
        // A cell after the last one, within the room: appended in place.
        // Cells already handed out keep the old block (writing detaches).
        std::vector<qsizetype> starts;
        starts.reserve(size_t(j - n + 1));
        for (int k = n; k < j; ++k) {
            starts.push_back(m_block.size());
            m_block.append(QChar(0));
        }
        starts.push_back(m_block.size());
        m_block.append(text);
        m_block.append(QChar(0));
        char16_t* b = reinterpret_cast<char16_t*>(m_block.data());
        for (int k = n; k <= j; ++k)
            setStart(b, k, starts[size_t(k - n)]);
        b[1] = char16_t(j + 1);
        return;
    }
    const QString old = m_block;  // keeps the views below alive
    std::vector<QStringView> views(size_t(std::max(n, j + 1)));
    for (int k = 0; k < n; ++k)
        views[size_t(k)] = view(k);
    views[size_t(j)] = text;
    build(views.data(), int(views.size()), std::max(room, int(views.size())));
}

QString ListCellText::toString() const
{
    if (size == 0)
        return QString();
    if (!wide)
        return QString::fromLatin1(data, size);
    QString s(size, Qt::Uninitialized);
    std::memcpy(s.data(), data, size_t(size) * 2);
    return s;
}
