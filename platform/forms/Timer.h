#pragma once
// Timer: Interval in milliseconds, Enabled; raises Timer on every tick
// (signal Tick) while enabled with an Interval above 0. Ticks arrive as events, so the
// first tick of a 1 ms timer comes after the current handler has returned.
// Changing Interval or Enabled restarts the count.
#include <QObject>
#include <QTimer>

class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr, int intervalMs = 0, bool enabled = true);
    int Interval() const { return m_interval; }
    void setInterval(int ms);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool on);

signals:
    void Tick();

private:
    void apply();
    QTimer m_timer;
    int m_interval = 0;
    bool m_enabled = true;
};
