#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtGlobal>

#include <chrono>
#include <coroutine>
#include <memory>

namespace zv {

// Awaits one emission of a signal, or the time-out, whichever comes first;
// true when the signal came. QCoro's own signal-with-time-out resumes through a
// queued call that outlives its awaiter: a signal landing next to the time-out
// resumes the coroutine twice, or after the awaiter is gone. Here the first of
// the two settles, the coroutine is resumed once, and the connections and the
// timer die with the awaiter.
template <typename Sender, typename Signal> class SignalOrTimeout {
public:
    SignalOrTimeout(Sender* sender, Signal signal, std::chrono::milliseconds timeout)
        : sender_(sender), signal_(signal), timeout_(timeout) {}
    // GCC 12 copies an awaiter even when it is a named local; a copy takes
    // only the settings, never a wait in progress.
    SignalOrTimeout(const SignalOrTimeout& other)
        : sender_(other.sender_), signal_(other.signal_), timeout_(other.timeout_) {
        Q_ASSERT(!other.guard_);
    }
    SignalOrTimeout& operator=(const SignalOrTimeout&) = delete;

    bool await_ready() const noexcept { return sender_.isNull(); }

    void await_suspend(std::coroutine_handle<> awaiting) {
        guard_ = std::make_unique<QObject>();
        QObject* guard = guard_.get();
        auto settle = [this, awaiting](bool fired) {
            if (settled_)
                return;
            settled_ = true;
            fired_ = fired;
            // Posted, not from inside the emission, and not through the guard:
            // the awaiter, its guard and the sender's owner may all be gone
            // as soon as the coroutine runs on. A sender that dies first takes
            // the wait with it and the coroutine is never resumed, as with
            // QCoro's own waits: what it would resume into died too (a reply
            // dies with its network manager).
            QTimer::singleShot(0, [awaiting, alive = sender_] {
                if (alive)
                    awaiting.resume();
            });
        };
        QObject::connect(sender_.data(), signal_, guard, [settle] { settle(true); });
        if (timeout_.count() >= 0)
            QTimer::singleShot(timeout_, guard, [settle] { settle(false); });
    }

    bool await_resume() const noexcept { return fired_; }

private:
    QPointer<Sender> sender_;
    Signal signal_;
    std::chrono::milliseconds timeout_;
    std::unique_ptr<QObject> guard_;
    bool settled_ = false;
    bool fired_ = false;
};

template <typename Sender, typename Signal>
SignalOrTimeout<Sender, Signal> signalOrTimeout(Sender* sender, Signal signal,
                                                std::chrono::milliseconds timeout) {
    return SignalOrTimeout<Sender, Signal>(sender, signal, timeout);
}

} // namespace zv
