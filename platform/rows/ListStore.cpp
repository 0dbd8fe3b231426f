#include "platform/rows/ListStore.h"

#if defined(__unix__)
#include <sys/mman.h>
#define CORVO_MAPPED_BLOCKS 1
#endif

#include <QChar>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <new>

// ---------------------------------------------------------------------------
// ListBlocks

namespace {

// Blocks well under the size the allocator maps on its own: they come from
// its heap, where what a closed list freed is taken again.
constexpr size_t kStoreBlock = 60 * 1024;
// A mapped block: large, so that a long list's blocks are given back in a
// few calls to the system (each costs about as much as its pages).
constexpr size_t kMappedBlock = size_t(1) << 20;

}

void ListBlockFree::operator()(char* p) const
{
#ifdef CORVO_MAPPED_BLOCKS
    if (mapped) {
        munmap(p, mapped);
        return;
    }
#endif
    delete[] p;
}

ListBlocks::ListBlocks(ListBlocks&& other) noexcept : m_mapped(other.m_mapped)
{
    takeOver(other);
}

ListBlocks& ListBlocks::operator=(ListBlocks&& other) noexcept
{
    if (this != &other) {
        release();
        m_mapped = other.m_mapped;
        takeOver(other);
    }
    return *this;
}

char* ListBlocks::take(std::vector<Block>& blocks, size_t bytes)
{
    if (blocks.empty() || blocks.back().size - blocks.back().used < bytes) {
        if (bytes <= kStoreBlock && !m_spare.empty()) {
            blocks.push_back(std::move(m_spare.back()));
            m_spare.pop_back();
            blocks.back().used = 0;
        } else {
            Block b;
            b.size = std::max(m_mapped ? kMappedBlock : kStoreBlock, bytes);
#ifdef CORVO_MAPPED_BLOCKS
            if (m_mapped) {
                void* p = mmap(nullptr, b.size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                if (p == MAP_FAILED)
                    throw std::bad_alloc();
                b.data = std::unique_ptr<char[], ListBlockFree>(static_cast<char*>(p), ListBlockFree{b.size});
            }
#endif
            if (!b.data)
                b.data.reset(new char[b.size]);
            blocks.push_back(std::move(b));
        }
    }
    Block& b = blocks.back();
    char* at = b.data.get() + b.used;
    b.used += bytes;
    return at;
}

ListItem* ListBlocks::newItem()
{
    // An item block holds items only, one after another from its start.
    ListItem* item = new (take(m_itemBlocks, sizeof(ListItem))) ListItem;
    ++m_itemCount;
    return item;
}

char* ListBlocks::textRoom(size_t bytes)
{
    char* at = take(m_textBlocks, bytes);
    m_textBlocks.back().used -= bytes;
    return at;
}

void ListBlocks::takeOver(ListBlocks& other)
{
    m_itemBlocks.insert(m_itemBlocks.end(), std::make_move_iterator(other.m_itemBlocks.begin()),
                        std::make_move_iterator(other.m_itemBlocks.end()));
    m_textBlocks.insert(m_textBlocks.end(), std::make_move_iterator(other.m_textBlocks.begin()),
                        std::make_move_iterator(other.m_textBlocks.end()));
    other.lendSpare(*this);
    m_itemCount += other.m_itemCount;
    other.m_itemBlocks.clear();
    other.m_textBlocks.clear();
    other.m_itemCount = 0;
}

void ListBlocks::lendSpare(ListBlocks& to, int part, int parts)
{
    const size_t lent = m_spare.size() / size_t(std::max(1, parts - part));
    const auto from = m_spare.end() - std::ptrdiff_t(lent);
    to.m_spare.insert(to.m_spare.end(), std::make_move_iterator(from), std::make_move_iterator(m_spare.end()));
    m_spare.erase(from, m_spare.end());
}

void ListBlocks::clear()
{
    forEachItem([](ListItem* item) { item->~ListItem(); });
    for (std::vector<Block>* blocks : {&m_itemBlocks, &m_textBlocks}) {
        for (Block& b : *blocks)
            if (b.size == kStoreBlock || b.size == kMappedBlock)   // (a block made for one long row is freed)
                m_spare.push_back(std::move(b));
        blocks->clear();
    }
    m_itemCount = 0;
}

void ListBlocks::trimSpare(size_t keep)
{
    size_t kept = 0;
    auto past = std::find_if(m_spare.begin(), m_spare.end(), [&](const Block& b) {
        kept += b.size;
        return kept > keep;
    });
    m_spare.erase(past, m_spare.end());
}

void ListBlocks::release()
{
    clear();
    m_spare.clear();
}

size_t ListBlocks::bytes() const
{
    size_t n = spareBytes();
    for (const std::vector<Block>* blocks : {&m_itemBlocks, &m_textBlocks})
        for (const Block& b : *blocks)
            n += b.size;
    return n;
}

size_t ListBlocks::spareBytes() const
{
    size_t n = 0;
    for (const Block& b : m_spare)
        n += b.size;
    return n;
}

// ---------------------------------------------------------------------------
// ListRows

ListRows::ListRows(ListOwner& list) : ListRows(list.rowStore()) {}

ListRows::ListRows(ListStore& store)
{
    store.m_blocks.lendSpare(m_blocks);
    store.m_filling = true;
}

ListRows::ListRows(ListOwner& list, int part, int parts) : ListRows(list.rowStore(), part, parts) {}

ListRows::ListRows(ListStore& store, int part, int parts)
{
    if (parts > 1)
        m_blocks.mapBlocks();
    store.m_blocks.lendSpare(m_blocks, part, parts);
    store.m_filling = true;
}

ListRows ListRows::next()
{
    ListRows rows;
    m_blocks.lendSpare(rows.m_blocks);
    if (m_blocks.mapped())
        rows.m_blocks.mapBlocks();
    return rows;
}

namespace {

// A cell to be written into a row: UTF-16 (any row) or ASCII bytes (a row of
// one byte a character).
struct Utf16Cell {
    QStringView text;
    size_t size() const { return size_t(text.size()); }
    char* write(char* at, bool wide) const
    {
        if (wide) {
            // (an empty cell may have no characters at all: nothing to copy)
            if (size())
                std::memcpy(at, text.utf16(), size() * 2);
            return at + 2 * size();
        }
        const char16_t* u = text.utf16();
        for (size_t i = 0; i < size(); ++i)
            *at++ = char(u[i]);
        return at;
    }
    bool equals(const char* stored, bool wide) const
    {
        if (wide)
            return std::memcmp(stored, text.utf16(), size() * 2) == 0;
        const char16_t* u = text.utf16();
        for (size_t i = 0; i < size(); ++i)
            if (static_cast<unsigned char>(stored[i]) != u[i])
                return false;
        return true;
    }
};

struct AsciiCell {
    QByteArrayView bytes;
    size_t size() const { return size_t(bytes.size()); }
    char* write(char* at, bool) const
    {
        if (size())
            std::memcpy(at, bytes.data(), size());
        return at + size();
    }
    bool equals(const char* stored, bool) const { return std::memcmp(stored, bytes.data(), size()) == 0; }
};

// The shortest cell kept as where the one above it is written (a repeat
// compares only cells this long, never an empty one).
constexpr size_t kShortestRepeat = 3;

}

// The row's texts as RowText reads them (platform/rows/ListCells.h).
template <class Cell>
void ListRows::addRow(const Cell* cells, int count, bool wide)
{
    using namespace RowText;
    const size_t header = (size_t(count) << 1) | (wide ? 1 : 0);
    size_t most = numberSize(header);
    for (int k = 0; k < count; ++k)
        most += numberSize(cells[k].size() << 1) + (wide ? 2 : 1) * cells[k].size();
    char* const start = m_blocks.textRoom(most);
    const bool above = m_blocks.textBlock() == m_previousBlock && m_previousWide == wide;
    const size_t before = above ? m_previous.size() : 0;
    m_previous.resize(size_t(count));
    char* at = writeNumber(start, header);
    for (int k = 0; k < count; ++k) {
        const Cell& c = cells[k];
        const size_t n = c.size();
        if (size_t(k) < before && n >= kShortestRepeat) {
            const char* was = m_previous[size_t(k)];
            const char* text = was;
            if ((readNumber(text) >> 1) == n && c.equals(text, wide)) {
                at = writeNumber(at, (size_t(at - was) << 1) | 1);
                continue;
            }
        }
        m_previous[size_t(k)] = at;
        at = writeNumber(at, n << 1);
        at = c.write(at, wide);
    }
    m_blocks.textTaken(size_t(at - start));
    m_previousBlock = m_blocks.textBlock();
    m_previousWide = wide;
    ListItem* item = m_blocks.newItem();
    item->m_text = start;
    m_last = item;
}

void ListRows::add(const QStringView* cells, int count)
{
    if (count < 1) {
        const QStringView none;
        add(&none, 1);
        return;
    }
    char16_t any = 0;  // every character or'ed: above 0xFF, the row takes two bytes a character
    QVarLengthArray<Utf16Cell, 12> row(count);
    for (int k = 0; k < count; ++k) {
        row[k].text = cells[k];
        const char16_t* u = cells[k].utf16();
        for (qsizetype i = 0; i < cells[k].size(); ++i)
            any |= u[i];
    }
    addRow(row.data(), count, any > 0xFF);
}

void ListRows::add(const std::vector<QString>& cells)
{
    std::vector<QStringView> views(cells.begin(), cells.end());
    add(views.data(), int(views.size()));
}

void ListRows::addUtf8(const QByteArrayView* cells, int count)
{
    // A row of ASCII bytes is taken as it is; any other (few are) is read as
    // QString::fromUtf8 reads it first.
    const bool ascii = std::all_of(cells, cells + std::max(count, 0), [](QByteArrayView c) {
        return std::all_of(c.begin(), c.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
    });
    if (!ascii || count < 1) {
        QVarLengthArray<QString, 8> texts(count);
        QVarLengthArray<QStringView, 8> views(count);
        for (int k = 0; k < count; ++k) {
            texts[k] = QString::fromUtf8(cells[k]);
            views[k] = texts[k];
        }
        add(views.data(), count);
        return;
    }
    QVarLengthArray<AsciiCell, 12> row(count);
    for (int k = 0; k < count; ++k)
        row[k].bytes = cells[k];
    addRow(row.data(), count, false);
}

// ---------------------------------------------------------------------------
// ListStore

void ListStore::place(ListItem* item)
{
    item->m_owner = m_owner;
    item->m_row = m_rows.size();
    m_rows.push_back(item);
}

ListItem* ListStore::add(QStringView text, int capacity)
{
    ListItem* item = m_blocks.newItem();
    item->extra().cells = ListCells(text, capacity);
    place(item);
    return item;
}

size_t ListStore::adopt(ListRows rows)
{
    const size_t first = m_rows.size();
    // A list filled in batches grows by doubling: room made to the exact
    // size at every batch would copy the whole list each time.
    const size_t needed = first + rows.size();
    if (needed > m_rows.capacity())
        m_rows.reserve(std::max(needed, m_rows.capacity() * 2));
    rows.m_blocks.forEachItem([this](ListItem* item) { place(item); });
    m_blocks.takeOver(rows.m_blocks);
    rows.m_last = nullptr;
    // (what the rows did not take of the blocks they were lent comes back)
    trimSpare();
    return first;
}

void ListStore::remove(size_t i)
{
    m_rows[i]->drop();
    m_rows.erase(m_rows.begin() + std::ptrdiff_t(i));
    for (; i < m_rows.size(); ++i)
        m_rows[i]->m_row = i;
    emptied();
}

void ListStore::remove(const std::vector<bool>& gone)
{
    size_t kept = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (gone[i]) {
            m_rows[i]->drop();
        } else {
            m_rows[i]->m_row = kept;
            m_rows[kept++] = m_rows[i];
        }
    }
    m_rows.resize(kept);
    emptied();
}

void ListStore::emptied()
{
    if (m_rows.empty())
        clear();
}

void ListStore::clear()
{
    m_rows.clear();
    m_blocks.clear();
    m_filling = false;
}

void ListStore::trimSpare()
{
    if (m_rows.empty() && !m_filling && m_rows.capacity() * sizeof(ListItem*) > kSpareKept / 2)
        std::vector<ListItem*>().swap(m_rows);
    m_blocks.trimSpare(kSpareKept - std::min(m_rows.capacity() * sizeof(ListItem*), kSpareKept / 2));
}

// ---------------------------------------------------------------------------
// Sorting

namespace {

// Sort weight of one character: letter case and accents do not count, "ñ"
// comes right after "n", everything else by its code. Twice the code so
// that "ñ" has a place of its own between "n" and "o".
quint32 sortWeightOf(char16_t u)
{
    if (u < 0x80) {
        if (u >= 'A' && u <= 'Z')
            return quint32(u + 32) * 2;
        return quint32(u) * 2;
    }
    if (u == 0x00F1 || u == 0x00D1)
        return quint32('n') * 2 + 1;
    const QChar c(u);
    QChar base = c;
    if (c.decompositionTag() == QChar::Canonical) {
        const QString d = c.decomposition();
        if (!d.isEmpty())
            base = d.at(0);
    }
    return quint32(base.toLower().unicode()) * 2;
}

// Weights ranked into 16 bits (0 is left for "no character"), so a row's
// sort key starts with a short inline prefix that compares without
// touching the text.
struct SortTables {
    std::vector<quint32> weight;
    std::vector<quint16> rank;
};

const SortTables& sortTables()
{
    static const SortTables tables = [] {
        SortTables t;
        t.weight.resize(0x10000);
        for (quint32 u = 0; u < 0x10000; ++u)
            t.weight[u] = sortWeightOf(char16_t(u));
        std::vector<quint32> distinct(t.weight);
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        t.rank.resize(0x10000);
        for (quint32 u = 0; u < 0x10000; ++u)
            t.rank[u] = quint16(1 + (std::lower_bound(distinct.begin(), distinct.end(), t.weight[u]) - distinct.begin()));
        return t;
    }();
    return tables;
}

// The list's text comparison from position `from` on: <0, 0, >0.
int compareText(const ListCellText& a, const ListCellText& b, const quint32* w, qsizetype from = 0)
{
    const qsizetype n = std::min(a.size, b.size);
    for (qsizetype i = from; i < n; ++i) {
        const char16_t ca = a.at(i), cb = b.at(i);
        if (ca == cb)
            continue;
        const quint32 wa = w[ca], wb = w[cb];
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    return a.size == b.size ? 0 : (a.size < b.size ? -1 : 1);
}

constexpr int PrefixLength = 12;

struct SortEntry {
    std::array<quint16, PrefixLength> prefix;
    ListCellText text;
    size_t row;
};

SortEntry makeEntry(const ListCellText& text, size_t row, const quint16* rank)
{
    SortEntry e;
    e.prefix.fill(0);
    e.text = text;
    const qsizetype n = std::min<qsizetype>(text.size, PrefixLength);
    for (qsizetype i = 0; i < n; ++i)
        e.prefix[size_t(i)] = rank[text.at(i)];
    e.row = row;
    return e;
}

inline bool entryLess(const SortEntry& a, const SortEntry& b, const quint32* w)
{
    for (int i = 0; i < PrefixLength; ++i) {
        if (a.prefix[size_t(i)] != b.prefix[size_t(i)])
            return a.prefix[size_t(i)] < b.prefix[size_t(i)];
    }
    if (a.text.size <= PrefixLength && b.text.size <= PrefixLength)
        return false;
    // The first characters weigh the same: compare the rest.
    return compareText(a.text, b.text, w, PrefixLength) < 0;
}

}

std::vector<size_t> ListStore::sortedOrder(int column, bool descending) const
{
    const size_t n = m_rows.size();
    if (n < 2)
        return {};
    const SortTables& t = sortTables();
    const quint32* w = t.weight.data();
    const auto ascendingLess = [w](const SortEntry& a, const SortEntry& b) { return entryLess(a, b, w); };
    const auto descendingLess = [w](const SortEntry& a, const SortEntry& b) { return entryLess(b, a, w); };
    {
        // Rows are mostly added in their order already (by date, by code):
        // then one pass, with no key table, tells that the stable sort would
        // leave them as they are.
        SortEntry previous = makeEntry(m_rows[0]->stored(column), 0, t.rank.data());
        size_t i = 1;
        for (; i < n; ++i) {
            const SortEntry current = makeEntry(m_rows[i]->stored(column), i, t.rank.data());
            if (descending ? descendingLess(current, previous) : ascendingLess(current, previous))
                break;
            previous = current;
        }
        if (i == n)
            return {};
    }
    std::vector<SortEntry> keys;
    keys.reserve(n);
    for (size_t i = 0; i < n; ++i)
        keys.push_back(makeEntry(m_rows[i]->stored(column), i, t.rank.data()));
    if (descending)
        std::stable_sort(keys.begin(), keys.end(), descendingLess);
    else
        std::stable_sort(keys.begin(), keys.end(), ascendingLess);
    std::vector<size_t> order(n);
    bool identity = true;
    for (size_t i = 0; i < n; ++i) {
        order[i] = keys[i].row;
        identity = identity && order[i] == i;
    }
    if (identity)
        return {};
    return order;
}

void ListStore::reorder(const std::vector<size_t>& order)
{
    std::vector<ListItem*> sorted(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        sorted[i] = m_rows[order[i]];
        sorted[i]->m_row = i;
    }
    m_rows.swap(sorted);
}

bool ListStore::sort(int column, bool descending)
{
    const std::vector<size_t> order = sortedOrder(column, descending);
    if (order.empty())
        return false;
    reorder(order);
    return true;
}
