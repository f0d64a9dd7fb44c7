#include "platform/async/signal_wait.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

using namespace std::chrono_literals;

namespace {

class Source : public QObject {
    Q_OBJECT
signals:
    void fired(int value);
};

struct Outcome {
    int resumes = 0;
    std::optional<bool> fired;
};

QCoro::Task<void> await(Source* source, std::chrono::milliseconds timeout, Outcome* outcome) {
    auto wait = zv::signalOrTimeout(source, &Source::fired, timeout);
    const bool fired = co_await wait;
    ++outcome->resumes;
    outcome->fired = fired;
}

void spin(std::chrono::milliseconds duration) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < duration.count())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

TEST(SignalOrTimeout, ResumesOnceWithWhicheverComesFirst) {
    struct Case {
        const char* name;
        std::optional<int> emitAfterMs; // when the signal comes, if at all
        int holdMs;                     // how long the emitter keeps the thread busy
        bool secondEmission;
        std::optional<bool> expected; // nullopt: either is right, once
    };
    const Case cases[] = {
        {"signal well before the time-out", 5, 0, false, true},
        {"signal twice in one pass", 5, 0, true, true},
        {"no signal", std::nullopt, 0, false, false},
        {"signal long after the time-out", 150, 0, false, false},
        // The signal lands just before the time-out and the thread stays busy
        // past it, so both are due in the same pass of the event loop.
        {"signal and time-out due together", 45, 30, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Source source;
        Outcome outcome;
        await(&source, 50ms, &outcome);
        if (c.emitAfterMs) {
            QTimer::singleShot(*c.emitAfterMs, &source, [&source, c] {
                emit source.fired(1);
                if (c.secondEmission)
                    emit source.fired(2);
                if (c.holdMs > 0)
                    QThread::msleep(c.holdMs);
            });
        }
        spin(250ms);
        EXPECT_EQ(outcome.resumes, 1);
        if (c.expected)
            EXPECT_EQ(outcome.fired, c.expected);
    }
}

TEST(SignalOrTimeout, ASenderThatDiesBeforeTheCoroutineRunsOnIsNeverResumedInto) {
    // Dies while waiting, or right after its signal but before the resume.
    for (const bool signalFirst : {false, true}) {
        SCOPED_TRACE(signalFirst ? "after its signal" : "while waiting");
        auto source = std::make_unique<Source>();
        Outcome outcome;
        await(source.get(), 30ms, &outcome);
        QTimer::singleShot(5, [&source, signalFirst] {
            if (signalFirst)
                emit source->fired(1);
            source.reset();
        });
        spin(100ms);
        EXPECT_EQ(outcome.resumes, 0);
    }
}

#include "signal_wait_test.moc"
