#pragma once

#include "core/errors/app_error.h"
#include "messaging/chat_message.h"
#include "platform/backend/backend_errors.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

namespace zv {

class BackendClient;

// Stateless backend access of the chat: messages, public profiles, presence,
// reports and the realtime insert feed. Every operation but subscribeInserts
// fails only with AppError.
class MessagingService {
public:
    static constexpr int kPageSize = 50;
    static constexpr int kRecentDirectLimit = 400;
    static constexpr int kCatchUpLimit = 200; // rows per catch-up page
    static constexpr int kCatchUpPages = 5;   // pages per catch-up of one room or of the direct messages
    static constexpr int kSearchLimit = 20;

    explicit MessagingService(BackendClient* client) : m_client(client) {}

    using InsertHandler = std::function<void(const ChatMessage&)>;
    using Unsubscribe = std::function<void()>;

    // Oldest first, at most 50; `before` pages back from a message id.
    QCoro::Task<QList<ChatMessage>> fetchRoomPage(QString room, std::optional<qint64> before) const;
    QCoro::Task<QList<ChatMessage>> fetchDirectPage(QString userId, QString peerId,
                                                    std::optional<qint64> before) const;
    // Newest first, at most 400 (the server lets through only the user's own).
    QCoro::Task<QList<ChatMessage>> fetchRecentDirect() const;
    // What arrived after afterId, oldest first: read newest first in pages of
    // kCatchUpLimit back to afterId, at most kCatchUpPages pages. `cut` when the
    // pages ran out first: older messages after afterId were left unread.
    struct CatchUp {
        QList<ChatMessage> messages;
        bool cut = false;
    };
    // The user's direct messages; kept apart from the rooms, so that a busy room
    // cannot push one out of the pages.
    QCoro::Task<CatchUp> fetchDirectSince(qint64 afterId, QString userId) const;
    QCoro::Task<CatchUp> fetchRoomSince(qint64 afterId, QString room) const;
    QCoro::Task<QList<ChatProfile>> fetchProfiles(QSet<QString> ids) const;
    QCoro::Task<QList<ChatProfile>> searchUsers(QString query) const;
    // Answers the stored row.
    QCoro::Task<ChatMessage> insertMessage(QString body, QString sender, std::optional<QString> recipient,
                                           std::optional<QString> room) const;
    QCoro::Task<void> touchPresence() const;
    QCoro::Task<QSet<QString>> presenceOf(QStringList ids) const;
    QCoro::Task<void> goOffline() const;
    QCoro::Task<void> reportMessage(qint64 messageId, QString reason) const;
    // Opens a fresh realtime channel with the inserts of `messages`; the
    // returned action leaves it. joined runs after every (re)join of the channel.
    Unsubscribe subscribeInserts(InsertHandler handler, std::function<void()> joined = {}) const;

    // Maps what an operation throws: a table or procedure error keeps the
    // server's message, any other failure becomes "Sunucuya ulaşılamadı: ...".
    template <typename T> static QCoro::Task<T> run(QCoro::Task<T> operation);

    // The text of the user search as it is matched; empty when too short.
    static QString searchPattern(const QString& query);

private:
    BackendClient* m_client;
};

namespace messaging_detail {
[[noreturn]] void rethrowMapped(std::exception_ptr error);
}

template <typename T> QCoro::Task<T> MessagingService::run(QCoro::Task<T> operation) {
    std::exception_ptr failure;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(operation);
            co_return;
        } else {
            co_return co_await std::move(operation);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    messaging_detail::rethrowMapped(failure);
}

} // namespace zv
