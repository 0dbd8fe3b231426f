#pragma once
// Combo box, as a drop-down list (style 2, choose only) or a drop-down
// combo (style 0, editable). Filling it selects nothing (ListIndex -1).
// Click is raised when the user picks an entry and when code sets
// ListIndex to an entry (>= 0); ListIndex -1 clears the choice silently.
// Change is raised when the text of an editable combo really changes.
// Both styles show their field in the back colour (the entry focus colour
// while focused, when the window sets it) beside the arrow button; a
// disabled combo shows a flat grey field.
#include <QComboBox>

#include "platform/forms/Control.h"

enum : int { vbComboDropdown = 0, vbComboSimple = 1, vbComboDropdownList = 2 };

class ComboBox : public QComboBox, public Control {
    Q_OBJECT
public:
    using Control::setFont;
    using QWidget::setFont;
    explicit ComboBox(QWidget* parent = nullptr, int style = vbComboDropdownList);

    int Style() const { return m_style; }

    // Adds an entry at the end (or at index); NewIndex tells where it went.
    void AddItem(const QString& text, int index = -1);
    void RemoveItem(int index);
    void Clear();
    int ListCount() const { return count(); }
    QString List(int index) const;
    void setList(int index, const QString& text);
    long long ItemData(int index) const;
    void setItemData(int index, long long data);
    int NewIndex() const { return m_newIndex; }

    int ListIndex() const { return currentIndex(); }
    void setListIndex(int index);

    // The chosen entry's text (list style) or the edited text (combo style).
    // In list style, setting a text that is an entry selects it (raising
    // Click); any other text selects nothing.
    QString Text() const;
    void setText(const QString& t);

    bool Locked() const { return m_locked; }
    void setLocked(bool on);

    void setEntryColors(bool on) { m_entryColors = on; }
    void setBackColor(const QColor& c) override;

signals:
    void Click();
    void Change();
    void GotFocus();
    void LostFocus();
    void KeyDown(int& keyCode, int shift);
    void KeyPress(int& keyAscii);
    void DropDown();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void showPopup() override;
    void paintEvent(QPaintEvent* e) override;

private:
    int m_style;
    int m_newIndex = -1;
    bool m_locked = false;
    bool m_entryColors = false;
    QString m_lastText;
};
