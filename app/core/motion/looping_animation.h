#pragma once

#include "core/motion/looping_driver.h"

#include <QAbstractAnimation>
#include <QElapsedTimer>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace zv {

class Motion;

// `Muting.muted: covered` on an item stops every looping animation below it,
// as for a page that another page covers.
class MutingAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY mutedChanged)

public:
    explicit MutingAttached(QObject* parent) : QObject(parent) {}
    bool muted() const { return m_muted; }
    void setMuted(bool on) {
        if (m_muted == on)
            return;
        m_muted = on;
        Q_EMIT mutedChanged();
    }

Q_SIGNALS:
    void mutedChanged();

private:
    bool m_muted = false;
};

class Muting : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Muting is an attached property")
    QML_ATTACHED(zv::MutingAttached)

public:
    static MutingAttached* qmlAttachedProperties(QObject* object) { return new MutingAttached(object); }
};

// A repeating phase in [0, 1) at a capped frame rate. Runs while playing,
// motion is on and it is visible, not muted and its window is on screen
// (exposed, not minimised); shows startValue while motion is off. Bind to
// `value`.
class LoopingAnimation : public QQuickItem, private LoopingDriver::Effects {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int period READ period WRITE setPeriod NOTIFY configChanged)
    Q_PROPERTY(double startValue READ startValue WRITE setStartValue NOTIFY configChanged)
    Q_PROPERTY(bool playing READ playing WRITE setPlaying NOTIFY configChanged)
    Q_PROPERTY(int fps READ fps WRITE setFps NOTIFY configChanged)
    Q_PROPERTY(double holdAt READ holdAt WRITE setHoldAt NOTIFY configChanged)
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY configChanged)
    Q_PROPERTY(double value READ value NOTIFY valueChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    using Clock = std::function<qint64()>; // monotonic µs

    explicit LoopingAnimation(QQuickItem* parent = nullptr);
    ~LoopingAnimation() override;

    int period() const { return int(m_config.periodUs / 1000); }
    void setPeriod(int ms);
    double startValue() const { return m_config.startValue; }
    void setStartValue(double v);
    bool playing() const { return m_config.playing; }
    void setPlaying(bool on);
    int fps() const { return m_config.fps; }
    void setFps(int fps);
    double holdAt() const { return m_config.holdAt; }
    void setHoldAt(double v);
    bool muted() const { return m_muted; }
    void setMuted(bool on);
    double value() const { return m_applied ? m_driver.value() : m_config.startValue; }
    bool running() const { return m_driver.running(); }

    // Tests: the clock behind both the ticker and the timer's stopwatch.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setMotion(Motion* motion);

Q_SIGNALS:
    void configChanged();
    void valueChanged();
    void runningChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    class Ticker : public QAbstractAnimation {
    public:
        explicit Ticker(LoopingAnimation* owner) : m_owner(owner) {}
        int duration() const override { return -1; }

    protected:
        void updateCurrentTime(int) override { m_owner->onFrame(); }

    private:
        LoopingAnimation* m_owner;
    };

    void startTicker() override;
    void stopTicker() override;
    void startTimer(std::int64_t intervalUs) override;
    void stopTimer() override;
    void onValue(double) override { Q_EMIT valueChanged(); }

    void onFrame();
    void apply();
    void refresh();
    bool motionOn() const;
    bool tickerEnabled() const { return !m_muted && isVisible() && !mutedAbove() && windowShown(); }
    bool windowShown() const;
    void watchWindow(QQuickWindow* window);
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool mutedAbove() const;
    void watchAncestors();
    qint64 now() const { return m_clock ? m_clock() : m_elapsed.nsecsElapsed() / 1000; }

    LoopingDriver::Config m_config;
    LoopingDriver m_driver{*this};
    bool m_muted = false;
    bool m_complete = false;
    bool m_applied = false;
    bool m_wasRunning = false;
    Ticker m_ticker{this};
    QTimer m_timer;
    QTimer m_catchUp; // a frame dropped just short of the cap, taken when it is due
    qint64 m_startUs = 0;
    QElapsedTimer m_elapsed;
    Clock m_clock;
    QPointer<Motion> m_motion;
    QPointer<QQuickWindow> m_window;
    QList<QPointer<MutingAttached>> m_mutes; // of the ancestors
    QList<QMetaObject::Connection> m_muteConnections;
};

} // namespace zv
