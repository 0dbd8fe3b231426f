#pragma once
// Toolbar: buttons by key with caption, tool tip, picture (by ImageList
// key) and style. A check button stays pressed: a user click flips it and
// then raises ButtonClick; code sets Value without raising anything.
// ButtonClick comes from the click only, never from a change of state.
// A drop-down button carries menu entries by key (ButtonMenuClick).
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "platform/forms/Control.h"
#include "platform/forms/ImageList.h"

class ImageList;
class QToolButton;
class QMenu;

enum : int { tbrDefault = 0, tbrCheck = 1, tbrButtonGroup = 2, tbrSeparator = 3,
             tbrPlaceholder = 4, tbrDropdown = 5 };
enum : int { tbrUnpressed = 0, tbrPressed = 1 };

class Toolbar;

class ToolbarButton {
public:
    QString Key() const { return m_key; }
    int Index() const { return m_index; }
    int Style() const { return m_style; }
    QString Caption() const;
    void setCaption(const QString& c);
    QString ToolTipText() const;
    void setToolTipText(const QString& t);
    QString Image() const { return m_image; }
    void setImage(const QString& imageKey);
    // tbrPressed / tbrUnpressed; set by code without raising ButtonClick.
    int Value() const;
    void setValue(int v);
    bool Visible() const { return m_visible; }
    void setVisible(bool on);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool on);
    // The widget that shows the button (tests click it).
    QWidget* widget() const;
    // A drop-down button's menu (null for other styles); its actions are the
    // entries in order (tests trigger them).
    QMenu* menu() const { return m_menu; }

private:
    friend class Toolbar;
    Toolbar* m_bar = nullptr;
    QWidget* m_widget = nullptr;  // QToolButton, or the separator line
    QMenu* m_menu = nullptr;
    QString m_key, m_image;
    int m_index = 0;
    int m_style = tbrDefault;
    bool m_visible = true;
    bool m_enabled = true;
};

class Toolbar : public QWidget, public Control {
    Q_OBJECT
public:
    using Control::setFont;
    using QWidget::setFont;
    explicit Toolbar(QWidget* parent = nullptr);
    ~Toolbar() override;

    void setImageList(ImageList* images);
    ImageList* imageList() const { return m_images; }
    // Captions under the pictures (true) or beside them (false).
    void setTextBelow(bool on);
    // Picture size of the buttons in pixels (default: the image list's).

    // Adds a button at the end; a separator needs no key. Returns it.
    ToolbarButton& AddButton(const QString& key, const QString& caption = {},
                             const QString& toolTip = {}, const QString& imageKey = {},
                             int style = tbrDefault);
    // Entries of a drop-down button's menu.
    void AddButtonMenu(const QString& buttonKey, const QString& menuKey, const QString& text);

    int ButtonCount() const { return m_buttons.size(); }
    // By key (exact) or 1-based index; an unknown key raises RuntimeError 35601
    // "No se encontró el elemento".
    ToolbarButton& Buttons(const QString& key);
    ToolbarButton& Buttons(int index);
    bool HasButton(const QString& key) const;

    // Buttons sit side by side at their natural width; a narrow window
    // clips the bar instead of being held wide by it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void ButtonClick(const QString& key);
    void ButtonMenuClick(const QString& buttonKey, const QString& menuKey);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class ToolbarButton;
    void refreshButton(ToolbarButton& b);
    void placeButtons();
    QPointer<ImageList> m_images;
    QList<ToolbarButton*> m_buttons;
    bool m_textBelow = true;
};

// Cool bar: a band container for a toolbar or a title strip. Hiding it
// hides what it holds; the child fills the band.
class CoolBar : public QWidget, public Control {
    Q_OBJECT
public:
    using Control::setFont;
    using QWidget::setFont;
    explicit CoolBar(QWidget* parent = nullptr);
    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }
    // Minimum band height in twips.
    void setBandMinHeight(int twips);
    void setBackColor(const QColor& c) override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QWidget* m_child = nullptr;
};
