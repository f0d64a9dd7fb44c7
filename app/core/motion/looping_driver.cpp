/*
 * Drives a looping phase from elapsed time, fed by either a ticker or a timer. setConfig() and
 * reconfigure() decide whether it runs, start() picks the source from fps, and tick() adds the
 * elapsed share of the period to the phase held when the run began.
 */
#include "core/motion/looping_driver.h"

#include <cmath>

namespace zv {

void LoopingDriver::setConfig(const Config& config, bool motionOn, bool tickerEnabled) {
    if (!m_initialised) {
        m_config = config;
        m_value = config.startValue;
        m_initialised = true;
        reconfigure(motionOn, tickerEnabled);
        return;
    }
    const bool fpsChanged = config.fps != m_config.fps;
    const bool playingChanged = config.playing != m_config.playing;
    // Stopping first makes running() false, so reconfigure() calls start() again and picks the
    // source by the new fps.
    if (fpsChanged)
        stop();
    m_config = config; // period and holdAt apply from the next tick
    if (fpsChanged || playingChanged)
        reconfigure(motionOn, tickerEnabled);
}

void LoopingDriver::reconfigure(bool motionOn, bool tickerEnabled) {
    const bool shouldRun = motionOn && m_config.playing && tickerEnabled;
    if (shouldRun) {
        if (!running())
            start();
        return;
    }
    stop();
    // A pause keeps the last value, while switching motion off returns to the start value.
    if (!motionOn)
        setValue(m_config.startValue);
}

void LoopingDriver::start() {
    // Elapsed time begins again at zero, so the base carries on from the value last shown.
    m_base = m_value;
    m_lastTick = 0;
    if (m_config.fps >= 60) {
        m_ticker = true;
        m_effects.startTicker();
        return;
    }
    m_timer = true;
    m_effects.startTimer(frameIntervalUs());
}

void LoopingDriver::stop() {
    if (m_ticker) {
        m_ticker = false;
        m_effects.stopTicker();
    }
    if (m_timer) {
        m_timer = false;
        m_effects.stopTimer();
    }
}

bool LoopingDriver::tick(std::int64_t elapsedUs) {
    if (!running())
        return true;
    // At 60 fps the interval is 16666 µs, so a frame is accepted from 16166 µs after the last
    // accepted one.
    if (!m_timer && elapsedUs - m_lastTick < frameIntervalUs() - kCapToleranceUs)
        return false;
    m_lastTick = elapsedUs;
    const double period = m_config.periodUs > 0 ? double(m_config.periodUs) : 1.0;
    double phase = std::fmod(m_base + double(elapsedUs) / period, 1.0);
    if (phase < 0)
        phase += 1.0;
    // With holdAt 0.8, a phase of 0.9 shows 0.8 until the phase wraps below it.
    if (phase >= m_config.holdAt) {
        if (m_value < m_config.holdAt)
            setValue(m_config.holdAt);
        return true;
    }
    setValue(phase);
    return true;
}

void LoopingDriver::setValue(double v) {
    if (v == m_value)
        return;
    m_value = v;
    m_effects.onValue(v);
}

} // namespace zv
