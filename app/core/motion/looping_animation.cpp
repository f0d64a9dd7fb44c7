/*
 * Connects a looping phase driver to a Qt Quick item: it feeds the driver settings, visibility and
 * time, and turns its changes into signals. Settings reach the driver through apply, while motion,
 * muting, visibility and window changes go through refresh; neither does anything until the
 * component is complete. The driver calls back to start or stop either a per-frame ticker or a
 * plain timer, and both report the time elapsed since m_startUs. Time comes from now(), so late or
 * rounded wake-ups do not add up to drift.
 */
#include "core/motion/looping_animation.h"

#include "core/theme/motion.h"

#include <QQmlEngine>

namespace zv {

LoopingAnimation::LoopingAnimation(QQuickItem* parent) : QQuickItem(parent) {
    // Has to run before anything calls now(), which reads this stopwatch unless a clock was set.
    m_elapsed.start();
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_driver.tick(now() - m_startUs); });
    m_catchUp.setSingleShot(true);
    m_catchUp.setTimerType(Qt::PreciseTimer);
    connect(&m_catchUp, &QTimer::timeout, this, [this] {
        if (m_driver.onTicker())
            m_driver.tick(now() - m_startUs);
    });
}

LoopingAnimation::~LoopingAnimation() {
    if (m_window)
        m_window->removeEventFilter(this);
    // Stopped here while the ticker and timers still exist: they are declared after the driver, so
    // they are destroyed before it.
    m_driver.stop();
}

void LoopingAnimation::setMotion(Motion* motion) {
    // Drops the old motion's connection first, so that it can no longer trigger a refresh.
    if (m_motion)
        disconnect(m_motion, nullptr, this, nullptr);
    m_motion = motion;
    if (motion)
        connect(motion, &Motion::changed, this, &LoopingAnimation::refresh);
    refresh();
}

void LoopingAnimation::componentComplete() {
    QQuickItem::componentComplete();
    m_complete = true;
    watchAncestors();
    // A motion set before completion is kept; otherwise the one belonging to the QML engine is
    // used.
    if (!m_motion)
        setMotion(Motion::of(qmlEngine(this)));
    apply();
}

void LoopingAnimation::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    // The window is null when the item leaves a scene, and watchWindow then only lets go of the
    // old one.
    if (change == ItemSceneChange)
        watchWindow(data.window);
    if (change == ItemVisibleHasChanged)
        refresh();
    // A move elsewhere in the tree can put it under another mute.
    if ((change == ItemParentHasChanged || change == ItemSceneChange) && m_complete) {
        // The list is rebuilt before refresh, which reads it through mutedAbove.
        watchAncestors();
        refresh();
    }
}

void LoopingAnimation::watchWindow(QQuickWindow* window) {
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
    }
    m_window = window;
    if (!window)
        return;
    // A minimised or hidden window shows nothing, so nothing should move.
    window->installEventFilter(this);
    connect(window, &QWindow::visibilityChanged, this, &LoopingAnimation::refresh);
}

bool LoopingAnimation::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_window && event->type() == QEvent::Expose)
        refresh(); // the window's exposed state is already updated here
    // The event is only observed and goes on to the base class, so the window still handles its
    // expose.
    return QQuickItem::eventFilter(watched, event);
}

bool LoopingAnimation::windowShown() const {
    if (!m_window)
        return true; // not on screen anywhere yet: nothing to say
    return m_window->isExposed() && m_window->visibility() != QWindow::Minimized &&
           m_window->visibility() != QWindow::Hidden;
}

void LoopingAnimation::watchAncestors() {
    for (const auto& c : std::as_const(m_muteConnections))
        disconnect(c);
    m_muteConnections.clear();
    m_mutes.clear();
    // Starts at the parent, so a Muting attached to this item itself does not count. Passing false
    // only looks an attached object up, which avoids creating one on every ancestor.
    for (QQuickItem* item = parentItem(); item; item = item->parentItem()) {
        auto* mute = qobject_cast<MutingAttached*>(qmlAttachedPropertiesObject<Muting>(item, false));
        if (!mute)
            continue;
        m_mutes.append(mute);
        m_muteConnections.append(
            connect(mute, &MutingAttached::mutedChanged, this, &LoopingAnimation::refresh));
    }
}

bool LoopingAnimation::mutedAbove() const {
    for (const auto& mute : m_mutes)
        if (mute && mute->muted())
            return true;
    return false;
}

bool LoopingAnimation::motionOn() const {
    // Motion counts as off when the duration worked out for one period is zero.
    return motionDuration(m_motion, int(m_config.periodUs / 1000)) != 0;
}

// Passes the whole configuration to the driver. Property writes made while QML is still building
// the item only fill m_config, and componentComplete then applies them together.
void LoopingAnimation::apply() {
    if (!m_complete)
        return;
    const bool first = !m_applied;
    // Set before the driver is configured, because value() returns the configured start value
    // until this is true and the driver's value afterwards.
    m_applied = true;
    m_driver.setConfig(m_config, motionOn(), tickerEnabled());
    if (first && m_driver.value() != 0.0)
        Q_EMIT valueChanged();
    if (m_wasRunning != m_driver.running()) {
        // Stored before the signal, so a handler that changes a property and re-enters here
        // compares against the current state.
        m_wasRunning = m_driver.running();
        Q_EMIT runningChanged();
    }
}

void LoopingAnimation::refresh() {
    if (!m_complete)
        return;
    // Hands over only the outside conditions; the configuration is the one apply last gave.
    m_driver.reconfigure(motionOn(), tickerEnabled());
    if (m_wasRunning != m_driver.running()) {
        m_wasRunning = m_driver.running();
        Q_EMIT runningChanged();
    }
}

void LoopingAnimation::setPeriod(int ms) {
    // Widened before multiplying, as an int would overflow above 2,147,483 ms, about 36 minutes.
    m_config.periodUs = qint64(ms) * 1000;
    apply();
    Q_EMIT configChanged();
}

void LoopingAnimation::setStartValue(double v) {
    m_config.startValue = v;
    apply();
    Q_EMIT configChanged();
}

void LoopingAnimation::setPlaying(bool on) {
    if (m_config.playing == on)
        return;
    m_config.playing = on;
    apply();
    Q_EMIT configChanged();
}

void LoopingAnimation::setFps(int fps) {
    if (m_config.fps == fps)
        return;
    m_config.fps = fps;
    apply();
    Q_EMIT configChanged();
}

void LoopingAnimation::setHoldAt(double v) {
    m_config.holdAt = v;
    apply();
    Q_EMIT configChanged();
}

void LoopingAnimation::setMuted(bool on) {
    if (m_muted == on)
        return;
    m_muted = on;
    // Muting is not part of m_config and reaches the driver through tickerEnabled, so refresh is
    // enough.
    refresh();
    Q_EMIT configChanged();
}

void LoopingAnimation::startTicker() {
    // Taken before start(), which already runs a first onFrame before it returns; an old start
    // time would give that frame a wrong elapsed time.
    m_startUs = now();
    m_ticker.start();
}

void LoopingAnimation::stopTicker() {
    m_ticker.stop();
    // A pending catch-up would otherwise fire after the ticker has stopped.
    m_catchUp.stop();
}

void LoopingAnimation::startTimer(std::int64_t intervalUs) {
    m_startUs = now();
    // Rounds to the nearest millisecond, so 33,333 µs becomes 33. The minimum of 1 matters because
    // a zero interval would fire on every pass of the event loop.
    m_timer.start(int(std::max<std::int64_t>(1, (intervalUs + 500) / 1000)));
}

void LoopingAnimation::stopTimer() {
    m_timer.stop();
}

void LoopingAnimation::onFrame() {
    const qint64 elapsed = now() - m_startUs;
    // Nothing more to do if the driver took the frame, is no longer on the ticker, or a catch-up
    // is already waiting.
    if (m_driver.tick(elapsed) || !m_driver.onTicker() || m_catchUp.isActive())
        return;
    // The toolkit's frames come every 16 ms where nothing paces them to the
    // display (software rendering, no vsync): just under the 60 fps cap, so
    // every other one would be dropped. Take the frame once the cap allows.
    const qint64 waitUs = m_driver.nextFrameUs() - elapsed;
    // Rounds up, since waking early would have the frame refused again: at 16,000 µs with the next
    // frame due at 16,667, the 667 µs wait becomes 1 ms.
    m_catchUp.start(int(std::max<qint64>(1, (waitUs + 999) / 1000)));
}

} // namespace zv
