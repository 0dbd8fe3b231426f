#include "platform/forms/ListView.h"
#include "platform/system/Fonts.h"

#include "platform/forms/Keys.h"
#include "platform/forms/SortIcons.h"
#include "platform/forms/Twips.h"
#include "platform/system/Errores.h"
#include "platform/system/RuntimeError.h"

#if defined(__unix__)
#include <sys/mman.h>
#define CORVO_MAPPED_BLOCKS 1
#endif

#include <QAbstractTableModel>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVarLengthArray>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

[[noreturn]] void invalidProperty()
{
    throw Error(ErrNum::InvalidPropertyValue);
}

[[noreturn]] void indexOutOfBounds()
{
    throw Error(ErrNum::IndexOutOfBounds);
}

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

Qt::Alignment qtAlignment(ListColumnAlignmentConstants a)
{
    switch (a) {
    case lvwColumnRight: return Qt::AlignRight | Qt::AlignVCenter;
    case lvwColumnCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

}

// ---------------------------------------------------------------------------
// Model: a thin window on the rows held by the ListView.

class ListViewModel : public QAbstractTableModel {
public:
    explicit ListViewModel(ListView* lv) : QAbstractTableModel(lv), m_lv(lv) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_lv->m_modelRows;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_lv->m_columns.Count();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_lv->m_modelRows || index.row() >= int(m_lv->m_rows.size()))
            return {};
        const ListItem* item = m_lv->m_rows[size_t(index.row())];
        const int col = index.column();
        switch (role) {
        case Qt::DisplayRole:
            return item->cell(col);
        case Qt::ForegroundRole: {
            const QColor c = item->cellColor(col);
            return c.isValid() ? QVariant(c) : QVariant();
        }
        case Qt::TextAlignmentRole:
            if (col < m_lv->m_columns.Count())
                return QVariant::fromValue(qtAlignment(m_lv->m_columns.m_headers[size_t(col)]->Alignment()));
            return {};
        case Qt::CheckStateRole:
            if (col == 0 && m_lv->m_checkboxes)
                return item->Checked() ? Qt::Checked : Qt::Unchecked;
            return {};
        default:
            return {};
        }
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        // Only the view calls this, so it is always the user ticking a box.
        if (role != Qt::CheckStateRole || !index.isValid() || index.column() != 0 || !m_lv->m_checkboxes)
            return false;
        ListItem* item = m_lv->m_rows[size_t(index.row())];
        const bool wanted = value.toInt() == Qt::Checked;
        if (wanted != item->Checked())
            m_lv->userToggledCheck(item);
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
        if (index.column() == 0 && m_lv->m_checkboxes)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || section < 0 || section >= m_lv->m_columns.Count())
            return {};
        const ColumnHeader* h = m_lv->m_columns.m_headers[size_t(section)].get();
        switch (role) {
        case Qt::DisplayRole:
            return h->Text();
        case Qt::DecorationRole:
            if (h->Icon().isEmpty())
                return {};
            return m_lv->columnHeaderIcon(h->Icon());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(qtAlignment(h->Alignment()));
        default:
            return {};
        }
    }

    // The protected notifications, for the ListView.
    void insertingRows(int first, int last) { beginInsertRows(QModelIndex(), first, last); }
    void rowsInserted() { endInsertRows(); }
    void removingRows(int first, int last) { beginRemoveRows(QModelIndex(), first, last); }
    void rowsRemoved() { endRemoveRows(); }
    void insertingColumns(int first, int last) { beginInsertColumns(QModelIndex(), first, last); }
    void columnsInserted() { endInsertColumns(); }
    void resetting() { beginResetModel(); }
    void reset() { endResetModel(); }
    QModelIndexList persistent() const { return persistentIndexList(); }
    void movePersistent(const QModelIndexList& from, const QModelIndexList& to) { changePersistentIndexList(from, to); }
    void allChanged()
    {
        const int rows = rowCount(), cols = columnCount();
        if (rows > 0 && cols > 0)
            emit dataChanged(index(0, 0), index(rows - 1, cols - 1));
    }

private:
    ListView* m_lv;
};

// ---------------------------------------------------------------------------
// Delegate: no per-cell focus frame; without full-row selection only the
// row's own text is drawn highlighted.

class ListViewDelegate : public QStyledItemDelegate {
public:
    ListViewDelegate(ListView* lv, QObject* parent) : QStyledItemDelegate(parent), m_lv(lv) {}

    QRect checkRect(const QStyleOptionViewItem& option, const QModelIndex& index, const QWidget* widget) const
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QStyle* style = widget ? widget->style() : nullptr;
        if (!style || !(opt.features & QStyleOptionViewItem::HasCheckIndicator))
            return {};
        return style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
        if (!m_lv->FullRowSelect() && index.column() > 0)
            option->state &= ~QStyle::State_Selected;
    }

private:
    ListView* m_lv;
};

// ---------------------------------------------------------------------------
// View: single selection that a click never empties, check boxes that
// toggle without selecting the row, double-click without drag.

class ListViewTable : public QTableView {
public:
    ListViewTable(ListView* lv) : QTableView(lv), m_lv(lv) {}

    ListViewDelegate* listDelegate = nullptr;

    // Column widths the program set: the scroll range and the rows follow at
    // once. (The view's own answer to a header's resize repaints the whole
    // list from a timer, which runs after the window's first paint: every
    // window would paint its list twice as it opens.)
    void columnsSetInCode()
    {
        updateGeometries();
        viewport()->update();
    }

    ListItem* checkHit(const QPoint& pos)
    {
        if (!m_lv->m_checkboxes || !listDelegate)
            return nullptr;
        const QModelIndex idx = indexAt(pos);
        if (!idx.isValid() || idx.column() != 0)
            return nullptr;
        QStyleOptionViewItem opt;
        initViewItemOption(&opt);
        opt.rect = visualRect(idx);
        if (!listDelegate->checkRect(opt, idx, this).contains(pos))
            return nullptr;
        return m_lv->m_rows[size_t(idx.row())];
    }

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override
    {
        if (!index.isValid())
            return QItemSelectionModel::NoUpdate;
        auto cmd = QTableView::selectionCommand(index, event);
        if (cmd & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
            cmd = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
        return cmd;
    }

    // Home and End go to the first and last row, as in a list (a table
    // would go to the first and last column).
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        if ((action == MoveHome || action == MoveEnd) && model() && model()->rowCount() > 0) {
            int col = currentIndex().isValid() ? currentIndex().column() : 0;
            const int row = action == MoveHome ? 0 : model()->rowCount() - 1;
            return model()->index(row, col);
        }
        return QTableView::moveCursor(action, modifiers);
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        m_lv->m_pressSelected = false;
        m_checkPress = nullptr;
        m_swallowRelease = false;
        if (e->button() == Qt::LeftButton) {
            if (ListItem* item = checkHit(e->position().toPoint())) {
                m_checkPress = item;
                setFocus(Qt::MouseFocusReason);
                e->accept();
                return;
            }
        }
        m_lv->m_inPress = true;
        QPointer<ListView> guard(m_lv);
        QTableView::mousePressEvent(e);
        if (guard)
            m_lv->m_inPress = false;
    }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (m_swallowRelease) {
            // The release that ends a double click on a box: already ticked.
            m_swallowRelease = false;
            e->accept();
            return;
        }
        if (m_checkPress) {
            ListItem* item = m_checkPress;
            m_checkPress = nullptr;
            if (checkHit(e->position().toPoint()) == item)
                m_lv->userToggledCheck(item);
            e->accept();
            return;
        }
        QTableView::mouseReleaseEvent(e);
    }

    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (m_checkPress) {
            e->accept();
            return;
        }
        QTableView::mouseMoveEvent(e);
    }

    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton) {
            if (ListItem* item = checkHit(e->position().toPoint())) {
                // The second click of a quick double click on a box ticks it again.
                m_swallowRelease = true;
                m_lv->userToggledCheck(item);
                e->accept();
                return;
            }
        }
        const bool onRow = indexAt(e->position().toPoint()).isValid();
        QPointer<ListView> guard(m_lv);
        QTableView::mouseDoubleClickEvent(e);
        if (guard && onRow && e->button() == Qt::LeftButton)
            emit m_lv->DblClick();
    }

    void startDrag(Qt::DropActions) override {}

public:
    // Pixels a cell of the column needs to show this text whole, with the
    // check box of the first column when the list shows them: where the style
    // puts a cell's text, its margins, and the text's width.
    int cellWidthFor(int column, const QString& text) const
    {
        QStyleOptionViewItem opt;
        opt.initFrom(this);
        opt.rect = QRect(0, 0, 1 << 16, verticalHeader()->defaultSectionSize());
        opt.features = QStyleOptionViewItem::HasDisplay;
        opt.text = text;
        if (column == 0 && m_lv->m_checkboxes) {
            opt.features |= QStyleOptionViewItem::HasCheckIndicator;
            opt.checkState = Qt::Checked;
        }
        const QRect texto = style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, this);
        const int margen = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &opt, this) + 1;
        return texto.left() + 2 * margen + int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text)));
    }

private:
    ListView* m_lv;
    ListItem* m_checkPress = nullptr;
    bool m_swallowRelease = false;
};

// ---------------------------------------------------------------------------
// ListSubItem

QString ListSubItem::Text() const { return m_item->SubItems(m_index); }
void ListSubItem::setText(const QString& text) { m_item->setSubItems(m_index, text); }
QColor ListSubItem::ForeColor() const { return m_item->cellColor(m_index); }

void ListSubItem::setForeColor(const QColor& color)
{
    m_item->checkSubIndex(m_index);
    m_item->setOwnCellColor(m_index, color);
    m_item->m_owner->cellChanged(m_item, -1);
}

// ---------------------------------------------------------------------------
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

constexpr int kMaxCells = 0x7FFF;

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

// ---------------------------------------------------------------------------
// ListItem

QColor ListItem::ownCellColor(int j) const
{
    if (j == m_colorCell)
        return QColor::fromRgba(m_cellRgb);
    if (m_extra && j >= 0 && size_t(j) < m_extra->cellColors.size())
        return m_extra->cellColors[size_t(j)];
    return QColor();
}

void ListItem::setOwnCellColor(int j, const QColor& color)
{
    if (j <= 0x7FFF && (j == m_colorCell || (m_colorCell < 0 && color.isValid()))) {
        m_colorCell = color.isValid() ? qint16(j) : qint16(-1);
        m_cellRgb = color.rgba();
        return;
    }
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
    if (j < 1 || j >= m_owner->m_columns.Count())
        invalidProperty();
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
    if (m_text) {
        // The row's texts become its own, then change.
        const int n = storedCount();
        std::vector<QString> texts(static_cast<size_t>(n));
        std::vector<QStringView> views(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            texts[size_t(k)] = stored(k).toString();
            views[size_t(k)] = texts[size_t(k)];
        }
        extra().cells = ListCells(views.data(), n);
        m_text = nullptr;
    }
    extra().cells.set(j, text);
    m_owner->cellChanged(this, j);
}

// The numbers of a bulk row's texts (ListRows::addRow): 7 bits a byte, low first.
namespace {

size_t varintSize(size_t v)
{
    size_t n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

char* writeVarint(char* p, size_t v)
{
    while (v >= 0x80) {
        *p++ = char((v & 0x7F) | 0x80);
        v >>= 7;
    }
    *p++ = char(v);
    return p;
}

size_t readVarint(const char*& p)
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

}

int ListItem::storedCount() const
{
    if (m_text) {
        const char* p = m_text;
        return int(readVarint(p) >> 1);
    }
    return m_extra ? m_extra->cells.count() : 0;
}

ListCellText ListItem::stored(int j) const
{
    if (!m_text) {
        if (!m_extra)
            return {};
        const QStringView v = m_extra->cells.view(j);
        return {reinterpret_cast<const char*>(v.utf16()), v.size(), true};
    }
    const char* p = m_text;
    const size_t header = readVarint(p);
    const bool wide = header & 1;
    if (j < 0 || size_t(j) >= (header >> 1))
        return {};
    for (int k = 0; k < j; ++k) {
        const size_t h = readVarint(p);
        if (!(h & 1))
            p += (wide ? 2 : 1) * (h >> 1);
    }
    const char* entry = p;
    size_t h = readVarint(p);
    if (h & 1) {
        // the cell repeats one above it: its text is where that one is
        p = entry - (h >> 1);
        h = readVarint(p);
    }
    return {p, qsizetype(h >> 1), wide};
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

void ListItem::setTag(const QString& tag)
{
    if (m_extra || !tag.isNull())
        extra().tag = tag;
}

void ListItem::setChecked(bool checked)
{
    if (m_checked == checked)
        return;
    m_checked = checked;
    m_owner->cellChanged(this, -1);
}

void ListItem::setForeColor(const QColor& color)
{
    extra().foreColor = color;
    m_owner->cellChanged(this, -1);
}

bool ListItem::Selected() const { return m_owner->m_selected == this; }

void ListItem::setSelected(bool selected)
{
    if (selected)
        m_owner->setSelectedItem(this);
    else if (Selected())
        m_owner->setSelectedItem(nullptr);
}

void ListItem::EnsureVisible()
{
    m_owner->sync();
    QTableView* v = m_owner->m_view;
    int col = v->columnAt(0);
    if (col < 0)
        col = 0;
    v->scrollTo(m_owner->m_model->index(m_row, col), QAbstractItemView::EnsureVisible);
}

int ListItem::Index() const
{
    m_owner->sync();
    return m_row + 1;
}

// ---------------------------------------------------------------------------
// ColumnHeader and the collections

void ColumnHeader::setText(const QString& text)
{
    m_text = text;
    emit m_owner->m_model->headerDataChanged(Qt::Horizontal, m_index - 1, m_index - 1);
}

void ColumnHeader::setWidth(int twips)
{
    m_width = std::max(0, twips);
    m_owner->applyColumn(m_index - 1);
}

void ColumnHeader::setWidestText(const QString& text)
{
    m_widestText = text;
    m_owner->fitColumns();
}

void ColumnHeader::setAlignment(ListColumnAlignmentConstants alignment)
{
    m_alignment = alignment;
    emit m_owner->m_model->headerDataChanged(Qt::Horizontal, m_index - 1, m_index - 1);
    m_owner->m_dataDirty = true;
    m_owner->scheduleSync();
}

void ColumnHeader::setIcon(const QString& key)
{
    if (m_icon == key)
        return;
    m_icon = key;
    emit m_owner->m_model->headerDataChanged(Qt::Horizontal, m_index - 1, m_index - 1);
}

ColumnHeader* ColumnHeadersCollection::Add(const QString& text, int widthTwips, ListColumnAlignmentConstants alignment)
{
    const int pos = Count();
    m_owner->m_model->insertingColumns(pos, pos);
    auto h = std::unique_ptr<ColumnHeader>(new ColumnHeader(m_owner, pos + 1));
    h->m_text = text;
    h->m_width = std::max(0, widthTwips);
    h->m_alignment = alignment;
    ColumnHeader* raw = h.get();
    m_headers.push_back(std::move(h));
    m_owner->m_model->columnsInserted();
    m_owner->applyColumn(pos);
    return raw;
}

ColumnHeader* ColumnHeadersCollection::Item(int index) const
{
    if (index < 1 || index > Count())
        indexOutOfBounds();
    return m_headers[size_t(index - 1)].get();
}

void ColumnHeadersCollection::Clear()
{
    m_owner->m_model->resetting();
    m_headers.clear();
    m_owner->m_model->reset();
    m_owner->applySelectionToView();
}

ListItem* ListItemsCollection::Add(const QString& text)
{
    ListItem* item = m_owner->newItem();
    item->extra().cells = ListCells(text, m_owner->m_columns.Count());
    return item;
}

int ListItemsCollection::Count() const { return int(m_owner->m_rows.size()); }

ListItem* ListItemsCollection::Item(int index) const
{
    if (index < 1 || index > Count())
        indexOutOfBounds();
    m_owner->sync();
    return m_owner->m_rows[size_t(index - 1)];
}

void ListItemsCollection::Remove(int index)
{
    if (index < 1 || index > Count())
        indexOutOfBounds();
    ListView* lv = m_owner;
    lv->sync();
    const int row = index - 1;
    ++lv->m_inCode;
    lv->m_model->removingRows(row, row);
    lv->dropped(lv->m_rows[size_t(row)]);
    lv->m_rows.erase(lv->m_rows.begin() + row);
    lv->m_modelRows = int(lv->m_rows.size());
    lv->renumber(size_t(row));
    lv->m_model->rowsRemoved();
    lv->storeEmptied();
    --lv->m_inCode;
    lv->applySelectionToView();
}

void ListItemsCollection::RemoveIf(const std::function<bool(const ListItem&)>& remove)
{
    ListView* lv = m_owner;
    lv->sync();
    std::vector<ListItem*>& rows = lv->m_rows;
    std::vector<bool> gone(rows.size());
    bool any = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        gone[i] = remove(*rows[i]);
        any = any || gone[i];
    }
    if (!any)
        return;
    ++lv->m_inCode;
    lv->m_model->resetting();
    size_t kept = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (gone[i])
            lv->dropped(rows[i]);
        else
            rows[kept++] = rows[i];
    }
    rows.resize(kept);
    lv->m_modelRows = int(kept);
    lv->renumber();
    lv->storeEmptied();
    lv->m_model->reset();
    --lv->m_inCode;
    lv->applySelectionToView();
}

void ListItemsCollection::Clear()
{
    ListView* lv = m_owner;
    ++lv->m_inCode;
    lv->m_model->resetting();
    lv->m_selected = nullptr;
    lv->m_rows.clear();
    lv->m_store.clear();
    lv->m_modelRows = 0;
    lv->m_sortDirty = false;
    lv->m_dataDirty = false;
    lv->m_selectionDirty = false;
    lv->m_model->reset();
    --lv->m_inCode;
}

// ---------------------------------------------------------------------------
// ListStore and ListRows

namespace {

// Blocks well under the size the allocator maps on its own: they come from
// its heap, where what a closed list freed is taken again.
constexpr size_t kStoreBlock = 60 * 1024;
// A mapped block: large, so that a long list's blocks are given back in a
// few calls to the system (each costs about as much as its pages).
constexpr size_t kMappedBlock = size_t(1) << 20;

}

ListStore::ListStore(ListStore&& other) noexcept : m_mapped(other.m_mapped)
{
    takeOver(other);
}

ListStore& ListStore::operator=(ListStore&& other) noexcept
{
    if (this != &other) {
        release();
        m_mapped = other.m_mapped;
        takeOver(other);
    }
    return *this;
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

char* ListStore::take(std::vector<Block>& blocks, size_t bytes)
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

ListItem* ListStore::newItem(ListView* owner)
{
    // An item block holds items only, one after another from its start.
    ListItem* item = new (take(m_itemBlocks, sizeof(ListItem))) ListItem(owner);
    ++m_itemCount;
    return item;
}

char* ListStore::textRoom(size_t bytes)
{
    char* at = take(m_textBlocks, bytes);
    m_textBlocks.back().used -= bytes;
    return at;
}

void ListStore::takeOver(ListStore& other)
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

void ListStore::lendSpare(ListStore& to, int part, int parts)
{
    const size_t lent = m_spare.size() / size_t(std::max(1, parts - part));
    const auto from = m_spare.end() - std::ptrdiff_t(lent);
    to.m_spare.insert(to.m_spare.end(), std::make_move_iterator(from), std::make_move_iterator(m_spare.end()));
    m_spare.erase(from, m_spare.end());
}

void ListStore::clear()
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

void ListStore::release()
{
    clear();
    m_spare.clear();
}

ListRows::ListRows(ListView& list)
{
    list.m_store.lendSpare(m_store);
}

ListRows::ListRows(ListView& list, int part, int parts)
{
    if (parts > 1)
        m_store.mapBlocks();
    list.m_store.lendSpare(m_store, part, parts);
}

ListRows ListRows::next()
{
    ListRows rows;
    m_store.lendSpare(rows.m_store);
    if (m_store.mapped())
        rows.m_store.mapBlocks();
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

// The shortest cell kept as where the one above it is written.
constexpr size_t kShortestRepeat = 3;

}

// A row's texts: the header (count << 1 | wide), then each cell: (length << 1)
// and its characters, or, for a cell that repeats the one above it, (distance
// << 1 | 1), the distance back to where that one is written, in the same block.
template <class Cell>
void ListRows::addRow(const Cell* cells, int count, bool wide)
{
    const size_t header = (size_t(count) << 1) | (wide ? 1 : 0);
    size_t most = varintSize(header);
    for (int k = 0; k < count; ++k)
        most += varintSize(cells[k].size() << 1) + (wide ? 2 : 1) * cells[k].size();
    char* const start = m_store.textRoom(most);
    const bool above = m_store.textBlock() == m_previousBlock && m_previousWide == wide;
    const size_t before = above ? m_previous.size() : 0;
    m_previous.resize(size_t(count));
    char* at = writeVarint(start, header);
    for (int k = 0; k < count; ++k) {
        const Cell& c = cells[k];
        const size_t n = c.size();
        if (size_t(k) < before && n >= kShortestRepeat) {
            const char* was = m_previous[size_t(k)];
            const char* text = was;
            if ((readVarint(text) >> 1) == n && c.equals(text, wide)) {
                at = writeVarint(at, (size_t(at - was) << 1) | 1);
                continue;
            }
        }
        m_previous[size_t(k)] = at;
        at = writeVarint(at, n << 1);
        at = c.write(at, wide);
    }
    m_store.textTaken(size_t(at - start));
    m_previousBlock = m_store.textBlock();
    m_previousWide = wide;
    ListItem* item = m_store.newItem(nullptr);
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
// ListView

ListView::ListView(QWidget* parent)
    : QWidget(parent), Control(this), m_columns(this), m_items(this)
{
    m_model = new ListViewModel(this);
    m_view = new ListViewTable(this);
    auto* delegate = new ListViewDelegate(this, m_view);
    m_view->listDelegate = delegate;
    m_view->setItemDelegate(delegate);
    m_view->setModel(m_model);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setDragEnabled(false);
    m_view->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_view->setTabKeyNavigation(false);
    m_view->setWordWrap(false);
    m_view->setCornerButtonEnabled(false);
    m_view->setShowGrid(false);
    m_view->setGridStyle(Qt::SolidLine);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_view->setIconSize(QSize(16, 16));

    QHeaderView* vh = m_view->verticalHeader();
    vh->hide();
    vh->setMinimumSectionSize(1);
    vh->setSectionResizeMode(QHeaderView::Fixed);

    QHeaderView* hh = m_view->horizontalHeader();
    hh->setSectionsClickable(true);
    hh->setSectionsMovable(false);
    hh->setHighlightSections(false);
    hh->setSortIndicatorShown(false);
    hh->setStretchLastSection(false);
    hh->setMinimumSectionSize(0);
    hh->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    hh->setSectionResizeMode(QHeaderView::Interactive);

    setFocusProxy(m_view);
    QFont f(QStringLiteral("Tahoma"));
    Fonts::SetDesignSize(f, 8);
    QWidget::setFont(f);
    applyRowHeight();
    applyPalette();

    m_view->installEventFilter(this);

    connect(hh, &QHeaderView::sectionClicked, this, [this](int logical) { emit ColumnClick(logical + 1); });
    connect(hh, &QHeaderView::sectionResized, this, [this](int logical, int, int newSize) {
        if (m_inCode || logical < 0 || logical >= m_columns.Count() || newSize <= 0)
            return;
        m_columns.m_headers[size_t(logical)]->m_width = newSize * TwipsPerPixel;
        fitColumns();
    });
    connect(m_model, &QAbstractItemModel::headerDataChanged, this, [this] { fitColumns(); });
    m_view->viewport()->installEventFilter(this);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection&) {
                if (m_inCode || selected.isEmpty())
                    return;
                const QModelIndexList rows = selected.indexes();
                if (!rows.isEmpty())
                    userSelectedRow(rows.first().row());
            });
    connect(m_view, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (m_pressSelected || !index.isValid() || index.row() >= int(m_rows.size()))
            return;
        ListItem* item = m_rows[size_t(index.row())];
        m_selected = item;
        emit ItemClick(item);
    });
}

ListView::~ListView()
{
    // The view goes first, so nothing asks the model about rows being destroyed.
    delete m_view;
    m_view = nullptr;
}

QTableView* ListView::view() const { return m_view; }

ListItem* ListView::newItem()
{
    ListItem* item = m_store.newItem(this);
    adopt(item);
    return item;
}

void ListView::adopt(ListItem* item)
{
    item->m_owner = this;
    item->m_row = int(m_rows.size());
    m_rows.push_back(item);
    if (!m_selected) {
        // The first row of an empty list is the selected one.
        m_selected = item;
        m_selectionDirty = true;
    }
    markSortDirty();
    scheduleSync();
}

void ListView::dropped(ListItem* item)
{
    if (m_selected == item)
        m_selected = nullptr;
    // The row stays in its block, empty, until the store is cleared.
    item->m_extra.reset();
    item->m_text = nullptr;
}

void ListView::storeEmptied()
{
    if (m_rows.empty())
        m_store.clear();
}

// Room for `more` rows. A list filled in batches grows by doubling: room
// made to the exact size at every batch would copy the whole list each time.
void ListView::makeRoom(size_t more)
{
    const size_t needed = m_rows.size() + more;
    if (needed > m_rows.capacity())
        m_rows.reserve(std::max(needed, m_rows.capacity() * 2));
}

void ListView::AddRows(const std::vector<std::vector<QString>>& rows)
{
    ListRows batch(*this);
    for (const auto& cells : rows)
        batch.add(cells);
    AddRows(std::move(batch));
}

void ListView::AddRows(ListRows rows)
{
    makeRoom(rows.size());
    rows.m_store.forEachItem([this](ListItem* item) { adopt(item); });
    m_store.takeOver(rows.m_store);
    rows.m_last = nullptr;
    sync();
}

void ListView::BeginUpdate()
{
    if (m_updateDepth++ == 0)
        m_view->setUpdatesEnabled(false);
}

void ListView::EndUpdate()
{
    if (m_updateDepth == 0)
        return;
    if (--m_updateDepth == 0) {
        sync();
        m_view->setUpdatesEnabled(true);
    }
}

void ListView::scheduleSync()
{
    if (m_syncQueued)
        return;
    m_syncQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_syncQueued = false;
        sync();
    }, Qt::QueuedConnection);
}

void ListView::markSortDirty()
{
    if (m_sortedOn)
        m_sortDirty = true;
}

void ListView::cellChanged(ListItem* item, int column)
{
    (void)item;
    m_dataDirty = true;
    if (column >= 0 && column == m_sortKey)
        markSortDirty();
    scheduleSync();
}

void ListView::sync() const
{
    auto* self = const_cast<ListView*>(this);
    if (m_inSync)
        return;
    m_inSync = true;
    ++self->m_inCode;
    const int n = int(m_rows.size());
    if (m_modelRows < n) {
        m_model->insertingRows(m_modelRows, n - 1);
        m_modelRows = n;
        m_model->rowsInserted();
    }
    if (m_sortDirty) {
        m_sortDirty = false;
        if (m_sortedOn)
            self->sortNow();
    }
    if (m_dataDirty) {
        m_dataDirty = false;
        m_model->allChanged();
    }
    --self->m_inCode;
    m_inSync = false;
    if (m_selectionDirty)
        self->applySelectionToView();
}

void ListView::renumber(size_t from)
{
    for (size_t i = from; i < m_rows.size(); ++i)
        m_rows[i]->m_row = int(i);
}

void ListView::sortNow()
{
    const size_t n = m_rows.size();
    if (n < 2)
        return;
    const SortTables& t = sortTables();
    const quint32* w = t.weight.data();
    const auto ascending = [w](const SortEntry& a, const SortEntry& b) { return entryLess(a, b, w); };
    const auto descending = [w](const SortEntry& a, const SortEntry& b) { return entryLess(b, a, w); };
    {
        // Rows are mostly added in their order already (by date, by code):
        // then one pass, with no key table, tells that the stable sort would
        // leave them as they are.
        SortEntry previous = makeEntry(m_rows[0]->stored(m_sortKey), 0, t.rank.data());
        size_t i = 1;
        for (; i < n; ++i) {
            const SortEntry current = makeEntry(m_rows[i]->stored(m_sortKey), i, t.rank.data());
            if (m_sortOrder == lvwDescending ? descending(current, previous) : ascending(current, previous))
                break;
            previous = current;
        }
        if (i == n)
            return;
    }
    std::vector<SortEntry> keys;
    keys.reserve(n);
    for (size_t i = 0; i < n; ++i)
        keys.push_back(makeEntry(m_rows[i]->stored(m_sortKey), i, t.rank.data()));
    if (m_sortOrder == lvwDescending)
        std::stable_sort(keys.begin(), keys.end(), descending);
    else
        std::stable_sort(keys.begin(), keys.end(), ascending);
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = keys[i].row;
    bool identity = true;
    for (size_t i = 0; i < n && identity; ++i)
        identity = order[i] == i;
    if (identity)
        return;

    ++m_inCode;
    emit m_model->layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = m_model->persistent();
    std::vector<std::pair<ListItem*, int>> anchors;
    anchors.reserve(size_t(before.size()));
    for (const QModelIndex& idx : before)
        anchors.emplace_back(idx.isValid() && size_t(idx.row()) < n ? m_rows[size_t(idx.row())] : nullptr, idx.column());

    std::vector<ListItem*> sorted(n);
    for (size_t i = 0; i < n; ++i)
        sorted[i] = m_rows[order[i]];
    m_rows.swap(sorted);
    renumber();

    QModelIndexList after;
    after.reserve(before.size());
    for (const auto& [item, col] : anchors)
        after.append(item ? m_model->index(item->m_row, col) : QModelIndex());
    m_model->movePersistent(before, after);
    emit m_model->layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    --m_inCode;
}

void ListView::applySelectionToView()
{
    m_selectionDirty = false;
    QItemSelectionModel* sm = m_view->selectionModel();
    if (!sm)
        return;
    ++m_inCode;
    if (!m_selected || m_selected->m_row >= m_modelRows) {
        sm->clearSelection();
        if (!m_selected)
            sm->clearCurrentIndex();
        else
            m_selectionDirty = true;
    } else {
        const QModelIndex idx = m_model->index(m_selected->m_row, 0);
        if (sm->currentIndex().row() != idx.row() || !sm->isRowSelected(idx.row(), QModelIndex()))
            sm->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    --m_inCode;
}

void ListView::setSelectedItem(ListItem* item)
{
    if (item && item->m_owner != this)
        return;
    m_selected = item;
    sync();
    applySelectionToView();
}

void ListView::userSelectedRow(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    ListItem* item = m_rows[size_t(row)];
    m_selected = item;
    if (m_inPress)
        m_pressSelected = true;
    emit ItemClick(item);
}

void ListView::userToggledCheck(ListItem* item)
{
    item->m_checked = !item->m_checked;
    sync();
    const QModelIndex idx = m_model->index(item->m_row, 0);
    emit m_model->dataChanged(idx, idx, {Qt::CheckStateRole});
    emit ItemCheck(item);
}

void ListView::setSorted(bool sorted)
{
    m_sortedOn = sorted;
    if (sorted) {
        m_sortDirty = true;
        sync();
    }
}

void ListView::setSortKey(int column)
{
    if (column < 0)
        invalidProperty();
    if (m_sortKey == column)
        return;
    m_sortKey = column;
    markSortDirty();
    sync();
}

void ListView::setSortOrder(ListSortOrderConstants order)
{
    if (m_sortOrder == order)
        return;
    m_sortOrder = order;
    markSortDirty();
    sync();
}

void ListView::Sort()
{
    sync();
    sortNow();
}

void ListView::setCheckboxes(bool on)
{
    if (m_checkboxes == on)
        return;
    m_checkboxes = on;
    fitColumns();
    applyRowHeight();
    m_dataDirty = true;
    sync();
    m_view->viewport()->update();
}

void ListView::setFullRowSelect(bool on)
{
    m_fullRowSelect = on;
    m_view->viewport()->update();
}

void ListView::setGridLines(bool on)
{
    m_gridLines = on;
    m_view->setShowGrid(on);
}

void ListView::setHideSelection(bool on)
{
    m_hideSelection = on;
    applyPalette();
}

void ListView::applyPalette()
{
    QPalette p = m_view->palette();
    if (m_hideSelection) {
        p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Inactive, QPalette::Base));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Inactive, QPalette::Text));
    } else {
        p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    }
    m_view->setPalette(p);
}

int ListView::RowHeightTwips() const { return m_checkboxes ? 248 : 210; }

void ListView::applyRowHeight()
{
    m_view->verticalHeader()->setDefaultSectionSize(TwipsToPx(RowHeightTwips()));
}

namespace {

// Shows the header's section `px` pixels wide, or hides it; true when that
// changed it.
bool showSection(QHeaderView* hh, int logical, bool show, int px)
{
    bool changed = false;
    if (hh->isSectionHidden(logical) == show) {
        hh->setSectionHidden(logical, !show);
        changed = true;
    }
    if (show && hh->sectionSize(logical) != px) {
        hh->resizeSection(logical, px);
        changed = true;
    }
    return changed;
}

}

void ListView::applyColumn(int index0)
{
    if (index0 < 0 || index0 >= m_columns.Count())
        return;
    if (m_fitColumn > 0) {
        fitColumns();
        return;
    }
    const ColumnHeader* h = m_columns.m_headers[size_t(index0)].get();
    QHeaderView* hh = m_view->horizontalHeader();
    bool changed = false;
    {
        const QSignalBlocker quiet(hh);
        changed = showSection(hh, index0, h->m_width > 0, std::max(1, TwipsToPx(h->m_width)));
    }
    if (changed)
        m_view->columnsSetInCode();
}

void ListView::setFitColumn(int index)
{
    m_fitColumn = std::max(0, index);
    for (int i = 0; i < m_columns.Count(); ++i)
        applyColumn(i);
}

int ListView::neededWidthPx(int index0) const
{
    const ColumnHeader* h = m_columns.m_headers[size_t(index0)].get();
    int needed = m_view->horizontalHeader()->sectionSizeHint(index0);
    if (!h->m_widestText.isEmpty())
        needed = std::max(needed, m_view->cellWidthFor(index0, h->m_widestText));
    return needed;
}

void ListView::fitColumns()
{
    if (m_fitColumn <= 0 || !m_view)
        return;
    const int n = m_columns.Count();
    const int fit = m_fitColumn - 1;
    std::vector<int> shown(size_t(n), 0);
    int others = 0;
    for (int i = 0; i < n; ++i) {
        const int w = m_columns.m_headers[size_t(i)]->m_width;
        if (w <= 0)
            continue;
        shown[size_t(i)] = std::max(1, TwipsToPx(w));
        if (i != fit) {
            shown[size_t(i)] = std::max(shown[size_t(i)], neededWidthPx(i));
            others += shown[size_t(i)];
        }
    }
    if (fit < n && shown[size_t(fit)] > 0)
        shown[size_t(fit)] = std::clamp(m_view->viewport()->width() - others, 0, shown[size_t(fit)]);

    QHeaderView* hh = m_view->horizontalHeader();
    bool changed = false;
    {
        const QSignalBlocker quiet(hh);
        for (int i = 0; i < n; ++i)
            changed |= showSection(hh, i, m_columns.m_headers[size_t(i)]->m_width > 0, shown[size_t(i)]);
    }
    if (changed)
        m_view->columnsSetInCode();
}

void ListView::SetColumnIcon(int col, const QString& key) { m_columns.Item(col)->setIcon(key); }

void ListView::setColumnHeaderIcon(const QString& key, const QIcon& icon)
{
    for (auto& entry : m_headerIcons) {
        if (entry.first == key) {
            entry.second = icon;
            return;
        }
    }
    m_headerIcons.emplace_back(key, icon);
    if (m_columns.Count() > 0)
        emit m_model->headerDataChanged(Qt::Horizontal, 0, m_columns.Count() - 1);
}

void ListView::setColumnHeaderIcons(ImageList* images)
{
    m_headerImages = images;
    if (m_columns.Count() > 0)
        emit m_model->headerDataChanged(Qt::Horizontal, 0, m_columns.Count() - 1);
}

QIcon ListView::columnHeaderIcon(const QString& key) const
{
    for (const auto& entry : m_headerIcons)
        if (entry.first == key)
            return entry.second;
    if (m_headerImages && m_headerImages->Exists(key))
        return m_headerImages->Icon(key);
    return SortIcon(key);
}

bool ListView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && m_view && watched == m_view->viewport())
        fitColumns();
    if (watched != m_view)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
        fitColumns();
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A message box or another program taking the window's activation
        // is not a focus change of the list.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            break;
        if (event->type() == QEvent::FocusIn)
            emit GotFocus();
        else
            emit LostFocus();
        break;
    }
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(event);
        QPointer<ListView> guard(this);
        int code = KeyCodeOf(ke);
        if (code != 0)
            emit KeyDown(code, ShiftOf(ke));
        if (!guard)
            return true;
        int ascii = KeyAsciiOf(ke);
        if (ascii != 0) {
            emit KeyPress(ascii);
            // A handler that sets the character to 0 discards the key.
            if (!guard || ascii == 0)
                return true;
        }
        if (m_checkboxes && ke->key() == Qt::Key_Space && ke->modifiers() == Qt::NoModifier) {
            if (m_selected)
                userToggledCheck(m_selected);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Shared list helpers

void LimpiarIconos(ListView& lv)
{
    auto& headers = lv.ColumnHeaders();
    for (int i = 1; i <= headers.Count(); ++i)
        headers.Item(i)->setIcon(QString());
}

void OrdenarColumna(ListView& lv, int column)
{
    LimpiarIconos(lv);
    ColumnHeader* header = lv.ColumnHeaders().Item(column);
    if (column - 1 == lv.SortKey()) {
        if (lv.SortOrder() == lvwAscending) {
            lv.setSortOrder(lvwDescending);
            header->setIcon(QStringLiteral("abajo"));
        } else {
            lv.setSortOrder(lvwAscending);
            header->setIcon(QStringLiteral("arriba"));
        }
    } else {
        lv.setSortKey(column - 1);
        lv.setSortOrder(lvwAscending);
        header->setIcon(QStringLiteral("arriba"));
    }
}

void MostrarIconoOrden(ListView& lv)
{
    LimpiarIconos(lv);
    const int col = lv.SortKey() + 1;
    if (col < 1 || col > lv.ColumnHeaders().Count())
        return;
    lv.ColumnHeaders().Item(col)->setIcon(lv.SortOrder() == lvwDescending ? QStringLiteral("abajo") : QStringLiteral("arriba"));
}

int FilasVisibles(int heightTwips, int rowHeightTwips)
{
    if (rowHeightTwips <= 0)
        return 0;
    return int(std::floor(double(heightTwips) / rowHeightTwips - 1.5));
}
