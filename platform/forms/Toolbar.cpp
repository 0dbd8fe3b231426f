#include "platform/forms/Toolbar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolButton>

#include "platform/forms/Events.h"
#include "platform/forms/ImageList.h"
#include "platform/forms/Twips.h"
#include "platform/system/Errores.h"
#include "platform/system/RuntimeError.h"

namespace {
[[noreturn]] void notFound()
{
    throw Error(ErrNum::ElementNotFound);
}
QToolButton* toolButton(QWidget* w) { return qobject_cast<QToolButton*>(w); }
}

QString ToolbarButton::Caption() const
{
    auto* b = toolButton(m_widget);
    return b ? b->text() : QString();
}

void ToolbarButton::setCaption(const QString& c)
{
    if (auto* b = toolButton(m_widget)) b->setText(c);
    if (m_bar) m_bar->placeButtons();
}

QString ToolbarButton::ToolTipText() const { return m_widget ? m_widget->toolTip() : QString(); }
void ToolbarButton::setToolTipText(const QString& t) { if (m_widget) m_widget->setToolTip(t); }

void ToolbarButton::setImage(const QString& imageKey)
{
    m_image = imageKey;
    if (m_bar) m_bar->refreshButton(*this);
}

int ToolbarButton::Value() const
{
    auto* b = toolButton(m_widget);
    if (!b) return tbrUnpressed;
    // A check button keeps its state as checked; any other is held down.
    const bool pressed = b->isCheckable() ? b->isChecked() : b->isDown();
    return pressed ? tbrPressed : tbrUnpressed;
}

void ToolbarButton::setValue(int v)
{
    auto* b = toolButton(m_widget);
    if (!b) return;
    // Pressed state only: nothing runs.
    const QSignalBlocker block(b);
    if (b->isCheckable()) b->setChecked(v == tbrPressed);
    else b->setDown(v == tbrPressed);
}

void ToolbarButton::setVisible(bool on)
{
    m_visible = on;
    if (m_widget) m_widget->setVisible(on);
    if (m_bar) m_bar->placeButtons();  // the buttons after it move up
}

void ToolbarButton::setEnabled(bool on)
{
    m_enabled = on;
    if (m_widget) m_widget->setEnabled(on);
}

QWidget* ToolbarButton::widget() const { return m_widget; }

namespace {
constexpr int kMargin = 2;
constexpr int kSpacing = 1;
}

Toolbar::Toolbar(QWidget* parent) : QWidget(parent), Control(this) {}

Toolbar::~Toolbar() { qDeleteAll(m_buttons); }

void Toolbar::setImageList(ImageList* images)
{
    m_images = images;
    for (ToolbarButton* b : m_buttons) refreshButton(*b);
}

void Toolbar::setTextBelow(bool on)
{
    m_textBelow = on;
    for (ToolbarButton* b : m_buttons) refreshButton(*b);
}

void Toolbar::refreshButton(ToolbarButton& b)
{
    auto* tb = toolButton(b.m_widget);
    if (!tb) return;
    QIcon icon;
    if (m_images && !b.m_image.isEmpty()) {
        icon = m_images->Icon(b.m_image);
        tb->setIconSize(m_images->ImageSize());
    }
    tb->setIcon(icon);
    if (icon.isNull()) tb->setToolButtonStyle(Qt::ToolButtonTextOnly);
    else if (tb->text().isEmpty()) tb->setToolButtonStyle(Qt::ToolButtonIconOnly);
    else tb->setToolButtonStyle(m_textBelow ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    placeButtons();
}

void Toolbar::placeButtons()
{
    int x = kMargin;
    int h = 0;
    for (ToolbarButton* b : m_buttons)
        if (b->m_visible) h = qMax(h, b->m_widget->sizeHint().height());
    for (ToolbarButton* b : m_buttons) {
        if (!b->m_visible) continue;
        const int w = b->m_widget->sizeHint().width();
        b->m_widget->setGeometry(x, kMargin, w, h);
        x += w + kSpacing;
    }
    updateGeometry();
}

QSize Toolbar::sizeHint() const
{
    int w = kMargin * 2;
    int h = 0;
    for (const ToolbarButton* b : m_buttons) {
        if (!b->m_visible) continue;
        w += b->m_widget->sizeHint().width() + kSpacing;
        h = qMax(h, b->m_widget->sizeHint().height());
    }
    return QSize(w, h + kMargin * 2);
}

QSize Toolbar::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void Toolbar::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    placeButtons();
}

ToolbarButton& Toolbar::AddButton(const QString& key, const QString& caption, const QString& toolTip,
                                  const QString& imageKey, int style)
{
    auto* b = new ToolbarButton;
    b->m_bar = this;
    b->m_key = key;
    b->m_image = imageKey;
    b->m_style = style;
    b->m_index = m_buttons.size() + 1;
    if (style == tbrSeparator || style == tbrPlaceholder) {
        auto* line = new QFrame(this);
        line->setFrameShape(style == tbrSeparator ? QFrame::VLine : QFrame::NoFrame);
        line->setFrameShadow(QFrame::Sunken);
        line->setFixedWidth(8);
        b->m_widget = line;
    } else {
        auto* tb = new QToolButton(this);
        tb->setAutoRaise(true);
        tb->setFocusPolicy(Qt::NoFocus);
        tb->setText(caption);
        tb->setToolTip(toolTip);
        if (style == tbrCheck || style == tbrButtonGroup) tb->setCheckable(true);
        if (style == tbrDropdown) {
            b->m_menu = new QMenu(tb);
            tb->setMenu(b->m_menu);
            tb->setPopupMode(QToolButton::MenuButtonPopup);
        }
        // The command runs from the click alone: a check button has already
        // flipped its pressed state when clicked arrives.
        connect(tb, &QToolButton::clicked, this, [this, key] { runHandler([&] { emit ButtonClick(key); }); });
        b->m_widget = tb;
    }
    m_buttons.append(b);
    refreshButton(*b);
    b->m_widget->show();
    return *b;
}

void Toolbar::AddButtonMenu(const QString& buttonKey, const QString& menuKey, const QString& text)
{
    ToolbarButton& b = Buttons(buttonKey);
    if (!b.m_menu) return;
    QAction* a = b.m_menu->addAction(text);
    connect(a, &QAction::triggered, this, [this, buttonKey, menuKey] {
        runHandler([&] { emit ButtonMenuClick(buttonKey, menuKey); });
    });
}

ToolbarButton& Toolbar::Buttons(const QString& key)
{
    for (ToolbarButton* b : m_buttons)
        if (!key.isEmpty() && b->m_key == key) return *b;
    notFound();
}

ToolbarButton& Toolbar::Buttons(int index)
{
    if (index < 1 || index > m_buttons.size()) notFound();
    return *m_buttons.at(index - 1);
}

bool Toolbar::HasButton(const QString& key) const
{
    for (const ToolbarButton* b : m_buttons)
        if (!key.isEmpty() && b->m_key == key) return true;
    return false;
}

CoolBar::CoolBar(QWidget* parent) : QWidget(parent), Control(this)
{
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(2, 2, 2, 2);
    l->setSpacing(0);
}

void CoolBar::setChild(QWidget* child)
{
    if (m_child) layout()->removeWidget(m_child);
    m_child = child;
    if (child) {
        child->setParent(this);
        layout()->addWidget(child);
        child->show();
    }
}

void CoolBar::setBandMinHeight(int twips) { setMinimumHeight(TwipsToPx(twips)); }

void CoolBar::setBackColor(const QColor& c)
{
    m_backColor = c;
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
    setAutoFillBackground(true);
}

void CoolBar::paintEvent(QPaintEvent*)
{
    // A raised band edge.
    QPainter p(this);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
}
