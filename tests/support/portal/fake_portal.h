#pragma once

#include "support/portal/fake_https_server.h"

#include <QJsonArray>
#include <QJsonObject>

namespace zv::test {

// The portal as the tests need it, from the fixtures in tests/portal/data:
// login with an image captcha (word "dogru"), refusal page, menu, timetable
// behind a term form, exam results, message list page, list endpoint, one
// message and one attachment. Pages after login need the session cookie and
// send the browser back to /auth/login without it.
class FakePortal : public FakeHttpsServer {
public:
    static inline const QByteArray captchaBytes = "\x89PNG-captcha";
    static inline const QByteArray attachmentBytes = "%PDF-1.4 ek";

    FakePortal();

    // Every later page request lands on the login page, as after a time-out.
    void expireSession() { m_expired = true; }
    // Pages of the list endpoint by page number (1-based); "total" as given.
    void setMessagePages(QList<QJsonArray> pages, QJsonValue total);
    // Replaces a fixture page.
    void servePage(const QString& path, const QString& fixture);
    // A page after login with this body.
    void servePageBody(const QString& path, QByteArray body) { page(path, std::move(body)); }

private:
    bool loggedIn(const SeenRequest& r) const;
    void page(const QString& path, QByteArray body);

    bool m_expired = false;
    QList<QJsonArray> m_messagePages;
    QJsonValue m_total;
};

// One list-endpoint row: id, sender, subject, recipients, date, _, read mark.
QJsonObject messageRow(qint64 id, const QString& subject, const QString& readMark = QStringLiteral("1"));

} // namespace zv::test
