#pragma once

#include "platform/backend/backend_config.h"
#include "support/wait_until.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <functional>
#include <memory>

class QHttpServer;
class QHttpServerResponder;
class QWebSocket;

namespace zv::test {

// One request as the fake saw it.
struct RecordedRequest {
    QString method;      // "GET", "POST", ...
    QString path;        // decoded path, e.g. "/rest/v1/profiles"
    QByteArray rawQuery; // the query exactly as sent (percent-encoding kept)
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const; // case-insensitive; empty when absent
    bool hasHeader(const QByteArray& name) const;
    QJsonValue json() const;                           // the body as JSON (Undefined when not JSON)
    QList<QPair<QString, QString>> queryItems() const; // decoded, in order
    QString queryValue(const QString& name) const;     // first decoded value of a parameter
};

// A scripted answer.
struct FakeReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    std::chrono::milliseconds delay{0};
    bool hang = false; // never answer (the client's time-out must end it)
    // A transfer that breaks off after the status line; the connection is closed.
    enum class Cut {
        None,
        Body,         // Content-Length promises more than the body sent
        AfterHeaders, // headers with the body's length, then nothing
        Chunked,      // the body's first half as a chunk, then nothing (no closing chunk)
    };
    Cut cut = Cut::None;

    static FakeReply json(const QJsonValue& value, int status = 200);
    static FakeReply text(const QByteArray& body, int status, const QByteArray& contentType = "text/plain");
    static FakeReply empty(int status = 204);
    // {code, message, details, hint} as the REST interface answers errors.
    static FakeReply restError(int status, const QString& code, const QString& message,
                               const QString& details = {}, const QString& hint = {});
    static FakeReply authError(int status, const QString& errorCode, const QString& message);
    FakeReply& withHeader(const QByteArray& name, const QByteArray& value);
    FakeReply& delayed(std::chrono::milliseconds ms);
    FakeReply& cutOff(Cut how);
};

using FakeHandler = std::function<FakeReply(const RecordedRequest&)>;

// Every way a transfer can break off. Qt now and then takes a cut answer for a
// whole one, so tests try each many rounds.
inline constexpr FakeReply::Cut kTransferCuts[] = {FakeReply::Cut::Body, FakeReply::Cut::AfterHeaders,
                                                   FakeReply::Cut::Chunked};
inline constexpr int kCutRounds = 60;
const char* cutName(FakeReply::Cut cut);

// A loopback stand-in for the hosted backend: auth, REST, procedures, edge
// functions, storage and the realtime websocket, on one port. See README.md.
class FakeBackend : public QObject {
    Q_OBJECT
public:
    // Listens on a port of its own choice, or on `port` (a program in
    // another process that knows the address beforehand).
    explicit FakeBackend(QObject* parent = nullptr, quint16 port = 0);
    ~FakeBackend() override;

    bool isListening() const { return m_port != 0; }
    QUrl url() const;               // http://127.0.0.1:<port>
    QString publishableKey() const; // a key of the new kind
    // A client configuration pointing here, with short time-outs for tests.
    BackendConfig config() const;

    // --- Scripting (checked in this order) ---------------------------------
    // One-shot answers per method and path, used first-in first-out.
    void enqueue(const QString& method, const QString& path, FakeReply reply);
    // A standing handler; a path ending in "*" matches by prefix.
    void route(const QString& method, const QString& path, FakeHandler handler);
    // Requests to method+path wait until released (answered as they would have been).
    void hold(const QString& method, const QString& path);
    int releaseHeld(const QString& method,
                    const QString& path); // answers and stops holding; returns how many
    // Answers the held requests `which` picks and goes on holding the rest; returns how many.
    int releaseHeldIf(const QString& method, const QString& path,
                      const std::function<bool(const RecordedRequest&)>& which);
    int heldCount(const QString& method, const QString& path) const;
    // Answers method+path with `whole` cut off in each way of kTransferCuts,
    // kCutRounds rounds each, calling `round` once per round. Every request
    // is cut, also one the client sends again; afterwards the path answers `whole`.
    void everyCut(const QString& method, const QString& path, const FakeReply& whole,
                  const std::function<void(FakeReply::Cut)>& round);
    // Anything else: the built-in auth server, else 404.

    // --- Recorded requests --------------------------------------------------
    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requestsTo(const QString& method, const QString& path) const;
    RecordedRequest lastRequestTo(const QString& method, const QString& path) const;
    void clearRequests() { m_requests.clear(); }
    // Runs the event loop until count requests to method+path have arrived.
    bool waitForRequests(const QString& method, const QString& path, int count,
                         std::chrono::milliseconds limit = kWaitLimit);

    // --- Built-in auth ------------------------------------------------------
    // Adds an account; answers its id.
    QString addUser(const QString& email, const QString& password, const QJsonObject& metadata = {});
    QJsonObject userMetadata(const QString& userId) const;
    QString userPassword(const QString& userId) const;
    void setTokenLifetime(std::chrono::seconds lifetime) { m_tokenLifetime = lifetime; }
    void setSignUpOpensSession(bool opens) { m_signUpOpensSession = opens; }
    // Every refresh token issued so far stops working (a refused refresh).
    void revokeRefreshTokens();
    // A session text as the client stores it, for a known user (restore tests).
    QJsonObject issueSession(const QString& userId, qint64 expiresAt = 0);
    bool isValidAccessToken(const QString& token) const { return m_accessTokens.contains(token); }
    // The user whose access token the request carries, also once that token
    // has ended (a held request answered after its sign-out); empty for none.
    QString userOf(const RecordedRequest& request) const;

    // --- Realtime -----------------------------------------------------------
    void setAnswerHeartbeats(bool answer) { m_answerHeartbeats = answer; }
    // Status of the next join replies ("ok" by default); reason goes into the response.
    void setJoinRefusal(const QString& reason) { m_joinRefusal = reason; }
    QList<QJsonObject> realtimeFrames() const { return m_frames; }
    QList<QJsonObject> realtimeFrames(const QString& event) const;
    bool waitForRealtimeFrames(const QString& event, int count, std::chrono::milliseconds limit = kWaitLimit);
    int realtimeConnectionCount() const;
    QStringList joinedTopics() const;
    // Sends an insert to every joined binding of schema.table; answers how many frames went out.
    int pushInsert(const QString& schema, const QString& table, const QJsonObject& record);
    void sendRealtime(const QString& topic, const QString& event, const QJsonObject& payload);
    // A clean close (1000) of every connection, or the line cut without one.
    void closeRealtimeConnections();
    void dropRealtimeConnections();
    // The close code of every connection that has ended, in order.
    QList<int> realtimeCloseCodes() const { return m_closeCodes; }

private:
    struct Held;
    struct Channel;
    struct Account {
        QString id, email, password;
        QJsonObject metadata;
    };
    void onRequest(const RecordedRequest& request, QHttpServerResponder&& responder);
    FakeReply answer(const RecordedRequest& request);
    FakeReply builtInAuth(const RecordedRequest& request);
    QJsonObject userJson(const Account& account) const;
    QJsonObject newSession(const QString& userId, qint64 expiresAt = 0);
    void respond(QHttpServerResponder& responder, const FakeReply& reply);
    void onWebSocket();
    void onFrame(QWebSocket* socket, const QString& text);
    void sendFrame(QWebSocket* socket, const QJsonObject& frame);

    QHttpServer* m_server;
    quint16 m_port = 0;
    QList<RecordedRequest> m_requests;
    QHash<QString, QList<FakeReply>> m_queued;
    QList<QPair<QString, FakeHandler>> m_routes;
    QStringList m_holding;
    QList<std::shared_ptr<Held>> m_held;
    QList<std::shared_ptr<QHttpServerResponder>> m_hanging;

    QHash<QString, Account> m_accounts;      // by id
    QHash<QString, QString> m_accessTokens;  // token -> user id
    QHash<QString, QString> m_issuedTokens;  // every access token issued -> user id
    QHash<QString, QString> m_refreshTokens; // token -> user id
    int m_tokenCounter = 0;
    std::chrono::seconds m_tokenLifetime{3600};
    bool m_signUpOpensSession = true;

    QList<QWebSocket*> m_sockets;
    QList<QJsonObject> m_frames;
    QList<int> m_closeCodes;
    QList<std::shared_ptr<Channel>> m_channels;
    bool m_answerHeartbeats = true;
    QString m_joinRefusal;
    qint64 m_bindingIds = 1000;
};

} // namespace zv::test
