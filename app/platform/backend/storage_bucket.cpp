/*
 * Builds the HTTP calls for the objects of one storage bucket and turns their answers into results
 * or exceptions. The public methods only assemble path, headers and body, then return the task of
 * a file-local coroutine that sends the call through BackendClient. Buffered calls share
 * runStorage, while device uploads and public reads go through requestStreamed and check the
 * status themselves. Either way an unsuccessful status is thrown as the StorageError that
 * storageError makes from the response.
 */
#include "platform/backend/storage_bucket.h"

#include "platform/backend/backend_client.h"
#include "platform/backend/http_transport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <cmath>

namespace zv {

namespace {

// The storage service answers most refusals with HTTP 400 and puts the real
// status into the body's "statusCode" (a text, sometimes a number).
int bodyStatus(const QJsonObject& o, int httpStatus) {
    // HTTP 400 with a statusCode of "404" or 404 gives 404. A text that is no number, a fraction
    // such as 404.5, or a value outside 100 to 599 leaves the HTTP status in force.
    const QJsonValue v = o.value(QLatin1String("statusCode"));
    bool ok = false;
    int code = 0;
    if (v.isString())
        code = v.toString().trimmed().toInt(&ok);
    else if (v.isDouble() && v.toDouble() == std::floor(v.toDouble()))
        code = v.toInt(), ok = true;
    return ok && code >= 100 && code <= 599 ? code : httpStatus;
}

StorageError storageError(const backend_detail::HttpResponse& r) {
    const QJsonValue parsed = backend_detail::parseJsonValue(r.body);
    if (parsed.isObject()) {
        const QJsonObject o = parsed.toObject();
        QString message = o.value(QLatin1String("message")).toString();
        // The "error" text stands in when there is no message; it is also passed on separately as
        // the third argument.
        if (message.isEmpty())
            message = o.value(QLatin1String("error")).toString();
        return StorageError(message, bodyStatus(o, r.status), o.value(QLatin1String("error")).toString());
    }
    const QString text = QString::fromUtf8(r.body);
    // A body that is not a JSON object becomes the message as it stands, and an empty one with
    // status 502 gives "HTTP 502".
    return StorageError(text.isEmpty() ? QStringLiteral("HTTP %1").arg(r.status) : text, r.status);
}

struct StorageCall {
    QByteArray verb;
    QString path;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
};

// The call is taken by value so that the coroutine frame owns its strings and bytes across the
// co_await; a reference could dangle once the public method has returned. The client is a plain
// pointer and has to outlive the task.
QCoro::Task<backend_detail::HttpResponse> runStorage(BackendClient* client, StorageCall call) {
    backend_detail::HttpResponse r = co_await client->request(BackendClient::Service::Storage, call.verb,
                                                              call.path, call.headers, call.body);
    if (!r.isSuccess())
        throw storageError(r);
    co_return r;
}

QCoro::Task<QString> runUpload(BackendClient* client, StorageCall call) {
    const backend_detail::HttpResponse r = co_await runStorage(client, std::move(call));
    // A successful answer without a text "Key" gives an empty string, not an error.
    co_return backend_detail::parseJsonValue(r.body).toObject().value(QLatin1String("Key")).toString();
}

QCoro::Task<QByteArray> runDownload(BackendClient* client, StorageCall call) {
    const backend_detail::HttpResponse r = co_await runStorage(client, std::move(call));
    co_return r.body;
}

QCoro::Task<QJsonValue> runRemove(BackendClient* client, StorageCall call) {
    const backend_detail::HttpResponse r = co_await runStorage(client, std::move(call));
    co_return backend_detail::parseJsonValue(r.body);
}

QList<QPair<QByteArray, QByteArray>> uploadHeaders(const QString& contentType, bool upsert,
                                                   const QString& cacheControl) {
    QList<QPair<QByteArray, QByteArray>> headers = {{"Content-Type", contentType.toUtf8()},
                                                    {"x-upsert", upsert ? "true" : "false"}};
    // A value of "3600" is sent as "max-age=3600".
    if (!cacheControl.isEmpty())
        headers.append({"cache-control", "max-age=" + cacheControl.toUtf8()});
    return headers;
}

QCoro::Task<QString> runDeviceUpload(BackendClient* client, QString path,
                                     QList<QPair<QByteArray, QByteArray>> headers, QIODevice* device) {
    // The device is only borrowed, so it must stay valid until this await is over. Path and
    // headers are parameters held by value and live in the coroutine frame meanwhile.
    const backend_detail::HttpResponse r =
        co_await client->requestStreamed(BackendClient::Service::Storage, "POST", path, headers, device, {});
    if (!r.isSuccess())
        throw storageError(r);
    co_return backend_detail::parseJsonValue(r.body).toObject().value(QLatin1String("Key")).toString();
}

QCoro::Task<void> runPublicRead(BackendClient* client, QString path,
                                std::function<void(QByteArrayView)> sink) {
    const backend_detail::HttpResponse r =
        co_await client->requestStreamed(BackendClient::Service::Storage, "GET", path, {}, nullptr, sink);
    // The status is examined only after the streamed request has ended, so a refusal surfaces as
    // an exception from the task and not through a call of its own to the sink.
    if (!r.isSuccess())
        throw storageError(r);
}

} // namespace

QString StorageBucket::encodePath(const QString& path) {
    QStringList parts;
    // Splitting comes before encoding because encoding the whole path would turn its slashes into
    // %2F. Empty segments vanish, so "/a//b c/" becomes "a/b%20c". The input must be unencoded: a
    // "%20" already in it would become "%2520".
    for (const QString& segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        parts << QString::fromLatin1(QUrl::toPercentEncoding(segment));
    return parts.join(QLatin1Char('/'));
}

// Not a coroutine itself: everything needed from the bucket object is copied into the call before
// the task is returned, so the StorageBucket may be a temporary, while m_client must remain alive.
QCoro::Task<QString> StorageBucket::upload(QString path, QByteArray bytes, QString contentType, bool upsert,
                                           QString cacheControl) const {
    StorageCall call;
    call.verb = "POST";
    call.path = QStringLiteral("/object/%1/%2").arg(encodePath(m_bucket), encodePath(path));
    call.headers = uploadHeaders(contentType, upsert, cacheControl);
    call.body = std::move(bytes);
    return runUpload(m_client, std::move(call));
}

QCoro::Task<QString> StorageBucket::uploadDevice(QString path, QIODevice* device, QString contentType,
                                                 bool upsert, QString cacheControl) const {
    return runDeviceUpload(m_client,
                           QStringLiteral("/object/%1/%2").arg(encodePath(m_bucket), encodePath(path)),
                           uploadHeaders(contentType, upsert, cacheControl), device);
}

QCoro::Task<void> StorageBucket::readPublic(QString path, std::function<void(QByteArrayView)> sink) const {
    return runPublicRead(m_client,
                         QStringLiteral("/object/public/%1/%2").arg(encodePath(m_bucket), encodePath(path)),
                         std::move(sink));
}

QCoro::Task<QByteArray> StorageBucket::download(QString path) const {
    StorageCall call;
    call.verb = "GET";
    call.path = QStringLiteral("/object/%1/%2").arg(encodePath(m_bucket), encodePath(path));
    return runDownload(m_client, std::move(call));
}

QCoro::Task<QJsonValue> StorageBucket::remove(QStringList paths) const {
    StorageCall call;
    call.verb = "DELETE";
    call.path = QStringLiteral("/object/%1").arg(encodePath(m_bucket));
    call.headers = {{"Content-Type", "application/json"}};
    // The object paths travel as JSON text and are therefore not percent-encoded, unlike the
    // bucket name in the URL. The paths "a/b c.png" and "d" give {"prefixes":["a/b c.png","d"]}.
    call.body = QJsonDocument(QJsonObject{{QStringLiteral("prefixes"), QJsonArray::fromStringList(paths)}})
                    .toJson(QJsonDocument::Compact);
    return runRemove(m_client, std::move(call));
}

QString StorageBucket::publicUrl(const QString& path) const {
    // Joined as text, since both halves are already encoded and the escapes made by encodePath
    // must not be encoded again.
    return m_client->config().storageUrl().toString(QUrl::FullyEncoded) +
           QStringLiteral("/object/public/%1/%2").arg(encodePath(m_bucket), encodePath(path));
}

} // namespace zv
