/*
 * Feeds a looping driver scripted times and checks which frames count, what value results and when
 * a ticker or timer starts or stops. No clock runs: the tests call tick with microseconds counted
 * from the last start, and RecordingEffects logs what the driver asks for. setConfig passes the
 * loop's settings with the motion and subtree flags, while reconfigure passes the flags alone. At
 * 60 fps the tests expect the ticker, at 30 the timer. After a pause or a change of source, time
 * begins at zero again and adds to the value already reached.
 */
#include "core/motion/looping_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zv {
namespace {

// The driver reports through this object, so a test declares it before the driver and it outlives
// it. calls and values are separate lists: the order of a start or stop relative to a notification
// is not recorded.
struct RecordingEffects : LoopingDriver::Effects {
    std::vector<std::string> calls;
    std::vector<double> values;
    std::int64_t timerInterval = 0;
    void startTicker() override { calls.push_back("startTicker"); }
    void stopTicker() override { calls.push_back("stopTicker"); }
    void startTimer(std::int64_t us) override {
        calls.push_back("startTimer");
        timerInterval = us;
    }
    void stopTimer() override { calls.push_back("stopTimer"); }
    void onValue(double v) override { values.push_back(v); }
};

// With a period of one second the value is simply the time in seconds: tick(250'000) gives 0.25. A
// holdAt of 1.0 lets the loop run through without a hold.
LoopingDriver::Config config(int fps, double holdAt = 1.0, double start = 0.0) {
    LoopingDriver::Config c;
    c.periodUs = 1'000'000;
    c.fps = fps;
    c.holdAt = holdAt;
    c.startValue = start;
    return c;
}

TEST(LoopingDriver, FrameCapOnTheTicker) {
    RecordingEffects fx;
    LoopingDriver driver(fx);
    driver.setConfig(config(60), true, true);
    // Timer firings are not capped, so the steps below hold only while the ticker is the source.
    ASSERT_TRUE(driver.onTicker());
    struct Step {
        std::int64_t at;
        bool accepted;
    };
    // Cap 16,666 µs: well early frames are dropped, jitter just under the cap is not.
    const Step steps[] = {{10'000, false}, {16'700, true}, {32'700, false},
                          {33'300, true},  {49'500, true}, {50'000, false}};
    // Steps build on each other, so their order matters: 32,700 comes 16,000 µs after the accepted
    // 16,700 and is dropped, while 49,500 comes 16,200 µs after 33,300 and passes.
    for (const Step& s : steps) {
        const size_t before = fx.values.size();
        EXPECT_EQ(driver.tick(s.at), s.accepted) << s.at;
        EXPECT_EQ(fx.values.size() > before, s.accepted) << s.at;
        if (!s.accepted) // the owner takes the frame again from here
            EXPECT_GT(driver.nextFrameUs(), s.at);
        if (s.accepted)
            EXPECT_DOUBLE_EQ(driver.value(), double(s.at) / 1'000'000);
    }
}

TEST(LoopingDriver, TimerPathBelowSixtyAcceptsEveryFiring) {
    RecordingEffects fx;
    LoopingDriver driver(fx);
    driver.setConfig(config(30), true, true);
    EXPECT_TRUE(driver.onTimer());
    EXPECT_FALSE(driver.onTicker());
    // 1,000,000 / 30, with the fraction cut off.
    EXPECT_EQ(fx.timerInterval, 33'333);
    driver.tick(5'000); // a firing is never capped
    EXPECT_DOUBLE_EQ(driver.value(), 0.005);
}

TEST(LoopingDriver, HoldsUntilThePhaseWraps) {
    struct Case {
        double holdAt;
        std::int64_t at;
        double expected;
    };
    // The phase is the time modulo the period, then limited to holdAt: 400,000 gives 0.4, held at
    // 0.35, and 1,100,000 wraps to 0.1, below the hold again.
    const Case cases[] = {
        {0.35, 200'000, 0.2},   {0.35, 400'000, 0.35}, {0.35, 900'000, 0.35},
        {0.35, 1'100'000, 0.1}, {1.0, 990'000, 0.99},  {1.0, 1'250'000, 0.25},
    };
    RecordingEffects fx;
    for (const Case& c : cases) {
        LoopingDriver driver(fx);
        driver.setConfig(config(30, c.holdAt), true, true);
        driver.tick(c.at);
        EXPECT_NEAR(driver.value(), c.expected, 1e-9) << c.holdAt << " " << c.at;
    }
    // The hold notifies once, then stays quiet.
    RecordingEffects quiet;
    LoopingDriver held(quiet);
    held.setConfig(config(30, 0.35), true, true);
    held.tick(500'000);
    held.tick(600'000);
    held.tick(700'000);
    // The count covers setConfig too, which must not notify here. The first tick moves the value
    // from 0 to 0.35, and the later two leave it there.
    EXPECT_EQ(quiet.values.size(), 1u);
}

TEST(LoopingDriver, MotionOffShowsTheStartValueAndNeverStarts) {
    RecordingEffects fx;
    LoopingDriver driver(fx);
    driver.setConfig(config(60, 1.0, 0.12), false, true);
    EXPECT_FALSE(driver.running());
    EXPECT_TRUE(fx.calls.empty());
    EXPECT_DOUBLE_EQ(driver.value(), 0.12);

    // Running, then motion goes off: back to the start value.
    driver.reconfigure(true, true);
    driver.tick(500'000);
    // The start value is an offset to the phase: 0.12 + 0.5.
    EXPECT_NEAR(driver.value(), 0.62, 1e-9);
    driver.reconfigure(false, true);
    EXPECT_FALSE(driver.running());
    EXPECT_DOUBLE_EQ(driver.value(), 0.12);
}

TEST(LoopingDriver, PausedKeepsItsValueAndResumesWithoutAJump) {
    RecordingEffects fx;
    LoopingDriver driver(fx);
    auto c = config(60);
    driver.setConfig(c, true, true);
    driver.tick(300'000);
    c.playing = false;
    driver.setConfig(c, true, true);
    EXPECT_FALSE(driver.running());
    EXPECT_DOUBLE_EQ(driver.value(), 0.3);
    c.playing = true;
    driver.setConfig(c, true, true);
    driver.tick(100'000); // time restarts with the ticker
    // 0.3 kept from before the pause plus 0.1 since the restart.
    EXPECT_NEAR(driver.value(), 0.4, 1e-9);

    // A muted subtree stops it the same way.
    driver.reconfigure(true, false);
    EXPECT_FALSE(driver.running());
    EXPECT_NEAR(driver.value(), 0.4, 1e-9);
}

TEST(LoopingDriver, FpsChangeMovesFromTimerToTickerAndContinues) {
    RecordingEffects fx;
    LoopingDriver driver(fx);
    auto c = config(30);
    driver.setConfig(c, true, true);
    driver.tick(250'000);
    c.fps = 60;
    driver.setConfig(c, true, true);
    EXPECT_TRUE(driver.onTicker());
    EXPECT_FALSE(driver.onTimer());
    // Comparing the whole list also fixes the order: the timer stops before the ticker starts, so
    // the two never run together.
    const std::vector<std::string> expected{"startTimer", "stopTimer", "startTicker"};
    EXPECT_EQ(fx.calls, expected);
    driver.tick(20'000);
    // 0.25 reached on the timer plus 0.02 on the ticker. 20,000 µs is beyond the 16,666 µs cap, so
    // this frame is accepted.
    EXPECT_NEAR(driver.value(), 0.27, 1e-9);
}

TEST(LoopingDriver, PeriodChangeTakesEffectAtTheNextTick) {
    RecordingEffects fx;
    LoopingDriver driver(fx);
    auto c = config(30);
    driver.setConfig(c, true, true);
    c.periodUs = 2'000'000;
    driver.setConfig(c, true, true);
    EXPECT_EQ(fx.calls.size(), 1u); // no restart
    // Half a second of the new two-second period is a quarter of the loop.
    driver.tick(500'000);
    EXPECT_DOUBLE_EQ(driver.value(), 0.25);
}

} // namespace
} // namespace zv
