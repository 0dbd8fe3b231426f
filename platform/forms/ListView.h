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
// The rows live in the list's row store (platform/rows/ListStore.h), which
// the control reads: a bulk fill (AddRows) keeps a row's texts together, one
// byte a character when they can, so a list of a million rows fills and
// sorts quickly and a cell's string is made when it is painted or read.
// Adding rows one by one is cheap: the view is told about new rows and
// re-sorted once, when the event loop runs or when code next asks for
// something that depends on row order (Item(i), Index(), selecting,
// scrolling). BeginUpdate()/EndUpdate() and AddRows() are there for bulk fills.
//
// Geometry, Visible/Enabled flags, font and focus come from Control, like the
// other controls (twips, the control's own flags).
#include <QColor>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "platform/forms/Control.h"
#include "platform/forms/ImageList.h"
#include "platform/rows/ListStore.h"

class ListView;
class QTableView;
class ListViewModel;
class ListViewTable;

enum ListSortOrderConstants { lvwAscending = 0, lvwDescending = 1 };
enum ListColumnAlignmentConstants { lvwColumnLeft = 0, lvwColumnRight = 1, lvwColumnCenter = 2 };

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

class ListView : public QWidget, public Control, public ListOwner {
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
    const ListStore& rows() const { return m_store; }   // the rows the view reads (tests)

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
    friend class ColumnHeader;
    friend class ColumnHeadersCollection;
    friend class ListItemsCollection;
    friend class ListViewModel;
    friend class ListViewTable;

    // What the rows ask of the list and tell it (ListOwner).
    ListStore& rowStore() override { return m_store; }
    int columnCount() const override { return m_columns.Count(); }
    void rowChanged(ListItem* row, int column) override;
    ListItem* selectedRow() const override { return m_selected; }
    void selectRow(ListItem* row) override { setSelectedItem(row); }
    void showRow(ListItem* row) override;
    void putInOrder() override { sync(); }

    // Brings the view in step with the rows: announces appended rows,
    // re-sorts when needed, repaints changed cells.
    void sync() const;
    void scheduleSync();
    void markSortDirty();
    void sortNow();
    void applySelectionToView();
    void applyColumn(int index0);
    void fitColumns();
    int neededWidthPx(int index0) const;
    void applyRowHeight();
    void applyPalette();
    void userToggledCheck(ListItem* item);
    void userSelectedRow(int row);
    // Rows from `first` on are new at the end of the store.
    void added(size_t first);
    // The store left without rows: what no fill takes of the blocks it keeps
    // is given back once the event loop runs again.
    void emptied();

    ColumnHeadersCollection m_columns;
    ListItemsCollection m_items;
    ListStore m_store{this};            // the rows, in the list's order
    ListItem* m_selected = nullptr;

    ListViewModel* m_model = nullptr;
    ListViewTable* m_view = nullptr;

    mutable int m_modelRows = 0;       // rows the view has been told about
    mutable bool m_sortDirty = false;
    mutable bool m_dataDirty = false;
    mutable bool m_syncQueued = false;
    mutable bool m_selectionDirty = false;
    mutable bool m_inSync = false;
    bool m_trimQueued = false;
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
