// The certificate list is read after the first frame, or sooner when a
// request needs it: every TLS request of the process waits until it is
// trusted.
#include "startup_fixture.h"

#include "core/update/update_downloader.h"
#include "platform/backend/backend_client.h"
#include "platform/http/http_client.h"
#include "platform/tls/tls_trust.h"
#include "support/run_task.h"
#include "support/tls/raw_tls_server.h"
#include "support/wait_until.h"

#include <QCryptographicHash>
#include <QSslConfiguration>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace zv;
using test::RawTlsServer;
using test::runTask;

namespace {

QCoro::Task<void> backendRequest(quint16 port) {
    BackendConfig config;
    config.url = QUrl(QStringLiteral("https://localhost:%1").arg(port));
    config.publishableKey = QStringLiteral("key");
    BackendClient client(config, nullptr);
    co_await client.rpc(QStringLiteral("latest_release_for"));
}

QCoro::Task<void> portalRequest(quint16 port) {
    HttpClient client(HttpClientOptions{});
    HttpRequest request;
    request.url = QUrl(QStringLiteral("https://localhost:%1/").arg(port));
    const HttpAnswer answer = co_await client.send(request);
    if (answer.status != 200)
        throw std::runtime_error("no 200");
}

QCoro::Task<void> updateDownload(quint16 port, QString folder, QByteArray body) {
    UpdateDownloader downloader;
    downloader.temporaryFolder = folder;
    ReleaseInfo release;
    release.version = QStringLiteral("1.0.11");
    release.url = QStringLiteral("https://localhost:%1/Zelvora.exe").arg(port);
    release.sha256 = QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex());
    co_await downloader.download(release, {});
}

} // namespace

TEST(TlsTrust, EveryClientsRequestWaitsForTheCertificateList) {
    const QByteArray body("null");
    RawTlsServer server(
        [&](const QByteArray&) { return RawTlsServer::Answer{RawTlsServer::response(200, body)}; });
    const quint16 port = server.start();
    test::TempDir dir;
    dir.write(QStringLiteral("certs/cacert.pem"), test::readFixture(QStringLiteral("support/tls/ca.pem")));

    struct Case {
        const char* name;
        std::function<QCoro::Task<void>()> request;
    };
    const QString folder = dir.file(QStringLiteral("tmp"));
    const Case cases[] = {
        {"backend client", [&] { return backendRequest(port); }},
        {"portal client", [&] { return portalRequest(port); }},
        {"update download", [&] { return updateDownload(port, folder, body); }},
    };
    // The test CA that signs the server is trusted only through the list.
    const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    QSslConfiguration platformOnly = original;
    platformOnly.setCaCertificates(QSslConfiguration::systemCaCertificates());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSslConfiguration::setDefaultConfiguration(platformOnly);
        const qsizetype before = server.requests.size();
        beginRootCertificates(dir.path());
        // Not even read yet: the request itself starts the reading and waits.
        ASSERT_TRUE(tls_trust::pending());
        auto task = c.request();
        EXPECT_NO_THROW(runTask(std::move(task)));
        EXPECT_FALSE(tls_trust::pending());
        EXPECT_EQ(server.requests.size(), before + 1);
    }
    QSslConfiguration::setDefaultConfiguration(original);
}

// Deferred, the list waits for the start; a start with nothing deferred does
// nothing; the trust counts as pending from the first moment.
// A folder with the test CA's list; whatever earlier cases left waiting
// settles first, and the default trust is put back afterwards.
class DeferredList : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write(QStringLiteral("certs/cacert.pem"),
                  test::readFixture(QStringLiteral("support/tls/ca.pem")));
        tls_trust::start();
        ASSERT_TRUE(test::waitUntil([] { return !tls_trust::pending(); }));
        original = QSslConfiguration::defaultConfiguration();
    }
    void TearDown() override { QSslConfiguration::setDefaultConfiguration(original); }

    test::TempDir dir;
    QSslConfiguration original;
};

TEST_F(DeferredList, IsReadOnceStarted) {
    tls_trust::start();
    EXPECT_FALSE(tls_trust::pending());
    beginRootCertificates(dir.path());
    beginRootCertificates(dir.path()); // the newer list replaces the waiting one
    EXPECT_TRUE(tls_trust::pending());
    QTest::qWait(200);
    EXPECT_TRUE(tls_trust::pending()) << "read before it was started";
    tls_trust::start();
    EXPECT_TRUE(test::waitUntil([] { return !tls_trust::pending(); }));
    EXPECT_GT(QSslConfiguration::defaultConfiguration().caCertificates().size(), 0);
}

// Held (from the services' creation to the first frame), a request waits for
// start() instead of starting the reading itself; start() lifts the hold.
TEST_F(DeferredList, HeldWaitsForStartEvenWhenARequestAsks) {
    QObject context;
    int resumed = 0;

    beginRootCertificates(dir.path());
    tls_trust::hold();
    tls_trust::whenReady(&context, [&] { ++resumed; });
    QTest::qWait(200);
    EXPECT_TRUE(tls_trust::pending()) << "a request started a held reading";
    EXPECT_EQ(resumed, 0);
    tls_trust::start();
    EXPECT_TRUE(test::waitUntil([&] { return resumed == 1; }));

    beginRootCertificates(dir.path());
    tls_trust::whenReady(&context, [&] { ++resumed; });
    EXPECT_TRUE(test::waitUntil([&] { return resumed == 2; })) << "the hold outlived start()";
}
