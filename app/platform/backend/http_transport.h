#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QNetworkRequest>
#include <QPair>

#include <chrono>
#include <functional>
#include <optional>

class QIODevice;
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
// past the limit and BackendNetworkError when the answer did not arrive whole
// (no answer, or a transfer that broke off after the status line). Any HTTP
// status of a complete answer is returned, not thrown. At the time-out the
// request is aborted, or, with keepAfterTimeout, left to finish unseen and
// aborted only after that much longer.
QCoro::Task<HttpResponse> send(QNetworkAccessManager* nam, QNetworkRequest request, QByteArray verb,
                               QByteArray body, std::chrono::milliseconds timeout,
                               std::optional<std::chrono::milliseconds> keepAfterTimeout = std::nullopt);

// Receives the body of a success answer piece by piece.
using BodySink = std::function<void(QByteArrayView)>;

// Like send(), for bodies too large to hold: the request body is read from
// `upload` (null: none) by the network stack in pieces, and a 2xx answer's
// body goes to `sink` as it arrives (HttpResponse::body stays empty); without
// a sink it is collected; an answer of another status is collected up to 64 KiB. The time-out counts from
// the last progress in either direction, so a slow but moving transfer lives.
// The caller keeps `upload` open until the task ends.
QCoro::Task<HttpResponse> sendStreamed(QNetworkAccessManager* nam, QNetworkRequest request, QByteArray verb,
                                       QIODevice* upload, BodySink sink,
                                       std::chrono::milliseconds idleTimeout);

// Parses any JSON text, scalars included; nullopt-like Undefined on failure.
QJsonValue parseJsonValue(const QByteArray& text);

} // namespace zv::backend_detail
