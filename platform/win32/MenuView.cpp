/*
 * Draws menus with Qt widgets from the menu handles of the win32 layer. MenuBarView is the strip
 * of top-level entries inside a window, and each drop-down or context menu is a MenuPopupView,
 * chained parent to child for submenus. Items are measured and painted from the menu data, and
 * owner-drawn ones through WM_MEASUREITEM and WM_DRAWITEM sent to the owner window. The owner
 * hears WM_MENUSELECT as the highlight moves and WM_MENUCHAR for mnemonic keys. A choice ends at
 * the root popup's finish, which closes the chain, resets the bar, and either posts WM_COMMAND or
 * stores the id for TrackPopupMenu's nested event loop.
 */
#include "platform/win32/MenuView.h"

#include "platform/forms/MdiHost.h"
#include "platform/system/HandlerDepth.h"
#include "platform/win32/Colors.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/NativeMenu.h"
#include "platform/win32/Window.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWindow>

namespace win32 {

namespace {
constexpr int kBarPadding = 14;     // room the bar adds round an item's measured width
constexpr int kPopupExtra = 12;     // room a drop-down adds to an owner-drawn item's width
constexpr int kPopupFrame = 1;      // border of a drop-down, in pixels
// Object name that forWindow searches for among a window's children.
const char* kBarName = "menuBarView";

// When set, TrackPopupMenu hands the whole menu to this function instead of showing a popup.
TrackPopupHook g_trackHook;

// Reads an item's state, type, id and submenu in one call; each out-pointer is optional, and
// fState is returned.
UINT itemState(HMENU menu, int pos, UINT* type = nullptr, UINT* id = nullptr, HMENU* sub = nullptr)
{
    MENUITEMINFO mii;
    mii.fMask = MIIM_STATE | MIIM_TYPE | MIIM_ID | MIIM_SUBMENU;
    GetMenuItemInfo(menu, pos, mii);
    if (type)
        *type = mii.fType;
    if (id)
        *id = mii.wID;
    if (sub)
        *sub = mii.hSubMenu;
    return mii.fState;
}

// Full text of a plain item: the caption, then a tab and the accelerator, if any.
QString itemText(HMENU menu, int pos)
{
    MENUITEMINFO mii;
    mii.fMask = MIIM_TYPE;
    GetMenuItemInfo(menu, pos, mii);
    return mii.dwTypeData;
}

// Paints one item: owner-drawn items through the owner window, others as text.
void paintItem(QPainter& p, HWND owner, HMENU menu, int pos, const QRect& r, UINT extraState, bool bar)
{
    UINT type = 0, id = 0;
    HMENU sub = 0;
    const UINT state = itemState(menu, pos, &type, &id, &sub);
    // The arrow of an item that opens a submenu: drawn by the menu itself,
    // after the owner's own drawing, as the system does.
    auto drawArrow = [&](const QColor& colour) {
        // No arrow on the bar, on an item without a submenu, or on a separator.
        if (bar || !sub || (type & MFT_SEPARATOR))
            return;
        // In the last pixels of the item, clear of the shortcut text.
        const qreal cx = r.right() - 5, cy = r.top() + r.height() / 2.0;
        QPainterPath path;
        // A right-pointing triangle 4 pixels wide and 8 tall, centred vertically.
        path.moveTo(cx - 2, cy - 4);
        path.lineTo(cx + 2, cy);
        path.lineTo(cx - 2, cy + 4);
        path.closeSubpath();
        p.save();
        // Drawn without antialiasing, inside save and restore, so later items keep the painter's
        // hints.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillPath(path, colour);
        p.restore();
    };
    // Owner-drawn: the owner paints through a device context that wraps this painter.
    if (type & MFT_OWNERDRAW) {
        DeviceContext dc;
        dc.painter = &p;
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_MENU;
        dis.itemID = id;
        dis.itemAction = 1;
        // The caller's selected or hot-light state, plus grayed, disabled and checked from the
        // item.
        dis.itemState = extraState;
        if ((state & (MFS_GRAYED | MFS_DISABLED)) != 0)
            dis.itemState |= ODS_GRAYED | ODS_DISABLED;
        if (state & MFS_CHECKED)
            dis.itemState |= ODS_CHECKED;
        // For menus, hwndItem carries the menu handle.
        dis.hwndItem = HWND(menu);
        dis.hDC = HandleFromDc(&dc);
        // RECT right and bottom edges are exclusive, hence the +1 over QRect's inclusive ones.
        dis.rcItem = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        // Saved and restored so pens or brushes the owner sets don't reach the arrow or the next
        // item.
        p.save();
        SendMessage(owner, WM_DRAWITEM, 0, LPARAM(&dis));
        p.restore();
        const bool grey = (state & (MFS_GRAYED | MFS_DISABLED)) != 0;
        drawArrow(grey ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_MENUTEXT));
        return;
    }
    // A one-pixel line across the middle, one pixel in from each side.
    if (type & MFT_SEPARATOR) {
        p.fillRect(QRect(r.left() + 1, r.center().y(), r.width() - 2, 1), GetSysColor(COLOR_BTNSHADOW));
        return;
    }
    const bool sel = extraState & ODS_SELECTED;
    if (sel)
        p.fillRect(r, GetSysColor(COLOR_HIGHLIGHT));
    const bool disabled = (state & (MFS_GRAYED | MFS_DISABLED)) != 0;
    p.setPen(disabled ? GetSysColor(COLOR_GRAYTEXT) : (sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_MENUTEXT)));
    const QString text = itemText(menu, pos);
    // Text before the first tab is the caption; text after it is the accelerator, drawn
    // right-aligned in drop-downs.
    const QString caption = text.section(QLatin1Char('\t'), 0, 0);
    const QString accel = text.section(QLatin1Char('\t'), 1, 1);
    // Bar entries are centred without the accelerator; drop-down items keep a 20-pixel margin on
    // the left and 8 on the right.
    if (bar) {
        p.drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic, caption);
    } else {
        p.drawText(r.adjusted(20, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, caption);
        p.drawText(r.adjusted(20, 0, -8, 0), Qt::AlignRight | Qt::AlignVCenter, accel);
        drawArrow(p.pen().color());
    }
}
} // namespace

// A size found in the cache is returned without measuring again; every measured size is stored
// there.
QSize MeasureMenuItem(HWND owner, HMENU menu, int pos)
{
    int w = 0, h = 0;
    if (GetCachedItemSize(menu, pos, w, h))
        return QSize(w, h);
    UINT type = 0, id = 0;
    itemState(menu, pos, &type, &id);
    const QFontMetrics fm(QApplication::font());
    if (type & MFT_OWNERDRAW) {
        MEASUREITEMSTRUCT mis;
        mis.CtlType = ODT_MENU;
        mis.itemID = id;
        mis.itemWidth = 0;
        // The owner starts from width 0 and a height of the font height plus 6, and may overwrite
        // either.
        mis.itemHeight = UINT(fm.height() + 6);
        SendMessage(owner, WM_MEASUREITEM, 0, LPARAM(&mis));
        w = int(mis.itemWidth);
        h = int(mis.itemHeight);
    } else if (type & MFT_SEPARATOR) {
        w = 0;
        // Separators are 9 pixels tall and add no width.
        h = 9;
    } else {
        QString t = itemText(menu, pos);
        // The tab counts as four spaces, which keeps a gap between caption and accelerator; the 28
        // covers the 20 and 8 pixel margins paintItem leaves.
        t.replace(QLatin1Char('\t'), QLatin1String("    "));
        w = fm.horizontalAdvance(t) + 28;
        h = fm.height() + 6;
    }
    SetCachedItemSize(menu, pos, w, h);
    return QSize(w, h);
}

// ---------------------------------------------------------------------------
// Menu bar

MenuBarView::MenuBarView(HWND owner, QWidget* parent) : QWidget(parent), m_owner(owner)
{
    // The name lets forWindow find this view among the window's children.
    setObjectName(QLatin1String(kBarName));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Keeps Qt from moving menu bars into a platform-native one.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // A bar menu set on or removed from this owner re-measures the entries and shows or hides the
    // view; a change inside the bar's own menu only repaints.
    connect(MenuModelSignals::instance(), &MenuModelSignals::menuBarChanged, this, [this](HWND h) {
        if (h == m_owner) {
            relayout();
            setVisible(menu() != 0);
            update();
        }
    });
    connect(MenuModelSignals::instance(), &MenuModelSignals::menuChanged, this, [this](HMENU m) {
        if (m == menu())
            update();
    });
    // Filters the whole application: key events on every window feed Alt, F10 and Alt+letter
    // handling, and clicks anywhere can end keyboard mode.
    qApp->installEventFilter(this);
    relayout();
}

// The owner check skips a bar that belongs to another window nested inside this one.
MenuBarView* MenuBarView::forWindow(HWND hwnd)
{
    QWidget* w = WidgetFromHwnd(hwnd);
    if (!w)
        return nullptr;
    for (MenuBarView* v : w->findChildren<MenuBarView*>(QLatin1String(kBarName)))
        if (v->m_owner == hwnd)
            return v;
    return nullptr;
}

// Reuses an existing view, or creates one and places it by the kind of parent: menu widget of a
// main window, bar of an MDI host, menu bar of a layout, or, with none of these, at the top.
MenuBarView* MenuBarView::attach(HWND hwnd)
{
    if (MenuBarView* v = forWindow(hwnd)) {
        v->relayout();
        v->setVisible(GetMenu(hwnd) != 0);
        return v;
    }
    QWidget* w = WidgetFromHwnd(hwnd);
    if (!w)
        return nullptr;
    auto* view = new MenuBarView(hwnd, w);
    if (auto* mw = qobject_cast<QMainWindow*>(w)) {
        mw->setMenuWidget(view);
    } else if (MdiHost* host = w->findChild<MdiHost*>()) {
        host->setMenuBar(view);
    } else if (w->layout()) {
        w->layout()->setMenuBar(view);
    } else {
        // Without a layout, the view positions itself and follows the parent's resizes through its
        // event filter.
        view->setGeometry(0, 0, w->width(), view->sizeHint().height());
        w->installEventFilter(view);
    }
    view->setVisible(GetMenu(hwnd) != 0);
    return view;
}

HMENU MenuBarView::menu() const { return GetMenu(m_owner); }

// Counts laid-out entries, which can lag behind the menu until the next relayout.
int MenuBarView::itemCount() const { return int(m_rects.size()); }

QRect MenuBarView::itemRect(int pos) const
{
    return pos >= 0 && pos < int(m_rects.size()) ? m_rects[size_t(pos)] : QRect();
}

int MenuBarView::itemAt(const QPoint& p) const
{
    for (size_t i = 0; i < m_rects.size(); ++i)
        if (m_rects[i].contains(p))
            return int(i);
    return -1;
}

// Lays the entries out left to right, each its measured width plus kBarPadding, all as tall as the
// tallest and at least the font height plus 6. For example, widths 30 and 40 give rects at x 0 (44
// wide) and x 44 (54 wide).
void MenuBarView::relayout()
{
    m_rects.clear();
    const HMENU m = menu();
    const int n = m ? GetMenuItemCount(m) : 0;
    int x = 0;
    int h = QFontMetrics(QApplication::font()).height() + 6;
    std::vector<int> widths;
    for (int i = 0; i < n; ++i) {
        const QSize s = MeasureMenuItem(m_owner, m, i);
        widths.push_back(s.width() + kBarPadding);
        h = std::max(h, s.height());
    }
    for (int i = 0; i < n; ++i) {
        m_rects.emplace_back(x, 0, widths[size_t(i)], h);
        x += widths[size_t(i)];
    }
    // Layouts are asked to recompute only when the height actually changes.
    if (h != m_height) {
        m_height = h;
        updateGeometry();
    }
    // With no layout or main window to place it, the view keeps itself at the parent's width.
    if (QWidget* p = parentWidget(); p && !p->layout() && !qobject_cast<QMainWindow*>(p))
        setGeometry(0, 0, p->width(), m_height);
}

// The width is nominal; the Expanding size policy stretches the bar.
QSize MenuBarView::sizeHint() const { return QSize(200, m_height); }

void MenuBarView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), GetSysColor(COLOR_BTNFACE));
    const HMENU m = menu();
    if (!m)
        return;
    // Paints only entries that are both in the menu and laid out, in case the menu changed before
    // a relayout.
    const int n = std::min(GetMenuItemCount(m), int(m_rects.size()));
    for (int i = 0; i < n; ++i) {
        UINT extra = 0;
        // The open entry draws selected. Otherwise, in keyboard mode the key selection is hot-lit;
        // with the mouse, the hovered entry is hot-lit only while no drop-down is open.
        if (i == m_open)
            extra |= ODS_SELECTED;
        else if (m_keyMode ? i == m_keySel : (i == m_hot && m_open < 0))
            extra |= ODS_HOTLIGHT;
        paintItem(p, m_owner, m, i, m_rects[size_t(i)], extra, true);
    }
}

void MenuBarView::mouseMoveEvent(QMouseEvent* e)
{
    const int i = itemAt(e->position().toPoint());
    if (i != m_hot) {
        m_hot = i;
        update();
    }
}

void MenuBarView::leaveEvent(QEvent*)
{
    if (m_hot != -1) {
        m_hot = -1;
        update();
    }
}

void MenuBarView::mousePressEvent(QMouseEvent* e)
{
    // Any press on the bar ends keyboard mode, even one with a button other than the left.
    leaveKeyMode();
    if (e->button() != Qt::LeftButton)
        return;
    const int i = itemAt(e->position().toPoint());
    if (i < 0)
        return;
    // A click on the entry whose drop-down is open closes it.
    if (i == m_open) {
        closeMenus();
        return;
    }
    openMenu(i, false);
}

void MenuBarView::openMenu(int pos, bool selectFirst)
{
    const HMENU m = menu();
    if (!m || pos < 0 || pos >= itemCount())
        return;
    m_keyMode = false;
    // The old drop-down finishes with UINT(-1), the switching code, so it leaves the bar's state
    // and the owner's messages to this call.
    if (m_popup) {
        MenuPopupView* old = m_popup;
        m_popup = nullptr;
        old->finish(UINT(-1));
    }
    UINT type = 0, id = 0;
    HMENU sub = 0;
    const UINT state = itemState(m, pos, &type, &id, &sub);
    m_open = pos;
    update();
    if (sub) {
        // The owner hears the entry selected by position, as a popup, before the drop-down shows.
        SendMessage(m_owner, WM_MENUSELECT, MAKELONG(UINT(pos), MF_POPUP), LPARAM(m));
        auto* popup = new MenuPopupView(m_owner, sub, this, nullptr, nullptr);
        m_popup = popup;
        const QRect r = itemRect(pos);
        // Just below the entry, aligned with its left edge.
        popup->popupAt(mapToGlobal(QPoint(r.left(), r.bottom() + 1)));
        if (selectFirst)
            popup->selectFirst();
        return;
    }
    // An item of the bar without a drop-down runs at once.
    SendMessage(m_owner, WM_MENUSELECT, MAKELONG(id, 0), LPARAM(m));
    m_open = -1;
    update();
    // A selection of 0 with high word 0xFFFF and no menu tells the owner the menu has closed.
    SendMessage(m_owner, WM_MENUSELECT, MAKELONG(0, 0xFFFF), 0);
    // The command is posted unless the entry is grayed, disabled or a separator.
    if ((state & (MFS_GRAYED | MFS_DISABLED)) == 0 && !(type & MFT_SEPARATOR))
        PostMessage(m_owner, WM_COMMAND, id, 0);
}

void MenuBarView::closeMenus()
{
    // m_popup is cleared before finish, so nothing in finish sees this popup as still attached to
    // the bar.
    if (m_popup) {
        MenuPopupView* p = m_popup;
        m_popup = nullptr;
        p->finish(0);
    }
    if (m_open != -1) {
        m_open = -1;
        update();
    }
}

void MenuBarView::moveOpen(int delta)
{
    const int n = itemCount();
    if (n == 0)
        return;
    // Wraps at either end: with 3 entries, entry 0 and delta -1 give (0 - 1 + 3) % 3 = 2. With
    // none open, counting starts from entry 0.
    const int next = ((m_open < 0 ? 0 : m_open) + delta + n) % n;
    openMenu(next, true);
}

bool MenuBarView::handleAltKey(QChar ch)
{
    const HMENU m = menu();
    if (!m || ch.isNull())
        return false;
    // The owner maps the uppercase character to a position; only an execute or select answer opens
    // that entry's drop-down, with its first item selected.
    const LRESULT r = SendMessage(m_owner, WM_MENUCHAR, MAKELONG(ch.toUpper().unicode(), 0), LPARAM(m));
    if (HIWORD(quint64(r)) == UINT(MNC_EXECUTE) || HIWORD(quint64(r)) == UINT(MNC_SELECT)) {
        openMenu(int(LOWORD(quint64(r))), true);
        return true;
    }
    return false;
}

void MenuBarView::refreshHot()
{
    // After a drop-down closes the pointer may be anywhere: only an entry
    // under it stays hot.
    const QPoint p = mapFromGlobal(QCursor::pos());
    const int hot = rect().contains(p) ? itemAt(p) : -1;
    if (hot != m_hot) {
        m_hot = hot;
        update();
    }
}

void MenuBarView::enterKeyMode(int pos)
{
    const HMENU m = menu();
    const int n = itemCount();
    if (!m || n == 0 || !isVisible())
        return;
    closeMenus();
    m_keyMode = true;
    // Brings any position into range; for example, -1 with 4 entries gives 3.
    m_keySel = ((pos % n) + n) % n;
    m_hot = -1;
    update();
    // The owner hears the key-selected entry as a popup selection.
    SendMessage(m_owner, WM_MENUSELECT, MAKELONG(UINT(m_keySel), MF_POPUP), LPARAM(m));
}

void MenuBarView::leaveKeyMode()
{
    if (!m_keyMode)
        return;
    m_keyMode = false;
    m_keySel = -1;
    update();
    // Leaving keyboard mode tells the owner the menu has closed.
    SendMessage(m_owner, WM_MENUSELECT, MAKELONG(0, 0xFFFF), 0);
}

// A key while the bar is in keyboard mode; true when the bar took it.
bool MenuBarView::keyModeKey(QKeyEvent* e)
{
    const int n = itemCount();
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Left and Right step round the entries, wrapping at either end.
        m_keySel = (m_keySel + (e->key() == Qt::Key_Right ? 1 : -1) + n) % n;
        update();
        SendMessage(m_owner, WM_MENUSELECT, MAKELONG(UINT(m_keySel), MF_POPUP), LPARAM(menu()));
        return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // These keys open the selected entry's drop-down with its first item selected.
        openMenu(m_keySel, true);
        return true;
    case Qt::Key_Escape:
    case Qt::Key_F10:
        leaveKeyMode();
        return true;
    case Qt::Key_Alt:
    case Qt::Key_Shift:
    case Qt::Key_Control:
        // Modifiers alone go on, so the release of Alt can still be seen.
        return false;
    default:
        break;
    }
    const QString text = e->text();
    // A printable character without Control acts as a mnemonic; one that matches nothing beeps.
    if (text.size() == 1 && text.at(0).isPrint() && !(e->modifiers() & Qt::ControlModifier)) {
        if (!handleAltKey(text.at(0)))
            MessageBeep();
        return true;
    }
    // Any other key leaves the bar as it is and reaches nobody else.
    return true;
}

bool MenuBarView::eventFilter(QObject* o, QEvent* e)
{
    // Keeps the bar of a parent without a layout as wide as that parent.
    if (o == parentWidget() && e->type() == QEvent::Resize && !parentWidget()->layout())
        setGeometry(0, 0, parentWidget()->width(), m_height);
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
        // A click means Alt was not pressed alone; a click on another window ends keyboard mode.
        m_altAlone = false;
        if (m_keyMode && o != this && o->isWindowType())
            leaveKeyMode();
        break;
    case QEvent::ApplicationDeactivate:
        m_altAlone = false;
        leaveKeyMode();
        break;
    case QEvent::WindowUnblocked:
    case QEvent::WindowActivate:
        // A modal window (or another program) had the pointer meanwhile: the
        // bar saw no leave, so only an entry under the pointer now stays hot.
        if (o == window() && m_hot != -1)
            refreshHot();
        break;
    case QEvent::ShortcutOverride:
        // Every key press is offered as a shortcut first; one taken as a
        // shortcut (Alt+C of a label) never reaches the window below, and
        // Alt was not alone then.
        if (static_cast<QKeyEvent*>(e)->key() != Qt::Key_Alt)
            m_altAlone = false;
        break;
    case QEvent::Shortcut:
        m_altAlone = false;
        break;
    default:
        break;
    }
    // Keys are handled only on the window that carries this bar, and only while the bar is shown.
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && o->isWindowType() && isVisible()) {
        auto* ke = static_cast<QKeyEvent*>(e);
        QWidget* top = window();
        if (top && top->windowHandle() == static_cast<QWindow*>(o)) {
            const bool press = e->type() == QEvent::KeyPress;
            if (press && ke->key() == Qt::Key_Alt) {
                // Alt counts as alone only when no other modifier is held; auto-repeats of Alt
                // leave the flag as it is.
                if (!ke->isAutoRepeat())
                    m_altAlone = ke->modifiers() == Qt::AltModifier || ke->modifiers() == Qt::NoModifier;
            } else if (press) {
                // Any other key pressed meanwhile spoils the Alt toggle.
                m_altAlone = false;
            } else if (ke->key() == Qt::Key_Alt && !ke->isAutoRepeat()) {
                // Alt pressed and released alone toggles the keyboard mode.
                const bool alone = m_altAlone;
                m_altAlone = false;
                // Ignored while a drop-down is open.
                if (alone && !m_popup) {
                    if (m_keyMode)
                        leaveKeyMode();
                    else
                        enterKeyMode(0);
                    return true;
                }
            }
            // In keyboard mode presses go to keyModeKey, and releases are swallowed, except the
            // release of Alt.
            if (m_keyMode)
                return press ? keyModeKey(ke) : ke->key() != Qt::Key_Alt;
            // Plain F10 puts the bar into keyboard mode on its first entry.
            if (press && ke->key() == Qt::Key_F10 && ke->modifiers() == Qt::NoModifier && !m_popup) {
                enterKeyMode(0);
                return true;
            }
        }
    }
    // Alt and a letter on the window that carries the bar opens its drop-down.
    if (e->type() == QEvent::KeyPress && o->isWindowType() && isVisible()) {
        auto* ke = static_cast<QKeyEvent*>(e);
        auto* win = static_cast<QWindow*>(o);
        QWidget* top = window();
        // Between Key_0 and Key_Z the Qt key code is the uppercase character itself, so QChar(key)
        // gives the mnemonic.
        if (top && top->windowHandle() == win && (ke->modifiers() & Qt::AltModifier)
            && !(ke->modifiers() & Qt::ControlModifier) && ke->key() >= Qt::Key_0 && ke->key() <= Qt::Key_Z) {
            if (handleAltKey(QChar(ke->key())))
                return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// ---------------------------------------------------------------------------
// Drop-down and pop-up menus

MenuPopupView::MenuPopupView(HWND owner, HMENU menu, MenuBarView* bar, MenuPopupView* parentPopup, Tracking* tracking)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), m_owner(owner), m_menu(menu), m_bar(bar),
      m_parent(parentPopup), m_tracking(tracking)
{
    // Closing deletes the widget, so closeChild and finish clear their pointers to a popup before
    // closing it.
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    connect(MenuModelSignals::instance(), &MenuModelSignals::menuChanged, this, [this](HMENU m) {
        if (m == m_menu)
            update();
    });
    relayout();
}

MenuPopupView::~MenuPopupView() = default;

// The first popup of the submenu chain; only it finishes the menu.
MenuPopupView* MenuPopupView::root()
{
    MenuPopupView* p = this;
    while (p->m_parent)
        p = p->m_parent;
    return p;
}

void MenuPopupView::relayout()
{
    m_rects.clear();
    const int n = std::max(0, GetMenuItemCount(m_menu));
    std::vector<QSize> sizes;
    for (int i = 0; i < n; ++i) {
        QSize s = MeasureMenuItem(m_owner, m_menu, i);
        UINT type = 0;
        itemState(m_menu, i, &type);
        // Owner-drawn items get kPopupExtra more width in drop-downs than the owner measured.
        if (type & MFT_OWNERDRAW)
            s.setWidth(s.width() + kPopupExtra);
        sizes.push_back(s);
    }
    // Columns: an item with a column break starts a new one.
    int x = kPopupFrame, y = kPopupFrame, colWidth = 0, maxBottom = kPopupFrame;
    size_t colStart = 0;
    auto closeColumn = [&](size_t end) {
        for (size_t k = colStart; k < end; ++k)
            m_rects[k].setWidth(colWidth);
    };
    for (int i = 0; i < n; ++i) {
        UINT type = 0;
        itemState(m_menu, i, &type);
        // A break on item 0 is ignored. Otherwise the current column's items all take its widest
        // width, and the next column starts at the top. Widths 50 and 70, then a break item, give
        // a first column 70 wide at x 1 and a second at x 71.
        if ((type & MFT_MENUBREAK) && i > 0) {
            closeColumn(size_t(i));
            x += colWidth;
            y = kPopupFrame;
            colWidth = 0;
            colStart = size_t(i);
        }
        m_rects.emplace_back(x, y, sizes[size_t(i)].width(), sizes[size_t(i)].height());
        colWidth = std::max(colWidth, sizes[size_t(i)].width());
        y += sizes[size_t(i)].height();
        maxBottom = std::max(maxBottom, y);
    }
    closeColumn(m_rects.size());
    // One frame beyond the last column and below the tallest, and at least 12 pixels wide for an
    // empty menu.
    resize(std::max(x + colWidth + kPopupFrame, 2 * kPopupFrame + 10), maxBottom + kPopupFrame);
}

void MenuPopupView::popupAt(const QPoint& globalPos)
{
    QPoint pos = globalPos;
    // Moves the popup left or up to keep it on the screen under the point, never past the screen's
    // left or top edge; with no screen there, it goes where asked.
    if (QScreen* s = QGuiApplication::screenAt(globalPos)) {
        const QRect g = s->availableGeometry();
        if (pos.x() + width() > g.right())
            pos.setX(std::max(g.left(), g.right() - width()));
        if (pos.y() + height() > g.bottom())
            pos.setY(std::max(g.top(), g.bottom() - height()));
    }
    move(pos);
    show();
    // Focus lets the popup receive the menu keys.
    setFocus();
}

int MenuPopupView::itemAt(const QPoint& p) const
{
    for (size_t i = 0; i < m_rects.size(); ++i)
        if (m_rects[i].contains(p))
            return int(i);
    return -1;
}

bool MenuPopupView::itemEnabled(int pos) const
{
    return (itemState(m_menu, pos) & (MFS_GRAYED | MFS_DISABLED)) == 0;
}

bool MenuPopupView::itemSeparator(int pos) const
{
    UINT type = 0;
    itemState(m_menu, pos, &type);
    return type & MFT_SEPARATOR;
}

void MenuPopupView::select(int pos)
{
    // Each new highlight is reported to the owner: by position for a submenu item, by id
    // otherwise, with the popup, grayed, disabled and owner-draw flags. A negative position only
    // clears the highlight.
    if (pos == m_sel)
        return;
    m_sel = pos;
    update();
    if (pos < 0)
        return;
    UINT type = 0, id = 0;
    HMENU sub = 0;
    const UINT state = itemState(m_menu, pos, &type, &id, &sub);
    UINT flags = 0;
    if (sub)
        flags |= MF_POPUP;
    if (state & (MFS_GRAYED | MFS_DISABLED))
        flags |= state & (MFS_GRAYED | MFS_DISABLED);
    if (type & MFT_OWNERDRAW)
        flags |= MFT_OWNERDRAW;
    SendMessage(m_owner, WM_MENUSELECT, MAKELONG(sub ? UINT(pos) : id, flags), LPARAM(m_menu));
}

void MenuPopupView::selectFirst()
{
    // Selects the first item that is not a separator; a menu of separators alone selects nothing.
    for (int i = 0; i < int(m_rects.size()); ++i)
        if (!itemSeparator(i)) {
            select(i);
            return;
        }
}

void MenuPopupView::moveSelection(int delta)
{
    const int n = int(m_rects.size());
    if (n == 0)
        return;
    int i = m_sel;
    for (int k = 0; k < n; ++k) {
        // With nothing selected, Down starts at the first item and Up at the last; after that
        // steps wrap and skip separators. At most n tries, so a menu of separators alone stops.
        i = (i < 0) ? (delta > 0 ? 0 : n - 1) : (i + delta + n) % n;
        if (!itemSeparator(i)) {
            select(i);
            return;
        }
    }
}

void MenuPopupView::openChild(int pos, bool selectFirstItem)
{
    const HMENU sub = GetSubMenu(m_menu, pos);
    // That submenu is already showing, so moving within its item doesn't reopen it.
    if (m_child && m_child->menu() == sub)
        return;
    closeChild();
    if (!sub)
        return;
    auto* child = new MenuPopupView(m_owner, sub, m_bar, this, m_tracking);
    m_child = child;
    const QRect r = itemRect(pos);
    // To the right of the item, raised by the frame so the first items line up.
    child->popupAt(mapToGlobal(QPoint(r.right() + 1, r.top() - kPopupFrame)));
    if (selectFirstItem)
        child->selectFirst();
}

void MenuPopupView::closeChild()
{
    if (m_child) {
        MenuPopupView* c = m_child;
        m_child = nullptr;
        // Marked finishing before it closes, so its hideEvent doesn't take this as a dismissal;
        // its own children close first.
        c->m_finishing = true;
        c->closeChild();
        c->close();
    }
}

void MenuPopupView::activate(int pos)
{
    // Separators and out-of-range positions do nothing; a submenu item opens its child with the
    // first item selected; a disabled item does nothing.
    if (pos < 0 || pos >= int(m_rects.size()) || itemSeparator(pos))
        return;
    if (GetSubMenu(m_menu, pos)) {
        select(pos);
        openChild(pos, true);
        return;
    }
    if (!itemEnabled(pos))
        return;
    UINT id = 0;
    itemState(m_menu, pos, nullptr, &id);
    // The root ends the whole chain with the item's id.
    root()->finish(id);
}

void MenuPopupView::finish(UINT chosenId)
{
    // Any popup forwards to the root of its chain, and only the root carries on.
    MenuPopupView* r = root();
    if (r != this) {
        r->finish(chosenId);
        return;
    }
    // Guards against re-entry, since closing leads to hideEvent, which would call finish again.
    if (m_finishing)
        return;
    m_finishing = true;
    const bool switching = chosenId == UINT(-1);   // the bar opens another drop-down
    if (switching)
        chosenId = 0;
    closeChild();
    // Copied out before close, since WA_DeleteOnClose leads to this widget's deletion.
    QPointer<MenuBarView> bar = m_bar;
    Tracking* tracking = m_tracking;
    const HWND owner = m_owner;
    close();
    // When switching, openMenu has already taken over the bar's state.
    if (bar && !switching) {
        if (bar->m_popup == this)
            bar->m_popup = nullptr;
        bar->m_open = -1;
        bar->refreshHot();
        bar->update();
    }
    if (switching)
        return;
    SendMessage(owner, WM_MENUSELECT, MAKELONG(0, 0xFFFF), 0);
    // Under TrackPopupMenu the id is stored for the waiting loop; otherwise a non-zero id is
    // posted as a command.
    if (tracking) {
        tracking->chosen = chosenId;
        tracking->done = true;
    } else if (chosenId) {
        PostMessage(owner, WM_COMMAND, chosenId, 0);
    }
}

void MenuPopupView::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    if (m_finishing)
        return;
    // Closed from outside (a click elsewhere): nothing was chosen.
    if (m_parent) {
        // A submenu only detaches from its parent; the rest of the chain stays open.
        m_finishing = true;
        if (m_parent->m_child == this)
            m_parent->m_child = nullptr;
        return;
    }
    // A root hidden from outside ends the menu with nothing chosen.
    finish(0);
}

void MenuPopupView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 251, 247));
    p.setPen(GetSysColor(COLOR_BTNSHADOW));
    // A one-pixel border just inside the widget's rect.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    for (int i = 0; i < int(m_rects.size()); ++i)
        paintItem(p, m_owner, m_menu, i, m_rects[size_t(i)], i == m_sel ? ODS_SELECTED : 0, false);
}

void MenuPopupView::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint local = e->position().toPoint();
    if (rect().contains(local)) {
        m_mouseMoved = true;
        const int i = itemAt(local);
        // Hovering an item highlights it and opens its submenu, or closes any open one.
        if (i >= 0 && !itemSeparator(i)) {
            select(i);
            if (GetSubMenu(m_menu, i))
                openChild(i, false);
            else
                closeChild();
        }
        return;
    }
    const QPoint global = e->globalPosition().toPoint();
    // Over an earlier menu of the chain: that one follows the mouse.
    for (MenuPopupView* p = m_parent; p; p = p->m_parent) {
        if (p->geometry().contains(global)) {
            const int i = p->itemAt(p->mapFromGlobal(global));
            // Only when the hovered item changes, so small moves don't close and reopen a submenu.
            if (i >= 0 && i != p->m_sel && !p->itemSeparator(i)) {
                p->select(i);
                if (GetSubMenu(p->m_menu, i))
                    p->openChild(i, false);
                else
                    p->closeChild();
            }
            return;
        }
    }
    // Over another entry of the bar: its drop-down opens instead.
    if (m_bar && m_bar->isVisible()) {
        const QPoint b = m_bar->mapFromGlobal(global);
        const int i = m_bar->itemAt(b);
        // An entry under the pointer opens its drop-down in place of this one; the open entry
        // itself does nothing.
        if (i >= 0 && i != m_bar->openItem())
            m_bar->openMenu(i, false);
    }
}

void MenuPopupView::mousePressEvent(QMouseEvent* e)
{
    const QPoint local = e->position().toPoint();
    // As a Qt::Popup this widget receives presses outside itself too; those are handled below.
    if (rect().contains(local)) {
        // An item that opens a submenu opens it at the press.
        const int i = itemAt(local);
        // Other items act on the release.
        if (i >= 0 && GetSubMenu(m_menu, i)) {
            select(i);
            openChild(i, false);
        }
        return;
    }
    const QPoint global = e->globalPosition().toPoint();
    for (MenuPopupView* p = m_parent; p; p = p->m_parent)
        if (p->geometry().contains(global)) {
            // A press on an earlier menu of the chain reaches this one, the
            // last opened. On the item whose submenu is open, that submenu
            // stays (what opened below it closes); on another item with a
            // submenu, that one opens instead; elsewhere the menus after the
            // earlier one close, and the release there chooses the item.
            setAttribute(Qt::WA_NoMouseReplay);
            const int i = p->itemAt(p->mapFromGlobal(global));
            const HMENU sub = i >= 0 ? GetSubMenu(p->m_menu, i) : HMENU(0);
            if (sub && p->m_child && p->m_child->menu() == sub) {
                p->select(i);
                p->m_child->closeChild();
                return;
            }
            if (sub) {
                p->select(i);
                p->openChild(i, false);
                return;
            }
            // Set before the menus after p close, so this popup's hide counts as part of that and
            // not as a dismissal.
            m_finishing = true;
            p->closeChild();
            return;
        }
    if (m_bar && m_bar->isVisible()) {
        const int i = m_bar->itemAt(m_bar->mapFromGlobal(global));
        if (i >= 0) {
            // Stops Qt from replaying the press to the widget beneath once the popup closes.
            setAttribute(Qt::WA_NoMouseReplay);
            // A press on the open bar entry closes the menu; on another entry, that one's
            // drop-down replaces this one.
            if (i == m_bar->openItem())
                finish(0);
            else
                m_bar->openMenu(i, false);
            return;
        }
    }
    // A press anywhere else dismisses the menu with nothing chosen.
    finish(0);
}

void MenuPopupView::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint local = e->position().toPoint();
    // Releases outside the popup are ignored.
    if (!rect().contains(local))
        return;
    const int i = itemAt(local);
    if (i < 0)
        return;
    if (GetSubMenu(m_menu, i)) {
        // A click on an item that opens a submenu opens it (or keeps it open).
        select(i);
        openChild(i, false);
        return;
    }
    activate(i);
}

void MenuPopupView::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Up:
        moveSelection(-1);
        return;
    case Qt::Key_Down:
        moveSelection(+1);
        return;
    // Right opens the selected submenu with its first item; in a drop-down of the bar it otherwise
    // moves to the next bar entry. Tracked popups don't move along a bar.
    case Qt::Key_Right:
        if (m_sel >= 0 && GetSubMenu(m_menu, m_sel))
            openChild(m_sel, true);
        else if (m_bar && !m_tracking)
            m_bar->moveOpen(+1);
        return;
    // Left closes this submenu and returns focus to its parent; in a bar's drop-down it moves to
    // the previous entry.
    case Qt::Key_Left:
        if (m_parent) {
            MenuPopupView* parent = m_parent;
            parent->closeChild();
            parent->setFocus();
        } else if (m_bar && !m_tracking) {
            m_bar->moveOpen(-1);
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (m_sel >= 0)
            activate(m_sel);
        return;
    case Qt::Key_Escape:
        if (m_parent) {
            MenuPopupView* parent = m_parent;
            parent->closeChild();
            parent->setFocus();
        } else if (m_bar && !m_tracking) {
            // Back to the bar, its entry still highlighted for the keys.
            QPointer<MenuBarView> bar = m_bar;
            const int pos = bar->openItem();
            // pos is read before finish, which resets the bar's open entry.
            finish(0);
            if (bar)
                bar->enterKeyMode(pos);
        } else {
            finish(0);
        }
        return;
    // Alt closes the whole menu with nothing chosen.
    case Qt::Key_Alt:
        finish(0);
        return;
    default:
        break;
    }
    const QString text = e->text();
    if (text.size() == 1 && text.at(0).isPrint() && !(e->modifiers() & Qt::ControlModifier)) {
        // The owner looks up the mnemonic, flagged as coming from a popup; in its answer, the high
        // word is the action and the low word the item position.
        const LRESULT r = SendMessage(m_owner, WM_MENUCHAR, MAKELONG(text.at(0).toUpper().unicode(), MF_POPUP),
                                      LPARAM(m_menu));
        const UINT action = HIWORD(quint64(r));
        const int pos = int(LOWORD(quint64(r)));
        if (action == UINT(MNC_EXECUTE))
            activate(pos);
        else if (action == UINT(MNC_SELECT))
            select(pos);
        else if (action == UINT(MNC_CLOSE))
            finish(0);
        else
            MessageBeep();
        return;
    }
}

// ---------------------------------------------------------------------------

UINT TrackPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner)
{
    // An invalid menu returns 0 at once.
    if (!IsMenu(menu))
        return 0;
    // A hook replaces the whole display and returns the chosen id, 0 for none; the close is still
    // reported, and TPM_RETURNCMD decides whether the id is returned or posted.
    if (g_trackHook) {
        const UINT id = g_trackHook(menu, flags, x, y, owner);
        SendMessage(owner, WM_MENUSELECT, MAKELONG(0, 0xFFFF), 0);
        if (flags & TPM_RETURNCMD)
            return id;
        if (id)
            PostMessage(owner, WM_COMMAND, id, 0);
        return id ? 1 : 0;
    }
    // Lives on this stack frame; finish writes into it, so it must outlive the loop.
    MenuPopupView::Tracking tracking;
    tracking.active = true;
    auto* popup = new MenuPopupView(owner, menu, nullptr, nullptr, &tracking);
    // The guard tells whether the popup is gone before the loop would start.
    QPointer<MenuPopupView> guard(popup);
    popup->popupAt(QPoint(x, y));
    QEventLoop loop;
    // The loop ends when the popup is destroyed after it closes.
    QObject::connect(popup, &QObject::destroyed, &loop, &QEventLoop::quit);
    // If the menu already finished during popupAt, no loop runs.
    if (!tracking.done && guard) {
        // (the timers meanwhile are outermost handlers: their errors are shown there)
        EventLoopScope profundidad;
        loop.exec();
    }
    // With TPM_RETURNCMD the id is returned and nothing is posted; otherwise the command is posted
    // and the result is 1 or 0.
    if (flags & TPM_RETURNCMD)
        return tracking.chosen;
    if (tracking.chosen)
        PostMessage(owner, WM_COMMAND, tracking.chosen, 0);
    return tracking.chosen ? 1 : 0;
}

// An empty hook restores the built-in popup.
void setTrackPopupMenuHook(TrackPopupHook hook) { g_trackHook = std::move(hook); }

} // namespace win32
