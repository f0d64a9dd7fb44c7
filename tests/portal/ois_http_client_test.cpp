/*
 * Drives an OisHttpClient against an HTTPS server running in the test process and checks both
 * ends: the answer or error text the caller gets, and the requests the server recorded. A test
 * first registers answers by path with serve or route, then runs one client call at a time through
 * runTask, then reads server.requests(). Handlers that park their responder with hold leave a
 * request open, which is how the timeout, size and close cases are produced. The last tests need
 * no server and check the response and form helpers on plain values.
 */
#include "portal/ois_http_client.h"

#include "core/errors/app_error.h"
#include "support/portal/fake_https_server.h"
#include "support/portal/test_tls.h"
#include "support/run_task.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zv;
using namespace std::chrono_literals;
using zv::test::FakeHttpsServer;
using zv::test::runTask;
using zv::test::SeenRequest;

namespace {

// The CA behind the test certificates is the one root the client is given, so the default fake
// server is accepted while the self-signed one further down is refused.
OisTrustContext testTrust() {
    return OisTrustContext{{zv::test::testTls().ca}};
}

// The AppError text a task ends with, or "" when it succeeds.
template <typename T> QString failureText(QCoro::Task<T> task) {
    try {
        // Only AppError is turned into text. Any other exception leaves this helper and fails the
        // test that called it.
        runTask(std::move(task), 10s);
    } catch (const AppError& e) {
        return e.message();
    }
    return {};
}

// The server is declared first because the client's initialiser reads server.base(). GoogleTest
// builds a new fixture for each test, so the cookie jar and the request log start empty.
class OisHttpClientTest : public ::testing::Test {
protected:
    FakeHttpsServer server;
    OisHttpClient client{testTrust(), server.base()};
};

} // namespace

TEST_F(OisHttpClientTest, PostRedirectedBy302BecomesAPlainGetWithTheNewCookie) {
    server.serve(QStringLiteral("/auth/login"), 302, "",
                 {{"Location", "/home?x=1"}, {"Set-Cookie", "SID=abc; Path=/"}});
    server.serve(QStringLiteral("/home"), 200, "hoş geldin");
    const OisResponse r = runTask(client.post(server.url(QStringLiteral("/auth/login")),
                                              {{QStringLiteral("user"), QStringLiteral("a b")}}));
    EXPECT_EQ(r.status, 200);
    // The reported address is the one reached after the redirect, query included, although the
    // answer was registered for the path /home alone.
    EXPECT_EQ(r.url, server.url(QStringLiteral("/home?x=1")));
    EXPECT_EQ(r.text(), QStringLiteral("hoş geldin"));

    ASSERT_EQ(server.requests().size(), 2u);
    const SeenRequest& post = server.requests()[0];
    EXPECT_EQ(post.method, "POST");
    // Form encoding writes the blank in "a b" as a plus sign.
    EXPECT_EQ(post.body, "user=a+b");
    // Origin is expected as scheme and host without a port, while Referer is the server's base
    // address followed by the path.
    EXPECT_EQ(post.header("origin"), "https://127.0.0.1");
    EXPECT_EQ(post.header("referer"), (server.base().toString() + "/auth/login").toUtf8());
    // No referer was passed to this post, so the header is absent. The 307 test passes one and
    // expects XMLHttpRequest.
    EXPECT_FALSE(post.hasHeader("x-requested-with"));
    EXPECT_EQ(post.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(post.header("accept-language"), "tr-TR,tr;q=0.9");
    EXPECT_EQ(post.header("user-agent"), OisHttpClient::userAgent);
    EXPECT_FALSE(post.hasHeader("cookie"));

    const SeenRequest& get = server.requests()[1];
    EXPECT_EQ(get.method, "GET");
    EXPECT_TRUE(get.body.isEmpty());
    // These four belong to the form post. Once the 302 has turned the call into a GET they must be
    // gone, not carried over from the first request.
    for (const char* absent : {"origin", "referer", "x-requested-with", "content-type"})
        EXPECT_FALSE(get.hasHeader(absent)) << absent;
    // The cookie came with the 302 itself, so the jar has to be updated before the next hop is
    // sent. The Path attribute is not sent back.
    EXPECT_EQ(get.header("cookie"), "SID=abc");
}

TEST_F(OisHttpClientTest, Redirect307KeepsMethodBodyAndCallerReferer) {
    server.serve(QStringLiteral("/a"), 307, "", {{"Location", "/b"}});
    server.serve(QStringLiteral("/b"), 200, "ok");
    // Differs from the address being posted to, so the check on the second hop can tell a kept
    // referer from one rebuilt from /a.
    const QUrl referer = server.url(QStringLiteral("/liste"));
    runTask(
        client.post(server.url(QStringLiteral("/a")), {{QStringLiteral("k"), QStringLiteral("v")}}, referer));
    ASSERT_EQ(server.requests().size(), 2u);
    const SeenRequest& again = server.requests()[1];
    EXPECT_EQ(again.path(), QStringLiteral("/b"));
    EXPECT_EQ(again.method, "POST");
    EXPECT_EQ(again.body, "k=v");
    EXPECT_EQ(again.header("origin"), "https://127.0.0.1");
    EXPECT_EQ(again.header("referer"), referer.toString().toUtf8());
    EXPECT_EQ(again.header("x-requested-with"), "XMLHttpRequest");
}

TEST_F(OisHttpClientTest, TenRedirectsInARowStopTheCall) {
    server.route(QStringLiteral("/loop"), [](const SeenRequest&, QHttpServerResponder& r) {
        FakeHttpsServer::answer(r, 302, "", {{"Location", "/loop"}});
    });
    EXPECT_EQ(failureText(client.get(server.url(QStringLiteral("/loop")))), ois_text::tooManyRedirects);
    // The first request counts towards the ten: nine redirects are followed, and the redirect in
    // the tenth answer ends the call without an eleventh request.
    EXPECT_EQ(server.requests().size(), 10u);
}

TEST_F(OisHttpClientTest, RedirectStatusWithoutLocationIsTheFinalAnswer) {
    server.serve(QStringLiteral("/r"), 302, "gövde");
    const OisResponse r = runTask(client.get(server.url(QStringLiteral("/r"))));
    EXPECT_EQ(r.status, 302);
    // A 302 that cannot be followed reaches the caller as an ordinary answer, and the status check
    // lets it pass because it objects neither to this status nor to 399 in the table below.
    EXPECT_NO_THROW(checkOisResponse(r));
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(OisHttpClientTest, CookiesFollowTheJarRules) {
    // Each answer changes the jar; the next request shows what it sends back.
    server.serve(QStringLiteral("/1"), 200, "",
                 {{"Set-Cookie", "a=1; Path=/; HttpOnly"},
                  {"Set-Cookie", "b=2"},
                  {"Set-Cookie", "SID=s1; Expires=Wed, 21 Oct 2037 07:28:00 GMT"}});
    // The second a replaces the value but keeps its position. The nameless "=x" and the bare
    // "novalue" add nothing, and the value "deleted" removes SID, which leaves "a=9; b=2" for the
    // third request.
    server.serve(QStringLiteral("/2"), 200, "",
                 {{"Set-Cookie", "a=9"},
                  {"Set-Cookie", "=x"},
                  {"Set-Cookie", "novalue"},
                  {"Set-Cookie", "SID=deleted; Path=/"}});
    // Removes b and adds c with the blanks around its name and value trimmed, so the fourth
    // request carries "a=9; c=3".
    server.serve(QStringLiteral("/3"), 200, "", {{"Set-Cookie", "b=; Max-Age=0"}, {"Set-Cookie", " c = 3 "}});
    server.serve(QStringLiteral("/4"), 200, "");
    for (const char* p : {"/1", "/2", "/3", "/4"})
        runTask(client.get(server.url(QString::fromLatin1(p))));
    const auto& seen = server.requests();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_FALSE(seen[0].hasHeader("cookie"));
    EXPECT_EQ(seen[1].header("cookie"), "a=1; b=2; SID=s1");
    EXPECT_EQ(seen[2].header("cookie"), "a=9; b=2"); // a keeps its place
    EXPECT_EQ(seen[3].header("cookie"), "a=9; c=3");
}

TEST_F(OisHttpClientTest, AHopToAnotherHostTakesNeitherCookiesNorTheForm) {
    server.serve(QStringLiteral("/set"), 200, "", {{"Set-Cookie", "SID=secret"}});
    // localhost is the same server under another host name.
    const QByteArray away = QStringLiteral("https://localhost:%1/away").arg(server.port()).toUtf8();
    server.serve(QStringLiteral("/post"), 307, "", {{"Location", away}});
    server.serve(QStringLiteral("/away"), 200, "", {{"Set-Cookie", "EVIL=1"}});
    server.serve(QStringLiteral("/after"), 200, "");
    runTask(client.get(server.url(QStringLiteral("/set"))));
    // On the same host a 307 repeats the POST with its body, as tested above. Here the target has
    // another host name, so the hop has to become a bare GET or the password field would leave the
    // portal.
    runTask(client.post(server.url(QStringLiteral("/post")),
                        {{QStringLiteral("pass"), QStringLiteral("gizli")}}));
    runTask(client.get(server.url(QStringLiteral("/after"))));
    const QList<SeenRequest> awayHits = server.requestsTo(QStringLiteral("/away"));
    // Exactly one hit shows that the hop was really made, so the checks below describe a stripped
    // request and not a missing one.
    ASSERT_EQ(awayHits.size(), 1);
    EXPECT_FALSE(awayHits[0].hasHeader("cookie"));
    EXPECT_TRUE(awayHits[0].body.isEmpty());
    EXPECT_EQ(awayHits[0].method, "GET");
    EXPECT_FALSE(awayHits[0].hasHeader("content-type"));
    // a cookie set by the other host never reaches the portal
    EXPECT_EQ(server.requestsTo(QStringLiteral("/after"))[0].header("cookie"), "SID=secret");
}

TEST_F(OisHttpClientTest, ARedirectThatLeavesHttpsIsRefused) {
    server.serve(QStringLiteral("/down"), 302, "",
                 {{"Location", QStringLiteral("http://127.0.0.1:%1/plain").arg(server.port()).toUtf8()}});
    EXPECT_EQ(failureText(client.get(server.url(QStringLiteral("/down")))), ois_text::cannotConnect);
    // The redirect answer is the only request recorded; the plain http address is refused and not
    // fetched.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(OisHttpClientTest, AnInvalidLocationIsNotTurnedIntoAPortalText) {
    // The bracket of the IPv6 host is never closed, so this cannot be parsed as a URL. The
    // exception type is checked here instead of a text.
    server.serve(QStringLiteral("/bad"), 302, "", {{"Location", "http://[::1"}});
    EXPECT_THROW(runTask(client.get(server.url(QStringLiteral("/bad")))), HttpError);
}

TEST(OisHttpClientTimeouts, EachWaitHasItsOwnTimerAndText) {
    FakeHttpsServer server;
    server.route(QStringLiteral("/silent"),
                 [&](const SeenRequest&, QHttpServerResponder& r) { server.hold(std::move(r)); });
    server.route(QStringLiteral("/slowbody"), [&](const SeenRequest&, QHttpServerResponder& r) {
        r.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
        r.writeHeader("Content-Length", "1000");
        // Far fewer bytes than the 1000 announced. With the responder held, the body stays
        // incomplete and the wait for more data has to end the call.
        r.writeBody("yarım");
        server.hold(std::move(r));
    });
    // Accepts the connection and never starts TLS: the connect timer decides.
    QTcpServer mute;
    ASSERT_TRUE(mute.listen(QHostAddress::LocalHost));
    QList<QTcpSocket*> kept;
    // Taking the sockets without ever writing to them leaves the client's TLS handshake
    // unanswered.
    QObject::connect(&mute, &QTcpServer::newConnection, [&] { kept.append(mute.nextPendingConnection()); });

    const HttpTimeouts shortWaits{300ms, 300ms, 300ms};
    OisHttpClient client(testTrust(), server.base(), shortWaits);
    EXPECT_EQ(failureText(client.get(server.url(QStringLiteral("/silent")))), ois_text::noAnswer);
    EXPECT_EQ(failureText(client.get(server.url(QStringLiteral("/slowbody")))), ois_text::noAnswer);
    // Needs its own client because the base address is the mute server's.
    OisHttpClient muted(testTrust(), QUrl(QStringLiteral("https://127.0.0.1:%1").arg(mute.serverPort())),
                        shortWaits);
    EXPECT_EQ(failureText(muted.get(QUrl(QStringLiteral("https://127.0.0.1:%1/x").arg(mute.serverPort())))),
              ois_text::cannotConnect);
    // With generous waits the same slow server is only slow.
    server.route(QStringLiteral("/late"), [&](const SeenRequest&, QHttpServerResponder& r) {
        // The handler returns before the timer fires, so the responder moves to the heap to
        // outlive it and is deleted once the answer is written. The 150 ms delay is half of the
        // client's 300 ms waits.
        auto* held = new QHttpServerResponder(std::move(r));
        QTimer::singleShot(150ms, [held] {
            FakeHttpsServer::answer(*held, 200, "geç");
            delete held;
        });
    });
    EXPECT_EQ(failureText(client.get(server.url(QStringLiteral("/late")))), QString());
}

// An answer is held to a byte bound, a page to a few MiB and a file (an
// attachment) to more: past it the transfer is aborted, as soon as the
// length says so or the bytes pass it.
TEST(OisHttpClientBound, AnswersPastTheirBoundAreAbortedWithATurkishText) {
    FakeHttpsServer server;
    const auto announcing = [&](QByteArray length) {
        // The length is captured by value because the handler runs after announcing has returned;
        // the server is captured by reference and outlives the calls.
        return [&server, length](const SeenRequest&, QHttpServerResponder& r) {
            r.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
            r.writeHeader("Content-Length", length);
            // Only 1 KiB is sent, far below both bounds, so a refusal can come only from the
            // announced length.
            r.writeBody(QByteArray(1024, 'a'));
            server.hold(std::move(r)); // the rest never comes
        };
    };
    // 2^40 bytes, over both bounds and too large for a 32-bit integer. The next route announces 65
    // MiB, one above the file bound.
    server.route(QStringLiteral("/tib"), announcing("1099511627776"));
    server.route(QStringLiteral("/65mib"), announcing(QByteArray::number(65 << 20)));
    // Nine MiB lies between the page bound of 8 and the file bound of 64, so the same content must
    // fail with get and pass with getFile.
    const QByteArray nineMiB(9 << 20, 'a');
    // The length unsaid: only the bytes tell.
    server.route(QStringLiteral("/unsaid"), [&](const SeenRequest&, QHttpServerResponder& r) {
        r.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
        r.writeHeader("Connection", "close");
        r.writeBody(nineMiB);
        server.hold(std::move(r));
    });
    server.serve(QStringLiteral("/file"), 200, nineMiB, {}, "application/pdf");
    const QString pageText = ois_text::tooLarge.arg(8);
    const QString fileText = ois_text::tooLarge.arg(64);
    // Spells the sentence out once, so the other checks can compare with the texts built from the
    // template.
    EXPECT_EQ(pageText, QString::fromUtf8("OİS'ten gelen cevap 8 MB sınırını aştığı için alınmadı."));

    // Long enough that the bound, not a timer, ends the transfers whose responders are held.
    const HttpTimeouts waits{10s, 10s, 10s};
    OisHttpClient client(testTrust(), server.base(), waits);
    EXPECT_EQ(failureText(client.get(server.url(QStringLiteral("/tib")))), pageText);
    EXPECT_EQ(failureText(client.getFile(server.url(QStringLiteral("/tib")))), fileText);
    EXPECT_EQ(failureText(client.getFile(server.url(QStringLiteral("/65mib")))), fileText);
    EXPECT_EQ(failureText(client.get(server.url(QStringLiteral("/unsaid")))), pageText);
    EXPECT_EQ(failureText(client.get(server.url(QStringLiteral("/file")))), pageText);
    // Within a file's bound.
    const OisResponse file = runTask(client.getFile(server.url(QStringLiteral("/file"))), 30s);
    EXPECT_EQ(file.body.size(), nineMiB.size());
}

TEST(OisHttpClientTrust, UntrustedOrMissingServersGiveTheirTexts) {
    FakeHttpsServer selfSigned(true);
    selfSigned.serve(QStringLiteral("/"), 200, "ok");
    OisHttpClient client(testTrust(), selfSigned.base());
    EXPECT_EQ(failureText(client.get(selfSigned.url(QStringLiteral("/")))), ois_text::certificate);
    // The certificate is refused during the handshake, before any request is sent.
    EXPECT_TRUE(selfSigned.requests().empty());

    // Listening briefly and closing again yields a port number on which nothing answers, so the
    // connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    EXPECT_EQ(failureText(client.get(QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(port)))),
              ois_text::cannotConnect);
}

TEST(OisHttpClientClose, AbortsTheOpenRequest) {
    FakeHttpsServer server;
    server.route(QStringLiteral("/silent"),
                 [&](const SeenRequest&, QHttpServerResponder& r) { server.hold(std::move(r)); });
    OisHttpClient client(testTrust(), server.base());
    // A QCoro task starts running when it is created, so the request is under way before the timer
    // is set.
    auto task = client.get(server.url(QStringLiteral("/silent")));
    QTimer::singleShot(200ms, [&] { client.close(); });
    const QString text = failureText(std::move(task));
    // The abort may surface as either text, so both are accepted. What matters is that the waiting
    // task ends with an AppError.
    EXPECT_TRUE(text == ois_text::cannotConnect || text.startsWith(ois_text::protocolPrefix))
        << text.toStdString();
}

// The login path is looked for in the path alone and comes before the status: /x/auth/login/y with
// 500 still means an expired session, while the same words in a query do not. Otherwise 399 passes
// and 404 fails with its number in the text.
TEST(OisResponseCheck, LoginPathAndStatusTable) {
    const struct {
        const char* url;
        int status;
        QString expected;
    } cases[] = {
        {"https://p/auth/login", 200, ois_text::sessionExpired},
        {"https://p/x/auth/login/y", 500, ois_text::sessionExpired},
        {"https://p/home?next=/auth/login", 200, QString()},
        {"https://p/home", 399, QString()},
        {"https://p/home", 404, QStringLiteral("OİS hata verdi (HTTP 404).")},
        {"https://p/home", 500, QStringLiteral("OİS hata verdi (HTTP 500).")},
    };
    for (const auto& c : cases) {
        QString got;
        try {
            checkOisResponse(OisResponse{QUrl(QString::fromLatin1(c.url)), c.status, {}});
        } catch (const AppError& e) {
            got = e.message();
        }
        EXPECT_EQ(got, c.expected) << c.url << " " << c.status;
    }
}

TEST(OisResponseText, InvalidUtf8BecomesReplacementCharacters) {
    // The literal is split because "\xfeb" would be read as one longer hex escape. Neither 0xFF
    // nor 0xFE can occur in UTF-8, and each becomes its own replacement character.
    const OisResponse r{QUrl(), 200, QByteArray("a\xff\xfe") + "b"};
    EXPECT_EQ(r.text(), QString::fromUtf8("a\ufffd\ufffdb"));
}

TEST(OisForm, EncodingTable) {
    // Letters outside ASCII are escaped byte by byte from UTF-8, so ş gives %C5%9F. A blank
    // becomes a plus and a real plus %2B. A field with an empty value is written as its name
    // without an equals sign.
    EXPECT_EQ(encodeForm({{"a", "b c"}, {"ş", "ı+&="}, {"empty", ""}, {"k-._~", "%"}}),
              "a=b+c&%C5%9F=%C4%B1%2B%26%3D&empty&k-._~=%25");
    OisForm form{{"x", "1"}, {"y", "2"}};
    // An existing name is changed in place and a new one goes to the end, so x stays first and z
    // comes last.
    setFormField(form, "x", "3");
    setFormField(form, "z", "4");
    EXPECT_EQ(encodeForm(form), "x=3&y=2&z=4");
}
