/*
 * Runs an HTTP and websocket server on loopback that records what arrives and answers it from
 * scripts or from a small in-memory auth service. An ordinary request passes from onRequest, which
 * records it and may park it, to answer, which picks the reply, and then to respond, which writes
 * it. A parked request joins that path at answer once it is released. Websocket frames go to
 * onFrame, which keeps the list of joined channels that pushInsert and sendRealtime later send to.
 * Accounts and token tables are shared by the auth replies and the lookups offered to tests.
 * Sockets and timers work through the event loop, so a test has to let it run before anything
 * arrives.
 */
#include "support/backend/fake_backend.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>
#include <QWebSocket>

#include <algorithm>

namespace zv::test {

namespace {

// Wraps the text in brackets so that a bare scalar parses as well as an object or array: 5 becomes
// [5] and element 0 is handed back.
QJsonValue parseAny(const QByteArray& text) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson("[" + text + "]", &err);
    // The size check catches text that is valid only inside the brackets: an empty body gives []
    // with size 0, and 1,2 gives size 2. Both count as not JSON.
    if (err.error != QJsonParseError::NoError || doc.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return doc.array().at(0);
}

// The reverse of parseAny: a value is written as a one-element array and the outer brackets are
// cut off, so "a" goes through ["a"] and scalars can be bodies too.
QByteArray compact(const QJsonValue& value) {
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
}

QString methodName(QHttpServerRequest::Method m) {
    switch (m) {
    case QHttpServerRequest::Method::Get:
        return QStringLiteral("GET");
    case QHttpServerRequest::Method::Put:
        return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete:
        return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Post:
        return QStringLiteral("POST");
    case QHttpServerRequest::Method::Head:
        return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options:
        return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch:
        return QStringLiteral("PATCH");
    default:
        return QStringLiteral("OTHER");
    }
}

// Builds the text under which queued replies, handlers and holds are filed, such as "GET
// /rest/v1/profiles". A method holds no space, so the first space always splits the key back into
// its two parts, even when the decoded path contains spaces.
QString key(const QString& method, const QString& path) {
    return method + QLatin1Char(' ') + path;
}

bool pathMatches(const QString& pattern, const QString& path) {
    if (pattern.endsWith(QLatin1Char('*')))
        return path.startsWith(pattern.chopped(1));
    return pattern == path;
}

} // namespace

// ---------------------------------------------------------------- records

QByteArray RecordedRequest::header(const QByteArray& name) const {
    // The first match wins when a header was sent more than once.
    for (const auto& [k, v] : headers) {
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

// Tells a header sent with an empty value from one that is absent, which header() cannot do since
// both come back empty.
bool RecordedRequest::hasHeader(const QByteArray& name) const {
    for (const auto& [k, v] : headers) {
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QJsonValue RecordedRequest::json() const {
    return parseAny(body);
}

QList<QPair<QString, QString>> RecordedRequest::queryItems() const {
    QList<QPair<QString, QString>> items;
    // Splitting an empty query still yields one empty part, and "a=1&&b=2" yields one in the
    // middle; both are skipped below.
    for (const QByteArray& part : rawQuery.split('&')) {
        if (part.isEmpty())
            continue;
        // Splits at the first equals sign, so "filter=a=b" gives the name "filter" and the value
        // "a=b". Splitting comes before decoding, so an encoded %3D or %26 stays part of its name
        // or value.
        const qsizetype eq = part.indexOf('=');
        const QByteArray name = eq < 0 ? part : part.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : part.mid(eq + 1);
        // A raw + is a plain plus for the REST interface, so decode only %XX.
        items.append({QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return items;
}

// A missing parameter and one with an empty value both come back empty; use queryItems to tell
// them apart.
QString RecordedRequest::queryValue(const QString& name) const {
    for (const auto& [k, v] : queryItems()) {
        if (k == name)
            return v;
    }
    return {};
}

FakeReply FakeReply::json(const QJsonValue& value, int status) {
    FakeReply r;
    r.status = status;
    r.body = compact(value);
    return r;
}

FakeReply FakeReply::text(const QByteArray& body, int status, const QByteArray& contentType) {
    FakeReply r;
    r.status = status;
    r.body = body;
    r.contentType = contentType;
    return r;
}

// The default content type is JSON, which an empty body would not satisfy, so it is replaced here.
FakeReply FakeReply::empty(int status) {
    FakeReply r;
    r.status = status;
    r.contentType = "text/plain";
    return r;
}

// A null string becomes JSON null while an empty but non-null one stays "", so leaving out details
// or hint sends null for it.
FakeReply FakeReply::restError(int status, const QString& code, const QString& message,
                               const QString& details, const QString& hint) {
    return json(
        QJsonObject{{QStringLiteral("code"), code},
                    {QStringLiteral("message"), message},
                    {QStringLiteral("details"), details.isNull() ? QJsonValue() : QJsonValue(details)},
                    {QStringLiteral("hint"), hint.isNull() ? QJsonValue() : QJsonValue(hint)}},
        status);
}

// The code field is the numeric HTTP status here, unlike the text code of restError. The
// error_code field is left out altogether when empty.
FakeReply FakeReply::authError(int status, const QString& errorCode, const QString& message) {
    QJsonObject o{{QStringLiteral("code"), status}, {QStringLiteral("msg"), message}};
    if (!errorCode.isEmpty())
        o.insert(QStringLiteral("error_code"), errorCode);
    return json(o, status);
}

// Appends without replacing, so the same name can be sent twice. Returning the object allows
// chains like FakeReply::json(v).withHeader(n, x).delayed(ms); keep the result by value, as a
// reference to such a temporary would dangle.
FakeReply& FakeReply::withHeader(const QByteArray& name, const QByteArray& value) {
    headers.append({name, value});
    return *this;
}

FakeReply& FakeReply::delayed(std::chrono::milliseconds ms) {
    delay = ms;
    return *this;
}

// There is no default label, so a compiler can warn when a new kind of cut is added without a
// name.
const char* cutName(FakeReply::Cut cut) {
    switch (cut) {
    case FakeReply::Cut::Body:
        return "short body";
    case FakeReply::Cut::AfterHeaders:
        return "closed after the headers";
    case FakeReply::Cut::Chunked:
        return "chunked body without its last chunk";
    case FakeReply::Cut::None:
        break;
    }
    return "whole";
}

// Any value other than None makes respond skip the server's own response writer and put the bytes
// on the socket itself.
FakeReply& FakeReply::cutOff(Cut how) {
    cut = how;
    return *this;
}

// ---------------------------------------------------------------- server

struct FakeBackend::Held {
    // The pattern given to hold, star included, and not the request's own path. Releasing and
    // counting compare this text exactly, so they must be called with the same pattern.
    QString key;
    RecordedRequest request;
    // Shared because a responder can be moved but not copied, while the lists and the timer
    // callback that keep it need something copyable.
    std::shared_ptr<QHttpServerResponder> responder;
};

// One topic joined on one socket. The socket pointer does not own; the disconnected handler
// removes the channel before the socket is deleted.
struct FakeBackend::Channel {
    QWebSocket* socket;
    QString topic;
    QString joinRef;
    QString accessToken;
    QJsonArray bindings; // with ids
};

FakeBackend::FakeBackend(QObject* parent, quint16 port) : QObject(parent), m_server(new QHttpServer(this)) {
    // The missing handler receives whatever no server route takes, which is how all ordinary
    // requests reach onRequest. The request is copied into a record because held and delayed
    // answers need it after this callback has returned.
    m_server->setMissingHandler([this](const QHttpServerRequest& req, QHttpServerResponder&& responder) {
        RecordedRequest r;
        r.method = methodName(req.method());
        r.path = req.url().path();
        // Fully encoded keeps the %XX sequences, so an encoded ampersand is not mistaken for a
        // separator when queryItems splits the text later.
        r.rawQuery = req.url().query(QUrl::FullyEncoded).toUtf8();
        for (const auto& h : req.headers())
            r.headers.append({h.first, h.second});
        r.body = req.body();
        onRequest(r, std::move(responder));
    });
    // The server hands over an upgrade only when a route takes the request.
    m_server->route(QStringLiteral("/realtime/v1/websocket"),
                    [](const QHttpServerRequest&, QHttpServerResponder&&) {});
    connect(m_server, &QHttpServer::newWebSocketConnection, this, &FakeBackend::onWebSocket);
    // Port 0 lets the system pick a free port. A failed listen leaves 0 in m_port, which is what
    // isListening tests.
    m_port = m_server->listen(QHostAddress::LocalHost, port);
}

FakeBackend::~FakeBackend() {
    for (QWebSocket* s : std::as_const(m_sockets)) {
        // Disconnect before aborting: abort can emit disconnected, whose handler would change
        // m_sockets during this loop and schedule a second deletion of the same socket.
        s->disconnect(this);
        s->abort();
        delete s;
    }
}

QUrl FakeBackend::url() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

QString FakeBackend::publishableKey() const {
    return QStringLiteral("sb_publishable_fake0123456789abcdefghijklmnopq");
}

BackendConfig FakeBackend::config() const {
    BackendConfig c;
    c.url = url();
    c.publishableKey = publishableKey();
    // Far above a busy machine's delays; the time-out tests set a short one themselves.
    c.requestTimeout = std::chrono::seconds(30);
    // Far above any delay of a busy machine's event loop: a missed beat drops the line
    // and loses what was pushed meanwhile. The heartbeat's own tests set a short one.
    c.heartbeatInterval = std::chrono::minutes(10);
    // Each step gets the same short wait, so a test does not slow down as the number of reconnect
    // attempts grows.
    for (auto& step : c.reconnectSteps)
        step = std::chrono::milliseconds(50);
    c.rejoinDelay = std::chrono::milliseconds(50);
    return c;
}

// The path is looked up exactly, so a trailing star is no wildcard here. Several replies for the
// same key are used up in the order they were added.
void FakeBackend::enqueue(const QString& method, const QString& path, FakeReply reply) {
    m_queued[key(method, path)].append(std::move(reply));
}

// Prepending puts the newest handler first in the search, so a test can override a broader or
// earlier one for the same path.
void FakeBackend::route(const QString& method, const QString& path, FakeHandler handler) {
    m_routes.prepend({key(method, path), std::move(handler)});
}

// Affects requests that arrive from now on. They are recorded at once but take no queued reply
// until they are released.
void FakeBackend::hold(const QString& method, const QString& path) {
    m_holding << key(method, path);
}

int FakeBackend::releaseHeld(const QString& method, const QString& path) {
    // Holding ends before the parked requests are answered, so one that arrives as a result of
    // those answers is not parked again under this pattern.
    m_holding.removeAll(key(method, path));
    return releaseHeldIf(method, path, [](const RecordedRequest&) { return true; });
}

// Works in two passes: the picked requests are first taken out of m_held, then answered. A handler
// run by answer may then change m_held without disturbing the iteration.
int FakeBackend::releaseHeldIf(const QString& method, const QString& path,
                               const std::function<bool(const RecordedRequest&)>& which) {
    const QString k = key(method, path);
    QList<std::shared_ptr<Held>> release;
    for (auto it = m_held.begin(); it != m_held.end();) {
        if ((*it)->key == k && which((*it)->request)) {
            release << *it;
            it = m_held.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& h : release) {
        // The reply is chosen now and not on arrival, so replies queued or routed while the
        // request was parked take effect.
        const FakeReply reply = answer(h->request);
        respond(*h->responder, reply);
    }
    return int(release.size());
}

int FakeBackend::heldCount(const QString& method, const QString& path) const {
    const QString k = key(method, path);
    return int(std::count_if(m_held.cbegin(), m_held.cend(), [&](const auto& h) { return h->key == k; }));
}

QList<RecordedRequest> FakeBackend::requestsTo(const QString& method, const QString& path) const {
    QList<RecordedRequest> out;
    for (const RecordedRequest& r : m_requests) {
        // The path may end in a star. Parked and unanswered requests are found too, since
        // recording comes before everything else.
        if (r.method == method && pathMatches(path, r.path))
            out << r;
    }
    return out;
}

// With no match the result is a blank record; its empty method tells it from a real one.
RecordedRequest FakeBackend::lastRequestTo(const QString& method, const QString& path) const {
    const auto all = requestsTo(method, path);
    return all.isEmpty() ? RecordedRequest{} : all.last();
}

// Counts everything since the last clearRequests, not just what arrives during the wait, so it can
// succeed at once. More requests than asked for also satisfy it.
bool FakeBackend::waitForRequests(const QString& method, const QString& path, int count,
                                  std::chrono::milliseconds limit) {
    return waitUntil([&] { return requestsTo(method, path).size() >= count; }, limit);
}

void FakeBackend::onRequest(const RecordedRequest& request, QHttpServerResponder&& responder) {
    // Recorded before any decision, so a test can wait for a request that is then held, left
    // hanging or answered with 404.
    m_requests << request;
    const QString k = key(request.method, request.path);
    auto shared = std::make_shared<QHttpServerResponder>(std::move(responder));
    // Checked before answer runs, because answer takes a reply off the queue. The first pattern in
    // the order of the hold calls claims the request.
    for (const QString& h : std::as_const(m_holding)) {
        // Takes everything after the first space, so a path with decoded spaces stays in one
        // piece.
        if (pathMatches(h.section(QLatin1Char(' '), 1), request.path) &&
            h.section(QLatin1Char(' '), 0, 0) == request.method) {
            m_held << std::make_shared<Held>(Held{h, request, shared});
            return;
        }
    }
    const FakeReply reply = answer(request);
    if (reply.hang) {
        // Keeps the responder, unanswered, for as long as the backend lives.
        m_hanging << shared;
        return;
    }
    if (reply.delay.count() > 0) {
        // The reply was already picked on arrival; the timer puts off just the writing. With this
        // as context object, the callback is dropped if the backend is destroyed first.
        QTimer::singleShot(reply.delay, this, [this, shared, reply] { respond(*shared, reply); });
        return;
    }
    respond(*shared, reply);
}

void FakeBackend::everyCut(const QString& method, const QString& path, const FakeReply& whole,
                           const std::function<void(FakeReply::Cut)>& round) {
    // The handler stays in m_routes after this call returns, so it must share ownership of the
    // reply and cannot refer to a local variable.
    auto current = std::make_shared<FakeReply>(whole);
    route(method, path, [current](const RecordedRequest&) { return *current; });
    // One route serves all the rounds while the reply behind the pointer changes: 3 cuts times 60
    // rounds make 180 calls of round. Each cut starts from a fresh copy of the whole reply.
    // Replies queued for the same path would still come first.
    for (FakeReply::Cut cut : kTransferCuts) {
        *current = whole;
        current->cutOff(cut);
        for (int i = 0; i < kCutRounds; ++i)
            round(cut);
    }
    *current = whole;
}

// Picks the reply in a fixed order: one-shot replies, then handlers, then the built-in auth, then
// 404. Calling it has effects, as it uses up a queued reply and may issue or end tokens, so it is
// called once per request.
FakeReply FakeBackend::answer(const RecordedRequest& request) {
    const QString k = key(request.method, request.path);
    auto queued = m_queued.find(k);
    // A used-up list stays in the hash, hence the check for empty; the request then falls through
    // to the handlers.
    if (queued != m_queued.end() && !queued->isEmpty())
        return queued->takeFirst();
    for (const auto& [pattern, handler] : std::as_const(m_routes)) {
        if (pattern.section(QLatin1Char(' '), 0, 0) == request.method &&
            pathMatches(pattern.section(QLatin1Char(' '), 1), request.path))
            return handler(request);
    }
    // Placed after the scripts so that a test can replace a single auth answer, for example with a
    // failure, and leave the rest of the auth service working.
    if (request.path.startsWith(QLatin1String("/auth/v1/")))
        return builtInAuth(request);
    // Naming the method and path in the message shows in the client's error which call had no
    // script.
    return FakeReply::json(
        QJsonObject{{QStringLiteral("message"), QStringLiteral("no fake answer for ") + k}}, 404);
}

namespace {
// Writes the status line and headers by hand, a part of the body, and closes.
void writeCutOff(QTcpSocket* socket, const FakeReply& reply) {
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nContent-Type: " + reply.contentType + "\r\n";
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    QByteArray rest;
    switch (reply.cut) {
    case FakeReply::Cut::Body:
        // Announces 987 bytes more than are sent: a body of 13 bytes promises 1000, so the client
        // is still waiting for data when the connection closes.
        head += "Content-Length: " + QByteArray::number(reply.body.size() + 987) + "\r\n";
        rest = reply.body;
        break;
    case FakeReply::Cut::AfterHeaders:
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        break;
    // At least one byte goes out: a body of one byte would halve to 0, and a chunk of size 0 is
    // the closing chunk, which would end the transfer properly. This cut needs a body that is not
    // empty.
    case FakeReply::Cut::Chunked: {
        // The first half as a chunk of its own; the rest and the closing chunk never come.
        const QByteArray half = reply.body.left(std::max<qsizetype>(reply.body.size() / 2, 1));
        head += "Transfer-Encoding: chunked\r\n";
        // Chunk sizes are hexadecimal: a body of 40 bytes sends a half of 20, announced as 14.
        rest = QByteArray::number(half.size(), 16) + "\r\n" + half + "\r\n";
        break;
    }
    case FakeReply::Cut::None:
        break;
    }
    socket->write(head + "Connection: close\r\n\r\n" + rest);
    // Closes after the pending bytes have been written. An abort could discard them, and the
    // client would see no status line at all.
    socket->disconnectFromHost();
}
} // namespace

void FakeBackend::respond(QHttpServerResponder& responder, const FakeReply& reply) {
    if (reply.cut != FakeReply::Cut::None) {
        // The normal response writer would send a matching length and the whole body, so a cut has
        // to go round it to the raw socket.
        writeCutOff(responder.socket(), reply);
        return;
    }
    QHttpServerResponse response(reply.contentType, reply.body,
                                 static_cast<QHttpServerResponder::StatusCode>(reply.status));
    for (const auto& [name, value] : reply.headers)
        response.addHeader(name, value);
    // Moving the responder uses it up, so each one can be answered a single time even though it is
    // held through a shared pointer.
    response.write(std::move(responder));
}

// ---------------------------------------------------------------- auth

QString FakeBackend::addUser(const QString& email, const QString& password, const QJsonObject& metadata) {
    // The random id is the key of m_accounts. Emails are not checked for duplicates here; the
    // sign-up branch does that before calling.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_accounts.insert(id, Account{id, email, password, metadata});
    return id;
}

QJsonObject FakeBackend::userMetadata(const QString& userId) const {
    // An unknown id yields a default account, hence an empty object, and nothing is inserted. The
    // same holds for userPassword.
    return m_accounts.value(userId).metadata;
}

QString FakeBackend::userPassword(const QString& userId) const {
    return m_accounts.value(userId).password;
}

void FakeBackend::revokeRefreshTokens() {
    // Access tokens are left alone, so a signed-in client goes on working until its next refresh
    // is refused.
    m_refreshTokens.clear();
}

// The public view of an account, used alone and inside sessions; the password is left out.
QJsonObject FakeBackend::userJson(const Account& a) const {
    return QJsonObject{
        {QStringLiteral("id"), a.id},
        {QStringLiteral("aud"), QStringLiteral("authenticated")},
        {QStringLiteral("role"), QStringLiteral("authenticated")},
        {QStringLiteral("email"), a.email},
        {QStringLiteral("user_metadata"), a.metadata},
        {QStringLiteral("app_metadata"), QJsonObject{{QStringLiteral("provider"), QStringLiteral("email")}}}};
}

QString FakeBackend::userOf(const RecordedRequest& request) const {
    const QByteArray authorization = request.header("authorization");
    if (!authorization.startsWith("Bearer "))
        return {};
    // Looks in m_issuedTokens, which keeps tokens after logout, where m_accessTokens would no
    // longer know them. The offset 7 is the length of "Bearer " with its space. A bearer value
    // that was never issued gives an empty id.
    return m_issuedTokens.value(QString::fromUtf8(authorization.mid(7)));
}

QJsonObject FakeBackend::newSession(const QString& userId, qint64 expiresAt) {
    // One counter numbers both tokens, so the first session gets fake-access-1 and fake-refresh-1,
    // and no token text repeats within one backend.
    ++m_tokenCounter;
    const QString access = QStringLiteral("fake-access-%1").arg(m_tokenCounter);
    const QString refresh = QStringLiteral("fake-refresh-%1").arg(m_tokenCounter);
    m_accessTokens.insert(access, userId);
    m_issuedTokens.insert(access, userId);
    m_refreshTokens.insert(refresh, userId);
    // An expiresAt of 0 means now plus the lifetime: at second 1000000 with the default 3600 it is
    // 1003600. A given value changes expires_at but not expires_in. The expiry is only reported;
    // an access token stays in m_accessTokens until its logout, however old it is.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return QJsonObject{{QStringLiteral("access_token"), access},
                       {QStringLiteral("refresh_token"), refresh},
                       {QStringLiteral("token_type"), QStringLiteral("bearer")},
                       {QStringLiteral("expires_in"), qint64(m_tokenLifetime.count())},
                       {QStringLiteral("expires_at"), expiresAt ? expiresAt : now + m_tokenLifetime.count()},
                       {QStringLiteral("user"), userJson(m_accounts.value(userId))}};
}

QJsonObject FakeBackend::issueSession(const QString& userId, qint64 expiresAt) {
    // The tokens are registered as for a sign-in, so a client that restores this session can use
    // and refresh them.
    return newSession(userId, expiresAt);
}

FakeReply FakeBackend::builtInAuth(const RecordedRequest& r) {
    // A body that is not a JSON object becomes an empty one, so its fields read as missing and the
    // checks below refuse it where they need them.
    const QJsonObject body = r.json().toObject();
    const QString grant = r.queryValue(QStringLiteral("grant_type"));
    if (r.method == QLatin1String("POST") && r.path == QLatin1String("/auth/v1/token") &&
        grant == QLatin1String("password")) {
        // Email and password must both match exactly, including case. An unknown email and a wrong
        // password end in the same error.
        for (const Account& a : std::as_const(m_accounts)) {
            if (a.email == body.value(QLatin1String("email")).toString() &&
                a.password == body.value(QLatin1String("password")).toString())
                return FakeReply::json(newSession(a.id));
        }
        return FakeReply::authError(400, QStringLiteral("invalid_credentials"),
                                    QStringLiteral("Invalid login credentials"));
    }
    if (r.method == QLatin1String("POST") && r.path == QLatin1String("/auth/v1/token") &&
        grant == QLatin1String("refresh_token")) {
        const QString token = body.value(QLatin1String("refresh_token")).toString();
        if (!m_refreshTokens.contains(token))
            return FakeReply::authError(400, QStringLiteral("refresh_token_not_found"),
                                        QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));
        // Taking the token removes it, so using it a second time gets refresh_token_not_found. The
        // new session brings its own refresh token; the old access token keeps working.
        const QString userId = m_refreshTokens.take(token); // tokens rotate
        return FakeReply::json(newSession(userId));
    }
    if (r.method == QLatin1String("POST") && r.path == QLatin1String("/auth/v1/signup")) {
        const QString email = body.value(QLatin1String("email")).toString();
        for (const Account& a : std::as_const(m_accounts)) {
            if (a.email == email)
                return FakeReply::authError(422, QStringLiteral("user_already_exists"),
                                            QStringLiteral("User already registered"));
        }
        const QString password = body.value(QLatin1String("password")).toString();
        // Five characters are refused and six accepted. Both checks come before addUser, so a
        // refused sign-up leaves no account behind.
        if (password.size() < 6)
            return FakeReply::authError(422, QStringLiteral("weak_password"),
                                        QStringLiteral("Password should be at least 6 characters."));
        const QString id = addUser(email, password, body.value(QLatin1String("data")).toObject());
        // The two answers differ in shape: a session with tokens and a nested user, or the bare
        // user without tokens when sign-up does not sign in.
        if (m_signUpOpensSession)
            return FakeReply::json(newSession(id));
        return FakeReply::json(userJson(m_accounts.value(id)));
    }
    const QByteArray authorization = r.header("authorization");
    const QString bearer =
        QString::fromUtf8(authorization.startsWith("Bearer ") ? authorization.mid(7) : QByteArray());
    // Uses the live tokens, unlike userOf, so a token that has been logged out gives an empty id
    // and is refused below.
    const QString userId = m_accessTokens.value(bearer);
    if (r.path == QLatin1String("/auth/v1/logout") && r.method == QLatin1String("POST")) {
        // Answers 204 even when the token is unknown. Only the access token ends here;
        // m_issuedTokens still maps it for userOf.
        m_accessTokens.remove(bearer);
        return FakeReply::empty(204);
    }
    if (r.path == QLatin1String("/auth/v1/user")) {
        if (userId.isEmpty() || !m_accounts.contains(userId))
            return FakeReply::authError(401, QStringLiteral("bad_jwt"), QStringLiteral("invalid JWT"));
        // A reference, so the changes below reach the stored account. It stays valid because
        // nothing is inserted into m_accounts while it is used.
        Account& a = m_accounts[userId];
        if (r.method == QLatin1String("PUT")) {
            // The password is checked before the metadata is touched, so a refused change leaves
            // the whole account as it was.
            if (body.contains(QLatin1String("password"))) {
                const QString password = body.value(QLatin1String("password")).toString();
                if (password == a.password)
                    return FakeReply::authError(
                        422, QStringLiteral("same_password"),
                        QStringLiteral("New password should be different from the old password."));
                if (password.size() < 6)
                    return FakeReply::authError(422, QStringLiteral("weak_password"),
                                                QStringLiteral("Password should be at least 6 characters."));
                a.password = password;
            }
            // Merges key by key: {"a":1,"b":2} updated with {"b":3} becomes {"a":1,"b":3}. A null
            // is stored as null and does not remove the key.
            const QJsonObject data = body.value(QLatin1String("data")).toObject();
            for (auto it = data.begin(); it != data.end(); ++it)
                a.metadata.insert(it.key(), it.value());
        }
        return FakeReply::json(userJson(a));
    }
    return FakeReply::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("no fake answer")}}, 404);
}

// ---------------------------------------------------------------- realtime

void FakeBackend::onWebSocket() {
    // Loops because more than one connection may be waiting by the time the signal is handled.
    while (m_server->hasPendingWebSocketConnections()) {
        // Releasing makes this class the owner: the socket is deleted by the disconnected handler,
        // or by the destructor if it is still open then.
        QWebSocket* socket = m_server->nextPendingWebSocketConnection().release();
        m_sockets << socket;
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString& text) { onFrame(socket, text); });
        // The channels go together with the socket, so no later push can reach a deleted one.
        // Deletion is deferred because the socket is still emitting this signal.
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            m_closeCodes << int(socket->closeCode());
            m_sockets.removeAll(socket);
            m_channels.removeIf([socket](const auto& c) { return c->socket == socket; });
            socket->deleteLater();
        });
    }
}

void FakeBackend::sendFrame(QWebSocket* socket, const QJsonObject& frame) {
    socket->sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
}

void FakeBackend::onFrame(QWebSocket* socket, const QString& text) {
    // Text that is not a JSON object becomes an empty frame; it is recorded but matches no event
    // and gets no reply.
    const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
    m_frames << frame;
    const QString topic = frame.value(QLatin1String("topic")).toString();
    const QString event = frame.value(QLatin1String("event")).toString();
    const QJsonObject payload = frame.value(QLatin1String("payload")).toObject();
    // Kept as a JSON value so that the reply echoes the reference with the type it was sent in, be
    // it string or number.
    const QJsonValue ref = frame.value(QLatin1String("ref"));
    auto reply = [&](const QString& status, const QJsonObject& response) {
        QJsonObject out{{QStringLiteral("topic"), topic},
                        {QStringLiteral("event"), QStringLiteral("phx_reply")},
                        {QStringLiteral("payload"), QJsonObject{{QStringLiteral("status"), status},
                                                                {QStringLiteral("response"), response}}},
                        {QStringLiteral("ref"), ref}};
        // Echoed when the client sent one, and otherwise left out instead of being sent as null.
        if (frame.contains(QLatin1String("join_ref")))
            out.insert(QStringLiteral("join_ref"), frame.value(QLatin1String("join_ref")));
        sendFrame(socket, out);
    };
    if (event == QLatin1String("heartbeat")) {
        // When switched off, the beat is still recorded but stays unanswered, which lets a test
        // play a dead line.
        if (m_answerHeartbeats)
            reply(QStringLiteral("ok"), QJsonObject());
        return;
    }
    if (event == QLatin1String("phx_join")) {
        // Applies to each join until the reason is set to empty again. A refused join adds no
        // channel, and an earlier one for the topic stays in place.
        if (!m_joinRefusal.isEmpty()) {
            reply(QStringLiteral("error"), QJsonObject{{QStringLiteral("reason"), m_joinRefusal}});
            return;
        }
        auto channel = std::make_shared<Channel>();
        channel->socket = socket;
        channel->topic = topic;
        channel->joinRef = frame.value(QLatin1String("join_ref")).toString();
        channel->accessToken = payload.value(QLatin1String("access_token")).toString();
        const QJsonArray wanted = payload.value(QLatin1String("config"))
                                      .toObject()
                                      .value(QLatin1String("postgres_changes"))
                                      .toArray();
        for (const QJsonValue& w : wanted) {
            QJsonObject b = w.toObject();
            // Ids come from one counter across all sockets, the first being 1001, so no two
            // bindings share one. pushInsert names these ids to say which bindings a change
            // belongs to.
            b.insert(QStringLiteral("id"), ++m_bindingIds);
            channel->bindings.append(b);
        }
        // Joining a topic again on the same socket replaces the old channel; with both kept, an
        // insert would be sent twice.
        m_channels.removeIf([&](const auto& c) { return c->socket == socket && c->topic == topic; });
        m_channels << channel;
        // Returns the bindings with their ids, in the order asked for, so the client can match
        // later changes to its subscriptions.
        reply(QStringLiteral("ok"), QJsonObject{{QStringLiteral("postgres_changes"), channel->bindings}});
        return;
    }
    // Updates the stored token and sends no reply.
    if (event == QLatin1String("access_token")) {
        for (const auto& c : std::as_const(m_channels)) {
            if (c->socket == socket && c->topic == topic)
                c->accessToken = payload.value(QLatin1String("access_token")).toString();
        }
        return;
    }
    if (event == QLatin1String("phx_leave")) {
        // The leave is answered with ok even when the topic was not joined.
        m_channels.removeIf([&](const auto& c) { return c->socket == socket && c->topic == topic; });
        reply(QStringLiteral("ok"), QJsonObject());
    }
}

QList<QJsonObject> FakeBackend::realtimeFrames(const QString& event) const {
    QList<QJsonObject> out;
    for (const QJsonObject& f : m_frames) {
        if (f.value(QLatin1String("event")).toString() == event)
            out << f;
    }
    return out;
}

bool FakeBackend::waitForRealtimeFrames(const QString& event, int count, std::chrono::milliseconds limit) {
    // Recorded frames are not cleared, so the count covers everything since the backend was
    // created.
    return waitUntil([&] { return realtimeFrames(event).size() >= count; }, limit);
}

int FakeBackend::realtimeConnectionCount() const {
    // Counts open sockets, whether or not they have joined a topic.
    return int(m_sockets.size());
}

// Holds one entry per channel, so a topic joined by two connections appears twice.
QStringList FakeBackend::joinedTopics() const {
    QStringList out;
    for (const auto& c : m_channels)
        out << c->topic;
    return out;
}

// Sends one frame per channel with the ids of all its matching bindings, so a channel with two
// matching bindings adds 1 to the result, not 2.
int FakeBackend::pushInsert(const QString& schema, const QString& table, const QJsonObject& record) {
    int sent = 0;
    for (const auto& c : std::as_const(m_channels)) {
        QJsonArray ids;
        for (const QJsonValue& bv : std::as_const(c->bindings)) {
            const QJsonObject b = bv.toObject();
            const QString event = b.value(QLatin1String("event")).toString();
            if ((event != QLatin1String("INSERT") && event != QLatin1String("*")) ||
                b.value(QLatin1String("schema")).toString() != schema ||
                b.value(QLatin1String("table")).toString() != table)
                continue;
            // Simple "column=eq.value" filters are honoured.
            const QString filter = b.value(QLatin1String("filter")).toString();
            // For "room_id=eq.7" the column is room_id, the part after the equals sign is "eq.7"
            // and the value is "7". Later dots stay in the value, so "eq.a.b" gives "a.b".
            if (!filter.isEmpty()) {
                const QString column = filter.section(QLatin1Char('='), 0, 0);
                const QString value = filter.section(QLatin1Char('='), 1).section(QLatin1Char('.'), 1);
                // Compared as text, so the number 7 in the record matches "7", and a missing
                // column reads as empty. A filter with another operator is not evaluated and lets
                // the record through.
                if (filter.section(QLatin1Char('='), 1).startsWith(QLatin1String("eq.")) &&
                    record.value(column).toVariant().toString() != value)
                    continue;
            }
            ids.append(b.value(QLatin1String("id")));
        }
        if (ids.isEmpty())
            continue;
        const QJsonObject data{
            {QStringLiteral("type"), QStringLiteral("INSERT")},
            {QStringLiteral("schema"), schema},
            {QStringLiteral("table"), table},
            {QStringLiteral("commit_timestamp"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
            {QStringLiteral("record"), record},
            {QStringLiteral("columns"), QJsonArray()},
            {QStringLiteral("errors"), QJsonValue()}};
        sendFrame(c->socket,
                  QJsonObject{{QStringLiteral("topic"), c->topic},
                              {QStringLiteral("event"), QStringLiteral("postgres_changes")},
                              {QStringLiteral("payload"),
                               QJsonObject{{QStringLiteral("ids"), ids}, {QStringLiteral("data"), data}}},
                              {QStringLiteral("ref"), QJsonValue()}});
        ++sent;
    }
    return sent;
}

void FakeBackend::sendRealtime(const QString& topic, const QString& event, const QJsonObject& payload) {
    // Reaches every connection that joined the topic, with the payload passed on as given;
    // bindings and filters play no part. With no such channel nothing is sent.
    for (const auto& c : std::as_const(m_channels)) {
        if (c->topic == topic)
            sendFrame(c->socket, QJsonObject{{QStringLiteral("topic"), topic},
                                             {QStringLiteral("event"), event},
                                             {QStringLiteral("payload"), payload},
                                             {QStringLiteral("ref"), QJsonValue()}});
    }
}

void FakeBackend::closeRealtimeConnections() {
    // Loops over a copy, because the disconnected handler removes sockets from m_sockets and may
    // run during the loop.
    const auto sockets = m_sockets;
    for (QWebSocket* s : sockets)
        s->close();
}

void FakeBackend::dropRealtimeConnections() {
    // Copied for the same reason as in closeRealtimeConnections. Abort skips the closing
    // handshake, so the client sees the line break without a close frame.
    const auto sockets = m_sockets;
    for (QWebSocket* s : sockets)
        s->abort();
}

} // namespace zv::test
