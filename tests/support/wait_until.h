#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <functional>

namespace zv::test {

// How long a test waits for what it needs before it fails: far above what
// a machine with every core busy takes to deliver a request, a signal or a
// frame, so it only ever runs out when the awaited thing never comes.
inline constexpr std::chrono::milliseconds kWaitLimit{60000};

// Runs the event loop until the condition holds; false once `limit` has
// passed without it. Only a wait that must fail (a thing that must not
// happen) gives a short limit of its own.
inline bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kWaitLimit) {
    const QDeadlineTimer deadline(limit);
    // The loop sleeps until something arrives, and this wakes it at least
    // every 10 ms: no busy spin on a machine that has no core to spare.
    QTimer wake;
    wake.start(10);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // What was deleted later goes now, as it would in the loop's own turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace zv::test
