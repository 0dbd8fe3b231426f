#include "platform/forms/MdiHost.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/forms/Form.h"
#include "platform/forms/Twips.h"

namespace {
// Reparents a bar and keeps it shown unless code hid it.
void adopt(QWidget* bar, QWidget* host)
{
    const bool hidden = bar->isHidden() && bar->testAttribute(Qt::WA_WState_ExplicitShowHide);
    bar->setParent(host);
    bar->setVisible(!hidden);
}
}

MdiHost::MdiHost(QWidget* parent) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_area = new QMdiArea(this);
    m_area->setBackground(QBrush(QColor(128, 128, 128)));
    // A window larger than the area (a small screen) is scrolled to, not cut.
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_layout->addWidget(m_area, 1);
    qApp->installEventFilter(this);
}

bool MdiHost::eventFilter(QObject* objeto, QEvent* e)
{
    if (e->type() != QEvent::FocusIn)
        return false;
    // A control clicked is where the user looks, and the area moved under
    // the pointer before the release would lose the click; the focus given
    // back with a window's activation or a closed pop-up leaves the area where
    // the user left it. The rest (a key, the program) is followed, once the
    // handler that moved it has ended (the window's layout done).
    const Qt::FocusReason razon = static_cast<QFocusEvent*>(e)->reason();
    auto* control = qobject_cast<QWidget*>(objeto);
    if (!control || !m_area->viewport()->isAncestorOf(control) || razon == Qt::MouseFocusReason
        || razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason)
        return false;
    QTimer::singleShot(0, this, [this, control = QPointer<QWidget>(control)] {
        if (control && control->hasFocus() && control->isVisible() && m_area->viewport()->isAncestorOf(control))
            mostrar(control);
    });
    return false;
}

void MdiHost::mostrar(QWidget* control)
{
    // (a few pixels beyond it, for the focus frame drawn around some controls)
    constexpr int margen = 4;
    const QRect r = QRect(control->mapTo(m_area->viewport(), QPoint(0, 0)), control->size())
                        .adjusted(-margen, -margen, margen, margen);
    const QRect vista = m_area->viewport()->rect();
    // How far to scroll along one axis: to its first edge when it is larger
    // than the view or begins before it, to its last edge when that is past.
    auto paso = [](int desde, int largo, int vistaLargo) {
        if (desde < 0 || largo > vistaLargo)
            return desde;
        return std::max(0, desde + largo - vistaLargo);
    };
    const int dx = paso(r.x() - vista.x(), r.width(), vista.width());
    const int dy = paso(r.y() - vista.y(), r.height(), vista.height());
    if (dx)
        m_area->horizontalScrollBar()->setValue(m_area->horizontalScrollBar()->value() + dx);
    if (dy)
        m_area->verticalScrollBar()->setValue(m_area->verticalScrollBar()->value() + dy);
}

void MdiHost::setMenuBar(QWidget* bar)
{
    adopt(bar, this);
    m_layout->insertWidget(0, bar);
    ++m_topCount;
}

void MdiHost::addTopBar(QWidget* bar)
{
    adopt(bar, this);
    m_layout->insertWidget(m_topCount, bar);
    ++m_topCount;
}

void MdiHost::setStatusBar(QWidget* bar)
{
    adopt(bar, this);
    m_layout->addWidget(bar);
}

Form* MdiHost::ActiveForm() const
{
    QMdiSubWindow* sub = m_area->activeSubWindow();
    return sub ? qobject_cast<Form*>(sub->widget()) : nullptr;
}

int MdiHost::AreaWidth() const { return PxToTwips(m_area->viewport()->width()); }
int MdiHost::AreaHeight() const { return PxToTwips(m_area->viewport()->height()); }
