#pragma once
// What every control of a window shares: position and size in twips
// (relative to its container), its own Visible and Enabled flags, focus,
// stacking order, Tag, tool tip, font and colours.
//
// Visible() and Enabled() answer the control's own flag, not Qt's effective
// state: a box inside a hidden or disabled frame still reads Visible/Enabled
// as it was set. setVisible()/setEnabled() are Qt's own.
//
// A control wrapper derives from its Qt widget first and from Control
// second, passing itself: `class TextBox : public QLineEdit, public Control`,
// and brings both setFont overloads into its scope with using-declarations.
#include <QColor>
#include <QString>
#include <functional>

class QWidget;
class QFocusEvent;

class Control {
public:
    explicit Control(QWidget* self);
    virtual ~Control() = default;

    QWidget* widget() const { return m_self; }

    // Geometry in twips. A negative width or height raises RuntimeError 380,
    // as the layout code expects when a window is made very small.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void setLeft(int twips);
    void setTop(int twips);
    void setWidth(int twips);
    void setHeight(int twips);
    // Move(left, top[, width[, height]]): a negative width/height argument
    // left out keeps the current one.
    void Move(int left, int top, int width = -1, int height = -1);

    bool Visible() const;
    bool Enabled() const;

    // Focus with the reason "code" (GotFocus is raised).
    void SetFocus();
    // 0 brings the control to the front of its container, 1 sends it to the back.
    void ZOrder(int position = 0);

    QString Tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }

    QString ToolTipText() const;
    void setToolTipText(const QString& text);

    // Font by name and size in points.
    QString FontName() const;
    double FontSize() const;
    bool FontBold() const;
    void setFontName(const QString& name);
    void setFontSize(double points);
    void setFontBold(bool bold);
    void setFontItalic(bool italic);
    void setFontUnderline(bool underline);
    void setFont(const QString& name, double points, bool bold = false);

    // Colours. The back colour paints the control's background. BackColor()
    // and ForeColor() give back the colour last set (the palette's before).
    QColor BackColor() const;
    QColor ForeColor() const;
    virtual void setBackColor(const QColor& c);
    virtual void setForeColor(const QColor& c);

    // Tab stop: false takes the control out of the Tab order (it can still
    // be clicked).
    bool TabStop() const;
    void setTabStop(bool on);

protected:
    // Focus events as the windows expect them: a window merely losing and
    // regaining activation (a message box, another program, a pop-up) raises
    // nothing. gotFocusCounts also runs the LostFocus of the control that
    // last had the focus when it never heard of losing it. Both are used by
    // the wrappers' focusIn/focusOut events.
    bool gotFocusCounts(QFocusEvent* e, std::function<void()> raiseLostFocus);
    bool lostFocusCounts(QFocusEvent* e);

    QWidget* m_self;
    QColor m_backColor;  // as last set; invalid until then
    QColor m_foreColor;
    QString m_tag;
    bool m_tabStop = true;
};

// The run-time error of a property given an impossible value.
constexpr int ErrInvalidPropertyValue = 380;
