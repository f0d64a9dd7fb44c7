#pragma once

#include <cstdint>

namespace zv {

// The timing rules of a looping animation, free of Qt timers so a test can
// drive it with a fake clock. The owner supplies the effects: a per-frame
// ticker (60 fps and above) or a periodic timer (below 60 fps), and gets the
// phase through onValue(), called only when the value changes.
class LoopingDriver {
public:
    class Effects {
    public:
        virtual ~Effects() = default;
        virtual void startTicker() = 0; // ticks then carry the time since this start
        virtual void stopTicker() = 0;
        virtual void startTimer(std::int64_t intervalUs) = 0; // restarts the stopwatch too
        virtual void stopTimer() = 0;
        virtual void onValue(double value) = 0;
    };

    // A frame this close to the cap still counts, so vsync jitter around
    // 16.67 ms does not drop every other frame.
    static constexpr std::int64_t kCapToleranceUs = 500;

    struct Config {
        std::int64_t periodUs = 1'000'000;
        double startValue = 0.0;
        bool playing = true;
        int fps = 60;
        double holdAt = 1.0;
    };

    explicit LoopingDriver(Effects& effects) : m_effects(effects) {}

    // Decides whether to run from the inputs; call after any of them changed.
    void reconfigure(bool motionOn, bool tickerEnabled);
    // Property updates from the owner; an fps change restarts on the new path.
    void setConfig(const Config& config, bool motionOn, bool tickerEnabled);
    // elapsed: µs since the ticker started, or the stopwatch on the timer path.
    // False when the frame came too early for the cap (ticker path) and was dropped.
    bool tick(std::int64_t elapsedUs);
    // Ticker path: the elapsed time from which the next frame is accepted.
    std::int64_t nextFrameUs() const { return m_lastTick + frameIntervalUs() - kCapToleranceUs; }
    void stop();

    const Config& config() const { return m_config; }
    double value() const { return m_value; }
    bool running() const { return m_ticker || m_timer; }
    bool onTicker() const { return m_ticker; }
    bool onTimer() const { return m_timer; }
    std::int64_t frameIntervalUs() const { return m_config.fps > 0 ? 1'000'000 / m_config.fps : 1'000'000; }

private:
    void start();
    void setValue(double v);

    Effects& m_effects;
    Config m_config;
    double m_value = 0.0;
    bool m_initialised = false;
    bool m_ticker = false;
    bool m_timer = false;
    std::int64_t m_lastTick = 0;
    double m_base = 0.0;
};

} // namespace zv
