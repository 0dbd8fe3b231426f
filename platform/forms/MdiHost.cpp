#include "platform/forms/MdiHost.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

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
