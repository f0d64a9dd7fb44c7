#pragma once

#include <QTimer>

#include <functional>

namespace zv {

// A periodic tick for page refreshes. The screens use a QTimer; tests drive
// a manual one so a minute passes without waiting.
class Ticker {
public:
    virtual ~Ticker() = default;
    virtual void start(int intervalMs, std::function<void()> tick) = 0;
    virtual void stop() = 0;
    virtual bool active() const = 0;
};

class TimerTicker : public Ticker {
public:
    void start(int intervalMs, std::function<void()> tick) override {
        m_timer.disconnect();
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(tick));
        m_timer.start(intervalMs);
    }
    void stop() override { m_timer.stop(); }
    bool active() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace zv
