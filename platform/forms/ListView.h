#pragma once
// Report-style list view with the behaviour the windows were designed for:
//
//  - rows (ListItems) and column headers (ColumnHeaders) are 1-based;
//    a row's own text is column 0, its sub-items are columns 1..n-1;
//  - a column of width 0 is hidden and the user cannot drag it open;
//  - text colour per row and per cell; optional check boxes;
//  - with Sorted on, the rows are kept in the order of the SortKey column
//    (0 = the row text) by one plain-text, case-insensitive, stable
//    comparison: "10" sorts before "9", amounts sort as text;
//  - header icons "arriba" / "abajo" for the sort column;
//  - events as Qt signals: ItemClick (also raised when the user moves the
//    highlight with the keyboard, so "the row last shown" follows it),
//    DblClick, ColumnClick, ItemCheck (only when the user ticks a box, never
//    when code sets Checked), KeyDown, KeyPress, GotFocus, LostFocus.
//
// Rows live in the control, not in one object per cell: a bulk fill
// (AddRows) keeps a row's texts together in the list's blocks, one byte a
// character when they can, so a list of a million rows fills and sorts
// quickly and a cell's string is made when it is painted or read. Adding rows one by one is
// cheap: the view is told about new rows and re-sorted once, when the event
// loop runs or when code next asks for something that depends on row order
// (Item(i), Index(), selecting, scrolling). BeginUpdate()/EndUpdate() and
// AddRows() are there for bulk fills.
//
// Geometry, Visible/Enabled flags, font and focus come from Control, like the
// other controls (twips, the control's own flags).
#include <QByteArrayView>
#include <QColor>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QStringView>
#include <QWidget>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/forms/Control.h"
#include "platform/forms/ImageList.h"

class ListView;
class ListItem;
class QTableView;
class ListViewModel;
class ListViewTable;

enum ListSortOrderConstants { lvwAscending = 0, lvwDescending = 1 };
enum ListColumnAlignmentConstants { lvwColumnLeft = 0, lvwColumnRight = 1, lvwColumnCenter = 2 };

// One cell of a row seen as an object: ListSubItems(j) of a row.
class ListSubItem {
public:
    ListSubItem(ListItem* item, int index) : m_item(item), m_index(index) {}
    int Index() const { return m_index; }
    QString Text() const;
    void setText(const QString& text);
    // The cell's own text colour; when none was set, the row's ForeColor.
    QColor ForeColor() const;
    void setForeColor(const QColor& color);

private:
    ListItem* m_item;
    int m_index;
};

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

private:
    void build(const QStringView* cells, int n, int capacity);
    QString m_block;
};

// Where one cell's text is kept: one byte a character (the row's texts are
// all Latin-1) or two (UTF-16, possibly unaligned); for the list's own use.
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

// A row. The pointer stays valid until the row is removed or the list is
// cleared; sorting only changes its Index().
class ListItem {
public:
    QString Text() const { return cell(0); }
    void setText(const QString& text) { setCell(0, text); }
    // Sub-item j, 1 <= j < ColumnHeaders().Count(); any other j raises
    // InvalidPropertyValue (380).
    QString SubItems(int j) const;
    void setSubItems(int j, const QString& text);
    ListSubItem ListSubItems(int j);

    bool Checked() const { return m_checked; }
    void setChecked(bool checked);   // raises no ItemCheck

    // Text colour of the whole row (cells with a colour of their own keep it).
    QColor ForeColor() const { return m_extra ? m_extra->foreColor : QColor(); }
    void setForeColor(const QColor& color);

    bool Selected() const;
    void setSelected(bool selected);  // selects this row (single selection); no ItemClick
    void EnsureVisible();             // scrolls the row into view
    int Index() const;                // 1-based position in the list's current order

    QString Tag() const { return m_extra ? m_extra->tag : QString(); }
    void setTag(const QString& tag);

    ListView* listView() const { return m_owner; }

    // Cell j as stored (0 = row text), empty beyond the stored cells; no range check.
    QString cell(int j) const;
    // Colour cell j is drawn with (its own, else the row's; invalid = default text colour).
    QColor cellColor(int j) const;

private:
    friend class ListView;
    friend class ListSubItem;
    friend class ListItemsCollection;
    friend class ListRows;
    friend class ListStore;
    explicit ListItem(ListView* owner) : m_owner(owner) {}
    void setCell(int j, const QString& text);
    void checkSubIndex(int j) const;
    ListCellText stored(int j) const;
    int storedCount() const;

    ListView* m_owner;
    // The texts of a row of a bulk fill, kept by the list (ListRows) until a
    // cell is changed; null once the row keeps its own (in its extra).
    const char* m_text = nullptr;
    // What few rows have: texts of their own (a row added alone or changed),
    // a row colour, a tag, the colours of more than one cell.
    struct Extra {
        ListCells cells;
        QColor foreColor;
        QString tag;
        std::vector<QColor> cellColors;  // by cell, besides the one kept in the row
    };
    Extra& extra();

    std::unique_ptr<Extra> m_extra;
    int m_row = 0;                      // 0-based position, kept by the list
    // The one coloured cell a row usually has is kept in the row itself (the
    // colours of more cells in its extra); -1: none.
    QRgb m_cellRgb = 0;
    qint16 m_colorCell = -1;
    bool m_checked = false;
    // Own colour of cell j (invalid when none); setting an invalid colour clears it.
    QColor ownCellColor(int j) const;
    void setOwnCellColor(int j, const QColor& color);
};

// How a list's block is freed: unmapped when it was mapped for it, else
// given back to the allocator.
struct ListBlockFree {
    size_t mapped = 0;  // the size mapped; 0: from the allocator
    void operator()(char* p) const;
};

// Where a list keeps its rows and their texts: blocks of a few tens of
// kilobytes, each filled in turn, so a long list holds no allocation per row.
// Clearing destroys the rows and keeps the blocks for the list's next fill
// (ListRows made for the list take them), so a list filled again touches no
// new memory; the blocks are freed with the store (the list gone).
class ListStore {
public:
    ListStore() = default;
    ListStore(ListStore&& other) noexcept;
    ListStore& operator=(ListStore&& other) noexcept;
    ListStore(const ListStore&) = delete;
    ListStore& operator=(const ListStore&) = delete;
    ~ListStore() { release(); }

    // A new row of this list.
    ListItem* newItem(ListView* owner);
    // Room for up to `bytes` of a row's texts, in the block the last texts
    // went to when it has that room; textTaken() takes what was written.
    char* textRoom(size_t bytes);
    void textTaken(size_t bytes) { m_textBlocks.back().used += bytes; }
    // The block the last texts went to (null: none yet).
    const char* textBlock() const { return m_textBlocks.empty() ? nullptr : m_textBlocks.back().data.get(); }
    // The rows of `other` become this store's, after its own; `other` is left empty.
    void takeOver(ListStore& other);
    // Every row destroyed; the blocks kept for the next rows.
    void clear();
    // Every row destroyed, every block freed.
    void release();
    // New blocks mapped from the system for this store alone (rows made on a
    // thread of their own: the allocator keeps what such a thread took in a
    // heap of that thread's, which it does not give back once the list goes),
    // each unmapped when it is freed.
    void mapBlocks() { m_mapped = true; }
    bool mapped() const { return m_mapped; }
    // The blocks kept by clear() go to `to`, for its rows (with `parts`: part
    // `part` of them, the parts taken in turn from 0, so they share them evenly).
    void lendSpare(ListStore& to, int part = 0, int parts = 1);
    size_t items() const { return m_itemCount; }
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

// Rows for a bulk fill (ListView::AddRows), kept as the list keeps them: the
// texts of a row together, one byte a character when they are all Latin-1,
// in the blocks the list takes over as they are. A cell's string is made
// when it is asked for (painted, read).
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
    explicit ListRows(ListView& list);
    // Rows of part `part` of a fill made in `parts` parts, each on a thread
    // of its own (rows are plain data until the list adopts them): they take
    // that part's share of the blocks the list kept, and map the new ones
    // (ListStore::mapBlocks). Made on the list's thread for the parts in
    // turn, from part 0.
    ListRows(ListView& list, int part, int parts);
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

    size_t size() const { return m_store.items(); }
    bool empty() const { return size() == 0; }

private:
    friend class ListView;
    template <class Cell>
    void addRow(const Cell* cells, int count, bool wide);
    ListStore m_store;
    ListItem* m_last = nullptr;
    // Where the cells of the row added last are written (the first time, when
    // a cell repeats the one above it), in block m_previousBlock: a cell that
    // repeats is kept as where it is written.
    std::vector<const char*> m_previous;
    const char* m_previousBlock = nullptr;
    bool m_previousWide = false;
};

// One column header.
class ColumnHeader {
public:
    int Index() const { return m_index; }     // 1-based
    QString Text() const { return m_text; }
    void setText(const QString& text);
    int Width() const { return m_width; }     // twips; 0 = hidden column
    void setWidth(int twips);
    ListColumnAlignmentConstants Alignment() const { return m_alignment; }
    void setAlignment(ListColumnAlignmentConstants alignment);
    // Key of the header icon ("arriba", "abajo") or empty for none.
    QString Icon() const { return m_icon; }
    void setIcon(const QString& key);
    // The widest text the column's cells hold (a date, a time, a fixed word):
    // in a list that fits its columns (ListView::setFitColumn) the column is
    // shown at least as wide as that text needs, its check box counted.
    QString WidestText() const { return m_widestText; }
    void setWidestText(const QString& text);

private:
    friend class ListView;
    friend class ColumnHeadersCollection;
    ColumnHeader(ListView* owner, int index) : m_owner(owner), m_index(index) {}
    ListView* m_owner;
    int m_index;
    QString m_text;
    int m_width = 0;
    ListColumnAlignmentConstants m_alignment = lvwColumnLeft;
    QString m_icon;
    QString m_widestText;
};

class ColumnHeadersCollection {
public:
    // Adds a column at the end; width in twips (0 makes it a hidden column).
    ColumnHeader* Add(const QString& text, int widthTwips = 1440,
                      ListColumnAlignmentConstants alignment = lvwColumnLeft);
    int Count() const { return int(m_headers.size()); }
    ColumnHeader* Item(int index) const;      // 1-based; RuntimeError 35600 out of range
    ColumnHeader* operator()(int index) const { return Item(index); }
    void Clear();

private:
    friend class ListView;
    friend class ListViewModel;
    explicit ColumnHeadersCollection(ListView* owner) : m_owner(owner) {}
    ListView* m_owner;
    std::vector<std::unique_ptr<ColumnHeader>> m_headers;
};

class ListItemsCollection {
public:
    // Adds a row with this text; with Sorted on it goes to its sorted place.
    // The first row added to an empty list becomes the selected row.
    ListItem* Add(const QString& text = QString());
    int Count() const;
    ListItem* Item(int index) const;          // 1-based; RuntimeError 35600 out of range
    ListItem* operator()(int index) const { return Item(index); }
    void Remove(int index);                   // 1-based
    // Removes every row for which `remove` is true, in one pass however many
    // go (row by row, each removal moves every row after it): the other rows
    // keep their order, the view starts again at its top, the selected row
    // stays selected unless it is removed. An error of `remove` removes none.
    void RemoveIf(const std::function<bool(const ListItem&)>& remove);
    void Clear();

private:
    friend class ListView;
    explicit ListItemsCollection(ListView* owner) : m_owner(owner) {}
    ListView* m_owner;
};

class ListView : public QWidget, public Control {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);
    ~ListView() override;

    ColumnHeadersCollection& ColumnHeaders() { return m_columns; }
    ListItemsCollection& ListItems() { return m_items; }

    // Bulk fill: each inner vector is one row, cell 0 the row text; the rows
    // are sorted in once.
    void AddRows(const std::vector<std::vector<QString>>& rows);
    void AddRows(ListRows rows);
    void BeginUpdate();
    void EndUpdate();

    ListItem* SelectedItem() const { return m_selected; }   // null when none
    void setSelectedItem(ListItem* item);                   // null clears; no ItemClick

    bool Sorted() const { return m_sortedOn; }
    void setSorted(bool sorted);
    int SortKey() const { return m_sortKey; }                // 0-based column
    void setSortKey(int column);
    ListSortOrderConstants SortOrder() const { return m_sortOrder; }
    void setSortOrder(ListSortOrderConstants order);
    // Sorts the rows now by SortKey and SortOrder (whether or not Sorted is on).
    void Sort();

    bool Checkboxes() const { return m_checkboxes; }
    void setCheckboxes(bool on);
    bool FullRowSelect() const { return m_fullRowSelect; }
    void setFullRowSelect(bool on);
    bool GridLines() const { return m_gridLines; }
    void setGridLines(bool on);
    bool HideSelection() const { return m_hideSelection; }
    void setHideSelection(bool on);
    bool LabelEdit() const { return false; }   // never edited in place

    // Header icon of column col (1-based) by key: "arriba", "abajo", or empty to clear.
    void SetColumnIcon(int col, const QString& key);
    // The image list the header icons come from (the window's imgLV); keys it
    // does not hold fall back to the drawn arrows "arriba" and "abajo".
    void setColumnHeaderIcons(ImageList* images);
    ImageList* ColumnHeaderIcons() const { return m_headerImages; }
    // Replaces the picture of a header icon key.
    void setColumnHeaderIcon(const QString& key, const QIcon& icon);
    QIcon columnHeaderIcon(const QString& key) const;

    QTableView* view() const;   // the inner view (tests, screenshots)

    // Row height in twips: 210, or 248 with check boxes.
    int RowHeightTwips() const;

    // Fitting the columns to the list's inside, for a list whose designed
    // widths may not fit it: the column given (1-based; 0, the default, turns
    // fitting off) gives way, shown narrower than its Width down to nothing,
    // so that the columns together are never wider than the list's inside
    // (no column cut or pushed out of view, no horizontal scroll bar); every
    // other shown column is at least as wide as its header and its widest
    // text need. The widths asked for stay each column's Width, and the fit
    // follows every change of widths, header, check boxes and of the list's
    // inside (a vertical scroll bar coming or going).
    int FitColumn() const { return m_fitColumn; }
    void setFitColumn(int index);

signals:
    void ItemClick(ListItem* item);
    void DblClick();
    void ColumnClick(int columnIndex);        // 1-based header index
    void ItemCheck(ListItem* item);           // Checked already holds the new state
    void KeyDown(int& keyCode, int shift);    // Windows key codes; shift 1 Shift, 2 Ctrl, 4 Alt
    void KeyPress(int& keyAscii);
    void GotFocus();
    void LostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ListItem;
    friend class ListSubItem;
    friend class ColumnHeader;
    friend class ColumnHeadersCollection;
    friend class ListItemsCollection;
    friend class ListViewModel;
    friend class ListViewTable;
    friend class ListRows;

    // Brings the view in step with the rows: announces appended rows,
    // re-sorts when needed, repaints changed cells.
    void sync() const;
    void scheduleSync();
    void markSortDirty();
    void cellChanged(ListItem* item, int column);
    void sortNow();
    void renumber(size_t from = 0);
    void applySelectionToView();
    void applyColumn(int index0);
    void fitColumns();
    int neededWidthPx(int index0) const;
    void applyRowHeight();
    void applyPalette();
    void userToggledCheck(ListItem* item);
    void userSelectedRow(int row);
    ListItem* newItem();
    void adopt(ListItem* item);
    void makeRoom(size_t more);
    // Rows gone from the list: taken out of the selection; their memory goes
    // with the store's once no row is left.
    void dropped(ListItem* item);
    void storeEmptied();

    ColumnHeadersCollection m_columns;
    ListItemsCollection m_items;
    ListStore m_store;
    std::vector<ListItem*> m_rows;     // in the list's order; the rows live in m_store
    ListItem* m_selected = nullptr;

    ListViewModel* m_model = nullptr;
    ListViewTable* m_view = nullptr;

    mutable int m_modelRows = 0;       // rows the view has been told about
    mutable bool m_sortDirty = false;
    mutable bool m_dataDirty = false;
    mutable bool m_syncQueued = false;
    mutable bool m_selectionDirty = false;
    mutable bool m_inSync = false;
    int m_inCode = 0;                  // >0 while code changes the selection
    int m_updateDepth = 0;
    bool m_pressSelected = false;      // the current mouse press already raised ItemClick
    bool m_inPress = false;            // inside the view's handling of a mouse press

    bool m_sortedOn = false;
    int m_sortKey = 0;
    ListSortOrderConstants m_sortOrder = lvwAscending;
    bool m_checkboxes = false;
    bool m_fullRowSelect = false;
    bool m_gridLines = false;
    bool m_hideSelection = false;
    int m_fitColumn = 0;
    std::vector<std::pair<QString, QIcon>> m_headerIcons;
    QPointer<ImageList> m_headerImages;
};

// Clears the sort icon of every column header of the list.
void LimpiarIconos(ListView& lv);

// The header click of the sorted lists: the icons are cleared; a click on the
// sort column flips the order (descending shows "abajo", ascending "arriba");
// a click on another column sorts by it ascending with "arriba". The list
// re-sorts at once. column is the clicked header's 1-based index, as
// ColumnClick gives it.
void OrdenarColumna(ListView& lv, int column);

// After a list is refilled: clears the icons and puts the current sort's icon
// back on the sort column's header ("abajo" descending, else "arriba").
void MostrarIconoOrden(ListView& lv);

// Whole rows that fit a list of this height: Int(height / rowHeight - 1.5).
int FilasVisibles(int heightTwips, int rowHeightTwips = 210);
