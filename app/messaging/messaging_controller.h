#pragma once

#include "messaging/chat_message.h"
#include "messaging/chat_session.h"
#include "messaging/messaging_service.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

namespace zv {

enum class ChatState { SignedOut, Loading, Ready, Error };
enum class ConversationKind { Room, Dm };

struct Conversation {
    QString key; // "room:<id>" or "dm:<peer id>"
    ConversationKind kind = ConversationKind::Room;
    QString id; // room id or peer id
    QString title;
    std::optional<ChatMessage> lastMessage;
    int unread = 0;

    static Conversation room(const QString& id, const QString& title);
    static Conversation direct(const ChatProfile& profile);
};

// The chat of the signed-in user: conversations, loaded threads, profiles,
// presence and unread counts. Follows the session; keeps one realtime feed
// and a poll and presence timer while loaded.
class MessagingController : public QObject {
    Q_OBJECT
    Q_PROPERTY(int state READ stateValue NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(QString selectedKey READ selectedKeyText NOTIFY changed)
    Q_PROPERTY(int totalUnread READ totalUnread NOTIFY changed)

public:
    static constexpr qsizetype kMaxBodyUnits = 2000;

    MessagingController(const MessagingService* service, ChatSession* session, QObject* parent = nullptr,
                        std::chrono::milliseconds pollInterval = std::chrono::seconds(8),
                        std::chrono::milliseconds presenceInterval = std::chrono::seconds(60));
    ~MessagingController() override;

    // Reads.
    ChatState state() const { return m_state; }
    const std::optional<QString>& error() const { return m_error; }
    const std::optional<QString>& userId() const { return m_userId; }
    const std::optional<QString>& selectedKey() const { return m_selectedKey; }
    QList<Conversation> orderedConversations() const;
    std::optional<Conversation> conversation(const QString& key) const;
    int totalUnread() const;
    std::optional<ChatProfile> profileOf(const QString& userId) const;
    bool isOnline(const QString& userId) const { return m_online.contains(userId); }
    QList<ChatMessage> threadOf(const QString& key) const { return m_threads.value(key); }
    std::optional<QString> threadErrorOf(const QString& key) const;
    bool isThreadLoaded(const QString& key) const { return m_threads.contains(key); }
    bool canLoadOlder(const QString& key) const { return !m_exhausted.contains(key); }
    std::chrono::milliseconds pollInterval() const { return m_pollInterval; }
    std::chrono::milliseconds presenceInterval() const { return m_presenceInterval; }
    bool isFeedOpen() const { return static_cast<bool>(m_unsubscribe); }
    bool areTimersRunning() const { return m_pollTimer.isActive() || m_presenceTimer.isActive(); }
    bool isCatchingUp() const { return m_catchUps > 0; }

    // Actions.
    QCoro::Task<void> load(QString uid);
    QCoro::Task<void> reload();
    void teardown(ChatState newState);
    QCoro::Task<void> select(QString key);
    QCoro::Task<void> loadThread(QString key);
    QCoro::Task<void> reloadThread(QString key);
    QCoro::Task<void> loadOlder(QString key);
    // Throws AppError; nothing is added when the send fails.
    QCoro::Task<void> send(QString key, QString text);
    QCoro::Task<void> openDirect(ChatProfile profile);
    QCoro::Task<QList<ChatProfile>> searchUsers(QString query);
    QCoro::Task<void> reportMessage(ChatMessage message, QString reason);
    QCoro::Task<void> leavePresence();
    void dispose();

    // The periodic steps, public so that tests can run a tick.
    QCoro::Task<void> poll();
    QCoro::Task<void> refreshPresence();
    // After the feed (re)joined: what arrived before, merged by id. The direct
    // messages, then every loaded room, each paged back to what was seen of it.
    QCoro::Task<void> catchUp();
    // One message from the feed, a poll or a send.
    void onMessage(const ChatMessage& message, bool own);
    QCoro::Task<void> onInsert(ChatMessage message);

    // Started without waiting, from QML; failures of actions reach actionFailed.
    // Starts leavePresence without waiting (sign-out goes on beside it).
    Q_INVOKABLE void startLeavePresence();
    Q_INVOKABLE void startSelect(const QString& key);
    Q_INVOKABLE void startReload();
    Q_INVOKABLE void startReloadThread(const QString& key);
    Q_INVOKABLE void startLoadOlder(const QString& key);
    Q_INVOKABLE void startSend(const QString& key, const QString& text);

Q_SIGNALS:
    void changed();
    void actionFailed(const QString& message);

private:
    void onSessionChanged();
    void notify();
    bool isStale(quint64 generation) const { return m_disposed || generation != m_generation; }
    QString messageKey(const ChatMessage& message) const;
    bool involvesUser(const ChatMessage& message) const;
    QCoro::Task<void> fetchProfiles(QSet<QString> ids);
    QCoro::Task<void> catchUpDirect();
    // What a catch-up read brought, with its senders' profiles; none when the
    // read failed (the next join tries again) or the session changed meanwhile.
    QCoro::Task<std::optional<MessagingService::CatchUp>>
    missedWithSenders(QCoro::Task<MessagingService::CatchUp> read, quint64 generation);
    QCoro::Task<void> catchUpRoom(QString key);
    QCoro::Task<QList<ChatMessage>> fetchPage(Conversation conversation, std::optional<qint64> before);
    void addConversation(const Conversation& conversation);
    void startFeedAndTimers();
    void stopFeedAndTimers();
    MessagingService::InsertHandler insertHandler();
    void onPollTick();
    void onPresenceTick();

    int stateValue() const { return static_cast<int>(m_state); }
    QString errorText() const { return m_error.value_or(QString()); }
    QString selectedKeyText() const { return m_selectedKey.value_or(QString()); }

    const MessagingService* m_service;
    QPointer<ChatSession> m_session;
    QMetaObject::Connection m_sessionConnection;
    std::chrono::milliseconds m_pollInterval;
    std::chrono::milliseconds m_presenceInterval;

    ChatState m_state = ChatState::SignedOut;
    std::optional<QString> m_error;
    std::optional<QString> m_userId;
    QList<QString> m_order; // conversation keys in insertion order
    QHash<QString, Conversation> m_conversations;
    QHash<QString, QList<ChatMessage>> m_threads;
    QHash<QString, ChatProfile> m_profiles;
    QSet<QString> m_exhausted;
    QHash<QString, QString> m_threadErrors;
    QHash<QString, QSet<qint64>> m_unreadIds; // what raised each unread counter
    // The newest id the load's direct messages, the feed or a direct catch-up brought:
    // the direct catch-up fetches what came after it. Not the newest id on screen: the
    // poll, a send or a page can pass messages of other conversations that the feed missed.
    qint64 m_feedSeenTo = 0;
    // Per loaded room: the newest id its newest page, the feed or its catch-up brought
    // (a send or a poll does not count: they can pass messages the feed missed).
    QHash<QString, qint64> m_roomSeenTo;
    quint64 m_joins = 0; // successful joins of the feed so far
    int m_catchUps = 0;  // catch-ups running
    // Counts one running catch-up for the length of a scope.
    struct CatchUpMark {
        QPointer<MessagingController> controller;
        explicit CatchUpMark(MessagingController* c) : controller(c) { ++c->m_catchUps; }
        ~CatchUpMark() {
            if (controller)
                --controller->m_catchUps;
        }
        CatchUpMark(const CatchUpMark&) = delete;
        CatchUpMark& operator=(const CatchUpMark&) = delete;
    };
    QSet<QString> m_online;
    std::optional<QString> m_selectedKey;
    MessagingService::Unsubscribe m_unsubscribe;
    QTimer m_pollTimer;
    QTimer m_presenceTimer;
    quint64 m_generation = 0; // bumped by every teardown: older runs drop their results
    bool m_disposed = false;
};

} // namespace zv
