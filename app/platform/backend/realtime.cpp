/*
 * Runs database change subscriptions over one shared websocket, speaking the Phoenix channel
 * protocol in JSON text frames. A channel collects its bindings first; subscribing then marks it
 * wanted and sends its join at once or, if the socket is not open, when it opens. The client
 * parses incoming text and matches it to channels by topic, and the channel turns it into signals
 * according to its state. The wanted flag decides who joins after a reconnect, whether a failure
 * is retried and whether the socket stays open. References from one counter tie replies to the
 * requests they answer.
 */
#include "platform/backend/realtime.h"

#include "platform/backend/backend_client.h"
#include "platform/base/debug_line.h"
#include "platform/tls/tls_trust.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

#include <algorithm>

namespace zv {

// ---------------------------------------------------------------- channel

RealtimeChannel::RealtimeChannel(RealtimeClient* client, QString topic)
    : QObject(client), m_client(client), m_topic(std::move(topic)) {
    m_rejoinTimer.setSingleShot(true);
    m_joinTimeout.setSingleShot(true);
    connect(&m_rejoinTimer, &QTimer::timeout, this, [this] {
        // With the socket down the attempt can be dropped: onConnected() sends a join for each
        // wanted channel anyway.
        if (m_wanted && m_client->isConnected())
            sendJoin();
    });
    connect(&m_joinTimeout, &QTimer::timeout, this, [this] {
        if (m_state == State::Joining) {
            m_state = State::Errored;
            Q_EMIT channelError(QStringLiteral("join timed out"));
            scheduleRejoin();
        }
    });
}

RealtimeChannel& RealtimeChannel::onInsert(const QString& schema, const QString& table,
                                           const QString& filter) {
    return onChanges(QStringLiteral("INSERT"), schema, table, filter);
}

RealtimeChannel& RealtimeChannel::onChanges(const QString& event, const QString& schema, const QString& table,
                                            const QString& filter) {
    // The id stays -1 until the join reply supplies the server's. That reply is compared with this
    // list by size and position, so the list must not change while a join is in flight.
    m_bindings.append(Binding{event, schema, table, filter, -1});
    return *this;
}

// A second call does nothing while the channel is wanted. The state is Joining even before the
// socket is open; the join itself then goes out from onConnected().
void RealtimeChannel::subscribe() {
    if (m_wanted)
        return;
    m_wanted = true;
    m_state = State::Joining;
    if (m_client->isConnected())
        sendJoin();
    else
        m_client->ensureConnected();
}

void RealtimeChannel::unsubscribe() {
    // Cleared before anything else: removeChannel() calls back into this method for a channel that
    // is still wanted, and scheduleRejoin() must find nothing to do.
    m_wanted = false;
    m_rejoinTimer.stop();
    m_joinTimeout.stop();
    if (m_client->isConnected() && (m_state == State::Joined || m_state == State::Joining))
        m_client->send(m_topic, QStringLiteral("phx_leave"), QJsonObject(), m_client->nextRef(), m_joinRef);
    m_state = State::Closed;
    Q_EMIT closed();
    // Must stay last. It queues the deletion of this object with deleteLater(), so the channel
    // cannot be subscribed again afterwards, and it closes the socket if no other channel is
    // wanted.
    m_client->removeChannel(this);
}

void RealtimeChannel::sendJoin() {
    QJsonArray changes;
    for (const Binding& b : m_bindings) {
        QJsonObject o{{QStringLiteral("event"), b.event},
                      {QStringLiteral("schema"), b.schema},
                      {QStringLiteral("table"), b.table}};
        // The filter is left out when empty. A filter missing from the reply reads back as an
        // empty string, so the comparison in handle() still matches.
        if (!b.filter.isEmpty())
            o.insert(QStringLiteral("filter"), b.filter);
        changes.append(o);
    }
    QJsonObject config{{QStringLiteral("broadcast"),
                        QJsonObject{{QStringLiteral("ack"), false}, {QStringLiteral("self"), false}}},
                       {QStringLiteral("presence"), QJsonObject{{QStringLiteral("key"), QString()}}},
                       {QStringLiteral("postgres_changes"), changes},
                       {QStringLiteral("private"), false}};
    QJsonObject payload{{QStringLiteral("config"), config}};
    // Read anew for each join, so a rejoin after a token refresh carries the current token.
    const QString token = m_client->m_backend->realtimeAccessToken();
    if (!token.isEmpty())
        payload.insert(QStringLiteral("access_token"), token);
    m_state = State::Joining;
    // A new reference per attempt makes handle() ignore a late answer to an earlier join. It is
    // sent both as ref, which the reply echoes, and as join_ref, which later messages of this
    // channel repeat.
    m_joinRef = m_client->nextRef();
    m_client->send(m_topic, QStringLiteral("phx_join"), payload, m_joinRef, m_joinRef);
    m_joinTimeout.start(m_client->m_backend->config().requestTimeout);
}

void RealtimeChannel::scheduleRejoin() {
    // A running timer is left alone, so a burst of errors leads to one rejoin and does not keep
    // pushing it back.
    if (m_wanted && !m_rejoinTimer.isActive())
        m_rejoinTimer.start(m_client->m_backend->config().rejoinDelay);
}

void RealtimeChannel::handle(const QString& event, const QJsonObject& payload, const QString& ref) {
    if (event == QLatin1String("phx_reply")) {
        // Replies to token pushes and leaves carry other references and end here, as does a join
        // reply that comes after the timeout has set Errored.
        if (ref != m_joinRef || m_state != State::Joining)
            return;
        m_joinTimeout.stop();
        const QJsonObject response = payload.value(QLatin1String("response")).toObject();
        if (payload.value(QLatin1String("status")).toString() != QLatin1String("ok")) {
            m_state = State::Errored;
            QString reason = response.value(QLatin1String("reason")).toString();
            // Emitted before the rejoin is scheduled: a directly connected slot may call
            // unsubscribe(), and scheduleRejoin() then sees the channel is no longer wanted.
            Q_EMIT channelError(reason.isEmpty() ? QStringLiteral("join refused") : reason);
            scheduleRejoin();
            return;
        }
        // The server answers the bindings in the order they were sent.
        const QJsonArray server = response.value(QLatin1String("postgres_changes")).toArray();
        // Two bindings answered by one entry differ at once and the loop is skipped. Otherwise the
        // loop compares pair by pair, stores each matching id and stops at the first difference.
        bool matches = server.size() == m_bindings.size();
        for (qsizetype i = 0; matches && i < m_bindings.size(); ++i) {
            const QJsonObject s = server.at(i).toObject();
            const Binding& b = m_bindings.at(i);
            matches = s.value(QLatin1String("event")).toString() == b.event &&
                      s.value(QLatin1String("schema")).toString() == b.schema &&
                      s.value(QLatin1String("table")).toString() == b.table &&
                      s.value(QLatin1String("filter")).toString() == b.filter;
            if (matches)
                m_bindings[i].id = s.value(QLatin1String("id")).toInteger(-1);
        }
        if (!matches) {
            m_state = State::Errored;
            // The same bindings would be sent again on a retry, so the channel gives up: it is not
            // rejoined after a reconnect or a close until subscribe() is called again.
            m_wanted = false;
            m_client->send(m_topic, QStringLiteral("phx_leave"), QJsonObject(), m_client->nextRef(),
                           m_joinRef);
            Q_EMIT channelError(
                QStringLiteral("mismatch between server and client bindings for postgres changes"));
            return;
        }
        m_state = State::Joined;
        Q_EMIT subscribed();
        return;
    }
    if (event == QLatin1String("postgres_changes")) {
        // Before the join is confirmed the bindings have no current ids to match against.
        if (m_state != State::Joined)
            return;
        const QJsonArray ids = payload.value(QLatin1String("ids")).toArray();
        const QJsonObject data = payload.value(QLatin1String("data")).toObject();
        const QString type = data.value(QLatin1String("type")).toString();
        bool dispatched = false;
        // One frame is signalled at most once, even if its ids name several bindings. With ids 5
        // and 9 both bound here, the first matching binding emits and the loop ends.
        for (const Binding& b : std::as_const(m_bindings)) {
            if (dispatched)
                break;
            // The id is looked up both as an integer and as a double, since a JSON number may be
            // held in either form.
            if (!ids.contains(QJsonValue(b.id)) && !ids.contains(QJsonValue(double(b.id))))
                continue;
            if (b.event != QLatin1String("*") && b.event != type)
                continue;
            dispatched = true;
            Q_EMIT changed(data);
            if (type == QLatin1String("INSERT"))
                Q_EMIT inserted(data.value(QLatin1String("schema")).toString(),
                                data.value(QLatin1String("table")).toString(),
                                data.value(QLatin1String("record")).toObject());
        }
        return;
    }
    if (event == QLatin1String("system")) {
        // A system error is passed on without changing the state or starting a rejoin.
        if (payload.value(QLatin1String("status")).toString() == QLatin1String("error"))
            Q_EMIT channelError(payload.value(QLatin1String("message")).toString());
        return;
    }
    if (event == QLatin1String("phx_error") || event == QLatin1String("phx_close")) {
        // A close that follows the channel's own leave arrives with the flag cleared and needs no
        // rejoin.
        if (!m_wanted)
            return;
        // The join timeout may still be running. It does nothing unless the state is Joining, and
        // sendJoin() restarts it when it sets that state.
        m_state = State::Errored;
        if (event == QLatin1String("phx_error"))
            Q_EMIT channelError(QStringLiteral("channel error"));
        scheduleRejoin();
    }
}

// ---------------------------------------------------------------- socket

RealtimeClient::RealtimeClient(BackendClient* backend) : QObject(backend), m_backend(backend) {
    m_reconnect.setSingleShot(true);
    connect(&m_reconnect, &QTimer::timeout, this, &RealtimeClient::ensureConnected);
    connect(&m_heartbeat, &QTimer::timeout, this, &RealtimeClient::onHeartbeat);
}

RealtimeClient::~RealtimeClient() {
    // Signals of the socket are cut off here, so a close during destruction cannot reach
    // onDisconnected() and start a timer.
    m_wantOpen = false;
    if (m_socket != nullptr)
        m_socket->disconnect(this);
}

// Made when first opened: a websocket sets up the TLS library as it is
// created, which the start-up of the application need not wait for.
WebSocketLink* RealtimeClient::socket() {
    if (m_socket == nullptr) {
        m_socket = makeWebSocketLink(this);
        connect(m_socket, &WebSocketLink::opened, this, &RealtimeClient::onConnected);
        connect(m_socket, &WebSocketLink::closed, this, &RealtimeClient::onDisconnected);
        connect(m_socket, &WebSocketLink::textReceived, this, &RealtimeClient::onText);
    }
    return m_socket;
}

bool RealtimeClient::isConnected() const {
    return m_socket != nullptr && m_socket->state() == WebSocketLink::State::Open;
}

// One counter serves all channels and heartbeats and is not reset on reconnect, so a reference is
// not reused during the client's lifetime. The first is "1".
QString RealtimeClient::nextRef() {
    return QString::number(++m_ref);
}

// Each call makes a new channel, even for a name already in use; channels with the same topic each
// get its frames. The client is the QObject parent, and the list holds guarded pointers.
RealtimeChannel* RealtimeClient::channel(const QString& name) {
    auto* ch = new RealtimeChannel(this, QStringLiteral("realtime:") + name);
    m_channels.append(ch);
    return ch;
}

// A wanted channel takes two passes: the first hands over to unsubscribe(), which clears the flag
// and returns here, and the second queues the deletion. A null argument clears out list entries
// whose channel is already gone.
void RealtimeClient::removeChannel(RealtimeChannel* channel) {
    m_channels.removeAll(QPointer<RealtimeChannel>(channel));
    if (channel) {
        if (channel->m_wanted) {
            channel->unsubscribe(); // comes back here once more
            return;
        }
        channel->deleteLater();
    }
    closeIfIdle();
}

void RealtimeClient::closeIfIdle() {
    const bool anyWanted = std::any_of(m_channels.cbegin(), m_channels.cend(),
                                       [](const QPointer<RealtimeChannel>& c) { return c && c->m_wanted; });
    if (anyWanted)
        return;
    // Cleared before the close, or onDisconnected() would schedule a reconnect.
    m_wantOpen = false;
    m_reconnect.stop();
    m_heartbeat.stop();
    if (m_socket != nullptr && m_socket->state() != WebSocketLink::State::Closed)
        m_socket->close();
}

void RealtimeClient::ensureConnected() {
    m_wantOpen = true;
    if (socket()->state() != WebSocketLink::State::Closed)
        return;
    QUrl url = m_backend->config().realtimeUrl();
    url.setPath(url.path() + QStringLiteral("/websocket"));
    QUrlQuery query;
    // QUrlQuery leaves a plus sign as it is, and a server may read that as a space. Encoded
    // beforehand, a+b goes out as a%2Bb.
    query.addQueryItem(QStringLiteral("apikey"),
                       QString::fromLatin1(QUrl::toPercentEncoding(m_backend->config().publishableKey)));
    query.addQueryItem(QStringLiteral("vsn"), QStringLiteral("1.0.0"));
    url.setQuery(query);
    // The socket takes the process's trust when it opens, so not before it is installed.
    tls_trust::whenReady(this, [this, url] {
        // Checked again because the callback may run later: the last channel may have gone by
        // then, or another call may have opened the socket.
        if (!m_wantOpen || m_socket->state() != WebSocketLink::State::Closed)
            return;
        m_socket->open(url);
    });
}

void RealtimeClient::onConnected() {
    m_tries = 0;
    m_pendingHeartbeat.clear();
    m_heartbeat.start(m_backend->config().heartbeatInterval);
    // The joins below carry this token, so pushAccessToken() need not send it again until it
    // changes.
    m_lastToken = m_backend->realtimeAccessToken();
    for (const auto& ch : std::as_const(m_channels)) {
        if (ch && ch->m_wanted)
            ch->sendJoin();
    }
}

void RealtimeClient::onDisconnected() {
    m_heartbeat.stop();
    m_pendingHeartbeat.clear();
    for (const auto& ch : std::as_const(m_channels)) {
        if (ch && ch->m_wanted) {
            // Per-channel timers are pointless without a socket. The channel waits in Joining, and
            // onConnected() sends the next join.
            ch->m_joinTimeout.stop();
            ch->m_rejoinTimer.stop();
            ch->m_state = RealtimeChannel::State::Joining;
        }
    }
    if (m_wantOpen)
        scheduleReconnect();
}

void RealtimeClient::scheduleReconnect() {
    const auto& steps = m_backend->config().reconnectSteps;
    // The last step repeats. With four steps, tries 0 to 3 use steps 0 to 3 and later tries use
    // step 3 again, until a connection resets the count. The table must not be empty, as the index
    // would be -1.
    const int index = std::min<int>(m_tries, int(std::size(steps)) - 1);
    ++m_tries;
    m_reconnect.start(steps[index]);
}

void RealtimeClient::onHeartbeat() {
    if (!isConnected())
        return;
    if (!m_pendingHeartbeat.isEmpty()) {
        // The last heartbeat went unanswered: the connection is dead.
        debugLine(QStringLiteral("Realtime: heartbeat unanswered, reconnecting"));
        m_pendingHeartbeat.clear();
        // The reconnect is left to onDisconnected(), which runs on the socket's closed signal.
        m_socket->abort();
        return;
    }
    m_pendingHeartbeat = nextRef();
    send(QStringLiteral("phoenix"), QStringLiteral("heartbeat"), QJsonObject(), m_pendingHeartbeat);
}

void RealtimeClient::pushAccessToken() {
    const QString token = m_backend->realtimeAccessToken();
    if (token == m_lastToken)
        return;
    // Remembered even when nothing is sent. Offline, the next join reads the token itself; after
    // an empty token, signing in with the earlier one counts as a change again.
    m_lastToken = token;
    if (!isConnected() || token.isEmpty())
        return;
    for (const auto& ch : std::as_const(m_channels)) {
        if (ch && ch->m_state == RealtimeChannel::State::Joined)
            send(ch->m_topic, QStringLiteral("access_token"),
                 QJsonObject{{QStringLiteral("access_token"), token}}, nextRef(), ch->m_joinRef);
    }
}

void RealtimeClient::send(const QString& topic, const QString& event, const QJsonObject& payload,
                          const QString& ref, const QString& joinRef) {
    QJsonObject frame{
        {QStringLiteral("topic"), topic},
        {QStringLiteral("event"), event},
        {QStringLiteral("payload"), payload},
        {QStringLiteral("ref"), ref.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(ref)}};
    if (!joinRef.isEmpty())
        frame.insert(QStringLiteral("join_ref"), joinRef);
    if (m_socket == nullptr)
        return;
    m_socket->sendText(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
}

void RealtimeClient::onText(const QString& text) {
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return;
    const QJsonObject frame = doc.object();
    const QString topic = frame.value(QLatin1String("topic")).toString();
    const QString event = frame.value(QLatin1String("event")).toString();
    const QJsonObject payload = frame.value(QLatin1String("payload")).toObject();
    // A ref may arrive as a string or a number. Both become text, so 7 and "7" match the same
    // stored reference; null becomes an empty string.
    const QJsonValue refValue = frame.value(QLatin1String("ref"));
    const QString ref = refValue.isString()
                            ? refValue.toString()
                            : (refValue.isDouble() ? QString::number(refValue.toInteger()) : QString());
    // This topic belongs to the connection itself. The matching reply clears the pending mark,
    // which onHeartbeat() would otherwise take for a dead link at its next tick.
    if (topic == QLatin1String("phoenix")) {
        if (event == QLatin1String("phx_reply") && ref == m_pendingHeartbeat)
            m_pendingHeartbeat.clear();
        return;
    }
    // Copy: a handler may remove channels.
    const QList<QPointer<RealtimeChannel>> channels = m_channels;
    for (const auto& ch : channels) {
        if (ch && ch->m_topic == topic)
            ch->handle(event, payload, ref);
    }
}

} // namespace zv
