#include "platform/backend/http_transport.h"

#include "platform/async/signal_wait.h"
#include "platform/backend/backend_errors.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <memory>

namespace zv::backend_detail {

namespace {
struct LaterDeleter {
    void operator()(QNetworkReply* reply) const {
        if (reply)
            reply->deleteLater();
    }
};

// Errors of the connection itself (not those Qt derives from the HTTP status):
// the answer broke off or never came.
bool isTransferError(QNetworkReply::NetworkError error) {
    if (error == QNetworkReply::NoError)
        return false;
    return error < QNetworkReply::ContentAccessDenied || error == QNetworkReply::ProtocolFailure ||
           error == QNetworkReply::UnknownNetworkError;
}

// Qt now and then ends a cut transfer without an error: the body must be as
// long as the answer said. Decompressed bodies have another length.
bool bodyIsShort(const QNetworkReply& reply, const QByteArray& verb, int status, qsizetype received) {
    if (verb == "HEAD" || status == 204 || status == 304 || (status >= 100 && status < 200))
        return false;
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return false;
    const QByteArray declared = reply.rawHeader("Content-Length").trimmed();
    if (declared.isEmpty())
        return false;
    bool ok = false;
    const qlonglong length = declared.toLongLong(&ok);
    return ok && length >= 0 && received != length;
}

// A chunked answer has no length to check it by, and Qt may take one cut short
// for whole: a JSON answer that does not parse was cut.
bool chunkedJsonIsCut(const QNetworkReply& reply, int status, const QByteArray& body) {
    if (!reply.rawHeader("Transfer-Encoding").toLower().contains("chunked") || status == 204)
        return false;
    if (!reply.rawHeader("Content-Type").toLower().contains("json"))
        return false;
    return body.trimmed().isEmpty() || parseJsonValue(body).isUndefined();
}

// A timed-out request the caller no longer waits for: it may still finish on
// the server, but its answer goes nowhere and it is cut off at the limit.
void abandon(QNetworkReply* reply, std::chrono::milliseconds limit) {
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply] { reply->readAll(); });
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    if (reply->isFinished()) {
        reply->deleteLater();
        return;
    }
    QTimer::singleShot(limit, reply, [reply] { reply->abort(); });
}
} // namespace

QByteArray HttpResponse::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool HttpResponse::isJson() const {
    return header("content-type").toLower().contains("json");
}

QCoro::Task<HttpResponse> send(QNetworkAccessManager* nam, QNetworkRequest request, QByteArray verb,
                               QByteArray body, std::chrono::milliseconds timeout,
                               std::optional<std::chrono::milliseconds> keepAfterTimeout) {
    std::unique_ptr<QNetworkReply, LaterDeleter> reply(nam->sendCustomRequest(request, verb, body));
    bool finished = reply->isFinished();
    if (!finished) {
        auto wait = signalOrTimeout(reply.get(), &QNetworkReply::finished, timeout);
        finished = co_await wait;
    }
    if (!finished) {
        if (keepAfterTimeout)
            abandon(reply.release(), *keepAfterTimeout);
        else
            reply->abort();
        throw BackendTimeoutError(QStringLiteral("Request timed out after %1 ms").arg(timeout.count()));
    }
    HttpResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only the error text: the address may carry query values.
    if (response.status == 0)
        throw BackendNetworkError(QStringLiteral("Connection failed: %1").arg(reply->errorString()));
    if (isTransferError(reply->error()))
        throw BackendNetworkError(QStringLiteral("Connection broken off: %1").arg(reply->errorString()));
    response.body = reply->readAll();
    if (bodyIsShort(*reply, verb, response.status, response.body.size()) ||
        chunkedJsonIsCut(*reply, response.status, response.body))
        throw BackendNetworkError(QStringLiteral("Connection broken off: the answer is incomplete"));
    response.headers = reply->rawHeaderPairs();
    co_return response;
}

QCoro::Task<HttpResponse> sendStreamed(QNetworkAccessManager* nam, QNetworkRequest request, QByteArray verb,
                                       QIODevice* upload, BodySink sink,
                                       std::chrono::milliseconds idleTimeout) {
    constexpr qint64 kPiece = 256 * 1024;
    constexpr qsizetype kErrorBodyLimit = 64 * 1024;
    if (upload && !upload->isSequential() && !request.header(QNetworkRequest::ContentLengthHeader).isValid())
        request.setHeader(QNetworkRequest::ContentLengthHeader, upload->size() - upload->pos());
    // Deleted at once, not later: Qt's reader of the upload device dies with
    // the reply, and the caller closes and frees the device as soon as this
    // returns. We run here from a posted call, never inside the reply's own
    // signal, so a direct delete is safe.
    std::unique_ptr<QNetworkReply> reply(upload ? nam->sendCustomRequest(request, verb, upload)
                                                : nam->sendCustomRequest(request, verb));
    QNetworkReply* r = reply.get();
    // Qt stops reading from the line while this much is waiting for us.
    r->setReadBufferSize(kPiece);

    auto timedOut = std::make_shared<bool>(false);
    QTimer* idle = new QTimer(r);
    idle->setSingleShot(true);
    idle->setInterval(idleTimeout);
    QObject::connect(idle, &QTimer::timeout, r, [r, timedOut] {
        *timedOut = true;
        r->abort();
    });
    const auto moved = [idle](qint64, qint64) { idle->start(); };
    QObject::connect(r, &QNetworkReply::uploadProgress, idle, moved);
    QObject::connect(r, &QNetworkReply::downloadProgress, idle, moved);

    auto received = std::make_shared<qint64>(0);
    auto errorBody = std::make_shared<QByteArray>(); // also a success body when there is no sink
    const auto drain = [r, sink, received, errorBody] {
        const int status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool success = status >= 200 && status < 300;
        QByteArray piece(kPiece, Qt::Uninitialized);
        for (;;) {
            const qint64 n = r->read(piece.data(), kPiece);
            if (n <= 0)
                break;
            *received += n;
            if (success && sink) {
                sink(QByteArrayView(piece.constData(), n));
            } else if (success) {
                errorBody->append(piece.constData(), n); // a small answer the caller reads whole
            } else if (errorBody->size() < kErrorBodyLimit) {
                errorBody->append(piece.constData(), qMin<qint64>(n, kErrorBodyLimit - errorBody->size()));
            }
        }
    };
    QObject::connect(r, &QNetworkReply::readyRead, r, drain);
    idle->start();

    if (!r->isFinished()) {
        auto wait = signalOrTimeout(r, &QNetworkReply::finished, std::chrono::milliseconds(-1));
        co_await wait;
    }
    drain();
    if (*timedOut)
        throw BackendTimeoutError(
            QStringLiteral("Request made no progress for %1 ms").arg(idleTimeout.count()));
    HttpResponse response;
    response.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (response.status == 0)
        throw BackendNetworkError(QStringLiteral("Connection failed: %1").arg(r->errorString()));
    if (isTransferError(r->error()))
        throw BackendNetworkError(QStringLiteral("Connection broken off: %1").arg(r->errorString()));
    if (bodyIsShort(*r, verb, response.status, *received))
        throw BackendNetworkError(QStringLiteral("Connection broken off: the answer is incomplete"));
    response.body = *errorBody;
    if ((!response.isSuccess() || !sink) && chunkedJsonIsCut(*r, response.status, response.body))
        throw BackendNetworkError(QStringLiteral("Connection broken off: the answer is incomplete"));
    response.headers = r->rawHeaderPairs();
    co_return response;
}

QJsonValue parseJsonValue(const QByteArray& text) {
    // QJsonDocument takes only objects and arrays: wrap to read scalars too.
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson("[" + text + "]", &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return doc.array().at(0);
}

} // namespace zv::backend_detail
