/*
 * Runs the OİS client against a local HTTPS portal and checks both what the client returns and
 * which requests the portal recorded. Each fixture test gets its own portal and a client with
 * injected trust anchors and clock. The login order matters: startLogin loads the form and
 * captcha, and submitLogin posts that form, so it fails without the first step. Page fetches then
 * build on what the login left behind, namely the session, the menu links and a student number
 * made of digits. The final test needs no portal and checks how certificate files become trust
 * anchors or an error.
 */
#include "portal/ois_client.h"

#include "core/errors/app_error.h"
#include "platform/html/page_reader.h"
#include "portal/ois_parsers.h"
#include "support/portal/fake_portal.h"
#include "support/portal/test_tls.h"
#include "support/run_task.h"
#include "support/temp_dir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace zv;
using namespace std::chrono_literals;
using zv::test::FakePortal;
using zv::test::runTask;

namespace {

// Makes the test CA the single trust anchor, so the client's TLS check does not depend on the
// certificates of the machine.
QCoro::Task<OisTrustContext> testTrust() {
    co_return OisTrustContext{{zv::test::testTls().ca}};
}

// A fixed date gives the same result on any day. December 2026 lies in the 2026-2027 season that
// the schedule test expects in the posted term form.
QDateTime fixedNow() {
    return QDateTime(QDate(2026, 12, 14), QTime(10, 0));
}

// Returns the message of the AppError the task ends with. A task that succeeds gives an empty
// string, so comparing with an expected text also fails when no error came. Exceptions of other
// types pass through and fail the test by themselves.
template <typename T> QString failureText(QCoro::Task<T> task) {
    try {
        runTask(std::move(task), 10s);
    } catch (const AppError& e) {
        return e.message();
    }
    return {};
}

class OisClientTest : public ::testing::Test {
protected:
    FakePortal portal;
    // Must stay below portal: members are built in declaration order, and the config reads
    // portal.base(). Destruction runs in reverse, so the server outlives the client.
    OisClient client{OisClientConfig{portal.base(), &testTrust, {}, &fixedNow}};

    // Runs both login steps in the order the client needs; nullopt from submitLogin means
    // accepted. A failed ASSERT leaves only this helper, so the calling test still goes on after
    // the report.
    void login(const QString& number = QStringLiteral("20210042")) {
        ASSERT_TRUE(runTask(client.startLogin()).has_value());
        ASSERT_EQ(runTask(client.submitLogin(number, QStringLiteral("s3cret"), QStringLiteral("dogru"))),
                  std::nullopt);
    }
};

} // namespace

TEST_F(OisClientTest, LoginLoadsTheCaptchaInTheSessionAndPostsTheForm) {
    EXPECT_EQ(runTask(client.startLogin()), FakePortal::captchaBytes);
    ASSERT_EQ(portal.requestsTo(QStringLiteral("/captcha/image")).size(), 1);
    EXPECT_EQ(runTask(client.submitLogin(QStringLiteral("20210042"), QStringLiteral("ş 1&"),
                                         QStringLiteral("dogru"))),
              std::nullopt);
    const auto posts = portal.requestsTo(QStringLiteral("/auth/login"));
    // One request is the GET that loaded the form, the other the POST, so index 1 below is the
    // submit.
    ASSERT_EQ(posts.size(), 2);
    // The password "ş 1&" covers three encoding rules: ş becomes its UTF-8 bytes %C5%9F, the space
    // becomes a plus, and the ampersand becomes %26 so that it cannot split the field.
    EXPECT_EQ(posts[1].body,
              "_token=t0k&terms=on&login=Giri%C5%9F&user=20210042&pass=%C5%9F+1%26&captcha_code=dogru");
    EXPECT_EQ(posts[1].header("referer"), (portal.base().toString() + "/auth/login").toUtf8());
    // The login goes out as an ordinary form post; only the message list request is expected to
    // carry this header.
    EXPECT_FALSE(posts[1].hasHeader("x-requested-with"));
    EXPECT_EQ(client.menuLinks().size(), 6);
    EXPECT_EQ(client.studentNo(), QStringLiteral("20210042"));
}

// A refusal is a normal return value holding the portal's text, not an exception, and it leaves
// neither menu nor student number behind.
TEST_F(OisClientTest, RefusedLoginReturnsThePortalText) {
    runTask(client.startLogin());
    EXPECT_EQ(runTask(client.submitLogin(QStringLiteral("1"), QStringLiteral("p"), QStringLiteral("yanlis"))),
              QString::fromUtf8("Güvenlik kodu hatalı."));
    EXPECT_TRUE(client.menuLinks().isEmpty());
    EXPECT_FALSE(client.studentNo().has_value());
}

// The kept number becomes part of document paths such as ogrenci_no/123. Here the login itself
// succeeds, but the space and the letter keep the number from being stored.
TEST_F(OisClientTest, NumberThatIsNotAllDigitsIsNotKeptForAddresses) {
    login(QStringLiteral("2021 42a"));
    EXPECT_FALSE(client.studentNo().has_value());
}

// Without startLogin there is no form to post. This is thrown as an AppError, unlike a refusal by
// the portal, which is returned.
TEST_F(OisClientTest, SubmitNeedsALoadedForm) {
    EXPECT_EQ(failureText(client.submitLogin("1", "p", "w")),
              QString::fromUtf8("Önce doğrulama resmini yükle."));
}

TEST_F(OisClientTest, DataUriCaptchaNeedsNoRequest) {
    portal.route(QStringLiteral("/auth/login"), [](const zv::test::SeenRequest&, QHttpServerResponder& r) {
        FakePortal::answer(r, 200,
                           zv::test::readFixture(QStringLiteral("portal/data/login_data_captcha.html")));
    });
    EXPECT_EQ(runTask(client.startLogin()), QByteArray::fromBase64("R0lGODlhAQABAAAAACw="));
    // The single request is the login page; the image came out of the page's own data address.
    EXPECT_EQ(portal.requests().size(), 1u);
    // The name of the captcha field is read from the page: this one uses kelime where the default
    // page uses captcha_code.
    EXPECT_EQ(client.loginForm()->captchaField, QStringLiteral("kelime"));
    // Without the base64 mark the data is percent-decoded, so a%20b gives "a b". An address with
    // no data after the comma gives no value rather than empty bytes.
    EXPECT_EQ(dataUriBytes(QUrl(QStringLiteral("data:text/plain,a%20b"))), QByteArray("a b"));
    EXPECT_FALSE(dataUriBytes(QUrl(QStringLiteral("data:image/png;base64,"))));
}

// A captcha served by another host loads, and the portal's session cookie does not go
// along; the password still goes only to the portal.
TEST_F(OisClientTest, ACaptchaFromAnotherHostLoadsWithoutThePortalsCookies) {
    zv::test::FakeHttpsServer images;
    images.serve(QStringLiteral("/captcha/kod.png"), 200, "\x89PNG-baska", {}, "image/png");
    const QString src = QStringLiteral("https://localhost:%1/captcha/kod.png").arg(images.port());
    QByteArray page = zv::test::readFixture(QStringLiteral("portal/data/login.html"));
    // Swaps the relative captcha address of the stored page for an absolute one on the second
    // server.
    page.replace("/captcha/image?id=1", src.toUtf8());
    // One path serves both steps, so the method decides: GET gives the form and sets the session
    // cookie, POST gives the home page.
    portal.route(
        QStringLiteral("/auth/login"), [page](const zv::test::SeenRequest& r, QHttpServerResponder& out) {
            if (r.method == "POST")
                FakePortal::answer(out, 200, zv::test::readFixture(QStringLiteral("portal/data/home.html")));
            else
                FakePortal::answer(out, 200, page, {{"set-cookie", "OISSESSID=oturum1; path=/"}});
        });
    EXPECT_EQ(runTask(client.startLogin()), QByteArray("\x89PNG-baska"));
    EXPECT_EQ(client.loginForm()->captchaUrl, QUrl(src));
    ASSERT_EQ(images.requestsTo(QStringLiteral("/captcha/kod.png")).size(), 1);
    EXPECT_FALSE(images.requestsTo(QStringLiteral("/captcha/kod.png")).first().hasHeader("cookie"));
    EXPECT_EQ(runTask(client.submitLogin(QStringLiteral("20210042"), QStringLiteral("s3cret"),
                                         QStringLiteral("dogru"))),
              std::nullopt);
    const QList<zv::test::SeenRequest> posts = portal.requestsTo(QStringLiteral("/auth/login"));
    ASSERT_EQ(posts.size(), 2);
    // The cookie comes back to the portal, which shows that it was really stored and that its
    // absence at the image server means something.
    EXPECT_EQ(posts.last().header("cookie"), "OISSESSID=oturum1");
    // Counted after the submit: the image server saw the picture request and nothing else.
    EXPECT_EQ(images.requests().size(), 1u);
}

TEST_F(OisClientTest, ScheduleThroughTheMenuWithTheTermChoice) {
    login();
    const OisSchedule schedule = runTask(client.fetchSchedule());
    EXPECT_EQ(schedule.slots.size(), 3);
    const auto hits = portal.requestsTo(QStringLiteral("/ogrenciler/ders/programim"));
    // The first request gets the page with the term form, the second posts the chosen term.
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits[1].method, "POST");
    EXPECT_EQ(hits[1].body, "sezon=2026-2027&donem=1&submit=Getir");
    EXPECT_EQ(client.studentNo(), QStringLiteral("20210042"));

    const QList<OisExamResult> exams = runTask(client.fetchExamResults());
    ASSERT_EQ(exams.size(), 3);
    // The address ends in 2021, not in the student number 20210042, so it can only have come from
    // the menu link and not from a path built from the number.
    EXPECT_EQ(portal.requestsTo(QStringLiteral("/ogrenciler/belge/OgrSinavSonuc/ogrenci_no/2021")).size(), 1);
}

TEST_F(OisClientTest, DocumentPathsFromTheStudentNumber) {
    login(QStringLiteral("123"));
    // forget the menu: only the student number is left
    portal.servePage(QStringLiteral("/ogrenciler/anasayfa"), QStringLiteral("schedule_term_form.html"));
    login(QStringLiteral("123"));
    ASSERT_TRUE(client.menuLinks().isEmpty());
    EXPECT_EQ(runTask(client.pageUrl(OisPageKind::Exams)),
              portal.base().toString() + "/ogrenciler/belge/ogrsinavsonuc/ogrenci_no/123");
    // first candidate lands on the login page, second is missing, third fits
    portal.route(QStringLiteral("/ogrenciler/belge/ogrdersprogrami/ogrenci_no/123"),
                 [](const zv::test::SeenRequest&, QHttpServerResponder& r) {
                     FakePortal::answer(r, 302, "", {{"Location", "/auth/login?PAZARTESİ"}});
                 });
    portal.servePage(QStringLiteral("/ogrenciler/belge/dersprogrami/ogrenci_no/123"),
                     QStringLiteral("schedule.html"));
    EXPECT_EQ(runTask(client.pageUrl(OisPageKind::Schedule)),
              portal.base().toString() + "/ogrenciler/belge/dersprogrami/ogrenci_no/123");
}

TEST_F(OisClientTest, NoPageNoSessionAndExpiry) {
    // Before any login there is neither a menu nor a number to find a page with, so these two
    // report a missing page, while the message list reports the session.
    EXPECT_EQ(failureText(client.fetchSchedule()),
              QString::fromUtf8("OİS'te ders programı sayfası bulunamadı."));
    EXPECT_EQ(failureText(client.fetchExamResults()),
              QString::fromUtf8("OİS'te sınav sonuçları sayfası bulunamadı."));
    EXPECT_EQ(failureText(client.fetchMessages()), ois_text::sessionExpired);
    login();
    portal.expireSession();
    EXPECT_EQ(failureText(client.fetchSchedule()), ois_text::sessionExpired);
    // A reset ends the session but keeps the student number.
    client.reset();
    EXPECT_FALSE(client.hasSession());
    EXPECT_EQ(client.studentNo(), QStringLiteral("20210042"));
}

TEST_F(OisClientTest, MessagePagesFollowTheTotal) {
    auto pageOf = [](int first, int count) {
        QJsonArray rows;
        for (int i = 0; i < count; ++i)
            rows.append(zv::test::messageRow(first + i, QStringLiteral("Konu %1").arg(first + i)));
        return rows;
    };
    login();
    const struct {
        QList<QJsonArray> pages;
        QJsonValue total;
        int expectedRequests;
        // The total counts pages, not rows. A total of 3 stops after three of four pages, giving
        // 150 rows; a missing total means one page; an empty page ends the list although 20 were
        // promised. The text "20" is read as a number, but fetching stops at 10 pages: 10 times 50
        // gives 500 rows, repeated ids included.
        int expectedRows;
    } cases[] = {
        {{pageOf(1, 50), pageOf(51, 50), pageOf(101, 50), pageOf(151, 50)}, 3, 3, 150},
        {{pageOf(1, 50), pageOf(51, 50)}, QJsonValue::Undefined, 1, 50},
        {{pageOf(1, 50), QJsonArray()}, 20, 2, 50},
        {QList<QJsonArray>(12, pageOf(1, 50)), "20", 10, 500},
    };
    for (const auto& c : cases) {
        portal.setMessagePages(c.pages, c.total);
        // Each case counts only its own requests, without those of the login or of earlier cases.
        portal.clearRequests();
        const QList<OisMessage> rows = runTask(client.fetchMessages());
        EXPECT_EQ(rows.size(), c.expectedRows);
        const auto posts = portal.requestsTo(QStringLiteral("/sistem/mesaj/ajaxmesajliste"));
        ASSERT_EQ(posts.size(), c.expectedRequests);
        const QUrlQuery form(QString::fromUtf8(posts[0].body));
        // The first 40 characters end right after sord=desc, before the page number.
        EXPECT_EQ(posts[0].body.left(40), "kullanici_id=778899&sidx=tarih&sord=desc");
        EXPECT_EQ(posts[0].header("x-requested-with"), "XMLHttpRequest");
        EXPECT_EQ(posts[0].header("referer"),
                  portal.url("/sistem/mesaj/mesajliste/tip/gelen").toString().toUtf8());
    }
}

// The letters keep the login number from being stored, and the replaced list page offers no id
// either. The kullanici_id field is then left out altogether instead of being sent empty.
TEST_F(OisClientTest, MessageListWithoutAnyUserId) {
    login(QStringLiteral("12ab"));
    portal.servePage(QStringLiteral("/sistem/mesaj/mesajliste/tip/gelen"), QStringLiteral("message.html"));
    portal.setMessagePages({}, 1);
    EXPECT_TRUE(runTask(client.fetchMessages()).isEmpty());
    EXPECT_EQ(portal.requestsTo(QStringLiteral("/sistem/mesaj/ajaxmesajliste"))[0].body,
              "sidx=tarih&sord=desc&page=1&_limit=50");
}

TEST_F(OisClientTest, MessageAndAttachment) {
    login();
    const OisMessageDetail d = runTask(client.fetchMessage(5));
    ASSERT_EQ(d.attachments.size(), 3);
    EXPECT_EQ(runTask(client.fetchBytes(d.attachments[0].url)), FakePortal::attachmentBytes);
    EXPECT_EQ(failureText(client.fetchMessage(6)), QStringLiteral("OİS hata verdi (HTTP 404)."));

    portal.clearRequests();
    // Same server and port under another host name, so only the comparison of hosts can refuse it.
    // The http address below does the same for the scheme.
    const QString offHost = QStringLiteral("https://localhost:%1/sistem/mesaj/ek/1").arg(portal.port());
    for (const QString& url :
         {offHost, QStringLiteral("http://127.0.0.1:%1/sistem/mesaj/ek/1").arg(portal.port()),
          QStringLiteral("https://evil.test/ek"), d.attachments[1].url})
        EXPECT_EQ(failureText(client.fetchBytes(url)), QString::fromUtf8("Bu bağlantı OİS dışına çıkıyor."));
    // The refusal comes before any connection is made; even the addresses that lead to this server
    // leave no request.
    EXPECT_TRUE(portal.requests().empty());
}

// The page is read off the UI thread: while a long message page is parsed,
// a timer there keeps its 50 ms beat (the window keeps drawing and answering).
TEST_F(OisClientTest, ALongPageIsParsedWhileTheEventLoopTurns) {
    login();
    QByteArray body = "<html><body><div class=\"mesaj_kutu\"><div class=\"tarih\">12.03.2026</div>"
                      "<div class=\"mesaj\">";
    while (body.size() < 1000 * 1000)
        body +=
            "<p>Vize <b>tarihi</b> <i>değişti</i>, <span>yeni</span> <a href=\"#\">tarih</a> yakında.</p>\n";
    body += "</div></div></body></html>";
    portal.servePageBody(QStringLiteral("/sistem/mesaj/goruntule/id/7"), body);

    // How long the parse itself takes here: the beat must hold over that long.
    QElapsedTimer parseClock;
    parseClock.start();
    // Parses once in this process, for the time and for the number of line breaks that the fetched
    // message must match.
    const qsizetype paragraphs =
        parseMessageDetail(QString::fromUtf8(body), QUrl(portal.base())).body.count(u'\n');
    const qint64 parseMs = parseClock.elapsed();
    ASSERT_GT(paragraphs, 1000);
    // The limit below is half the parse time, so it needs room above the 50 ms beat. With a 200 ms
    // parse the limit is 100 ms: a steady timer stays near 50, a blocked loop comes near 200.
    ASSERT_GT(parseMs, 150) << "the page parses too fast to show a blocked loop";

    // As the program reads pages: in the page reader's process.
    zv::html::usePageReader(QStringLiteral(ZV_PAGE_READER));
    QElapsedTimer beat;
    qint64 longestGap = 0;
    QTimer timer;
    timer.setInterval(50);
    // restart() returns the time since the last beat and starts the next measurement in one step.
    QObject::connect(&timer, &QTimer::timeout, [&] { longestGap = std::max(longestGap, beat.restart()); });
    beat.start();
    timer.start();
    const OisMessageDetail detail = runTask(client.fetchMessage(7), 30s);
    timer.stop();
    // The reader setting is not part of the fixture, so it is put back by hand for the tests that
    // follow.
    zv::html::usePageReader({});
    longestGap = std::max(longestGap, beat.elapsed()); // up to the end, beat or not
    EXPECT_EQ(detail.body.count(u'\n'), paragraphs);
    // Parsed on the UI thread, the gap is about the parse's time.
    EXPECT_LT(longestGap, parseMs / 2) << "parse " << parseMs << " ms";
}

TEST(OisTrust, CertificateAssetsThatDoNotLoadReachTheCallerAsTheyAre) {
    const zv::test::TempDir dir;
    const QByteArray pem = zv::test::testTls().ca.toPem();
    const struct {
        const char* label;
        QByteArray bundle, intermediate; // empty: the file is missing
        bool loads;
    } cases[] = {
        {"both missing", {}, {}, false},
        {"intermediate missing", pem, {}, false},
        {"bundle without a certificate", "not a certificate", pem, false},
        {"intermediate without a certificate", pem, "-----BEGIN CERTIFICATE-----\nAAAA\n", false},
        {"both readable", pem, pem, true},
    };
    for (const auto& c : cases) {
        // The directory is shared by all cases, so files of the previous case must go first;
        // otherwise a missing file would still be there.
        for (const char* name : {"certs/cacert.pem", "certs/ois_intermediate.pem"})
            QFile::remove(dir.file(QString::fromLatin1(name)));
        if (!c.bundle.isEmpty())
            dir.write(QStringLiteral("certs/cacert.pem"), c.bundle);
        if (!c.intermediate.isEmpty())
            dir.write(QStringLiteral("certs/ois_intermediate.pem"), c.intermediate);
        if (c.loads) {
            EXPECT_TRUE(runTask(oisTrustContext(dir.path())).anchors.contains(zv::test::testTls().ca))
                << c.label;
            continue;
        }
        // Three outcomes are told apart: no exception and an AppError both fail the case, and only
        // CertificateAssetError passes. As the AppError handler stands first, the case also shows
        // that the asset error is not a kind of AppError.
        try {
            runTask(oisTrustContext(dir.path()));
            ADD_FAILURE() << c.label << ": must fail";
        } catch (const AppError&) {
            ADD_FAILURE() << c.label << ": no portal message";
        } catch (const CertificateAssetError&) {
        }
    }
}
