#include "platform/forms/ListView.h"
#include "platform/system/Fonts.h"

#include "platform/forms/Keys.h"
#include "platform/forms/SortIcons.h"
#include "platform/forms/Twips.h"
#include "platform/system/Errores.h"
#include "platform/system/RuntimeError.h"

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
#include <QVBoxLayout>

#include <algorithm>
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
        if (!index.isValid() || index.row() >= m_lv->m_modelRows || size_t(index.row()) >= m_lv->m_store.size())
            return {};
        const ListItem* item = m_lv->m_store.at(size_t(index.row()));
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
        ListItem* item = m_lv->m_store.at(size_t(index.row()));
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
        return m_lv->m_store.at(size_t(idx.row()));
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
    ListView* lv = m_owner;
    ListItem* item = lv->m_store.add(text, lv->m_columns.Count());
    lv->added(lv->m_store.size() - 1);
    return item;
}

int ListItemsCollection::Count() const { return int(m_owner->m_store.size()); }

ListItem* ListItemsCollection::Item(int index) const
{
    if (index < 1 || index > Count())
        indexOutOfBounds();
    m_owner->sync();
    return m_owner->m_store.at(size_t(index - 1));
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
    if (lv->m_selected == lv->m_store.at(size_t(row)))
        lv->m_selected = nullptr;
    lv->m_store.remove(size_t(row));
    lv->m_modelRows = int(lv->m_store.size());
    lv->m_model->rowsRemoved();
    lv->emptied();
    --lv->m_inCode;
    lv->applySelectionToView();
}

void ListItemsCollection::RemoveIf(const std::function<bool(const ListItem&)>& remove)
{
    ListView* lv = m_owner;
    lv->sync();
    const ListStore& rows = lv->m_store;
    std::vector<bool> gone(rows.size());
    bool any = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        gone[i] = remove(*rows.at(i));
        any = any || gone[i];
    }
    if (!any)
        return;
    ++lv->m_inCode;
    lv->m_model->resetting();
    if (lv->m_selected && gone[lv->m_selected->position()])
        lv->m_selected = nullptr;
    lv->m_store.remove(gone);
    lv->m_modelRows = int(lv->m_store.size());
    lv->m_model->reset();
    lv->emptied();
    --lv->m_inCode;
    lv->applySelectionToView();
}

void ListItemsCollection::Clear()
{
    ListView* lv = m_owner;
    ++lv->m_inCode;
    lv->m_model->resetting();
    lv->m_selected = nullptr;
    lv->m_store.clear();
    lv->m_modelRows = 0;
    lv->m_sortDirty = false;
    lv->m_dataDirty = false;
    lv->m_selectionDirty = false;
    lv->m_model->reset();
    lv->emptied();
    --lv->m_inCode;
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
        if (m_pressSelected || !index.isValid() || size_t(index.row()) >= m_store.size())
            return;
        ListItem* item = m_store.at(size_t(index.row()));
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

void ListView::added(size_t first)
{
    if (first >= m_store.size())
        return;
    if (!m_selected) {
        // The first row added to a list with none selected is the selected one.
        m_selected = m_store.at(first);
        m_selectionDirty = true;
    }
    markSortDirty();
    scheduleSync();
}

void ListView::emptied()
{
    if (!m_store.empty() || m_trimQueued)
        return;
    // (a list cleared to be filled again lends its blocks to the rows made
    // for it before then)
    m_trimQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_trimQueued = false;
        m_store.trimSpare();
    }, Qt::QueuedConnection);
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
    added(m_store.adopt(std::move(rows)));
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

void ListView::rowChanged(ListItem*, int column)
{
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
    const int n = int(m_store.size());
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

void ListView::sortNow()
{
    const std::vector<size_t> order = m_store.sortedOrder(m_sortKey, m_sortOrder == lvwDescending);
    if (order.empty())
        return;
    const size_t n = order.size();

    ++m_inCode;
    emit m_model->layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = m_model->persistent();
    std::vector<std::pair<ListItem*, int>> anchors;
    anchors.reserve(size_t(before.size()));
    for (const QModelIndex& idx : before)
        anchors.emplace_back(idx.isValid() && size_t(idx.row()) < n ? m_store.at(size_t(idx.row())) : nullptr, idx.column());
    m_store.reorder(order);

    QModelIndexList after;
    after.reserve(before.size());
    for (const auto& [item, col] : anchors)
        after.append(item ? m_model->index(int(item->position()), col) : QModelIndex());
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
    if (!m_selected || m_selected->position() >= size_t(m_modelRows)) {
        sm->clearSelection();
        if (!m_selected)
            sm->clearCurrentIndex();
        else
            m_selectionDirty = true;
    } else {
        const QModelIndex idx = m_model->index(int(m_selected->position()), 0);
        if (sm->currentIndex().row() != idx.row() || !sm->isRowSelected(idx.row(), QModelIndex()))
            sm->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    --m_inCode;
}

void ListView::showRow(ListItem* row)
{
    sync();
    int col = m_view->columnAt(0);
    if (col < 0)
        col = 0;
    m_view->scrollTo(m_model->index(int(row->position()), col), QAbstractItemView::EnsureVisible);
}

void ListView::setSelectedItem(ListItem* item)
{
    if (item && item->owner() != this)
        return;
    m_selected = item;
    sync();
    applySelectionToView();
}

void ListView::userSelectedRow(int row)
{
    if (row < 0 || size_t(row) >= m_store.size())
        return;
    ListItem* item = m_store.at(size_t(row));
    m_selected = item;
    if (m_inPress)
        m_pressSelected = true;
    emit ItemClick(item);
}

void ListView::userToggledCheck(ListItem* item)
{
    item->setChecked(!item->Checked());
    sync();
    const QModelIndex idx = m_model->index(int(item->position()), 0);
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
