#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <utility>

namespace zv {

// Which account an answer was asked for. Whatever holds one account's data
// takes a ticket before it waits and keeps what arrives only while the ticket
// holds: the same account is still signed in and the holder has not forgotten
// that account's data since. A late answer for another account is dropped,
// never shown to or written under the one signed in now.
class AccountGuard {
public:
    // The signed-in account's id, or none (an empty id counts as none).
    using UserSource = std::function<std::optional<QString>()>;

    struct Ticket {
        quint64 epoch = 0;
        std::optional<QString> user;
    };

    explicit AccountGuard(UserSource currentUser = {}) : m_currentUser(std::move(currentUser)) {
        m_seen = this->currentUser();
    }

    void setUserSource(UserSource currentUser) {
        m_currentUser = std::move(currentUser);
        m_seen = this->currentUser();
    }

    std::optional<QString> currentUser() const {
        std::optional<QString> user = m_currentUser ? m_currentUser() : std::nullopt;
        if (user && user->isEmpty())
            user.reset();
        return user;
    }

    Ticket ticket() const { return Ticket{m_epoch, currentUser()}; }
    bool holds(const Ticket& ticket) const { return ticket.epoch == m_epoch && ticket.user == currentUser(); }

    // The holder forgot its account's data: every ticket taken before is void.
    void forget() { ++m_epoch; }

    // For holders told of every session change: true, and every older ticket
    // void, when another account (or none) is signed in than at the last call.
    bool accountChanged() {
        const std::optional<QString> now = currentUser();
        if (now == m_seen)
            return false;
        m_seen = now;
        forget();
        return true;
    }

private:
    UserSource m_currentUser;
    quint64 m_epoch = 0;
    std::optional<QString> m_seen;
};

} // namespace zv
