#include "platform/forms/Timer.h"

#include "platform/forms/Events.h"

Timer::Timer(QObject* parent, int intervalMs, bool enabled) : QObject(parent), m_interval(intervalMs), m_enabled(enabled)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (!m_enabled || m_interval <= 0) return;
        runHandler([this] { emit Tick(); });
    });
    apply();
}

void Timer::setInterval(int ms)
{
    m_interval = ms;
    apply();
}

void Timer::setEnabled(bool on)
{
    m_enabled = on;
    apply();
}

void Timer::apply()
{
    if (m_enabled && m_interval > 0) {
        m_timer.start(m_interval);  // restarts the count
    } else {
        m_timer.stop();
    }
}
