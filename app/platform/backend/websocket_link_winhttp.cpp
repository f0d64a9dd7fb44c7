#include "platform/backend/websocket_link.h"

#include "platform/base/debug_line.h"

#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QStringDecoder>
#include <QTimer>

#include <windows.h>

#include <winhttp.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace zv {

namespace {

// Name resolution, connecting, sending the upgrade and waiting for its
// answer each give up after this long; once open, the realtime heartbeat
// finds a dead line.
constexpr int kHandshakeTimeoutMs = 15000;
// One receive; a longer message arrives in several and is joined.
constexpr DWORD kReceiveBufferBytes = 64 * 1024;
// A message past this is a hostile or broken server: the line is dropped.
constexpr qsizetype kMaxMessageBytes = 16 * 1024 * 1024;
// How long a close waits for the server's answering close frame.
constexpr int kCloseGraceMs = 5000;

class WinHttpLink;

// What WinHTTP reported, copied out of its callback.
struct Event {
    enum class Kind { RequestSent, HeadersAvailable, Read, Written, ShutDown, Failed };
    Kind kind;
    DWORD bytes = 0;
    WINHTTP_WEB_SOCKET_BUFFER_TYPE type = WINHTTP_WEB_SOCKET_BINARY_MESSAGE_BUFFER_TYPE;
    DWORD error = 0;
};

// One connection attempt. WinHTTP runs in its asynchronous mode: every call
// is made on the link's thread and returns at once, and the status callback,
// on WinHTTP's own threads, only posts what happened to the link. WinHTTP
// holds this as the context of the request and the socket handle and may
// still call back after the link has let go of it, so it lives until the
// last of those handles has closed.
class Connection {
public:
    Connection(WinHttpLink* owner, quint64 id) : m_owner(owner), m_id(id) {}

    quint64 id() const { return m_id; }
    DWORD_PTR context() { return reinterpret_cast<DWORD_PTR>(this); }

    void retain() { m_refs.fetch_add(1, std::memory_order_relaxed); }
    void release() {
        if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    // From WinHTTP's threads.
    void post(const Event& event);
    // No more events reach the link.
    void detach() {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_owner = nullptr;
    }
    // Cancels whatever is pending; callbacks end with each handle's closing.
    void closeHandles() {
        for (HINTERNET* handle : {&socket, &request, &connect, &session}) {
            if (*handle != nullptr)
                WinHttpCloseHandle(std::exchange(*handle, nullptr));
        }
    }

    HINTERNET session = nullptr;
    HINTERNET connect = nullptr;
    HINTERNET request = nullptr;
    HINTERNET socket = nullptr;
    // Written by WinHTTP while a receive is pending, read by the link after it.
    std::unique_ptr<char[]> receiveBuffer{new char[kReceiveBufferBytes]};
    DWORD received = 0;
    WINHTTP_WEB_SOCKET_BUFFER_TYPE receivedType{};
    // Read by WinHTTP while a send is pending.
    QByteArray sending;

private:
    ~Connection() = default;

    std::mutex m_lock;
    WinHttpLink* m_owner;
    const quint64 m_id;
    std::atomic<int> m_refs{1}; // the link's
};

void CALLBACK onStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) {
    auto* connection = reinterpret_cast<Connection*>(context);
    if (connection == nullptr)
        return; // the session and connect handles carry none
    Event event{Event::Kind::Failed};
    switch (status) {
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING:
        connection->release(); // the last call for this handle
        return;
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
        event.kind = Event::Kind::RequestSent;
        break;
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
        event.kind = Event::Kind::HeadersAvailable;
        break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
        if (info == nullptr || length < sizeof(WINHTTP_WEB_SOCKET_STATUS))
            return;
        event.kind = Event::Kind::Read;
        event.bytes = static_cast<WINHTTP_WEB_SOCKET_STATUS*>(info)->dwBytesTransferred;
        event.type = static_cast<WINHTTP_WEB_SOCKET_STATUS*>(info)->eBufferType;
        break;
    case WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE:
        event.kind = Event::Kind::Written;
        break;
    case WINHTTP_CALLBACK_STATUS_SHUTDOWN_COMPLETE:
        event.kind = Event::Kind::ShutDown;
        break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
        if (info != nullptr && length >= sizeof(WINHTTP_ASYNC_RESULT))
            event.error = static_cast<WINHTTP_ASYNC_RESULT*>(info)->dwError;
        break;
    default:
        return;
    }
    connection->post(event);
}

class WinHttpLink final : public WebSocketLink {
public:
    explicit WinHttpLink(QObject* parent) : WebSocketLink(parent) {
        m_closeGuard.setSingleShot(true);
        connect(&m_closeGuard, &QTimer::timeout, this, [this] {
            if (m_state == State::Closing)
                finish();
        });
    }

    // Nothing waits here: closing the handles cancels what is pending, and
    // what WinHTTP still reports afterwards reaches no one.
    ~WinHttpLink() override {
        if (m_connection != nullptr)
            let(std::exchange(m_connection, nullptr));
    }

    State state() const override { return m_state; }

    void open(const QUrl& url) override {
        if (m_state != State::Closed)
            return;
        m_state = State::Opening;
        m_connection = new Connection(this, ++m_attempts);
        if (!start(url))
            failSoon();
    }

    void close() override {
        if (m_state == State::Opening) {
            finish();
        } else if (m_state == State::Open) {
            m_state = State::Closing;
            m_closeCode = WINHTTP_WEB_SOCKET_SUCCESS_CLOSE_STATUS;
            sendNext(); // what was sent before goes out first
        }
    }

    void abort() override {
        if (m_state != State::Closed)
            finish();
    }

    void sendText(const QString& text) override {
        if (m_state != State::Open)
            return;
        m_outgoing.append(text.toUtf8());
        sendNext();
    }

    // On the link's thread, for each event of the current connection.
    void handle(quint64 id, const Event& event) {
        if (m_connection == nullptr || m_connection->id() != id)
            return; // an earlier connection's
        switch (event.kind) {
        case Event::Kind::RequestSent:
            if (!WinHttpReceiveResponse(m_connection->request, nullptr))
                fail(GetLastError());
            return;
        case Event::Kind::HeadersAvailable:
            upgrade();
            return;
        case Event::Kind::Read:
            onRead(event.bytes, event.type);
            return;
        case Event::Kind::Written:
            m_sendPending = false;
            m_connection->sending.clear();
            sendNext();
            return;
        case Event::Kind::ShutDown:
            if (m_closeReceived)
                finish();
            return;
        case Event::Kind::Failed:
            fail(event.error);
            return;
        }
    }

private:
    bool start(const QUrl& url) {
        Connection& c = *m_connection;
        const QString scheme = url.scheme().toLower();
        const bool secure = scheme == QLatin1String("wss");
        if ((!secure && scheme != QLatin1String("ws")) || url.host().isEmpty())
            return false;
        c.session = WinHttpOpen(L"Zelvora", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
        if (c.session == nullptr ||
            !WinHttpSetTimeouts(c.session, kHandshakeTimeoutMs, kHandshakeTimeoutMs, kHandshakeTimeoutMs,
                                kHandshakeTimeoutMs) ||
            WinHttpSetStatusCallback(c.session, &onStatus, WINHTTP_CALLBACK_FLAG_ALL_NOTIFICATIONS, 0) ==
                WINHTTP_INVALID_STATUS_CALLBACK)
            return false;
        const std::wstring host = url.host().toStdWString();
        c.connect = WinHttpConnect(c.session, host.c_str(), INTERNET_PORT(url.port(secure ? 443 : 80)), 0);
        if (c.connect == nullptr)
            return false;
        // The path and query exactly as given (the caller has encoded them);
        // WinHTTP escapes nothing more.
        QString target = url.path(QUrl::FullyEncoded);
        if (target.isEmpty())
            target = QStringLiteral("/");
        if (url.hasQuery())
            target += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
        const std::wstring object = target.toStdWString();
        // wss:// is checked by WinHTTP against Windows' own certificate store,
        // the system's trust, not against the roots the process adds for Qt.
        const DWORD flags = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY |
                            (secure ? WINHTTP_FLAG_SECURE : 0);
        c.request = WinHttpOpenRequest(c.connect, L"GET", object.c_str(), nullptr, WINHTTP_NO_REFERER,
                                       WINHTTP_DEFAULT_ACCEPT_TYPES, flags);
        if (c.request == nullptr)
            return false;
        // The answer to the upgrade has a time-out of its own (90 s unless set).
        DWORD answerTimeout = kHandshakeTimeoutMs;
        WinHttpSetOption(c.request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &answerTimeout,
                         sizeof(answerTimeout));
        DWORD_PTR context = c.context();
        c.retain(); // released when the request handle closes
        if (!WinHttpSetOption(c.request, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof(context))) {
            // WinHTTP never got the context: the handle's closing calls no one.
            WinHttpCloseHandle(std::exchange(c.request, nullptr));
            c.release();
            return false;
        }
        return WinHttpSetOption(c.request, WINHTTP_OPTION_UPGRADE_TO_WEB_SOCKET, nullptr, 0) &&
               WinHttpSendRequest(c.request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0,
                                  context);
    }

    void upgrade() {
        Connection& c = *m_connection;
        DWORD status = 0;
        DWORD size = sizeof(status);
        if (!WinHttpQueryHeaders(c.request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                 WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX) ||
            status != HTTP_STATUS_SWITCH_PROTOCOLS) {
            debugLine(QStringLiteral("Realtime: the server refused the websocket (HTTP %1)").arg(status));
            finish();
            return;
        }
        c.retain(); // released when the socket handle closes
        c.socket = WinHttpWebSocketCompleteUpgrade(c.request, c.context());
        if (c.socket == nullptr) {
            c.release();
            fail(GetLastError());
            return;
        }
        WinHttpCloseHandle(std::exchange(c.request, nullptr));
        m_state = State::Open;
        if (!receive())
            return;
        Q_EMIT opened();
    }

    bool receive() {
        Connection& c = *m_connection;
        const DWORD error = WinHttpWebSocketReceive(c.socket, c.receiveBuffer.get(), kReceiveBufferBytes,
                                                    &c.received, &c.receivedType);
        if (!underWay(error)) {
            fail(error);
            return false;
        }
        return true;
    }

    void onRead(DWORD bytes, WINHTTP_WEB_SOCKET_BUFFER_TYPE type) {
        switch (type) {
        case WINHTTP_WEB_SOCKET_CLOSE_BUFFER_TYPE:
            // In answer to ours, the close is complete; else the server
            // closes first, and ours follows once a send under way is done.
            m_closeReceived = true;
            m_outgoing.clear();
            if (m_state == State::Open) {
                m_state = State::Closing;
                m_closeCode = WINHTTP_WEB_SOCKET_SUCCESS_CLOSE_STATUS;
            }
            if (m_shutdownSent)
                finish();
            else
                sendNext();
            return;
        case WINHTTP_WEB_SOCKET_BINARY_MESSAGE_BUFFER_TYPE:
        case WINHTTP_WEB_SOCKET_BINARY_FRAGMENT_BUFFER_TYPE:
            break; // the channel speaks text only
        case WINHTTP_WEB_SOCKET_UTF8_FRAGMENT_BUFFER_TYPE:
        case WINHTTP_WEB_SOCKET_UTF8_MESSAGE_BUFFER_TYPE:
            if (m_message.size() + qsizetype(bytes) > kMaxMessageBytes) {
                debugLine(QStringLiteral("Realtime: a message over %1 bytes, dropping the line")
                              .arg(kMaxMessageBytes));
                finish();
                return;
            }
            m_message.append(m_connection->receiveBuffer.get(), qsizetype(bytes));
            break;
        }
        const bool complete = type == WINHTTP_WEB_SOCKET_UTF8_MESSAGE_BUFFER_TYPE;
        if (!receive())
            return;
        if (!complete)
            return;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder(std::exchange(m_message, QByteArray()));
        if (decoder.hasError()) {
            // As QtWebSockets does: the line closes with "invalid payload".
            debugLine(QStringLiteral("Realtime: a message that is not UTF-8, closing"));
            if (m_state == State::Open) {
                m_state = State::Closing;
                m_closeCode = WINHTTP_WEB_SOCKET_INVALID_PAYLOAD_CLOSE_STATUS;
                m_outgoing.clear();
                sendNext();
            }
            return;
        }
        if (m_state == State::Open)
            Q_EMIT textReceived(text);
    }

    // One send at a time, in order; once closing and drained, the close frame.
    void sendNext() {
        Connection* c = m_connection;
        if (c == nullptr || c->socket == nullptr || m_sendPending || m_shutdownSent)
            return;
        if (m_outgoing.isEmpty()) {
            if (m_state == State::Closing) {
                m_shutdownSent = true;
                m_closeGuard.start(kCloseGraceMs);
                const DWORD error = WinHttpWebSocketShutdown(c->socket, m_closeCode, nullptr, 0);
                if (error == NO_ERROR && m_closeReceived)
                    finish(); // ours was the answer, and it has gone
                else if (!underWay(error))
                    failSoon(error);
            }
            return;
        }
        c->sending = m_outgoing.takeFirst();
        m_sendPending = true;
        const DWORD error =
            WinHttpWebSocketSend(c->socket, WINHTTP_WEB_SOCKET_UTF8_MESSAGE_BUFFER_TYPE,
                                 const_cast<char*>(c->sending.constData()), DWORD(c->sending.size()));
        if (!underWay(error))
            failSoon(error);
    }

    // Done at once, or to be reported by the callback.
    static bool underWay(DWORD error) { return error == NO_ERROR || error == ERROR_IO_PENDING; }

    void fail(DWORD error) {
        if (error != NO_ERROR && error != ERROR_WINHTTP_OPERATION_CANCELLED)
            debugLine(QStringLiteral("Realtime: the websocket failed (error %1)").arg(error));
        finish();
    }

    // Called from open, sendText and close: their callers hear of it later.
    void failSoon(DWORD error = NO_ERROR) {
        const quint64 id = m_connection->id();
        QMetaObject::invokeMethod(
            this,
            [this, id, error] {
                handle(id, Event{Event::Kind::Failed, 0, {}, error});
            },
            Qt::QueuedConnection);
    }

    // The one end of a connection: the handles close and closed() follows.
    void finish() {
        if (m_state == State::Closed)
            return;
        if (m_connection != nullptr)
            let(std::exchange(m_connection, nullptr));
        m_closeGuard.stop();
        m_message.clear();
        m_outgoing.clear();
        m_sendPending = m_shutdownSent = m_closeReceived = false;
        m_state = State::Closed;
        Q_EMIT closed();
    }

    static void let(Connection* c) {
        c->detach();
        c->closeHandles();
        c->release();
    }

    State m_state = State::Closed;
    Connection* m_connection = nullptr; // one reference
    quint64 m_attempts = 0;
    QByteArray m_message; // the text message being joined
    QList<QByteArray> m_outgoing;
    bool m_sendPending = false;
    bool m_shutdownSent = false;
    bool m_closeReceived = false;
    USHORT m_closeCode = WINHTTP_WEB_SOCKET_SUCCESS_CLOSE_STATUS;
    QTimer m_closeGuard;
};

void Connection::post(const Event& event) {
    const std::lock_guard<std::mutex> hold(m_lock);
    if (m_owner == nullptr)
        return;
    // A posted call dies with its receiver, and the receiver cannot die
    // while the lock is held (it detaches first).
    WinHttpLink* owner = m_owner;
    const quint64 id = m_id;
    QMetaObject::invokeMethod(
        owner, [owner, id, event] { owner->handle(id, event); }, Qt::QueuedConnection);
}

} // namespace

WebSocketLink* makeWebSocketLink(QObject* parent) {
    return new WinHttpLink(parent);
}

} // namespace zv
