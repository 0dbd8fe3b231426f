#pragma once
// The main window's frame: from top to bottom a menu bar slot, the bars
// (a cool bar with the toolbar), the MDI area that hosts the section
// windows, and the status bar. A hidden bar gives its room to the MDI area.
// The main window (a Form with setMdiContainer(true)) places one MdiHost
// over its whole client area and hands area() to MainLink::MdiHost().
// The area scrolls to a window larger than it, and follows the focus: a
// control that gets it by a key or from code is scrolled into sight.
#include <QWidget>

#include "platform/forms/Control.h"

#include <QMdiArea>
class QVBoxLayout;
class Form;

class MdiHost : public QWidget {
    Q_OBJECT
public:
    explicit MdiHost(QWidget* parent = nullptr);
    void setMenuBar(QWidget* bar);
    void addTopBar(QWidget* bar);
    void setStatusBar(QWidget* bar);
    QMdiArea* area() const { return m_area; }
    // The Form shown in the active sub-window (null when none).
    Form* ActiveForm() const;
    // Client size of the MDI area in twips.
    int AreaWidth() const;
    int AreaHeight() const;

protected:
    bool eventFilter(QObject* objeto, QEvent* e) override;

private:
    // Scrolls the area, as little as it can, until the control shows whole
    // (its first edge, where it is larger than the area).
    void mostrar(QWidget* control);

    QVBoxLayout* m_layout;
    QMdiArea* m_area;
    int m_topCount = 0;
};
