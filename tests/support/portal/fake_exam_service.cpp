/*
 * Registers JSON values as fixed answers under /api and reads the recorded requests back as paths
 * without that prefix.
 */
#include "support/portal/fake_exam_service.h"

#include <QJsonArray>
#include <QJsonObject>

namespace zv::test {

void FakeExamService::json(const QString& apiPath, const QJsonValue& value, int status) {
    QByteArray body;
    // Only objects and arrays are written as JSON; a string goes out as bare text without quotes.
    if (value.isObject())
        body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray())
        body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else
        body = value.toVariant().toString().toUtf8();
    serve(QStringLiteral("/api") + apiPath, status, body, {}, "application/json");
}

QStringList FakeExamService::askedPaths() const {
    QStringList out;
    // Cuts the four characters of "/api", so "/api/terms" is listed as "/terms".
    for (const SeenRequest& r : requests())
        out.append(r.path().mid(4));
    return out;
}

} // namespace zv::test
