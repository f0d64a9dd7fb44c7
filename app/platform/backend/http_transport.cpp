#include "platform/backend/http_transport.h"

#include "platform/backend/backend_errors.h"

#include <QCoroNetworkReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>

namespace zv::backend_detail {

namespace {
struct LaterDeleter {
    void operator()(QNetworkReply* reply) const {
        if (reply)
            reply->deleteLater();
    }
};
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
                               QByteArray body, std::chrono::milliseconds timeout) {
    std::unique_ptr<QNetworkReply, LaterDeleter> reply(nam->sendCustomRequest(request, verb, body));
    const bool finished = co_await qCoro(reply.get()).waitForFinished(timeout);
    if (!finished) {
        reply->abort();
        throw BackendTimeoutError(QStringLiteral("Request timed out after %1 ms").arg(timeout.count()));
    }
    HttpResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (response.status == 0) {
        // Only the error text: the address may carry query values.
        throw BackendNetworkError(QStringLiteral("Connection failed: %1").arg(reply->errorString()));
    }
    response.body = reply->readAll();
    response.headers = reply->rawHeaderPairs();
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
