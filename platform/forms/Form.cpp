#include "platform/forms/Form.h"
#include "platform/forms/ModalRunner.h"
#include "platform/system/Fonts.h"
#include "platform/system/Ocupado.h"

#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <vector>

#include "platform/forms/Keys.h"
#include "platform/forms/MainLink.h"
#include "platform/forms/Timer.h"

namespace {

QList<QPointer<Form>>& registry()
{
    static QList<QPointer<Form>> forms;
    return forms;
}

Form::ModalRunner& modalRunner()
{
    static Form::ModalRunner runner;
    return runner;
}

// The window (Form) a widget belongs to, never looking past the widget's
// own window: a dialog or message box is a window of its own, even when the
// form is its parent.
Form* formOf(QWidget* w)
{
    for (; w; w = w->parentWidget()) {
        if (auto* f = qobject_cast<Form*>(w)) return f;
        if (w->isWindow()) return nullptr;
    }
    return nullptr;
}

}  // namespace

// Key preview: the window with KeyPreview on sees each key before the
// control that has the focus. Installed once on the application. A key
// typed in a dialog or message box is that window's alone: the form that
// opened it never sees it.
class FormKeyPreview : public QObject {
public:
    static void install()
    {
        static FormKeyPreview* filter = nullptr;
        if (!filter && qApp) {
            filter = new FormKeyPreview(qApp);
            qApp->installEventFilter(filter);
        }
    }

protected:
    explicit FormKeyPreview(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
        if (m_resending || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        // Only the first delivery (to the focused widget), not the
        // propagation to its parents; keys of pop-up menus are their own.
        QWidget* fw = QApplication::focusWidget();
        if (fw && w != fw) return false;
        if (QApplication::activePopupWidget()) return false;
        QPointer<Form> f = formOf(w);
        if (!f || !f->m_keyPreview || !f->isFormLoaded()) return false;
        auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) return false;

        const int code = KeyCodeOf(ke);
        const int shift = ShiftOf(ke);
        if (e->type() == QEvent::KeyRelease) {
            if (ke->isAutoRepeat() || !code) return false;
            int c = code;
            runHandler([&] { f->Form_KeyUp(c, shift); });
            return c == 0 || !f || f->isUnloaded();
        }
        if (code) {
            int c = code;
            runHandler([&] { f->Form_KeyDown(c, shift); });
            if (c == 0 || !f || f->isUnloaded()) return true;
        }
        const int ascii = KeyAsciiOf(ke);
        if (!ascii) return false;
        int a = ascii;
        runHandler([&] { f->Form_KeyPress(a); });
        if (a == 0 || !f || f->isUnloaded()) return true;
        if (a != ascii) {
            // The window changed the character: the control gets the new one.
            QPointer<QWidget> target(w);
            QKeyEvent changed(QEvent::KeyPress, a == 13 ? Qt::Key_Return : (a == 27 ? Qt::Key_Escape : (a == 8 ? Qt::Key_Backspace : 0)),
                              ke->modifiers(), a >= 32 ? QString(QChar(a)) : QString());
            m_resending = true;
            if (target) QApplication::sendEvent(target, &changed);
            m_resending = false;
            return true;
        }
        return false;
    }

private:
    bool m_resending = false;
};

// A modal window never stays minimised while a window it blocks shows: the
// user would face a window that takes no key and no click, with nothing to
// answer. Minimised by the window system (alone, or its owner restored while
// it stays minimised), it comes back in front and takes the keys. Minimised
// together with every other window of the program, it stays so with them.
class ModalKeeper : public QObject {
public:
    static void install()
    {
        static ModalKeeper* keeper = nullptr;
        if (!keeper && qApp) {
            keeper = new ModalKeeper(qApp);
            qApp->installEventFilter(keeper);
        }
    }

private:
    explicit ModalKeeper(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::WindowStateChange && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
            if (auto* modal = qobject_cast<Form*>(QApplication::activeModalWidget()))
                QTimer::singleShot(0, modal, [modal] { check(modal); });
        return false;
    }

    static void check(Form* modal)
    {
        if (!modal->m_inModal || !modal->isWindow() || !modal->isMinimized()) return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = w->windowType();
            if (w == modal || modal->isAncestorOf(w) || !w->isVisible() || w->isMinimized()
                || (type != Qt::Window && type != Qt::Dialog))
                continue;
            modal->bringModalBack();
            return;
        }
    }
};

Form::Form(QWidget* parent) : QWidget(parent)
{
    FormKeyPreview::install();
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMouseTracking(true);  // Form_MouseMove without a button held
    // The windows were laid out for Tahoma 8.25 pt.
    QFont f(QStringLiteral("Tahoma"));
    Fonts::SetDesignSize(f, 8.25);
    QWidget::setFont(f);
}

Form::~Form()
{
    registry().removeAll(QPointer<Form>());
    registry().removeAll(QPointer<Form>(this));
}

void Form::Load()
{
    if (m_loaded || m_unloaded) return;
    m_loaded = true;
    registry().append(QPointer<Form>(this));
    runHandler([this] { Form_Load(); });
}

bool Form::QueryUnload(int unloadMode)
{
    if (!isFormLoaded()) return true;
    int cancel = 0;
    runHandler([&] { Form_QueryUnload(cancel, unloadMode); });
    return cancel == 0;
}

bool Form::Unload(int unloadMode)
{
    if (m_unloaded) return true;
    if (m_unloading) return true;  // asked again from its own unload steps
    if (m_loopsOwned > 0) {
        // Code of this window waits in a nested loop: never unloaded under it.
        if (!m_pendingUnload) m_pendingUnload = unloadMode;
        return false;
    }
    if (!m_loaded) {
        finishUnload();
        return true;
    }
    QPointer<Form> self(this);
    struct Flag {
        QPointer<Form> f;
        ~Flag() { if (f) f->m_unloading = false; }
    } flag{self};
    m_unloading = true;

    if (!QueryUnload(unloadMode)) return false;
    if (!self) return true;

    QList<QPointer<Form>> children;
    if (m_mdiContainer) {
        for (Form* c : Forms::All())
            if (c != this && c->MdiChild()) children.append(c);
        for (auto& c : children)
            if (c && !c->QueryUnload(vbFormMDIForm)) return false;
        for (auto& c : children) {
            if (!c || c->isUnloaded()) continue;
            int cancel = 0;
            runHandler([&] { c->Form_Unload(cancel); });
            if (cancel) return false;
            if (c) c->finishUnload();
        }
    }
    if (!self) return true;

    int cancel = 0;
    runHandler([&] { Form_Unload(cancel); });
    if (!self) return true;
    if (cancel) return false;
    finishUnload();
    return true;
}

void Form::finishUnload()
{
    if (m_unloaded) return;
    m_unloaded = true;
    for (Timer* t : findChildren<Timer*>()) t->setEnabled(false);
    registry().removeAll(QPointer<Form>(this));
    emit formUnloaded();
    if (m_sub) {
        m_closingFromUnload = true;
        m_sub->hide();
        m_sub->deleteLater();  // takes this window with it
    } else {
        // A window of its own closes (the program ends with its last one);
        // inside its own close event the close is already under way.
        if (!m_inCloseEvent) {
            if (isWindow() && !isHidden()) {
                m_closingFromUnload = true;
                close();
            }
            hide();
        }
        deleteLater();
    }
}

QMdiArea* Form::findMdiArea() const
{
    MainLink* link = mainLink();
    if (!link) return nullptr;
    QWidget* host = link->MdiHost();
    if (!host) return nullptr;
    if (auto* area = qobject_cast<QMdiArea*>(host)) return area;
    return host->findChild<QMdiArea*>();
}

void Form::wrapInSubWindow(QMdiArea* area)
{
    const QSize client = size();
    m_sub = new QMdiSubWindow;
    m_sub->setAttribute(Qt::WA_DeleteOnClose, false);
    m_sub->setWidget(this);
    m_subObject = m_sub.get();
    m_sub->installEventFilter(this);
    area->addSubWindow(m_sub);
    if (m_pendingOuter.isValid()) {
        m_sub->resize(m_pendingOuter);
    } else {
        const QMargins m = m_sub->contentsMargins();
        const int title = m_sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_sub);
        m_sub->resize(client.width() + m.left() + m.right(), client.height() + m.top() + m.bottom() + (m.top() < title ? title : 0));
    }
    connect(m_sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates oldS, Qt::WindowStates newS) {
        if (!isFormLoaded()) return;
        // Restored from maximised: back at the size it had, which the area
        // may have lost meanwhile (the main window made smaller).
        const Qt::WindowStates grande = Qt::WindowMaximized | Qt::WindowMinimized;
        if ((oldS & Qt::WindowMaximized) && !(newS & grande) && m_sub->mdiArea())
            fitInArea(m_sub->mdiArea());
        if ((newS & Qt::WindowActive) && !(oldS & Qt::WindowActive))
            runHandler([this] { Form_Activate(); });
        else if (!(newS & Qt::WindowActive) && (oldS & Qt::WindowActive))
            runHandler([this] { Form_Deactivate(); });
    });
}

void Form::fitInArea(QMdiArea* area)
{
    // A window larger than the area it opens in, or is restored in (the sale
    // window's client alone is an 800-pixel screen's width), would have its
    // frame and its right and lower edges out of sight: it is made to fit,
    // down to the minimum its layout needs (the area scrolls to the rest),
    // and its layout follows the size as after any resize.
    keepSubWindowMinimum();
    const QSize room = area->viewport()->size();
    const QSize s = m_sub->size();
    if (room.isEmpty() || (s.width() <= room.width() && s.height() <= room.height()))
        return;
    const QSize fit = s.boundedTo(room).expandedTo(m_sub->minimumSize());
    m_sub->setGeometry(std::max(0, std::min(m_sub->x(), room.width() - fit.width())),
                       std::max(0, std::min(m_sub->y(), room.height() - fit.height())), fit.width(), fit.height());
}

void Form::setMinimumClientSize(int widthTwips, int heightTwips)
{
    m_minimumClient = QSize(TwipsToPx(widthTwips), TwipsToPx(heightTwips));
    keepSubWindowMinimum();
}

// The sub-window keeps room for the window's minimum inside the frame it has
// now (the sub-window's contents margins: a frameless one has none).
void Form::keepSubWindowMinimum()
{
    if (!m_sub || m_minimumClient.isEmpty() || m_sub->isMinimized())
        return;
    const QMargins m = m_sub->contentsMargins();
    m_sub->setMinimumSize(m_minimumClient.grownBy(m));
}

void Form::Show()
{
    if (!m_loaded) Load();
    if (m_unloaded) return;
    if (m_mdiChild) {
        if (QMdiArea* area = m_sub ? m_sub->mdiArea() : findMdiArea()) {
            const bool first = !m_sub;
            if (first) {
                // An area that shows no window starts again at its origin: the
                // place it was scrolled to for a window closed since would
                // leave empty room beside this one.
                const QList<QMdiSubWindow*> shown = area->subWindowList();
                if (std::none_of(shown.begin(), shown.end(), [](QMdiSubWindow* w) { return w->isVisible(); })) {
                    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->minimum());
                    area->verticalScrollBar()->setValue(area->verticalScrollBar()->minimum());
                }
                wrapInSubWindow(area);
            }
            QWidget::show();
            m_sub->show();
            if (first && m_pendingPos) m_sub->move(*m_pendingPos);
            if (first) fitInArea(area);
            else keepSubWindowMinimum();
            if (first && m_pendingState != vbNormal) setWindowState(m_pendingState);
            area->setActiveSubWindow(m_sub);
            return;
        }
    }
    QWidget::show();
    raise();
    activateWindow();
}

void Form::ShowModal(QWidget* owner)
{
    if (!m_loaded) Load();
    if (m_unloaded) return;
    QPointer<Form> self(this);
    QWidget* ownerWindow = owner ? owner->window() : QApplication::activeWindow();
    if (ownerWindow == this) ownerWindow = nullptr;
    if (isWindow()) {
        // A fixed dialog: a title and a close box, never minimised or maximised.
        const Qt::WindowFlags keep = windowFlags()
            & ~(Qt::WindowType_Mask | Qt::WindowMinMaxButtonsHint | Qt::WindowFullscreenButtonHint);
        const Qt::WindowFlags fixed = keep | Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::WindowCloseButtonHint;
        if (windowFlags() != fixed) setWindowFlags(fixed);
        if (ownerWindow && ownerWindow->windowHandle()) {
            winId();
            if (windowHandle()) windowHandle()->setTransientParent(ownerWindow->windowHandle());
        }
    }
    // The owner's code waits here: it is not unloaded until the wait is over.
    FormLoopGuard guard(owner, this);
    setWindowModality(Qt::ApplicationModal);
    m_inModal = true;
    if (isWindow()) setFixedSize(size());
    ModalKeeper::install();
    QWidget::show();
    if (modalRunner()) {
        modalRunner()(*this);
    } else {
        QEventLoop loop;
        connect(this, &Form::formUnloaded, &loop, &QEventLoop::quit);
        connect(this, &Form::hiddenForModal, &loop, &QEventLoop::quit);
        EventLoopScope scope;
        if (self && !self->isHidden()) loop.exec(QEventLoop::DialogExec);
    }
    if (!self) return;
    m_inModal = false;
    if (!m_unloaded && !isHidden()) hide();
    setWindowModality(Qt::NonModal);
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void Form::bringModalBack()
{
    if (!m_inModal || !isWindow() || isHidden()) return;
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

void Form::Hide()
{
    if (m_sub) m_sub->hide();
    else hide();
}

bool Form::Visible() const
{
    if (m_sub) return !m_sub->isHidden() && !isHidden();
    return !isHidden();
}

QString Form::Caption() const { return windowTitle(); }

void Form::setCaption(const QString& caption)
{
    setWindowTitle(caption);
    if (m_sub) m_sub->setWindowTitle(caption);
}

namespace {
QWidget* outerOf(const Form* f, QMdiSubWindow* sub)
{
    return sub ? static_cast<QWidget*>(sub) : const_cast<Form*>(f);
}
}

int Form::Left() const
{
    if (!m_sub && m_mdiChild && m_pendingPos) return PxToTwips(m_pendingPos->x());
    QWidget* w = outerOf(this, m_sub);
    return PxToTwips(w->isWindow() ? w->frameGeometry().x() : w->x());
}

int Form::Top() const
{
    if (!m_sub && m_mdiChild && m_pendingPos) return PxToTwips(m_pendingPos->y());
    QWidget* w = outerOf(this, m_sub);
    return PxToTwips(w->isWindow() ? w->frameGeometry().y() : w->y());
}

int Form::Width() const
{
    if (!m_sub && m_mdiChild && m_pendingOuter.isValid()) return PxToTwips(m_pendingOuter.width());
    QWidget* w = outerOf(this, m_sub);
    return PxToTwips(w->isWindow() ? w->frameGeometry().width() : w->width());
}

int Form::Height() const
{
    if (!m_sub && m_mdiChild && m_pendingOuter.isValid()) return PxToTwips(m_pendingOuter.height());
    QWidget* w = outerOf(this, m_sub);
    return PxToTwips(w->isWindow() ? w->frameGeometry().height() : w->height());
}

void Form::Move(int left, int top, int width, int height)
{
    QWidget* w = outerOf(this, m_sub);
    if (width >= 0 || height >= 0) {
        const int pw = width >= 0 ? TwipsToPx(width) : TwipsToPx(Width());
        const int ph = height >= 0 ? TwipsToPx(height) : TwipsToPx(Height());
        if (!m_sub && m_mdiChild) {
            m_pendingOuter = QSize(pw, ph);
            resize(pw, ph);
        } else if (w->isWindow()) {
            // Outer size asked for: take the frame off for the client area.
            const QSize frame = w->frameGeometry().size() - w->geometry().size();
            resizeWindow(QSize(qMax(0, pw - frame.width()), qMax(0, ph - frame.height())));
            // No frame yet (the window has not shown): the size is given
            // again when the window system has made it.
            m_outerWithFrame.reset();
            m_outerTries = 0;
            if (w == this && frame.isNull() && !(windowFlags() & Qt::FramelessWindowHint))
                m_outerWithFrame = QSize(pw, ph);
        } else {
            w->resize(pw, ph);
        }
    }
    if (!m_sub && m_mdiChild) {
        // Kept for the sub-window that the first Show makes.
        m_pendingPos = QPoint(TwipsToPx(left), TwipsToPx(top));
        return;
    }
    w->move(TwipsToPx(left), TwipsToPx(top));
}

void Form::setLeft(int twips) { Move(twips, Top()); }
void Form::setTop(int twips) { Move(Left(), twips); }
void Form::setWidth(int twips) { Move(Left(), Top(), twips, -1); }
void Form::setHeight(int twips) { Move(Left(), Top(), -1, twips); }

int Form::ScaleWidth() const { return PxToTwips(width()); }
int Form::ScaleHeight() const { return PxToTwips(height()); }

void Form::setClientSize(int widthTwips, int heightTwips)
{
    m_outerWithFrame.reset();
    resizeWindow(QSize(TwipsToPx(widthTwips), TwipsToPx(heightTwips)));
}

void Form::applyOuterSize()
{
    // Once the frame is known, and not while maximised or full screen (the
    // size is then the one the window returns to). The frame is read from the
    // window system's last word on it: the widget's own copy is brought up to
    // date only at its next move or resize, and a window restored from
    // maximised still has the maximised frame's there. Checked again at every
    // move and resize until it holds, given again a few times at most.
    if (!m_outerWithFrame || !isWindow() || !isVisible() || !windowHandle())
        return;
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) {
        if (windowState() & Qt::WindowMaximized)
            m_marginsMaximised = windowHandle()->frameMargins();
        return;
    }
    const QMargins m = windowHandle()->frameMargins();
    // Just restored from maximised, the window system may not have told the
    // normal frame yet: its word on the maximised one is no answer (taken for
    // one, the window kept the maximised frame's room and came back larger
    // than asked).
    if (m.isNull() || (m_marginsMaximised && m == *m_marginsMaximised))
        return;
    const QSize frame(m.left() + m.right(), m.top() + m.bottom());
    const QSize outer = *m_outerWithFrame;
    if (size() + frame == outer || ++m_outerTries > 4) {
        m_outerWithFrame.reset();
        return;
    }
    resizeWindow(QSize(qMax(0, outer.width() - frame.width()), qMax(0, outer.height() - frame.height())));
}

// A modal window keeps the size its code gives it: the user cannot resize or
// maximise it (the window manager reads a fixed size as "no maximise").
void Form::resizeWindow(const QSize& size)
{
    if (m_inModal && isWindow())
        setFixedSize(size);
    else
        resize(size);
}

void Form::CenterOnScreen()
{
    QWidget* w = outerOf(this, m_sub);
    QRect avail;
    if (m_sub && m_sub->mdiArea()) avail = m_sub->mdiArea()->viewport()->rect();
    else if (QScreen* s = screen()) avail = s->availableGeometry();
    else return;
    const QSize outer = w->isWindow() ? w->frameGeometry().size() : w->size();
    w->move(avail.x() + (avail.width() - outer.width()) / 2, avail.y() + (avail.height() - outer.height()) / 2);
    m_centerWithFrame = w == this && isWindow() && (!isVisible() || frameGeometry() == geometry());
}

int Form::WindowState() const
{
    if (!m_sub && m_mdiChild) return m_pendingState;
    const QWidget* w = outerOf(this, m_sub);
    const Qt::WindowStates s = w->windowState();
    if (s & Qt::WindowMinimized) return vbMinimized;
    if (s & Qt::WindowMaximized) return vbMaximized;
    return vbNormal;
}

void Form::setWindowState(int state)
{
    if (!m_sub && m_mdiChild) {
        m_pendingState = state;  // taken by the sub-window when first shown
        return;
    }
    QWidget* w = outerOf(this, m_sub);
    Qt::WindowStates s = w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == vbMinimized) s |= Qt::WindowMinimized;
    else if (state == vbMaximized) s |= Qt::WindowMaximized;
    w->setWindowState(s);
}

void Form::setBackColor(const QColor& c)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
    setAutoFillBackground(true);
}

void Form::setFont(const QString& name, double points)
{
    QFont f = font();
    f.setFamily(name);
    Fonts::SetDesignSize(f, points);
    QWidget::setFont(f);
}

QWidget* Form::ActiveControl() const
{
    QWidget* fw = QApplication::focusWidget();
    return fw && isAncestorOf(fw) ? fw : nullptr;
}

void Form::SendTab(bool backwards)
{
    QWidget* start = ActiveControl();
    if (!start) start = this;
    QWidget* w = start;
    for (int guard = 0; guard < 100000; ++guard) {
        w = backwards ? w->previousInFocusChain() : w->nextInFocusChain();
        if (!w || w == start) return;
        if (!isAncestorOf(w)) continue;
        if (!(w->focusPolicy() & Qt::TabFocus)) continue;
        if (w->focusProxy()) continue;
        if (!w->isVisible() || !w->isEnabled()) continue;
        w->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return;
    }
}

void Form::setModalRunner(ModalRunner runner) { modalRunner() = std::move(runner); }
std::function<void(Form&)> modalRunnerInUse() { return modalRunner(); }

void Form::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (isFormLoaded()) runHandler([this] { Form_Resize(); });
}

void Form::closeEvent(QCloseEvent* e)
{
    if (m_closingFromUnload || m_unloaded) {
        e->accept();
        return;
    }
    // The window's own close box (or Alt+F4): the unload path decides, and
    // the close goes on only when the window was unloaded.
    QPointer<Form> self(this);
    m_inCloseEvent = true;
    runHandler([this] { Unload(vbFormControlMenu); });
    if (!self) return;
    m_inCloseEvent = false;
    e->setAccepted(m_unloaded);
}

void Form::mousePressEvent(QMouseEvent* e)
{
    QWidget::mousePressEvent(e);
    const QPoint p = e->position().toPoint();
    if (isFormLoaded())
        runHandler([&] { Form_MouseDown(MouseButtonOf(e), MouseShiftOf(e), PxToTwips(p.x()), PxToTwips(p.y())); });
}

void Form::mouseReleaseEvent(QMouseEvent* e)
{
    QWidget::mouseReleaseEvent(e);
    const QPoint p = e->position().toPoint();
    if (isFormLoaded())
        runHandler([&] { Form_MouseUp(MouseButtonOf(e), MouseShiftOf(e), PxToTwips(p.x()), PxToTwips(p.y())); });
}

void Form::mouseMoveEvent(QMouseEvent* e)
{
    QWidget::mouseMoveEvent(e);
    const QPoint p = e->position().toPoint();
    if (isFormLoaded())
        runHandler([&] { Form_MouseMove(MouseButtonOf(e), MouseShiftOf(e), PxToTwips(p.x()), PxToTwips(p.y())); });
}

bool Form::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::WindowActivate:
        if (isWindow() && isFormLoaded()) runHandler([this] { Form_Activate(); });
        break;
    case QEvent::WindowDeactivate:
        if (isWindow() && isFormLoaded()) runHandler([this] { Form_Deactivate(); });
        break;
    case QEvent::Hide:
        // Hidden by code ends a modal wait; minimised by the window system does not.
        if (m_inModal && !e->spontaneous()) emit hiddenForModal();
        break;
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        applyOuterSize();
        if (m_centerWithFrame && isWindow() && isVisible() && frameGeometry() != geometry()) {
            m_centerWithFrame = false;
            CenterOnScreen();
        }
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

bool Form::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_subObject && e->type() == QEvent::Close) {
        if (m_closingFromUnload || m_unloaded) return false;
        // The sub-window's close box: this window decides.
        e->ignore();
        runHandler([this] { Unload(vbFormControlMenu); });
        return true;
    }
    if (o == m_subObject && e->type() == QEvent::Hide && m_inModal && !e->spontaneous()) emit hiddenForModal();
    return QWidget::eventFilter(o, e);
}

namespace {

// The user answers a nested loop: the normal cursor shows over a busy one
// while it runs (one entry per loop, innermost last).
std::vector<std::unique_ptr<CursorNormal>>& cursoresDeLazos()
{
    static std::vector<std::unique_ptr<CursorNormal>> cursores;
    return cursores;
}

}  // namespace

FormLoopGuard::FormLoopGuard(QWidget* owner, const Form* except)
{
    cursoresDeLazos().push_back(std::make_unique<CursorNormal>());
    Form* f = formOf(owner ? owner : QApplication::activeWindow());
    QList<Form*> forms;
    if (f) {
        forms.append(f);
        if (f->MdiChild()) {
            if (Form* main = formOf(f->window())) forms.append(main);
        } else if (f->MdiContainer()) {
            if (QMdiArea* area = f->findMdiArea())
                if (QMdiSubWindow* sub = area->activeSubWindow())
                    if (auto* child = qobject_cast<Form*>(sub->widget())) forms.append(child);
        }
    }
    for (Form* form : forms) {
        if (form == except || m_forms.contains(form)) continue;
        ++form->m_loopsOwned;
        m_forms.append(form);
    }
}

FormLoopGuard::~FormLoopGuard()
{
    for (const QPointer<Form>& f : m_forms) {
        if (!f || --f->m_loopsOwned > 0 || !f->m_pendingUnload) continue;
        const int mode = *f->m_pendingUnload;
        f->m_pendingUnload.reset();
        // After the code that waited has gone on and returned.
        QTimer::singleShot(0, f.data(), [form = f.data(), mode] { runHandler([&] { form->Unload(mode); }); });
    }
    cursoresDeLazos().pop_back();
}

QList<Form*> Forms::All()
{
    QList<Form*> out;
    for (const auto& f : registry())
        if (f && f->isFormLoaded()) out.append(f);
    return out;
}

int Forms::Count() { return Forms::All().size(); }
