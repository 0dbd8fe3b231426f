#pragma once
// Status bar: panels by 1-based index or key. A text panel shows its text;
// the caps-lock ("MAYÚS") and num-lock ("NÚM") panels show the real lock
// state (text dimmed when off); a date panel shows today's date
// "dd/mm/yyyy". Tool tips per panel; PanelDblClick(index).
#include <QList>
#include <QWidget>
#include <functional>

#include "platform/forms/Control.h"

class QLabel;
class QTimer;

enum : int { sbrText = 0, sbrCaps = 1, sbrNum = 2, sbrIns = 3, sbrScrl = 4, sbrTime = 5, sbrDate = 6 };

class StatusBar;

class StatusPanel {
public:
    int Index() const { return m_index; }
    QString Key() const { return m_key; }
    int Style() const { return m_style; }
    QString Text() const { return m_text; }
    void setText(const QString& t);
    QString ToolTipText() const { return m_toolTip; }
    void setToolTipText(const QString& t);
    // Width in twips. A negative width raises RuntimeError 380.
    int Width() const;
    void setWidth(int twips);
    // True for a lock panel whose lock is on (always true for other panels).
    bool Active() const { return m_active; }
    QLabel* label() const { return m_label; }

private:
    friend class StatusBar;
    StatusBar* m_bar = nullptr;
    QLabel* m_label = nullptr;
    QString m_key, m_text, m_toolTip;
    int m_index = 0;
    int m_style = sbrText;
    int m_widthPx = 96;
    bool m_active = true;
};

class StatusBar : public QWidget, public Control {
    Q_OBJECT
public:
    using Control::setFont;
    using QWidget::setFont;
    explicit StatusBar(QWidget* parent = nullptr);
    ~StatusBar() override;

    StatusPanel& AddPanel(int style = sbrText, const QString& key = {}, const QString& text = {},
                          const QString& toolTip = {}, int widthTwips = 1440);
    int PanelCount() const { return m_panels.size(); }
    // By 1-based index or key; unknown raises RuntimeError 35601.
    StatusPanel& Panels(int index);
    StatusPanel& Panels(const QString& key);

    // The width in twips panel `index` may take for the last panel to end
    // inside a bar `barWidthPx` pixels wide, the other panels keeping theirs
    // (negative when even a panel of no width leaves them too little room).
    int RoomFor(int index, int barWidthPx) const;

    // Re-reads the lock states and the date now.
    void Refresh();
    // Re-reads the lock states alone (every key, the program back in front).
    void refreshLocks();
    // Re-reads the date and time alone (when a minute turns, and when the
    // program comes back to the front).
    void refreshClock();

    // Panels sit side by side at their own widths; a narrow window clips
    // the bar instead of being held wide by it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Test seam: where the lock states come from (style sbrCaps / sbrNum ->
    // on). Null puts the system reading back.
    using LockReader = std::function<bool(int style)>;
    static void setLockReader(LockReader reader);
    // The system reading: the X server's keyboard indicators, else the
    // keyboard LEDs, else the state of the last key event.
    static bool SystemLockState(int style);

signals:
    void PanelDblClick(int index);
    void PanelClick(int index);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    class LockWatcher : public QObject {
    public:
        explicit LockWatcher(StatusBar* bar) : QObject(bar) {}
        bool eventFilter(QObject* o, QEvent* e) override;
    };
    friend class StatusPanel;
    friend class LockWatcher;
    LockWatcher* m_lockWatcher = nullptr;
    void updatePanel(StatusPanel& p);
    void placePanels();
    QList<StatusPanel*> m_panels;
    QTimer* m_refresh;
};
