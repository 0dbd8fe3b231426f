#pragma once
// A row of a list (ListItem) and one of its cells seen as an object
// (ListSubItem), as the windows use them: a row's own text is cell 0, its
// sub-items are cells 1..n-1. Rows live in a ListStore; a row in a list asks
// the list it is in (ListOwner: the list view) what only the list knows (its
// columns, its selection, its order) and tells it when it changes.
#include <QColor>
#include <QString>
#include <memory>
#include <vector>

#include "platform/rows/ListCells.h"

class ListItem;
class ListStore;

// A list that keeps its rows in a ListStore and shows them (the list view):
// what its rows ask of it and tell it. Only the rows and the row store call it.
class ListOwner {
protected:
    ~ListOwner() = default;

private:
    friend class ListItem;
    friend class ListRows;
    // The list's rows.
    virtual ListStore& rowStore() = 0;
    // Columns of the list: sub-items run from 1 to this less one.
    virtual int columnCount() const = 0;
    // A cell of the row changed: its text (column >= 0), or its colours or tick (-1).
    virtual void rowChanged(ListItem* row, int column) = 0;
    virtual ListItem* selectedRow() const = 0;
    // Selects the row (null: none).
    virtual void selectRow(ListItem* row) = 0;
    // Scrolls the row into view.
    virtual void showRow(ListItem* row) = 0;
    // Puts the rows in the list's order now (a sort put off is done).
    virtual void putInOrder() = 0;
};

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

// A row. The pointer stays valid until the row is removed or the list is
// cleared; sorting only changes its Index().
class ListItem {
public:
    QString Text() const { return cell(0); }
    void setText(const QString& text) { setCell(0, text); }
    // Sub-item j, 1 <= j < the list's number of columns; any other j raises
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

    // Cell j as stored (0 = row text), empty beyond the stored cells; no range check.
    QString cell(int j) const;
    // Sets cell j as stored; no range check.
    void setCell(int j, const QString& text);
    // Colour cell j is drawn with (its own, else the row's; invalid = default text colour).
    QColor cellColor(int j) const;
    // The text of cell j where it is kept (valid until the row changes).
    ListCellText stored(int j) const;

    // The list the row is in (null: none yet) and its 0-based place in the
    // list's order as last put in order.
    ListOwner* owner() const { return m_owner; }
    size_t position() const { return m_row; }

private:
    friend class ListSubItem;
    friend class ListStore;
    friend class ListRows;
    friend class ListBlocks;
    ListItem() = default;
    void checkSubIndex(int j) const;
    void changed(int column);
    // Empties the row of its texts, colours and tag (a row taken out of its list).
    void drop();

    ListOwner* m_owner = nullptr;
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
    size_t m_row = 0;                   // 0-based position, kept by the list's store
    // The one coloured cell a row usually has is kept in the row itself (the
    // colours of more cells in its extra); -1: none.
    QRgb m_cellRgb = 0;
    qint16 m_colorCell = -1;
    bool m_checked = false;
    // Own colour of cell j (invalid when none); setting an invalid colour clears it.
    QColor ownCellColor(int j) const;
    void setOwnCellColor(int j, const QColor& color);
};

inline ListCellText ListItem::stored(int j) const
{
    if (m_text)
        return RowText::cell(m_text, j);
    if (!m_extra)
        return {};
    const QStringView v = m_extra->cells.view(j);
    return {reinterpret_cast<const char*>(v.utf16()), v.size(), true};
}
