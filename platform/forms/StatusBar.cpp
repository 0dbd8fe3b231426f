#include "platform/forms/StatusBar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QResizeEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include "platform/forms/Events.h"
#include "platform/forms/LockKeys.h"
#include "platform/forms/Twips.h"
#include "platform/system/Clock.h"
#include "platform/system/Errores.h"
#include "platform/system/RuntimeError.h"

namespace {

StatusBar::LockReader& lockReader()
{
    static StatusBar::LockReader reader;
    return reader;
}

// Lock states seen in the last key event (X11 state bits), -1 = unknown.
int g_lastCaps = -1;
int g_lastNum = -1;

// The keyboard LEDs as the kernel shows them; -1 when there is none. The
// folder is listed once; again only when one of the files it gave cannot be
// read any more (a keyboard unplugged).
int ledState(const QString& suffix)
{
    struct Leds {
        bool listed = false;
        QStringList files;
    };
    static Leds leds;
    if (!leds.listed) {
        leds.listed = true;
        const QDir dir(QStringLiteral("/sys/class/leds"));
        if (dir.exists())
            for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                if (name.contains(QLatin1String("::")))
                    leds.files << dir.filePath(name) + QStringLiteral("/brightness");
    }
    int state = -1;
    for (const QString& path : std::as_const(leds.files)) {
        if (!path.endsWith(suffix + QStringLiteral("/brightness"))) continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            leds.listed = false;
            continue;
        }
        const int v = f.readAll().trimmed().toInt();
        if (v > 0) return 1;
        state = 0;
    }
    return state;
}

[[noreturn]] void notFound()
{
    throw Error(ErrNum::ElementNotFound);
}

}  // namespace

void StatusPanel::setText(const QString& t)
{
    m_text = t;
    if (m_bar) m_bar->updatePanel(*this);
}

void StatusPanel::setToolTipText(const QString& t)
{
    m_toolTip = t;
    if (m_label) m_label->setToolTip(t);
}

int StatusPanel::Width() const { return PxToTwips(m_widthPx); }

void StatusPanel::setWidth(int twips)
{
    if (twips < 0) throw Error(ErrNum::InvalidPropertyValue);
    m_widthPx = TwipsToPx(twips);
    if (m_bar) m_bar->placePanels();
}

StatusBar::StatusBar(QWidget* parent) : QWidget(parent), Control(this)
{
    // The clock: the date and time panels change only when a minute turns,
    // and are looked at then (an idle program wakes once a minute, not every
    // second) and when the program comes back to the front. The lock panels
    // are not (reading them asks the window system): they follow every key
    // and the return to the front, which a watcher of its own sees (the
    // panels' own filters see only their mouse).
    m_refresh = new QTimer(this);
    m_refresh->setSingleShot(true);
    m_refresh->setTimerType(Qt::PreciseTimer);
    connect(m_refresh, &QTimer::timeout, this, &StatusBar::refreshClock);
    m_refresh->start(Clock::msToNextMinute());
    if (qApp) {
        m_lockWatcher = new LockWatcher(this);
        qApp->installEventFilter(m_lockWatcher);
    }
}

StatusBar::~StatusBar() { qDeleteAll(m_panels); }

StatusPanel& StatusBar::AddPanel(int style, const QString& key, const QString& text, const QString& toolTip,
                                 int widthTwips)
{
    auto* p = new StatusPanel;
    p->m_bar = this;
    p->m_style = style;
    p->m_key = key;
    p->m_toolTip = toolTip;
    p->m_index = m_panels.size() + 1;
    switch (style) {
    case sbrCaps: p->m_text = text.isEmpty() ? QStringLiteral("MAYÚS") : text; break;
    case sbrNum: p->m_text = text.isEmpty() ? QStringLiteral("NÚM") : text; break;
    case sbrIns: p->m_text = text.isEmpty() ? QStringLiteral("INS") : text; break;
    case sbrScrl: p->m_text = text.isEmpty() ? QStringLiteral("DESPL") : text; break;
    default: p->m_text = text; break;
    }
    p->m_label = new QLabel(this);
    p->m_label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    p->m_label->setTextFormat(Qt::PlainText);
    p->m_label->setToolTip(toolTip);
    p->m_widthPx = TwipsToPx(widthTwips);
    p->m_label->setIndent(2);
    if (style != sbrText) p->m_label->setAlignment(Qt::AlignCenter);
    p->m_label->installEventFilter(this);
    m_panels.append(p);
    updatePanel(*p);
    p->m_label->show();
    placePanels();
    return *p;
}

StatusPanel& StatusBar::Panels(int index)
{
    if (index < 1 || index > m_panels.size()) notFound();
    return *m_panels.at(index - 1);
}

StatusPanel& StatusBar::Panels(const QString& key)
{
    for (StatusPanel* p : m_panels)
        if (!key.isEmpty() && p->m_key.compare(key, Qt::CaseInsensitive) == 0) return *p;
    notFound();
}

void StatusBar::Refresh()
{
    for (StatusPanel* p : m_panels) updatePanel(*p);
}

void StatusBar::setLockReader(LockReader reader) { lockReader() = std::move(reader); }

bool StatusBar::SystemLockState(int style)
{
    if (style == sbrCaps) {
        if (const int x = LockKeys::capsLock(); x >= 0) return x == 1;
        const int led = ledState(QStringLiteral("::capslock"));
        if (led >= 0) return led == 1;
        return g_lastCaps == 1;
    }
    if (style == sbrNum) {
        if (const int x = LockKeys::numLock(); x >= 0) return x == 1;
        const int led = ledState(QStringLiteral("::numlock"));
        if (led >= 0) return led == 1;
        return g_lastNum == 1;
    }
    return false;
}

void StatusBar::updatePanel(StatusPanel& p)
{
    if (!p.m_label) return;
    p.m_active = true;
    QString shown;
    switch (p.m_style) {
    case sbrCaps:
    case sbrNum:
        p.m_active = lockReader() ? lockReader()(p.m_style) : SystemLockState(p.m_style);
        shown = p.m_text;
        break;
    case sbrDate:
        shown = Clock::now().date().toString(QStringLiteral("dd/MM/yyyy"));
        break;
    case sbrTime:
        shown = Clock::now().time().toString(QStringLiteral("HH:mm"));
        break;
    default:
        shown = p.m_text;
        break;
    }
    // Refreshed every second: the label is touched only when it changes.
    if (p.m_label->text() != shown) p.m_label->setText(shown);
    if (p.m_label->isEnabledTo(this) != p.m_active) p.m_label->setEnabled(p.m_active);
}

bool StatusBar::LockWatcher::eventFilter(QObject* o, QEvent* e)
{
    auto* bar = static_cast<StatusBar*>(parent());
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // As the key reaches the window, and as it reaches the focused
        // widget when it comes straight to it.
        if (!o->isWindowType() && o != QApplication::focusWidget()) break;
        auto* ke = static_cast<QKeyEvent*>(e);
        if (o->isWindowType() && QGuiApplication::platformName() == QLatin1String("xcb")) {
            // Without the keyboard indicators: the X11 state of the key
            // event (LockMask 0x2 caps lock, Mod2Mask 0x10 num lock), which
            // is the state before the key; a lock key itself turns it round.
            const quint32 state = ke->nativeModifiers();
            g_lastCaps = (state & 0x2) ? 1 : 0;
            g_lastNum = (state & 0x10) ? 1 : 0;
            if (e->type() == QEvent::KeyPress && !ke->isAutoRepeat()) {
                if (ke->key() == Qt::Key_CapsLock) g_lastCaps = 1 - g_lastCaps;
                if (ke->key() == Qt::Key_NumLock) g_lastNum = 1 - g_lastNum;
            }
        }
        bar->refreshLocks();
        break;
    }
    case QEvent::ApplicationStateChange:
        if (static_cast<QApplicationStateChangeEvent*>(e)->applicationState() == Qt::ApplicationActive) {
            bar->refreshLocks();
            bar->refreshClock();
        }
        break;
    case QEvent::ApplicationActivate:
        bar->refreshLocks();
        bar->refreshClock();
        break;
    default:
        break;
    }
    return false;
}

void StatusBar::refreshLocks()
{
    for (StatusPanel* p : m_panels)
        if (p->m_style == sbrCaps || p->m_style == sbrNum) updatePanel(*p);
}

void StatusBar::refreshClock()
{
    for (StatusPanel* p : m_panels)
        if (p->m_style == sbrDate || p->m_style == sbrTime) updatePanel(*p);
    m_refresh->start(Clock::msToNextMinute());
}

bool StatusBar::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonDblClick || e->type() == QEvent::MouseButtonRelease) {
        for (StatusPanel* p : m_panels) {
            if (p->m_label != o) continue;
            const int index = p->m_index;
            if (e->type() == QEvent::MouseButtonDblClick)
                runHandler([&] { emit PanelDblClick(index); });
            else if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
                runHandler([&] { emit PanelClick(index); });
            break;
        }
    }
    return QWidget::eventFilter(o, e);
}

namespace {
constexpr int kGap = 2;
}

void StatusBar::placePanels()
{
    int x = 1;
    for (StatusPanel* p : m_panels) {
        p->m_label->setGeometry(x, 2, p->m_widthPx, qMax(0, height() - 3));
        x += p->m_widthPx + kGap;
    }
    updateGeometry();
}

int StatusBar::RoomFor(int index, int barWidthPx) const
{
    if (index < 1 || index > m_panels.size()) notFound();
    int resto = barWidthPx - 1;
    for (const StatusPanel* p : m_panels)
        resto -= (p->m_index == index ? 0 : p->m_widthPx) + kGap;
    // the gap after the last panel is not needed
    return PxToTwips(resto + kGap);
}

QSize StatusBar::sizeHint() const
{
    int w = 1;
    for (const StatusPanel* p : m_panels) w += p->m_widthPx + kGap;
    return QSize(w, fontMetrics().height() + 8);
}

QSize StatusBar::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void StatusBar::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    placePanels();
}
