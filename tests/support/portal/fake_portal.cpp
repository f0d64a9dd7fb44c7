/*
 * Plays a portal with a login on top of the HTTPS fake, with most answers taken from fixture
 * files. The constructor registers the routes: the login page hands out a session cookie, the
 * captcha needs that cookie, and a correct login sets the AUTH cookie that loggedIn looks for.
 * Pages behind the login redirect to /auth/login without it. The handlers read the expiry flag and
 * the message pages at request time, so tests can change them after construction.
 */
#include "support/portal/fake_portal.h"

#include "support/temp_dir.h"

#include <QJsonDocument>
#include <QUrlQuery>

namespace zv::test {

namespace {
QByteArray fixture(const QString& name) {
    return readFixture(QStringLiteral("portal/data/") + name);
}
} // namespace

// The id appears twice, as a number and as the first cell's text: 5 gives "id": 5 and "5".
QJsonObject messageRow(qint64 id, const QString& subject, const QString& readMark) {
    return QJsonObject{{"id", id},
                       {"cell", QJsonArray{QString::number(id), "Dr. Öğr. Üyesi  Ali", subject,
                                           "BIL101 öğrencileri", "2026-03-12T14:05:00", "", readMark}}};
}

FakePortal::FakePortal() {
    route(QStringLiteral("/auth/login"), [this](const SeenRequest& r, QHttpServerResponder& out) {
        if (r.method == "GET") {
            answer(out, 200, fixture("login.html"), {{"Set-Cookie", "PHPSESSID=s1; path=/; HttpOnly"}});
            return;
        }
        const QUrlQuery form(QString::fromUtf8(r.body));
        // An expired session refuses even the right word, so a client cannot log in again after
        // expireSession.
        if (form.queryItemValue(QStringLiteral("captcha_code")) == u"dogru" && !m_expired) {
            answer(out, 302, "", {{"Location", "/ogrenciler/anasayfa"}, {"Set-Cookie", "AUTH=ok; path=/"}});
            return;
        }
        answer(out, 200, fixture("login_refused.html"));
    });
    route(QStringLiteral("/captcha/image"), [](const SeenRequest& r, QHttpServerResponder& out) {
        if (!r.header("cookie").contains("PHPSESSID=s1"))
            answer(out, 403, "no session");
        else
            answer(out, 200, captchaBytes, {}, "image/png");
    });
    page(QStringLiteral("/ogrenciler/anasayfa"), fixture("home.html"));
    // One path has two answers: a GET shows the form for choosing a term, a POST returns the
    // timetable.
    route(QStringLiteral("/ogrenciler/ders/programim"),
          [this](const SeenRequest& r, QHttpServerResponder& out) {
              if (!loggedIn(r))
                  answer(out, 302, "", {{"Location", "/auth/login"}});
              else
                  answer(out, 200,
                         r.method == "POST" ? fixture("schedule.html") : fixture("schedule_term_form.html"));
          });
    page(QStringLiteral("/ogrenciler/belge/OgrSinavSonuc/ogrenci_no/2021"), fixture("exams.html"));
    page(QStringLiteral("/sistem/mesaj/mesajliste/tip/gelen"), fixture("message_list_page.html"));
    page(QStringLiteral("/sistem/mesaj/goruntule/id/5"), fixture("message.html"));
    page(QStringLiteral("/sistem/mesaj/ek/1"), attachmentBytes);
    route(QStringLiteral("/sistem/mesaj/ajaxmesajliste"), [this](const SeenRequest& r,
                                                                 QHttpServerResponder& out) {
        if (!loggedIn(r)) {
            answer(out, 302, "", {{"Location", "/auth/login"}});
            return;
        }
        // Missing or non-numeric text becomes 0, which is outside the range below and gives empty
        // rows. With two pages set, page 2 reads index 1 and page 3 gives an empty array.
        const int page = QUrlQuery(QString::fromUtf8(r.body)).queryItemValue(QStringLiteral("page")).toInt();
        QJsonObject body{
            {"rows", page >= 1 && page <= m_messagePages.size() ? m_messagePages[page - 1] : QJsonArray()}};
        // Only an undefined total leaves the key out; a null one, which is what m_total starts as,
        // is sent as null.
        if (!m_total.isUndefined())
            body.insert(QStringLiteral("total"), m_total);
        answer(out, 200, QJsonDocument(body).toJson(QJsonDocument::Compact), {}, "application/json");
    });
}

void FakePortal::setMessagePages(QList<QJsonArray> pages, QJsonValue total) {
    m_messagePages = std::move(pages);
    m_total = total;
}

// The route table keeps one handler per path, so this takes the place of the earlier one.
void FakePortal::servePage(const QString& path, const QString& name) {
    page(path, fixture(name));
}

bool FakePortal::loggedIn(const SeenRequest& r) const {
    return !m_expired && r.header("cookie").contains("AUTH=ok");
}

void FakePortal::page(const QString& path, QByteArray body) {
    // The body is copied into the handler, while the login check runs afresh on each request.
    route(path, [this, body](const SeenRequest& r, QHttpServerResponder& out) {
        if (!loggedIn(r))
            answer(out, 302, "", {{"Location", "/auth/login"}});
        else
            answer(out, 200, body);
    });
}

} // namespace zv::test
