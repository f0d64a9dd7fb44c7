#pragma once

#include "support/portal/fake_https_server.h"

#include <QJsonDocument>
#include <QJsonValue>

namespace zv::test {

// The outside exam-timetable service on loopback: JSON answers by path under
// /api, 404 for everything else.
class FakeExamService : public FakeHttpsServer {
public:
    // https://127.0.0.1:port/api
    QUrl api() const { return url(QStringLiteral("/api")); }
    void json(const QString& apiPath, const QJsonValue& value, int status = 200);
    // API paths asked for, in order.
    QStringList askedPaths() const;
};

} // namespace zv::test
