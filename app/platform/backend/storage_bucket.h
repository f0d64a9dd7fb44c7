#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QIODevice>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <functional>

namespace zv {

class BackendClient;

// Objects of one storage bucket. Paths are "folder/name"; each segment is
// percent-encoded on the wire. Failures throw StorageError (status, message).
class StorageBucket {
public:
    StorageBucket(BackendClient* client, QString bucket) : m_client(client), m_bucket(std::move(bucket)) {}

    // Stores bytes under the path; answers the object key the server reports.
    // `cacheControl` is the object's cache lifetime in seconds, sent as
    // "max-age=<value>"; empty sends no cache-control header.
    QCoro::Task<QString> upload(QString path, QByteArray bytes,
                                QString contentType = QStringLiteral("application/octet-stream"),
                                bool upsert = false, QString cacheControl = QStringLiteral("3600")) const;
    // The same for a large file: the device (open, kept open until the task
    // ends) is read in pieces, never held whole.
    QCoro::Task<QString> uploadDevice(QString path, QIODevice* device,
                                      QString contentType = QStringLiteral("application/octet-stream"),
                                      bool upsert = false,
                                      QString cacheControl = QStringLiteral("3600")) const;
    QCoro::Task<QByteArray> download(QString path) const;
    // The bytes of an object of a public bucket, as anyone reads them at its
    // public address, handed to the sink in pieces.
    QCoro::Task<void> readPublic(QString path, std::function<void(QByteArrayView)> sink) const;
    // Removes the objects; answers the server's list of removed objects.
    QCoro::Task<QJsonValue> remove(QStringList paths) const;
    // Address of an object of a public bucket (no request is made).
    QString publicUrl(const QString& path) const;

    static QString encodePath(const QString& path);

private:
    BackendClient* m_client;
    QString m_bucket;
};

} // namespace zv
