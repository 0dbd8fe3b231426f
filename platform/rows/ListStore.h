#pragma once
// The rows of a list, without widgets: made on any thread (ListRows), adopted
// by the list in order, sorted, and read by index (ListStore). The list view
// keeps its rows in a ListStore and only reads it.
//
// Rows and their texts live in blocks (ListBlocks) of 60 KB, well under the
// size the allocator maps on its own, filled in turn, so a long list holds no
// allocation per row or cell. Rows made for a part of a fill on a thread of
// their own map blocks of 1 MB from the system for themselves and unmap them
// when they are freed: the allocator keeps what a short-lived thread took in
// a heap of that thread's, which it does not give back once the list goes.
// A cleared list keeps its blocks for the fill that follows, which takes
// them; what that fill leaves, or what no fill took, is given back down to
// a bounded part (kSpareKept).
#include <QByteArrayView>
#include <QColor>
#include <QString>
#include <QStringView>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/rows/ListItem.h"

// How a block is freed: unmapped when it was mapped for it, else given back
// to the allocator.
struct ListBlockFree {
    size_t mapped = 0;  // the size mapped; 0: from the allocator
    void operator()(char* p) const;
};

// The blocks of a list or of rows being made for it: rows (ListItem, 40
// bytes) in some, their texts in others, and spare blocks for the next ones.
class ListBlocks {
public:
    ListBlocks() = default;
    ListBlocks(ListBlocks&& other) noexcept;
    ListBlocks& operator=(ListBlocks&& other) noexcept;
    ListBlocks(const ListBlocks&) = delete;
    ListBlocks& operator=(const ListBlocks&) = delete;
    ~ListBlocks() { release(); }

    // A new row.
    ListItem* newItem();
    // Room for up to `bytes` of a row's texts, in the block the last texts
    // went to when it has that room; textTaken() takes what was written.
    char* textRoom(size_t bytes);
    void textTaken(size_t bytes) { m_textBlocks.back().used += bytes; }
    // The block the last texts went to (null: none yet).
    const char* textBlock() const { return m_textBlocks.empty() ? nullptr : m_textBlocks.back().data.get(); }
    // The rows of `other` come after these, and its spare blocks join these;
    // `other` is left empty.
    void takeOver(ListBlocks& other);
    // Every row destroyed; the blocks kept spare for the next rows (a block
    // made for one long row freed).
    void clear();
    // Spare blocks freed beyond `keep` bytes.
    void trimSpare(size_t keep);
    // Every row destroyed, every block freed.
    void release();
    // New blocks mapped from the system for these alone (rows made on a
    // thread of their own), each unmapped when it is freed.
    void mapBlocks() { m_mapped = true; }
    bool mapped() const { return m_mapped; }
    // The spare blocks go to `to`, for its rows (with `parts`: part `part` of
    // them, the parts taken in turn from 0, so they share them evenly).
    void lendSpare(ListBlocks& to, int part = 0, int parts = 1);
    size_t items() const { return m_itemCount; }
    // Bytes of every block held, and of the spare ones.
    size_t bytes() const;
    size_t spareBytes() const;
    // Calls f on each row in the order they were made.
    template <class F>
    void forEachItem(F f) const
    {
        for (const Block& b : m_itemBlocks)
            for (size_t k = 0; k < b.used / sizeof(ListItem); ++k)
                f(reinterpret_cast<ListItem*>(b.data.get()) + k);
    }

private:
    struct Block {
        std::unique_ptr<char[], ListBlockFree> data;
        size_t size = 0;
        size_t used = 0;
    };
    char* take(std::vector<Block>& blocks, size_t bytes);
    std::vector<Block> m_itemBlocks;
    std::vector<Block> m_textBlocks;
    std::vector<Block> m_spare;
    size_t m_itemCount = 0;
    bool m_mapped = false;
};

class ListStore;

// Rows for a bulk fill (ListView::AddRows), kept as the list keeps them: the
// texts of a row together, one byte a character when they are all Latin-1,
// in blocks the list takes over as they are. Plain data until the list adopts
// them: they may be made on any thread. A cell's string is made when it is
// asked for (painted, read).
//
//   ListRows filas(lista);
//   rs.readColumns(columnas, [&](const QByteArrayView* c) {
//       filas.addUtf8(c, 5);
//       filas.setCellColor(3, rojo);       // of the row just added
//   });
//   lista.AddRows(std::move(filas));
class ListRows {
public:
    ListRows() = default;
    // Rows for this list: they take the blocks it kept when it was last cleared.
    explicit ListRows(ListOwner& list);
    explicit ListRows(ListStore& store);
    // Rows of part `part` of a fill made in `parts` parts, each on a thread
    // of its own: they take that part's share of the blocks the list kept,
    // and map the new ones (ListBlocks::mapBlocks). Made on the list's
    // thread for the parts in turn, from part 0.
    ListRows(ListOwner& list, int part, int parts);
    ListRows(ListStore& store, int part, int parts);
    // Empty rows for the next batch of the same fill: they take the blocks
    // these keep spare (made before these are handed to the list).
    ListRows next();
    // A row of these cells (cell 0 the row text).
    void add(std::initializer_list<QStringView> cells) { add(cells.begin(), int(cells.size())); }
    void add(const QStringView* cells, int count);
    void add(const std::vector<QString>& cells);
    // A row of stored texts (UTF-8, read as QString::fromUtf8 reads them).
    void addUtf8(const QByteArrayView* cells, int count);
    // The text colour of cell j of the row added last.
    void setCellColor(int j, const QColor& color) { m_last->setOwnCellColor(j, color); }
    // The tag of the row added last.
    void setTag(const QString& tag) { m_last->setTag(tag); }

    size_t size() const { return m_blocks.items(); }
    bool empty() const { return size() == 0; }

private:
    friend class ListStore;
    template <class Cell>
    void addRow(const Cell* cells, int count, bool wide);
    ListBlocks m_blocks;
    ListItem* m_last = nullptr;
    // Where the cells of the row added last are written (the first time, when
    // a cell repeats the one above it), in block m_previousBlock: a cell that
    // repeats is kept as where it is written.
    std::vector<const char*> m_previous;
    const char* m_previousBlock = nullptr;
    bool m_previousWide = false;
};

// The rows of a list in the list's order, read by a 0-based index. The list
// that owns it (the list view) tells the view about what it changes here;
// the store never calls the list (its rows do, through ListOwner).
class ListStore {
public:
    explicit ListStore(ListOwner* owner = nullptr) : m_owner(owner) {}
    ListStore(const ListStore&) = delete;
    ListStore& operator=(const ListStore&) = delete;

    size_t size() const { return m_rows.size(); }
    bool empty() const { return m_rows.empty(); }
    ListItem* at(size_t i) const { return m_rows[i]; }

    // A row added alone at the end, its texts its own, with room for
    // `capacity` cells.
    ListItem* add(QStringView text, int capacity);
    // Rows made apart put at the end in the order they were made; the index
    // of the first of them.
    size_t adopt(ListRows rows);
    // Row i taken out: it stays in its block, empty, until the store is
    // cleared or has no row left.
    void remove(size_t i);
    // The rows marked taken out in one pass (gone[i] for row i); the others
    // keep their order.
    void remove(const std::vector<bool>& gone);
    // Every row destroyed; the blocks and the room of the index kept for the
    // fill that follows (the ListRows made for the list take the blocks).
    void clear();
    // The spare blocks given back down to kSpareKept bytes, the index's room
    // counted: what a fill left of those it was lent (adopt does it), or what
    // no fill took after a clear (the list calls it once the clear's work is
    // over); the room of an index left empty too, when larger than half of
    // that and no fill began since the clear (ListRows made for the list).
    void trimSpare();

    // The order the rows take sorted by cell `column`: for each new place,
    // the index the row has now; empty when they stand in it already. One
    // plain-text comparison: letter case and accents do not count, "ñ" comes
    // right after "n", everything else by its code ("10" before "9");
    // stable both ways (rows of equal texts keep their order).
    std::vector<size_t> sortedOrder(int column, bool descending) const;
    // The rows put in that order.
    void reorder(const std::vector<size_t>& order);
    // Sorted now; false when they stood in order already.
    bool sort(int column, bool descending);

    // Bytes the store holds for its rows: its blocks (in use and spare) and
    // its index.
    size_t bytes() const { return m_blocks.bytes() + m_rows.capacity() * sizeof(ListItem*); }

    // What a list keeps spare for its next fill: more than a list of
    // 100,000 articles takes.
    static constexpr size_t kSpareKept = size_t(16) << 20;

private:
    friend class ListRows;
    void place(ListItem* item);
    void emptied();
    ListOwner* const m_owner;
    ListBlocks m_blocks;
    std::vector<ListItem*> m_rows;
    bool m_filling = false;   // rows were made for the list since it was last cleared
};
