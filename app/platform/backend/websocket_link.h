#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

namespace zv {

// The realtime channel's one socket: a text-frame WebSocket. QtWebSockets
// serves it where Qt has it; the Windows build, whose Qt has none, uses the
// system's own WinHTTP WebSocket functions. Both report the same way: each
// open() ends in exactly one opened() or closed(), and an open link ends in
// one closed(), whoever closed it.
class WebSocketLink : public QObject {
    Q_OBJECT
public:
    enum class State { Closed, Opening, Open, Closing };

    using QObject::QObject;
    ~WebSocketLink() override = default;

    virtual State state() const = 0;
    // Opens the URL (ws:// or wss://, trusting what the process trusts);
    // ignored unless closed.
    virtual void open(const QUrl& url) = 0;
    // A clean close (code 1000); closed() follows.
    virtual void close() = 0;
    // Drops the connection at once; closed() follows.
    virtual void abort() = 0;
    // One text frame; dropped unless open.
    virtual void sendText(const QString& text) = 0;

Q_SIGNALS:
    void opened();
    void closed();
    void textReceived(const QString& text);
};

// The link of this build, owned by parent.
WebSocketLink* makeWebSocketLink(QObject* parent);

} // namespace zv
