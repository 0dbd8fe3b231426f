#pragma once
// Tree view: nodes with a key, a text and a picture (by ImageList key), each
// a root or the child of an earlier node. Nodes are numbered from 1 in the
// order they were added, roots and children alike.
//
// NodeClick is raised when the user chooses a node, with the mouse or by
// moving the highlight with the keyboard; code choosing a node
// (setSelectedNode) raises nothing. KeyDown gets Windows key codes; a key
// code set to 0 by the handler keeps the key from the tree.
#include <QPointer>
#include <QTreeWidget>

#include "platform/forms/Control.h"

class ImageList;

class TreeView : public QTreeWidget, public Control {
    Q_OBJECT
public:
    using Control::setFont;
    using QWidget::setFont;
    explicit TreeView(QWidget* parent = nullptr);

    void setImageList(ImageList* images);
    // Indentation of the child levels, in twips (the designed value).
    int Indentation() const { return m_indentTwips; }
    void setIndentation(int twips);

    // Adds a node under the node of 1-based index parent (0: a root node);
    // returns its index. An index that names no node raises IndexOutOfBounds (35600, platform/system/Errores.h).
    int AddNode(const QString& key, const QString& text, const QString& imageKey = {}, int parent = 0);
    void ClearNodes();
    int NodeCount() const { return int(m_nodes.size()); }
    QString NodeKey(int index) const;
    QString NodeText(int index) const;
    // The parent's index, 0 for a root.
    int NodeParent(int index) const;
    // Index of the node with this key (exact), 0 when none.
    int IndexOfKey(const QString& key) const;

    // The chosen node (0 when none) and its choice by code (no NodeClick).
    int SelectedNode() const;
    void setSelectedNode(int index);

signals:
    void NodeClick(int index);
    void KeyDown(int& keyCode, int shift);
    void GotFocus();
    void LostFocus();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    QTreeWidgetItem* node(int index) const;
    QPointer<ImageList> m_images;
    std::vector<QTreeWidgetItem*> m_nodes;
    std::vector<QString> m_imageKeys;
    int m_indentTwips = 0;
    QTreeWidgetItem* m_changedByPress = nullptr;  // chosen by the current mouse press
    int m_inCode = 0;
};
