#pragma once
// The window base: every window of the program is a class derived from Form
// (a QWidget) and, for its default instance, from DefaultInstance<T>:
//
//   class frmVentas : public Form, public DefaultInstance<frmVentas> { ... };
//   frmVentas::instance().Show();     // created and loaded on first use
//   frmVentas::isLoaded();
//   frmVentas::unloadInstance();      // QueryUnload, Unload, then destroyed;
//                                     // the next instance() loads afresh
//
// Handlers are public virtual members named as the window's events
// (Form_Load, Form_QueryUnload, ...). Positions and sizes are in twips; a
// window's Width/Height are its outer size (frame included).
#include <QColor>
#include <QList>
#include <QPointer>
#include <QMdiSubWindow>
#include <QWidget>
#include <functional>
#include <optional>

#include "platform/forms/Events.h"
#include "platform/forms/Twips.h"

class QMdiSubWindow;
class QMdiArea;

// Why a window is being closed (the unloadMode of Form_QueryUnload).
enum : int {
    vbFormControlMenu = 0,  // the window's own close box (or Alt+F4)
    vbFormCode = 1,         // Unload from code
    vbAppWindows = 2,
    vbAppTaskManager = 3,
    vbFormMDIForm = 4,      // the main window that holds this child is closing
    vbFormOwner = 5,
};

// WindowState values.
enum : int { vbNormal = 0, vbMinimized = 1, vbMaximized = 2 };

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    // ---- life cycle -------------------------------------------------------
    // Runs Form_Load once (DefaultInstance::instance() calls it).
    void Load();
    // Loaded and not unloaded.
    bool isFormLoaded() const { return m_loaded && !m_unloaded; }
    // Unloaded: the widget is on its way out and must not be used again.
    bool isUnloaded() const { return m_unloaded; }

    // Unloads the window: Form_QueryUnload(cancel, unloadMode), then
    // Form_Unload(cancel); either may cancel (returns false, nothing
    // changes). Then the window is hidden, its timers stop, it leaves the
    // Forms collection and is deleted later. A window that holds MDI
    // children (setMdiContainer) first asks each loaded child with
    // vbFormMDIForm and unloads them before its own Form_Unload.
    // While a nested loop of this window runs (see FormLoopGuard) nothing
    // happens yet and false is returned: the unload is carried out, with
    // its questions, once the last such loop has returned.
    bool Unload(int unloadMode = vbFormCode);
    // Only the question: true when the window may close for this reason.
    bool QueryUnload(int unloadMode);

    // ---- showing ----------------------------------------------------------
    // Modeless. An MDI child goes into the main window's MDI area
    // (mainLink()->MdiHost()) inside a QMdiSubWindow; without a host it is
    // shown as a window of its own. Loads the window first when needed.
    void Show();
    // Modal: returns when the window is unloaded or hidden by code (Hide).
    // A window of its own is shown as a fixed dialog (no minimise or
    // maximise button); being minimised does not end the wait, and the
    // window comes back in front, taking the keys, whenever a window it
    // blocks is activated (the main window never stays blocked behind a
    // window the user cannot see). Tests replace
    // the wait with setModalRunner (the test programs install one that
    // fails the test, so no test waits for a window nobody can close).
    void ShowModal(QWidget* owner = nullptr);
    void Hide();
    // Whether the window shows (its own flag; for an MDI child, its sub-window).
    bool Visible() const;

    bool MdiChild() const { return m_mdiChild; }
    void setMdiChild(bool on) { m_mdiChild = on; }
    // The main window: holds the MDI children (unload asks them first).
    bool MdiContainer() const { return m_mdiContainer; }
    void setMdiContainer(bool on) { m_mdiContainer = on; }
    QMdiSubWindow* subWindow() const { return m_sub; }

    // ---- properties -------------------------------------------------------
    QString Caption() const;
    void setCaption(const QString& caption);

    // Outer position and size in twips (frame included). For an MDI child,
    // relative to the MDI area; for a window of its own, to the screen. An
    // outer size given before the window system has made the frame (before
    // the window first shows) is given again once it has, the frame taken
    // off; a window that shows maximised gets it when it is restored.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void setLeft(int twips);
    void setTop(int twips);
    void setWidth(int twips);
    void setHeight(int twips);
    void Move(int left, int top, int width = -1, int height = -1);
    // Client area in twips.
    int ScaleWidth() const;
    int ScaleHeight() const;
    // Sets the client area (as the designed size) in twips.
    void setClientSize(int widthTwips, int heightTwips);
    // The smallest client area, in twips, at which the window's layout keeps
    // every control whole and apart. Shown in the main window, the window is
    // never made smaller (maximised or fitted into a smaller area included):
    // the windows' area scrolls to what it does not show. A window of its own
    // is not held to it.
    void setMinimumClientSize(int widthTwips, int heightTwips);
    // Puts the window in the middle of the screen (or of the MDI area), its
    // frame included: a window whose frame the window system has not yet
    // made is put there once more as soon as it has.
    void CenterOnScreen();

    int WindowState() const;
    void setWindowState(int state);

    bool KeyPreview() const { return m_keyPreview; }
    void setKeyPreview(bool on) { m_keyPreview = on; }

    void setBackColor(const QColor& c);
    using QWidget::setFont;
    void setFont(const QString& name, double points);

    // The control that has the focus inside this window (null when none).
    QWidget* ActiveControl() const;

    // Moves the focus to the next (or previous) tab stop of this window,
    // skipping controls that are hidden or disabled, as a Tab key press does.
    void SendTab(bool backwards = false);

    // ---- events (override what the window handles) -----------------------
    virtual void Form_Load() {}
    virtual void Form_QueryUnload(int& /*cancel*/, int /*unloadMode*/) {}
    virtual void Form_Unload(int& /*cancel*/) {}
    virtual void Form_Resize() {}
    virtual void Form_Activate() {}
    virtual void Form_Deactivate() {}
    // With KeyPreview on, the window sees every key before the focused
    // control. keyCode = 0 in Form_KeyDown, or keyAscii = 0 in
    // Form_KeyPress, keeps the key from the control; a changed keyAscii
    // reaches the control as the new character.
    virtual void Form_KeyDown(int& /*keyCode*/, int /*shift*/) {}
    virtual void Form_KeyPress(int& /*keyAscii*/) {}
    virtual void Form_KeyUp(int& /*keyCode*/, int /*shift*/) {}
    // Mouse over the window's own area (not over its controls); twips.
    virtual void Form_MouseDown(int /*button*/, int /*shift*/, int /*xTwips*/, int /*yTwips*/) {}
    virtual void Form_MouseUp(int /*button*/, int /*shift*/, int /*xTwips*/, int /*yTwips*/) {}
    virtual void Form_MouseMove(int /*button*/, int /*shift*/, int /*xTwips*/, int /*yTwips*/) {}

    // ---- test seam for modal windows -------------------------------------
    // When set, ShowModal shows the window, calls the runner instead of
    // waiting, then hides the window if the runner left it showing.
    using ModalRunner = std::function<void(Form&)>;
    static void setModalRunner(ModalRunner runner);
    // The runner in use: platform/forms/ModalRunner.h.

signals:
    // After Form_Unload, before the window is deleted.
    void formUnloaded();
    // Internal: the window was hidden while shown modally.
    void hiddenForModal();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    friend class FormKeyPreview;
    friend class FormLoopGuard;
    QMdiArea* findMdiArea() const;
    void fitInArea(QMdiArea* area);
    void keepSubWindowMinimum();
    void wrapInSubWindow(QMdiArea* area);
    void finishUnload();

    bool m_loaded = false;
    bool m_unloaded = false;
    bool m_unloading = false;
    bool m_mdiChild = false;
    bool m_mdiContainer = false;
    bool m_keyPreview = false;
    bool m_inModal = false;
    void resizeWindow(const QSize& size);
    bool m_closingFromUnload = false;
    bool m_inCloseEvent = false;
    bool m_centerWithFrame = false;   // centred before its frame was known
    std::optional<QSize> m_outerWithFrame;   // outer size asked before its frame was known
    int m_outerTries = 0;
    std::optional<QMargins> m_marginsMaximised;  // the frame the window system gave it maximised
    void applyOuterSize();
    // Nested loops running for this window (FormLoopGuard), and the unload
    // asked meanwhile.
    int m_loopsOwned = 0;
    std::optional<int> m_pendingUnload;
    // Shown modally and minimised: back to normal, in front, with the keys.
    void bringModalBack();
    friend class ModalKeeper;
    QPointer<QMdiSubWindow> m_sub;
    // The same sub-window as a plain object, for the event filter: while the
    // sub-window is being destroyed it is no longer a QMdiSubWindow, and
    // reading m_sub there would cast it to one.
    const QObject* m_subObject = nullptr;
    // Asked for an MDI child before its sub-window exists.
    QSize m_pendingOuter;
    std::optional<QPoint> m_pendingPos;
    QSize m_minimumClient;   // pixels; empty when the window has none
    int m_pendingState = vbNormal;
};

// Around a nested event loop that a window's code waits for (a dialog's
// exec, a message box, a modal window's wait, a file dialog): the window
// that owns it is not unloaded under it. The owners are the window (Form)
// of owner, or of the active window when owner is null; with an MDI child
// the main window that holds it, and with the main window its active MDI
// child, since their code is the one waiting. Unload asked of an owner
// while its loops run is carried out after the last one has returned.
class FormLoopGuard {
public:
    explicit FormLoopGuard(QWidget* owner, const Form* except = nullptr);
    ~FormLoopGuard();
    FormLoopGuard(const FormLoopGuard&) = delete;
    FormLoopGuard& operator=(const FormLoopGuard&) = delete;

private:
    QList<QPointer<Form>> m_forms;
};

// The loaded windows (the Forms collection), in load order.
namespace Forms {
QList<Form*> All();
int Count();
}

// One default instance per window class.
template <class T>
class DefaultInstance {
public:
    // The window, created and loaded on first use (and again after Unload).
    static T& instance()
    {
        if (s_form.isNull() || s_form->isUnloaded()) {
            T* f = new T();
            s_form = f;
            f->Load();
        }
        return *s_form;
    }
    static bool isLoaded() { return !s_form.isNull() && !s_form->isUnloaded(); }
    // Unloads the default instance (no-op when not loaded). False when the
    // window cancelled.
    static bool unloadInstance(int unloadMode = vbFormCode)
    {
        if (!isLoaded()) return true;
        return s_form->Unload(unloadMode);
    }

private:
    static inline QPointer<T> s_form;
};
