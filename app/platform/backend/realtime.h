#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "platform/backend/websocket_link.h"

namespace zv {

class BackendClient;
class RealtimeClient;

// One realtime channel (topic "realtime:<name>") with postgres_changes
// bindings. Rejoins by itself after a server error or close and after the
// socket comes back; a fresh access token reaches it after every sign-in
// and refresh.
class RealtimeChannel : public QObject {
    Q_OBJECT
public:
    enum class State { Closed, Joining, Joined, Leaving, Errored };
    Q_ENUM(State)

    // Adds a binding before subscribe(): inserts of schema.table, with an
    // optional server-side filter such as "room=eq.genel".
    RealtimeChannel& onInsert(const QString& schema, const QString& table, const QString& filter = {});
    RealtimeChannel& onChanges(const QString& event, const QString& schema, const QString& table,
                               const QString& filter = {});
    void subscribe();
    // Leaves the channel; the client deletes it afterwards.
    void unsubscribe();

    State state() const { return m_state; }
    QString topic() const { return m_topic; }

Q_SIGNALS:
    void subscribed();
    // A new row of a bound table.
    void inserted(const QString& schema, const QString& table, const QJsonObject& record);
    // Any bound change: the whole "data" object of the frame (type, record, old_record, ...).
    void changed(const QJsonObject& data);
    // The join was refused, the server reported a system error, or the channel failed.
    void channelError(const QString& message);
    void closed();

private:
    friend class RealtimeClient;
    RealtimeChannel(RealtimeClient* client, QString topic);
    struct Binding {
        QString event, schema, table, filter;
        qint64 id = -1;
    };
    void sendJoin();
    void handle(const QString& event, const QJsonObject& payload, const QString& ref);
    void scheduleRejoin();

    RealtimeClient* m_client;
    QString m_topic;
    QList<Binding> m_bindings;
    State m_state = State::Closed;
    QString m_joinRef;
    bool m_wanted = false; // subscribed by the caller and not left
    QTimer m_rejoinTimer;
    QTimer m_joinTimeout;
};

// The one websocket of a backend client, shared by its channels.
class RealtimeClient : public QObject {
    Q_OBJECT
public:
    explicit RealtimeClient(BackendClient* backend);
    ~RealtimeClient() override;

    RealtimeChannel* channel(const QString& name);
    void removeChannel(RealtimeChannel* channel);
    // Sends the current access token to every joined channel.
    void pushAccessToken();
    bool isConnected() const;

private:
    friend class RealtimeChannel;
    QString nextRef();
    void send(const QString& topic, const QString& event, const QJsonObject& payload, const QString& ref = {},
              const QString& joinRef = {});
    void ensureConnected();
    WebSocketLink* socket();
    void onConnected();
    void onDisconnected();
    void onText(const QString& text);
    void onHeartbeat();
    void scheduleReconnect();
    void closeIfIdle();

    BackendClient* m_backend;
    WebSocketLink* m_socket = nullptr;
    QList<QPointer<RealtimeChannel>> m_channels;
    qint64 m_ref = 0;
    QString m_pendingHeartbeat;
    QTimer m_heartbeat;
    QTimer m_reconnect;
    int m_tries = 0;
    bool m_wantOpen = false;
    QString m_lastToken;
};

} // namespace zv
