/*
 * Implements WebSocketLink on top of QWebSocket. The socket holds all the connection state:
 * state() translates it on demand, and the socket's signals are forwarded directly as the link's
 * own, so there is no second copy to keep in step.
 */
#include "platform/backend/websocket_link.h"

#include <QSslConfiguration>
#include <QWebSocket>

namespace zv {

namespace {

class QtWebSocketLink final : public WebSocketLink {
public:
    explicit QtWebSocketLink(QObject* parent)
        : WebSocketLink(parent), m_socket(QString(), QWebSocketProtocol::VersionLatest, this) {
        connect(&m_socket, &QWebSocket::connected, this, &WebSocketLink::opened);
        connect(&m_socket, &QWebSocket::disconnected, this, &WebSocketLink::closed);
        connect(&m_socket, &QWebSocket::textMessageReceived, this, &WebSocketLink::textReceived);
    }

    State state() const override {
        switch (m_socket.state()) {
        case QAbstractSocket::ConnectedState:
            return State::Open;
        case QAbstractSocket::ClosingState:
            return State::Closing;
        case QAbstractSocket::UnconnectedState:
            return State::Closed;
        // Host lookup and connecting both land here and count as Opening.
        default:
            return State::Opening;
        }
    }

    void open(const QUrl& url) override {
        // A socket still closing is refused too, so a caller that wants to reconnect has to wait
        // for closed().
        if (state() != State::Closed)
            return;
        // The process's trust, as installed by now.
        m_socket.setSslConfiguration(QSslConfiguration::defaultConfiguration());
        m_socket.open(url);
    }

    void close() override { m_socket.close(); }
    void abort() override { m_socket.abort(); }

    void sendText(const QString& text) override {
        // Text offered while the link is opening is discarded, not queued, so senders should wait
        // for opened().
        if (state() == State::Open)
            m_socket.sendTextMessage(text);
    }

private:
    QWebSocket m_socket;
};

} // namespace

WebSocketLink* makeWebSocketLink(QObject* parent) {
    return new QtWebSocketLink(parent);
}

} // namespace zv
