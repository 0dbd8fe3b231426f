#include "platform/forms/TreeView.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>

#include "platform/forms/Events.h"
#include "platform/forms/ImageList.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Twips.h"
#include "platform/system/Errores.h"

namespace {
constexpr int kKeyRole = Qt::UserRole + 1;
constexpr int kIndexRole = Qt::UserRole + 2;
}

TreeView::TreeView(QWidget* parent) : QTreeWidget(parent), Control(this)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIndentation(0);
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem*) {
        if (m_inCode || !now)
            return;
        m_changedByPress = now;
        const int index = now->data(0, kIndexRole).toInt();
        runHandler([&] { emit NodeClick(index); });
    });
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it, int) {
        // A click on the node already chosen is a click too; a click that
        // chose the node has raised NodeClick already.
        if (m_inCode || !it || it != currentItem())
            return;
        if (m_changedByPress == it) {
            m_changedByPress = nullptr;
            return;
        }
        const int index = it->data(0, kIndexRole).toInt();
        runHandler([&] { emit NodeClick(index); });
    });
}

void TreeView::setImageList(ImageList* images)
{
    m_images = images;
    if (images)
        setIconSize(images->ImageSize());
    for (size_t i = 0; i < m_nodes.size(); ++i)
        m_nodes[i]->setIcon(0, images && !m_imageKeys[i].isEmpty() ? images->Icon(m_imageKeys[i]) : QIcon());
}

void TreeView::setIndentation(int twips)
{
    m_indentTwips = twips;
    // Child levels stay visibly apart even where the designed value is small.
    QTreeWidget::setIndentation(std::max(TwipsToPx(twips), 12));
}

int TreeView::AddNode(const QString& key, const QString& text, const QString& imageKey, int parent)
{
    QTreeWidgetItem* item = nullptr;
    if (parent == 0) {
        item = new QTreeWidgetItem(this);
    } else {
        item = new QTreeWidgetItem(node(parent));
        node(parent)->setExpanded(true);
    }
    item->setText(0, text);
    item->setData(0, kKeyRole, key);
    item->setData(0, kIndexRole, int(m_nodes.size()) + 1);
    if (m_images && !imageKey.isEmpty())
        item->setIcon(0, m_images->Icon(imageKey));
    m_nodes.push_back(item);
    m_imageKeys.push_back(imageKey);
    return int(m_nodes.size());
}

void TreeView::ClearNodes()
{
    ++m_inCode;
    m_changedByPress = nullptr;
    clear();
    m_nodes.clear();
    m_imageKeys.clear();
    --m_inCode;
}

QTreeWidgetItem* TreeView::node(int index) const
{
    if (index < 1 || index > int(m_nodes.size()))
        throw Error(ErrNum::IndexOutOfBounds);
    return m_nodes[size_t(index - 1)];
}

QString TreeView::NodeKey(int index) const { return node(index)->data(0, kKeyRole).toString(); }
QString TreeView::NodeText(int index) const { return node(index)->text(0); }

int TreeView::NodeParent(int index) const
{
    QTreeWidgetItem* p = node(index)->parent();
    return p ? p->data(0, kIndexRole).toInt() : 0;
}

int TreeView::IndexOfKey(const QString& key) const
{
    for (size_t i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i]->data(0, kKeyRole).toString() == key)
            return int(i) + 1;
    return 0;
}

int TreeView::SelectedNode() const
{
    QTreeWidgetItem* it = currentItem();
    return it ? it->data(0, kIndexRole).toInt() : 0;
}

void TreeView::setSelectedNode(int index)
{
    ++m_inCode;
    QTreeWidgetItem* it = index == 0 ? nullptr : node(index);
    setCurrentItem(it);
    --m_inCode;
}

void TreeView::mousePressEvent(QMouseEvent* e)
{
    m_changedByPress = nullptr;
    QTreeWidget::mousePressEvent(e);
}

void TreeView::keyPressEvent(QKeyEvent* e)
{
    QPointer<TreeView> self(this);
    const int code = KeyCodeOf(e);
    if (code) {
        int c = code;
        runHandler([&] { emit KeyDown(c, ShiftOf(e)); });
        if (!self)
            return;
        if (c == 0 || code == vbKeyReturn) {
            e->accept();
            return;
        }
    }
    QTreeWidget::keyPressEvent(e);
}

void TreeView::focusInEvent(QFocusEvent* e)
{
    QTreeWidget::focusInEvent(e);
    QPointer<TreeView> self(this);
    if (!gotFocusCounts(e, [self] {
            if (self)
                runHandler([self] { if (self) emit self->LostFocus(); });
        }))
        return;
    runHandler([this] { emit GotFocus(); });
}

void TreeView::focusOutEvent(QFocusEvent* e)
{
    QTreeWidget::focusOutEvent(e);
    if (!lostFocusCounts(e))
        return;
    runHandler([this] { emit LostFocus(); });
}
