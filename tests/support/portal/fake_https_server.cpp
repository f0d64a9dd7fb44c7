/*
 * Runs an HTTPS server on a free loopback port and answers from a table of handlers keyed by path.
 * Each request is first copied into a record, then matched to a handler, which either writes its
 * answer through answer() or moves the responder into hold(). Paths without a handler get a 404.
 * The record and the table belong to the server object, so tests register routes before the client
 * asks and read the requests afterwards.
 */
#include "support/portal/fake_https_server.h"

#include "support/portal/test_tls.h"

#include <QHostAddress>
#include <QSslConfiguration>

#include <stdexcept>

namespace zv::test {

bool SeenRequest::hasHeader(const QByteArray& name) const {
    for (const auto& [n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Gives the first match, ignoring case. A missing header and an empty one both come back empty;
// hasHeader tells them apart.
QByteArray SeenRequest::header(const QByteArray& name) const {
    for (const auto& [n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

FakeHttpsServer::FakeHttpsServer(bool selfSigned) {
    const TestTls& tls = testTls();
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setLocalCertificate(selfSigned ? tls.selfSignedCert : tls.serverCert);
    conf.setPrivateKey(selfSigned ? tls.selfSignedKey : tls.serverKey);
    // The server asks the client for no certificate; the client's check of the server is
    // unaffected.
    conf.setPeerVerifyMode(QSslSocket::VerifyNone);
    sslSetup(conf);
    // Port 0 lets the system pick a free port, so servers can run side by side; a result of 0
    // means listening failed.
    m_port = listen(QHostAddress::LocalHost, 0);
    if (m_port == 0)
        throw std::runtime_error("the fake server cannot listen");
}

FakeHttpsServer::~FakeHttpsServer() = default;

QUrl FakeHttpsServer::base() const {
    return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(m_port));
}

QUrl FakeHttpsServer::url(const QString& pathAndQuery) const {
    return QUrl(base().toString() + pathAndQuery);
}

void FakeHttpsServer::route(const QString& path, Handler handler) {
    m_routes.insert(path, std::move(handler));
}

void FakeHttpsServer::serve(const QString& path, int status, QByteArray body, Headers headers,
                            QByteArray contentType) {
    // Captures copies, because the handler runs long after the arguments of this call are gone.
    route(path, [=](const SeenRequest&, QHttpServerResponder& r) {
        answer(r, status, body, headers, contentType);
    });
}

QList<SeenRequest> FakeHttpsServer::requestsTo(const QString& path) const {
    QList<SeenRequest> out;
    for (const SeenRequest& r : m_requests) {
        if (r.path() == path)
            out.append(r);
    }
    return out;
}

// The responder in handleRequest is a local that ends with that call, so an answer left open needs
// an owner here.
void FakeHttpsServer::hold(QHttpServerResponder&& responder) {
    m_held.push_back(std::make_unique<QHttpServerResponder>(std::move(responder)));
}

void FakeHttpsServer::answer(QHttpServerResponder& responder, int status, const QByteArray& body,
                             const Headers& headers, const QByteArray& contentType) {
    responder.writeStatusLine(QHttpServerResponder::StatusCode(status));
    if (!contentType.isEmpty())
        responder.writeHeader("Content-Type", contentType);
    for (const auto& [name, value] : headers)
        responder.writeHeader(name, value);
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    responder.writeBody(body);
}

namespace {

QByteArray methodName(QHttpServerRequest::Method m) {
    switch (m) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    default:
        return "OTHER";
    }
}

} // namespace

bool FakeHttpsServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    SeenRequest seen{methodName(request.method()), request.url(), request.headers(), request.body()};
    // Recorded before the lookup, so a request that ends in 404 is still listed.
    m_requests.push_back(seen);
    QHttpServerResponder responder = makeResponder(request, socket);
    const auto it = m_routes.constFind(seen.path());
    if (it == m_routes.constEnd()) {
        answer(responder, 404, "not found");
        return true;
    }
    // A handler that moves the responder away (hold) answers later or never.
    (*it)(seen, responder);
    // True in both cases marks the request as dealt with, so Qt does not go on to missingHandler.
    return true;
}

void FakeHttpsServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    QHttpServerResponder responder = makeResponder(request, socket);
    answer(responder, 404, "not found");
}

} // namespace zv::test
