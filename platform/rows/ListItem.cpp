/*
 * Implements the row and sub-item accessors. Sub-item calls check j against the owner's columns,
 * then go through cell/setCell. A bulk-fill row reads its texts from the list's blocks through
 * m_text until its first change; setCell then copies every cell into its own ListCells in the
 * extra. One coloured cell is kept inline in the row, any others in the extra's vector. Each
 * change is reported to the owner through changed.
 */
#include "platform/rows/ListItem.h"

#include "platform/system/Errores.h"
#include "platform/system/RuntimeError.h"

// ---------------------------------------------------------------------------
// ListSubItem

QString ListSubItem::Text() const { return m_item->SubItems(m_index); }
void ListSubItem::setText(const QString& text) { m_item->setSubItems(m_index, text); }
QColor ListSubItem::ForeColor() const { return m_item->cellColor(m_index); }

void ListSubItem::setForeColor(const QColor& color)
{
    m_item->checkSubIndex(m_index);
    m_item->setOwnCellColor(m_index, color);
    m_item->changed(-1);
}

// ---------------------------------------------------------------------------
// ListItem

QColor ListItem::ownCellColor(int j) const
{
    // The inline slot is checked before the extra's vector.
    if (j == m_colorCell)
        return QColor::fromRgba(m_cellRgb);
    if (m_extra && j >= 0 && size_t(j) < m_extra->cellColors.size())
        return m_extra->cellColors[size_t(j)];
    return QColor();
}

void ListItem::setOwnCellColor(int j, const QColor& color)
{
    // The inline slot takes j when it already holds j, or when it is free and the colour is valid.
    // Clearing it frees it (-1). For example, red on cell 2 goes inline, then blue on cell 3 goes
    // to cellColors[3]. The 0x7FFF bound keeps j inside qint16.
    if (j <= 0x7FFF && (j == m_colorCell || (m_colorCell < 0 && color.isValid()))) {
        m_colorCell = color.isValid() ? qint16(j) : qint16(-1);
        m_cellRgb = color.rgba();
        return;
    }
    // Clearing a colour on a row with no extra has nothing to remove, so no extra is made.
    if (!color.isValid() && !m_extra)
        return;
    std::vector<QColor>& more = extra().cellColors;
    if (more.size() <= size_t(j))
        more.resize(size_t(j) + 1);
    more[size_t(j)] = color;
}

QColor ListItem::cellColor(int j) const
{
    const QColor c = ownCellColor(j);
    return c.isValid() ? c : ForeColor();
}

void ListItem::checkSubIndex(int j) const
{
    // Without an owner only kMaxCells bounds j. Cell 0 (the row text) is never a sub-item.
    const int columns = m_owner ? m_owner->columnCount() : ListCells::kMaxCells;
    if (j < 1 || j >= columns)
        throw Error(ErrNum::InvalidPropertyValue);
}

void ListItem::changed(int column)
{
    if (m_owner)
        m_owner->rowChanged(this, column);
}

QString ListItem::SubItems(int j) const
{
    checkSubIndex(j);
    return cell(j);
}

void ListItem::setSubItems(int j, const QString& text)
{
    checkSubIndex(j);
    setCell(j, text);
}

ListSubItem ListItem::ListSubItems(int j)
{
    checkSubIndex(j);
    return ListSubItem(this, j);
}

void ListItem::setCell(int j, const QString& text)
{
    // Bulk-fill texts are not changed where they are written, so all cells are first copied out;
    // texts keeps them alive while ListCells is built from the views.
    if (m_text) {
        // The row's texts become its own, then change.
        const int n = RowText::count(m_text);
        std::vector<QString> texts(static_cast<size_t>(n));
        std::vector<QStringView> views(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            texts[size_t(k)] = stored(k).toString();
            views[size_t(k)] = texts[size_t(k)];
        }
        extra().cells = ListCells(views.data(), n);
        // From here on, null means the cells are in extra().cells.
        m_text = nullptr;
    }
    extra().cells.set(j, text);
    changed(j);
}

QString ListItem::cell(int j) const
{
    if (!m_text && m_extra)
        return m_extra->cells.at(j);  // shares the row's block
    return stored(j).toString();
}

ListItem::Extra& ListItem::extra()
{
    if (!m_extra)
        m_extra = std::make_unique<Extra>();
    return *m_extra;
}

void ListItem::drop()
{
    m_extra.reset();
    m_text = nullptr;
}

void ListItem::setTag(const QString& tag)
{
    // A null tag needs no extra unless one exists already.
    if (m_extra || !tag.isNull())
        extra().tag = tag;
}

void ListItem::setChecked(bool checked)
{
    // Only a real change is reported to the owner.
    if (m_checked == checked)
        return;
    m_checked = checked;
    changed(-1);
}

void ListItem::setForeColor(const QColor& color)
{
    extra().foreColor = color;
    changed(-1);
}

bool ListItem::Selected() const { return m_owner && m_owner->selectedRow() == this; }

void ListItem::setSelected(bool selected)
{
    if (!m_owner)
        return;
    if (selected)
        m_owner->selectRow(this);
    else if (Selected())
        m_owner->selectRow(nullptr);
}

void ListItem::EnsureVisible()
{
    if (m_owner)
        m_owner->showRow(this);
}

int ListItem::Index() const
{
    // A sort that was put off is applied first, so m_row is current.
    if (m_owner)
        m_owner->putInOrder();
    return int(m_row) + 1;
}
