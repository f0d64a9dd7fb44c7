#include "platform/backend/websocket_link.h"

#include <QMetaObject>

namespace zv {

namespace {

// Placeholder until the WinHTTP link lands: every open fails.
class UnavailableLink final : public WebSocketLink {
public:
    using WebSocketLink::WebSocketLink;
    State state() const override { return State::Closed; }
    void open(const QUrl&) override {
        QMetaObject::invokeMethod(this, &WebSocketLink::closed, Qt::QueuedConnection);
    }
    void close() override {}
    void abort() override {}
    void sendText(const QString&) override {}
};

} // namespace

WebSocketLink* makeWebSocketLink(QObject* parent) {
    return new UnavailableLink(parent);
}

} // namespace zv
