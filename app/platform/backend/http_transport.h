#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QNetworkRequest>
#include <QPair>

#include <chrono>

class QNetworkAccessManager;

namespace zv::backend_detail {

struct HttpResponse {
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;

    QByteArray header(const QByteArray& name) const;
    bool isSuccess() const { return status >= 200 && status < 300; }
    bool isJson() const;
};

// Sends one request and waits for its whole answer. Throws BackendTimeoutError
// past the limit (the request is aborted) and BackendNetworkError when no HTTP
// answer came at all. Any HTTP status is returned, not thrown.
QCoro::Task<HttpResponse> send(QNetworkAccessManager* nam, QNetworkRequest request, QByteArray verb,
                               QByteArray body, std::chrono::milliseconds timeout);

// Parses any JSON text, scalars included; nullopt-like Undefined on failure.
QJsonValue parseJsonValue(const QByteArray& text);

} // namespace zv::backend_detail
