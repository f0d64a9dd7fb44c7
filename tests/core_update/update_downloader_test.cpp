/*
 * Drives the update downloader through whole downloads and installer launches, and checks the file
 * left on disk, the error text a failure carries and the path handed to the launcher. A typical
 * test starts a RawTlsServer with a canned answer, builds a Fixture whose downloader writes below
 * a temporary folder, and runs the coroutine to its end with runTask. Failures surface as
 * AppError, which failureOf turns into a message to compare. Bodies are declared before the
 * server, because its handler captures them by reference. A launch test must use the same
 * downloader that fetched the file, since the downloader remembers what it verified.
 */
#include "core/errors/app_error.h"
#include "core/update/update_downloader.h"
#include "support/run_task.h"
#include "support/temp_dir.h"
#include "support/tls/raw_tls_server.h"
#include "support/tls/tls.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace zv;
using namespace std::chrono_literals;
using test::RawTlsServer;
using test::runTask;

namespace {

// Gives 64 lower-case hex digits, the form in which a release carries its digest. Hashing the text
// a server answers with makes a matching digest, hashing any other text a mismatching one.
QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Members are destroyed in reverse order, so the downloader goes before the temporary folder it
// writes into.
struct Fixture {
    test::TempDir temp;
    UpdateDownloader downloader;
    QStringList launched;

    Fixture() {
        downloader.temporaryFolder = temp.path();
        // Without the test CA the handshake with the local server would fail and no test could get
        // as far as an HTTP answer.
        downloader.sslConfiguration = test::clientTrustingTestCa();
        downloader.connectTimeout = 2s;
        // Short, so that the test with a stalled body ends after about a third of a second of
        // silence.
        downloader.idleTimeout = 300ms;
    }
    // The version goes into the name of the downloaded file, while the URL always ends in the same
    // name. The host is localhost because TLS compares the host in the URL with the name in the
    // server's certificate.
    ReleaseInfo release(quint16 port, const QString& digest,
                        const QString& version = QStringLiteral("1.0.11")) {
        ReleaseInfo r;
        r.version = version;
        r.url = QStringLiteral("https://localhost:%1/Zelvora.exe").arg(port);
        r.sha256 = digest;
        return r;
    }
    // Where a download is expected to land when nothing stands in its way: the default version
    // gives zv-update/Zelvora-1.0.11.exe below the temporary folder. Tests also use it to put
    // something at that path beforehand.
    QString target(const QString& version = QStringLiteral("1.0.11")) const {
        return temp.file(QStringLiteral("zv-update/Zelvora-") + version + QStringLiteral(".exe"));
    }
};

// An empty string means the task finished without an error, and the path it returned is dropped.
// Only AppError is caught, so another exception type escapes and fails the test by itself.
QString failureOf(QCoro::Task<QString> task) {
    try {
        runTask(std::move(task));
    } catch (const AppError& e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST(UpdateDownloader, StreamsTheBodyReportsProgressAndAcceptsAPaddedCapitalDigest) {
    // A TLS record holds at most 16384 bytes of data, so this body needs at least 13 of them and
    // progress can arrive in several steps.
    const QByteArray body(200000, 'z');
    RawTlsServer server(
        [&](const QByteArray&) { return RawTlsServer::Answer{RawTlsServer::response(200, body)}; });
    const quint16 port = server.start();
    Fixture f;
    QList<std::pair<qint64, std::optional<qint64>>> progress;
    // Spaces around the digest and capital letters must not count as a mismatch; the downloader
    // has to normalise both before comparing.
    const QString digest = QStringLiteral("  ") + sha256Hex(body).toUpper() + QStringLiteral(" ");
    const QString file =
        runTask(f.downloader.download(f.release(port, digest), [&](qint64 r, std::optional<qint64> t) {
            progress.append({r, t});
        }));
    EXPECT_EQ(file, f.target());
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), body);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().first, body.size());
    // The total is an optional, and an empty one never equals a number, so this also proves that
    // the announced length was reported.
    EXPECT_EQ(progress.last().second, body.size());
    // Strictly greater: a report that repeats the previous byte count fails just as one that goes
    // backwards.
    for (int i = 1; i < progress.size(); ++i)
        EXPECT_GT(progress[i].first, progress[i - 1].first);
}

TEST(UpdateDownloader, WithoutContentLengthTheTotalStaysUnknown) {
    const QByteArray body("installer");
    RawTlsServer server(
        [&](const QByteArray&) { return RawTlsServer::Answer{RawTlsServer::response(200, body, false)}; });
    const quint16 port = server.start();
    Fixture f;
    bool sawTotal = false;
    runTask(f.downloader.download(f.release(port, sha256Hex(body)), [&](qint64, std::optional<qint64> t) {
        // The flag stays set once raised, so a single report with a total is enough to fail the
        // test.
        sawTotal = sawTotal || t.has_value();
    }));
    EXPECT_FALSE(sawTotal);
}

TEST(UpdateDownloader, AMismatchingDigestDeletesTheFile) {
    RawTlsServer server(
        [&](const QByteArray&) { return RawTlsServer::Answer{RawTlsServer::response(200, "evil")}; });
    const quint16 port = server.start();
    Fixture f;
    // The answer is a complete 200, so the digest is the only thing that can fail here: "evil"
    // arrives where "good" was promised.
    EXPECT_EQ(failureOf(f.downloader.download(f.release(port, sha256Hex("good")), {})),
              QStringLiteral("İndirilen dosya doğrulanamadı (SHA-256 tutmuyor). Güvenlik için kurulmadı."));
    EXPECT_FALSE(QFile::exists(f.target()));
}

// An installer of hundreds of megabytes is hashed while the window keeps
// turning: a 50 ms timer on this thread keeps its beat.
TEST(UpdateDownloader, TheDigestIsWorkedOutOffTheUiThread) {
    zv::test::TempDir dir;
    const QString path = dir.file(QStringLiteral("Zelvora-9.9.9.exe"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(qint64(128) << 20)); // sparse: no disk, all the hashing
    file.close();
    // The same 128 MiB of zeros is hashed here first, on this thread. That yields the expected
    // digest and also measures how long a blocked loop would stand still on this machine.
    QElapsedTimer clock;
    clock.start();
    QCryptographicHash zeros(QCryptographicHash::Sha256);
    const QByteArray block(1 << 20, '\0');
    for (int i = 0; i < 128; ++i)
        zeros.addData(block);
    const QString digest = QString::fromLatin1(zeros.result().toHex());
    const qint64 hashMs = clock.elapsed();
    // The limit below is half of this time and has to stay clear of the 50 ms beat. At 150 ms it
    // would be 75 ms, which leaves 25 ms for a late timer.
    ASSERT_GT(hashMs, 150) << "hashing is too fast here to show a blocked loop";

    QElapsedTimer beat;
    qint64 longestGap = 0;
    QTimer timer;
    timer.setInterval(50);
    // restart() returns the time since the previous beat and starts the next measurement in one
    // step.
    QObject::connect(&timer, &QTimer::timeout, [&] { longestGap = std::max(longestGap, beat.restart()); });
    beat.start();
    timer.start();
    EXPECT_TRUE(zv::test::runTask(UpdateDownloader::verifySha256OnWorker(path, digest), 60s));
    timer.stop();
    // The stretch after the last beat counts too. If hashing blocked the loop throughout, the
    // timer might never fire and longestGap would still be 0 without this line.
    longestGap = std::max(longestGap, beat.elapsed());
    // With hashing at 400 ms, a blocked loop shows a gap of about 400 and fails against 200, while
    // a loop that keeps running shows about 50.
    EXPECT_LT(longestGap, hashMs / 2) << "hashing takes " << hashMs << " ms";
}

TEST(UpdateDownloader, FailuresBecomeTheirTexts) {
    // One downloader serves all four cases, so a failed download must leave it able to start the
    // next. Each case brings its own server and port.
    Fixture f;
    {
        RawTlsServer server(
            [&](const QByteArray&) { return RawTlsServer::Answer{RawTlsServer::response(404, "no")}; });
        // The digest fits the body "no", so the status alone has to cause the failure.
        EXPECT_EQ(failureOf(f.downloader.download(f.release(server.start(), sha256Hex("no")), {})),
                  QStringLiteral("İndirme başarısız (HTTP 404)."));
    }
    {
        // The head and part of the body arrive, then nothing more.
        RawTlsServer server([&](const QByteArray&) {
            // 4 of the 1000 announced bytes are sent and the connection is kept open, so neither
            // an end of body nor a disconnect arrives. Only the idle timeout of 300 ms can end the
            // wait.
            return RawTlsServer::Answer{"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\npart", true};
        });
        EXPECT_EQ(failureOf(f.downloader.download(f.release(server.start(), sha256Hex("x")), {})),
                  QStringLiteral("İndirme zaman aşımına uğradı, tekrar dene."));
    }
    {
        // A server whose certificate nobody trusts is never talked to.
        RawTlsServer server(
            [&](const QByteArray&) { return RawTlsServer::Answer{RawTlsServer::response(200, "x")}; }, true);
        // A refused certificate ends in the same text as a lost connection, and the correct digest
        // rules out a mismatch as the cause.
        EXPECT_EQ(failureOf(f.downloader.download(f.release(server.start(), sha256Hex("x")), {})),
                  QStringLiteral("İnternet bağlantısı koptu, tekrar dene."));
    }
    {
        // Nothing listens on the port.
        quint16 port;
        {
            // Starting a server and destroying it at the end of this block yields a port number
            // that was free a moment ago and now has no listener.
            RawTlsServer closed([](const QByteArray&) { return RawTlsServer::Answer{}; });
            port = closed.start();
        }
        EXPECT_EQ(failureOf(f.downloader.download(f.release(port, sha256Hex("x")), {})),
                  QStringLiteral("İnternet bağlantısı koptu, tekrar dene."));
    }
}

TEST(UpdateDownloader, AFailedRequestKeepsAnEarlierDownloadOfTheSameVersion) {
    // The answer is what the server sends; untrusted goes to its constructor and selects a
    // certificate the client does not accept. The name only labels a failure in the test output.
    struct Case {
        const char* name;
        RawTlsServer::Answer answer;
        bool untrusted;
    };
    const Case cases[] = {
        {"404", RawTlsServer::Answer{RawTlsServer::response(404, "no")}, false},
        {"500 with a body", RawTlsServer::Answer{RawTlsServer::response(500, "broken")}, false},
        {"untrusted server", RawTlsServer::Answer{RawTlsServer::response(200, "x")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const QByteArray earlier("earlier installer");
        // QFile does not create missing folders, so the update folder has to exist before the
        // earlier file can be written.
        ASSERT_TRUE(QDir().mkpath(f.temp.file(QStringLiteral("zv-update"))));
        {
            // The inner scope closes the file, which flushes its bytes to disk before the download
            // starts.
            QFile file(f.target());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(earlier);
        }
        RawTlsServer server([&](const QByteArray&) { return c.answer; }, c.untrusted);
        // Only the fact of a failure matters here. The digest of "x" fits the untrusted server's
        // body, so that case fails at the handshake and not at the digest.
        EXPECT_FALSE(
            failureOf(f.downloader.download(f.release(server.start(), sha256Hex("x")), {})).isEmpty());
        QFile kept(f.target());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // Comparing the content, not just the existence, catches a downloader that opens the
        // target for writing before it knows the answer is good: that would leave an empty file.
        EXPECT_EQ(kept.readAll(), earlier);
    }
}

TEST(UpdateDownloader, RefusesAddressesAndVersionsBeforeTouchingFiles) {
    Fixture f;
    ReleaseInfo plain = f.release(1, sha256Hex("x"));
    // Differs from a valid release only in its scheme: http instead of https.
    plain.url = QStringLiteral("http://localhost:1/Zelvora.exe");
    ReleaseInfo garbage = plain;
    garbage.url = QStringLiteral("not a url at all");
    // The address is valid here and the version is at fault. Put into the file name it would give
    // zv-update/Zelvora-../../x.exe, a path with extra folder steps.
    ReleaseInfo traversal = f.release(1, sha256Hex("x"), QStringLiteral("../../x"));
    for (const ReleaseInfo& r : {plain, garbage, traversal})
        EXPECT_EQ(failureOf(f.downloader.download(r, {})), QStringLiteral("Güncelleme adresi geçersiz."))
            << r.url.toStdString();
    // The downloader creates this folder itself, so its absence shows that the checks ran before
    // any work on disk.
    EXPECT_FALSE(QDir(f.temp.file(QStringLiteral("zv-update"))).exists());
}

TEST(UpdateDownloader, AWriteErrorFailsTheDownload) {
    RawTlsServer server(
        [&](const QByteArray&) { return RawTlsServer::Answer{RawTlsServer::response(200, "x")}; });
    const quint16 port = server.start();
    Fixture f;
    // A folder where the file should go cannot be opened for writing.
    QDir().mkpath(f.target());
    // Status and digest are both good, so only the writing can fail. Just the start of the message
    // is compared, which leaves the rest free to differ between systems.
    EXPECT_TRUE(failureOf(f.downloader.download(f.release(port, sha256Hex("x")), {}))
                    .startsWith(QStringLiteral("İndirilen dosya yazılamadı")));
}

// An answer that announces more than an installer can be is refused at its
// head; one that runs past the bound without saying so is stopped there and
// its partial file deleted.
TEST(UpdateDownloader, AnInstallerPastItsBoundIsStopped) {
    Fixture f;
    {
        // A TiB announced, a little sent, the line kept open.
        RawTlsServer server([&](const QByteArray&) {
            // 1099511627776 is 2 to the power of 40, far above the default bound, yet only 65536
            // bytes follow. A downloader that ignored the header would wait for more and end with
            // the timeout text instead of this one.
            return RawTlsServer::Answer{"HTTP/1.1 200 OK\r\nContent-Length: 1099511627776\r\n\r\n" +
                                            QByteArray(64 * 1024, 'z'),
                                        true};
        });
        EXPECT_EQ(failureOf(f.downloader.download(f.release(server.start(), sha256Hex("x")), {})),
                  QStringLiteral("Güncelleme dosyası 512 MB sınırından büyük; indirme durduruldu."));
        EXPECT_FALSE(QFile::exists(f.target()));
    }
    {
        // Has to follow the first case, which relies on the default bound of 512 MB. The message
        // takes its number from this field: 1 << 20 bytes reads as 1 MB.
        f.downloader.maxInstallerBytes = 1 << 20;
        // Three times the bound and sent without a length, so only counting the received bytes can
        // reveal it. The digest in the release is correct, which leaves the bound as the only
        // reason to fail.
        const QByteArray body(3 << 20, 'z');
        RawTlsServer server([&](const QByteArray&) {
            return RawTlsServer::Answer{RawTlsServer::response(200, body, false)};
        });
        EXPECT_EQ(failureOf(f.downloader.download(f.release(server.start(), sha256Hex(body)), {})),
                  QStringLiteral("Güncelleme dosyası 1 MB sınırından büyük; indirme durduruldu."));
        EXPECT_FALSE(QFile::exists(f.target()));
    }
}

#ifdef Q_OS_UNIX
// What others may plant in a shared temporary folder: a link at the update
// folder, a link at the installer's name (to a file of the user's own),
// another user's folder open to everyone. None of them is written through.
TEST(UpdateDownloader, NothingPlantedInTheTemporaryFolderIsWrittenThrough) {
    const QByteArray body("yeni kurulum");
    RawTlsServer server(
        [&](const QByteArray&) { return RawTlsServer::Answer{RawTlsServer::response(200, body)}; });
    const quint16 port = server.start();
    // absolutePath() does not resolve links, so a folder that is itself a link keeps its own name
    // here and can be told apart below.
    const auto folderOf = [](const QString& file) { return QFileInfo(file).absolutePath(); };
    {
        Fixture f;
        test::TempDir elsewhere;
        // The first argument is what the link points to, the second the link itself: zv-update
        // leads into the other folder.
        ASSERT_TRUE(QFile::link(elsewhere.path(), f.temp.file(QStringLiteral("zv-update"))));
        const QString file = runTask(f.downloader.download(f.release(port, sha256Hex(body)), {}));
        // The download still succeeds, but in a different, real folder. The empty folder behind
        // the link shows that nothing passed through it.
        EXPECT_NE(folderOf(file), f.temp.file(QStringLiteral("zv-update")));
        EXPECT_TRUE(QFileInfo(folderOf(file)).isDir() && !QFileInfo(folderOf(file)).isSymLink());
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    }
    // Both outcomes matter: a good download must replace the link and not write into its target,
    // and the clean-up after a bad one must not reach the user's file either.
    for (const bool matching : {true, false}) {
        SCOPED_TRACE(matching ? "matching digest" : "digest that does not match");
        Fixture f;
        test::TempDir home;
        const QString thesis = home.write(QStringLiteral("tez.docx"), "kullanıcının kendi dosyası");
        ASSERT_TRUE(QDir().mkpath(f.temp.file(QStringLiteral("zv-update"))));
        ASSERT_TRUE(QFile::link(thesis, f.target()));
        const QString failure =
            failureOf(f.downloader.download(f.release(port, sha256Hex(matching ? body : "başka")), {}));
        // An empty message means success, which is expected exactly when the digest matches.
        EXPECT_EQ(failure.isEmpty(), matching) << failure.toStdString();
        QFile kept(thesis);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("kullanıcının kendi dosyası"));
        // Holds for an ordinary file and also when nothing is left at the path, so it fits both
        // rounds.
        EXPECT_EQ(QFileInfo(f.target()).isSymLink(), false);
    }
    // Giving a folder to another user takes root rights, so an ordinary run skips this part.
    if (::geteuid() == 0) {
        Fixture f;
        const QString theirs = f.temp.file(QStringLiteral("zv-update"));
        ASSERT_TRUE(QDir().mkpath(theirs));
        // encodeName() returns a temporary that lives until the end of this statement, long enough
        // for the pointer passed to chown.
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
        ASSERT_TRUE(QFile::setPermissions(theirs, QFileDevice::Permissions(0x7777)));
        const QString file = runTask(f.downloader.download(f.release(port, sha256Hex(body)), {}));
        EXPECT_NE(folderOf(file), theirs);
        // The replacement folder must belong to the user running the test, not merely have another
        // path.
        EXPECT_EQ(QFileInfo(folderOf(file)).ownerId(), ::getuid());
        EXPECT_TRUE(QDir(theirs).isEmpty());
    }
}
#endif

// Only the file the downloader verified, and still holds, is started.
TEST(UpdateDownloader, OnlyTheVerifiedFileIsStarted) {
    const QByteArray body("kurulum");
    RawTlsServer server(
        [&](const QByteArray&) { return RawTlsServer::Answer{RawTlsServer::response(200, body)}; });
    Fixture f;
    QStringList launched;
    // Records the path and starts nothing. An empty optional tells the downloader that the program
    // started; a string would be the error text.
    f.downloader.launcher = [&](const QString& p, const QStringList&) -> std::optional<QString> {
        launched << p;
        return std::nullopt;
    };
    // Replaced so that a successful launch does not end the test process.
    f.downloader.exit = [](int) -> QCoro::Task<void> { co_return; };
    // Same bytes and same file name as the real download, but one folder higher. Neither content
    // nor name may be enough to get a file started.
    const QString elsewhere = f.temp.write(QStringLiteral("Zelvora-1.0.11.exe"), body);
    const auto launchFailure = [&](const QString& path) {
        try {
            runTask(f.downloader.launchInstaller(path));
        } catch (const AppError& e) {
            return e.message();
        }
        return QString();
    };
    // Nothing has been downloaded yet, so there is no verified file at all.
    EXPECT_EQ(launchFailure(elsewhere),
              QStringLiteral("Kurulum başlatılamadı: dosya indirilip doğrulanmadı."));
    const QString file = runTask(f.downloader.download(f.release(server.start(), sha256Hex(body)), {}));
    // Repeated after a good download: having verified one file must not open the way for another
    // path.
    EXPECT_EQ(launchFailure(elsewhere),
              QStringLiteral("Kurulum başlatılamadı: dosya indirilip doğrulanmadı."));
    EXPECT_EQ(launchFailure(file), QString());
    // One entry only, so the two refused attempts never reached the launcher.
    EXPECT_EQ(launched, QStringList{file});
}

TEST(UpdateDownloader, LaunchesWithTheFourSwitchesThenExits) {
    const QByteArray body("kurulum");
    RawTlsServer server(
        [&](const QByteArray&) { return RawTlsServer::Answer{RawTlsServer::response(200, body)}; });
    Fixture f;
    const QString file = runTask(f.downloader.download(f.release(server.start(), sha256Hex(body)), {}));
    QString program;
    QStringList arguments;
    // Starts at -1 so that an exit that never happens cannot pass for exit code 0.
    int exitCode = -1;
    f.downloader.launcher = [&](const QString& p, const QStringList& a) -> std::optional<QString> {
        program = p;
        arguments = a;
        return std::nullopt;
    };
    f.downloader.exit = [&](int code) -> QCoro::Task<void> {
        exitCode = code;
        co_return;
    };
    runTask(f.downloader.launchInstaller(file));
    EXPECT_EQ(program, file);
    // The lists are compared element by element, so the order of the switches counts as well.
    EXPECT_EQ(arguments, (QStringList{"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART", "/SP-"}));
    EXPECT_EQ(exitCode, 0);
}

TEST(UpdateDownloader, AProgramThatCannotStartIsAnErrorAndTheAppKeepsRunning) {
    // Verified, but no program this system can start.
    const QByteArray body("kurulum");
    RawTlsServer server(
        [&](const QByteArray&) { return RawTlsServer::Answer{RawTlsServer::response(200, body)}; });
    Fixture f;
    // The launcher is left as it is in this test, so the real one has to try to start a file of
    // seven letters.
    const QString file = runTask(f.downloader.download(f.release(server.start(), sha256Hex(body)), {}));
    bool exited = false;
    f.downloader.exit = [&](int) -> QCoro::Task<void> {
        exited = true;
        co_return;
    };
    try {
        runTask(f.downloader.launchInstaller(file));
        // Reached only when no exception was thrown; FAIL() then leaves the test at once.
        FAIL() << "expected an error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Kurulum başlatılamadı: ")))
            << e.message().toStdString();
        // The refusal of an unverified file begins with the same words. Ruling it out proves that
        // the attempt got as far as starting the program.
        EXPECT_NE(e.message(), QStringLiteral("Kurulum başlatılamadı: dosya indirilip doğrulanmadı."));
    }
    EXPECT_FALSE(exited);
}
