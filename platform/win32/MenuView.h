#pragma once
// The views that show menus: a window's menu bar and the drop-down and
// pop-up menus. They lay out and paint the items of the menus of
// NativeMenu.h and turn mouse and keys into the messages the owner window
// answers: WM_MEASUREITEM and WM_DRAWITEM for owner-drawn items,
// WM_MENUSELECT while the selection moves, WM_MENUCHAR for a typed letter and
// WM_COMMAND (after the menu has closed) for a chosen item.
#include "platform/win32/Win32Types.h"

#include <QPointer>
#include <QWidget>

class QKeyEvent;
#include <functional>
#include <vector>

namespace win32 {

class MenuPopupView;

class MenuBarView : public QWidget {
    Q_OBJECT
public:
    // The bar view of a window, created and placed on first use (at the top
    // of a main window or of the window's layout).
    static MenuBarView* attach(HWND hwnd);
    static MenuBarView* forWindow(HWND hwnd);

    HWND owner() const { return m_owner; }
    HMENU menu() const;
    int itemCount() const;
    QRect itemRect(int pos) const;          // in this view's coordinates
    int itemAt(const QPoint& p) const;      // -1 when none
    int openItem() const { return m_open; }
    MenuPopupView* popup() const { return m_popup; }

    void openMenu(int pos, bool selectFirst); // opens the item's drop-down (or runs an item without one)
    void closeMenus();
    void moveOpen(int delta);               // the next or previous drop-down of the bar
    bool handleAltKey(QChar ch);            // Alt+letter: opens the item whose access letter it is

    // Keyboard mode, as Alt pressed and released alone or F10 starts it:
    // an entry of the bar is highlighted with no drop-down open; Left and
    // Right move along the bar, Down, Up, Enter or an access letter open a
    // drop-down, Esc, Alt, F10 or a click elsewhere end it. The focused
    // control keeps the focus all along.
    void enterKeyMode(int pos = 0);
    void leaveKeyMode();
    bool inKeyMode() const { return m_keyMode; }
    int keyItem() const { return m_keyMode ? m_keySel : -1; }
    int hotItem() const { return m_hot; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    explicit MenuBarView(HWND owner, QWidget* parent);
    void relayout();
    friend class MenuPopupView;

    HWND m_owner;
    std::vector<QRect> m_rects;
    int m_height = 20;
    int m_hot = -1;
    int m_open = -1;
    bool m_keyMode = false;
    int m_keySel = -1;
    bool m_altAlone = false;     // Alt is down and nothing else happened since
    bool keyModeKey(QKeyEvent* e);
    void refreshHot();
    QPointer<MenuPopupView> m_popup;
};

class MenuPopupView : public QWidget {
    Q_OBJECT
public:
    struct Tracking {
        bool active = false;
        UINT chosen = 0;
        bool done = false;
    };

    MenuPopupView(HWND owner, HMENU menu, MenuBarView* bar, MenuPopupView* parentPopup, Tracking* tracking);
    ~MenuPopupView() override;

    HMENU menu() const { return m_menu; }
    int selected() const { return m_sel; }
    QRect itemRect(int pos) const { return pos >= 0 && pos < int(m_rects.size()) ? m_rects[size_t(pos)] : QRect(); }
    int itemAt(const QPoint& p) const;
    void popupAt(const QPoint& globalPos);
    void select(int pos);                   // -1: none
    void selectFirst();
    void activate(int pos);                 // as Enter on that item
    void finish(UINT chosenId);             // closes this chain of menus; 0: nothing chosen

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void relayout();
    bool itemEnabled(int pos) const;
    bool itemSeparator(int pos) const;
    void openChild(int pos, bool selectFirst);
    void closeChild();
    MenuPopupView* root();
    void moveSelection(int delta);

    HWND m_owner;
    HMENU m_menu;
    QPointer<MenuBarView> m_bar;
    QPointer<MenuPopupView> m_parent;
    QPointer<MenuPopupView> m_child;
    Tracking* m_tracking;
    std::vector<QRect> m_rects;
    int m_sel = -1;
    bool m_finishing = false;
    bool m_mouseMoved = false;
};

// Shows a pop-up menu at a screen point and waits until it closes. With
// TPM_RETURNCMD the chosen command id is returned (0 for none); otherwise the
// choice reaches the window as WM_COMMAND and the result is 1 when something
// was chosen. Tests replace the interactive part.
using TrackPopupHook = std::function<UINT(HMENU menu, UINT flags, int x, int y, HWND owner)>;
UINT TrackPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner);
void setTrackPopupMenuHook(TrackPopupHook hook);

// Measures an item as the views do (asking the owner for owner-drawn items).
QSize MeasureMenuItem(HWND owner, HMENU menu, int pos);

} // namespace win32
