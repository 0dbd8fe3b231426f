#pragma once
// BotonOrv: the program's own command button. It keeps its properties,
// paints its whole face itself (plain, flat XP and rounded XP window looks),
// shows pressed and hover states, plays its sounds, opens its link and raises
// Click and its other events as Qt signals.
//
// Building buttons in a window
// ----------------------------
// Every button of a window comes from a saved design, so windows build them
// through the load path (missing entries take their "Missing" defaults) with
// XPStyle on:
//
//     cmdEmitir = BotonOrv::Create(this, "Emitir", 7200, 5400, 1215, 375, "cmdEmitir");
//     connect(cmdEmitir, &BotonOrv::Click, this, [this] { cmdEmitir_Click(); });
//
// Left, Top, Width, Height are twips (15 per pixel) in the parent. A size
// below 10 pixels is raised to 10 pixels. For more settings give a design bag:
//
//     PropertyBag bag{{"Caption", "Devolución"}, {"XPStyle", true}, {"Enabled", false}};
//     cmdDevolucion = BotonOrv::FromBag(this, bag, "cmdDevolucion", 7200, 5400, 1215, 375);
//
// (A button disabled in the design is built with "Enabled" false, as above;
// setEnabled(false) right after Create gives the same button.)
//
// Run-time use by the windows: Caption()/setCaption() (the text read back is
// exactly the text last set), Enabled()/setEnabled() (a disabled button takes
// no focus and no input and raises no Click), Visible()/setVisible(),
// SetFocus(), and the signals Click, KeyDown, MouseIn, MouseOut.
// Enabled() and Visible() answer from the button's own flags, not from the
// state inherited from a hidden or disabled parent; the face shows the
// inherited state (a button inside a disabled frame is drawn disabled).
//
// Events: the nine signals below, raised through the event boundary
// (runHandler): an error escaping a handler is shown as a critical message
// and the button goes on. The button takes the focus when pressed with the
// mouse, so the leave step of an edited box runs before Click.
#include "button/Picture.h"
#include "button/PropertyBag.h"
#include "button/StdFont.h"
#include "platform/forms/Control.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <functional>

class BotonOrv : public QWidget, public Control {
    Q_OBJECT
public:
    // Picture positions.
    enum { PicAbove = 0, PicLeft = 1, PicRight = 2, PicBelow = 3 };
    // Picture sizes.
    enum { PicSmall = 0, PicLarge = 1, PicNatural = 2 };

    // A new, unplaced instance: neither the new-instance nor the load step has
    // run yet. Use Create/FromBag, or run InitProperties or ReadProperties.
    explicit BotonOrv(QWidget* parent = nullptr);
    ~BotonOrv() override;

    // Loaded from a small design bag holding Caption and XPStyle = true;
    // geometry in twips; name is the control's name (objectName), also the
    // display name of the instance.
    static BotonOrv* Create(QWidget* parent, const QString& caption, int left = 0, int top = 0,
                            int width = 1215, int height = 375, const QString& name = QString());
    // Loaded from the given design bag (see ReadProperties).
    static BotonOrv* FromBag(QWidget* parent, const PropertyBag& bag, const QString& name = QString(),
                             int left = 0, int top = 0, int width = 1215, int height = 375);

    // ---- Persistence -------------------------------------------------------
    // New instance placed by the designer: the "New" defaults.
    void InitProperties();
    // Saved instance given back: every entry read with its "Missing" default,
    // then the resize step (lays out and repaints once).
    void ReadProperties(const PropertyBag& bag);
    // Writes every property in the saving order; entries equal to their
    // default are left out by the bag.
    void WriteProperties(PropertyBag& bag) const;

    // The display name: objectName(), or "BotonOrv1" when the button has none.
    QString DisplayName() const;

    // ---- Properties ----------------------------------------------------------
    QString Caption() const { return m_caption; }
    void setCaption(const QString& v);
    int PicturePosition() const { return m_picturePosition; }
    void setPicturePosition(int v);
    const Picture& GetPicture() const { return m_picture; }
    void setPicture(const Picture& p);
    int PictureWidth() const { return m_pictureWidth; }
    void setPictureWidth(int v);
    int PictureHeight() const { return m_pictureHeight; }
    void setPictureHeight(int v);
    int PictureSize() const { return m_pictureSize; }
    void setPictureSize(int v);
    const Picture& PictureHover() const { return m_pictureHover; }
    void setPictureHover(const Picture& p);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool v); // hides QWidget::setEnabled on purpose
    // The caption font object itself: changing an attribute through it repaints.
    StdFont& Font() { return m_captionFont; }
    const StdFont& Font() const { return m_captionFont; }
    void setFont(const StdFont& f); // copies name, size, bold, italic, underline, strikethrough
    const Picture& MouseIcon() const { return m_mouseIcon; }
    void setMouseIcon(const Picture& p);
    int MousePointer() const { return m_mousePointer; }
    // Kept as a 16-bit integer: outside -32768..32767 throws RuntimeError 6
    // ("Desbordamiento") and nothing is stored.
    void setMousePointer(int v);
    bool ShowBorderOnFocus() const { return m_showBorderOnFocus; }
    void setShowBorderOnFocus(bool v);
    bool ShowFocusRect() const { return m_showFocusRect; }
    void setShowFocusRect(bool v);
    bool RAISED() const { return m_raised; }
    void setRAISED(bool v);
    QString URL() const { return m_url; }
    void setURL(const QString& v);
    bool XPStyle() const { return m_xpStyle; }
    void setXPStyle(bool v);
    quint32 XPColor_Pressed() const { return m_xpColorPressed; }
    void setXPColor_Pressed(quint32 v);
    quint32 XPColor_Hover() const { return m_xpColorHover; }
    void setXPColor_Hover(quint32 v);
    bool XPDefaultColors() const { return m_xpDefaultColors; }
    void setXPDefaultColors(bool v);
    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 v);
    quint32 ForeColor() const { return m_foreColor; }
    void setForeColor(quint32 v);
    QString SoundOver() const { return m_soundOver; }
    void setSoundOver(const QVariant& v); // any value, kept as text
    QString SoundClick() const { return m_soundClick; }
    void setSoundClick(const QString& v);
    bool NoBorderEffect() const { return m_noBorderEffect; }
    void setNoBorderEffect(bool v);
    bool DefCurHand() const { return m_defCurHand; }
    void setDefCurHand(bool v);
    bool XPShowBorderAlways() const { return m_xpShowBorderAlways; }
    void setXPShowBorderAlways(bool v);
    quint32 MaskColor() const { return m_maskColor; }
    void setMaskColor(quint32 v);
    bool TransparentBG() const { return m_transparentBG; }
    void setTransparentBG(bool v);
    int BEVEL() const { return m_bevel; }
    void setBEVEL(int v); // 16-bit, like MousePointer
    int BEVELDEPTH() const { return m_bevelDepth; }
    void setBEVELDEPTH(int v); // 16-bit
    bool XPWinStyle() const { return m_xpWinStyle; }
    void setXPWinStyle(bool v);
    // Read-only: an identifier of the button's window; the control's version text.
    qint32 hwnd() const;
    QString version() const;
    void setVersion(const QString&) {} // accepted, does nothing

    // Placement, visibility, focus, tool tip and tab stop come from Control:
    // Left/Top/Width/Height in twips, Move, Visible, SetFocus, ToolTipText,
    // TabStop, ZOrder. Control's colour setters route to BackColor/ForeColor.
    void setBackColor(const QColor& c) override;
    void setForeColor(const QColor& c) override;

    // ---- Methods --------------------------------------------------------------
    void Refresh();  // repaints the face now
    void GoToURL();  // opens the address in URL, if any
    // The container reports an access key: 13 for a window's default button,
    // 27 for its cancel button; either clicks an enabled button.
    void AccessKeyPress(int keyAscii);

    // ---- State, for windows and tests -----------------------------------------
    bool IsFocused() const { return m_focused; }
    bool IsPressed() const { return m_pressed; }
    // A key release held back for a moment (see m_releaseTimer).
    bool KeyReleasePending() const { return m_pendingRelease.active; }
    bool IsHover() const { return m_hover; }
    bool IsKeyHeld() const { return m_keyHeld; }
    int NaturalPictureWidth() const { return m_naturalW; }
    int NaturalPictureHeight() const { return m_naturalH; }
    const Picture& SavedNormalPicture() const { return m_savedPicture; }
    // The last painted face (device pixel ratio 1, W by H pixels).
    const QImage& Face() const { return m_face; }
    // Layout results of the last paint: content, picture and caption
    // rectangles (QRect: x, y, width, height; right edge x + width exclusive).
    QRect PictureRect() const { return m_P; }
    QRect CaptionRect() const { return m_T; }
    QRect ContentRect() const { return m_C; }
    QTimer* OverTimer() { return &m_overTimer; }

    // Test seam: tells whether the pointer is over this button's window right
    // now. The default asks which widget is under the cursor (the removed
    // corners of the rounded shape and covering windows count as outside).
    using PointerTest = std::function<bool(const BotonOrv&)>;
    static void setPointerTest(PointerTest test); // empty restores the default

    // The surface's own background colour (the value last given by BackColor
    // or by the flat XP look's background step).
    quint32 SurfaceBackColor() const { return m_surfaceBack; }

    // Colour routines of the painting, public so they can be checked.
    static quint32 SysColor(quint32 c);
    static quint32 ShiftColor(quint32 c, int n);
    static void SplitColor(quint32 c, int& r, int& g, int& b);

signals:
    void Click();
    void KeyDown(int KeyCode, int Shift);
    void KeyPress(int KeyAscii);
    void KeyUp(int KeyCode, int Shift);
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    void MouseIn(int Shift);
    void MouseOut(int Shift);
    // The container is told that a property changed (its design must be saved).
    void PropertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;
    void changeEvent(QEvent*) override;
    bool event(QEvent*) override;

private:
    friend class BotonOrvPainter;
    void ResizeStep();
    void CreateButtonRegion();
    void PaintXPFace(int state, bool hover);
    void PaintBackground();
    void CopyContainerBackground();
    void PaintBorder();
    void CalcLayout();
    void CalcCaptionRect(int& tw, int& th);
    void DrawPicture();
    void PaintCaption();
    void DrawColorLine(int x1, int y1, int x2, int y2, quint32 c);
    void DrawColorRect(int l, int t, int r, int b, quint32 c, bool fill);
    void SetSurfaceBackColor(quint32 c);
    void DrawFocusRect(const QRect& r);

    void DoMousePress(int button, int shift, float x, float y);
    void DoMouseMove(int button, int shift, float x, float y);
    void DoMouseRelease(int button, int shift, float x, float y);
    void OverTimerTick();
    void EndHover();
    // Drawn enabled: its own flag and every container's (a button inside a
    // disabled frame looks disabled, though Enabled() stays true).
    bool LooksEnabled() const { return m_enabled && isEnabled(); }
    void FlushKeyRelease();
    bool IsInside(float x, float y) const;
    bool PointerOverMe() const;
    void PlayWave(const QString& file);
    void ApplyPointer();
    void CaptionFontChanged();
    void Changed(const char* name);
    void check16(int v) const;

    // Properties.
    QString m_caption;
    int m_picturePosition = 1;
    Picture m_picture;
    int m_pictureWidth = 32;
    int m_pictureHeight = 32;
    int m_pictureSize = 1;
    Picture m_pictureHover;
    bool m_enabled = true;
    Picture m_mouseIcon;
    int m_mousePointer = 0;
    bool m_showBorderOnFocus = true;
    bool m_showFocusRect = true;
    bool m_raised = false;
    QString m_url;
    bool m_xpStyle = false;
    quint32 m_xpColorPressed = 0x80000014u;
    quint32 m_xpColorHover = 0x80000016u;
    bool m_xpDefaultColors = true;
    quint32 m_backColor = 0x8000000Fu;
    quint32 m_foreColor = 0x80000012u;
    QString m_soundOver = QStringLiteral(".\\resources\\over.wav");
    QString m_soundClick = QStringLiteral(".\\resources\\click.wav");
    bool m_noBorderEffect = false;
    bool m_defCurHand = true;
    bool m_xpShowBorderAlways = false;
    quint32 m_maskColor = 0;
    bool m_transparentBG = false;
    int m_bevel = 1;
    int m_bevelDepth = 8;
    bool m_xpWinStyle = true;

    // Hidden state.
    int m_naturalW = 0, m_naturalH = 0;
    Picture m_savedPicture;
    StdFont m_captionFont;
    QFont m_surfaceFont;
    quint32 m_surfaceBack = 0x8000000Fu;
    quint32 m_surfaceFore = 0x80000012u;
    bool m_focused = false, m_pressed = false, m_hover = false, m_keyHeld = false;
    int m_lastButton = 0, m_lastShift = 0;
    float m_lastX = 0, m_lastY = 0;
    bool m_loading = false;
    bool m_inResize = false;

    // Painting.
    QImage m_face;
    int m_W = 0, m_H = 0;
    QRect m_client, m_C, m_P, m_T, m_F;
    QTimer m_overTimer;
    // A key release waits a moment: when the same key goes down again at
    // once, the pair was the keyboard's auto-repeat, which X11 does not
    // always mark as such, and the key counts as still held.
    QTimer m_releaseTimer;
    struct {
        bool active = false;
        int qtKey = 0, code = 0, shift = 0;
    } m_pendingRelease;
};
