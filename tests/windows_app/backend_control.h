#pragma once

// The loopback backend of the Windows checks (walk_backend, a Linux process
// beside wine), asked over HTTP for what a check needs it to do or tell.
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <optional>

namespace zv::walk {

class BackendControl {
public:
    explicit BackendControl(quint16 port) : m_base(QStringLiteral("http://127.0.0.1:%1").arg(port)) {}

    QUrl base() const { return m_base; }

    // The answer's JSON object; nothing when the request failed.
    std::optional<QJsonObject> call(const QByteArray& method, const QString& path,
                                    const QJsonObject& body = {}) {
        QNetworkRequest request(m_base.resolved(QUrl(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        request.setTransferTimeout(30000);
        QNetworkReply* reply = m_network.sendCustomRequest(request, method, QJsonDocument(body).toJson());
        // The transfer's time-out ends it at the latest.
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        std::optional<QJsonObject> answer;
        if (reply->error() == QNetworkReply::NoError)
            answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return answer;
    }

    // Connections, joined topics and the close codes of ended connections.
    QJsonObject realtime() {
        return call("GET", QStringLiteral("/walk/v1/realtime")).value_or(QJsonObject());
    }

private:
    QUrl m_base;
    QNetworkAccessManager m_network;
};

} // namespace zv::walk
