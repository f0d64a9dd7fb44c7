// What only Windows does to the program's own code, run under wine: the
// update's installer started from a folder whose name has spaces and
// Turkish letters, and while it is held against change, attachments marked
// as from the internet, files picked by their Windows paths, the page reader's
// process under its job object, PDFium behind the PDF engine, and the
// realtime feed over WinHTTP's websocket against the loopback backend
// (walk_backend, already running) and against a server of the check's own.
#include "backend_control.h"
#include "raw_websocket_server.h"

#include "core/ui/ui_helpers.h"
#include "core/update/update_downloader.h"
#include "platform/backend/backend_client.h"
#include "platform/backend/realtime.h"
#include "platform/backend/websocket_link.h"
#include "platform/files/local_files.h"
#include "platform/html/html_document.h"
#include "platform/html/page_reader.h"
#include "platform/pdf/pdf_document.h"
#include "platform/pdf/pdf_text.h"
#include "portal/ois_attachments.h"
#include "support/backend/memory_session_storage.h"

#include <QCoroFuture>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using zv::WebSocketLink;
using zv::walk::RawWebSocketServer;

// What one link reported, in order.
class LinkLog {
public:
    explicit LinkLog(WebSocketLink* link) {
        QObject::connect(link, &WebSocketLink::opened, &m_context,
                         [this] { events << QStringLiteral("opened"); });
        QObject::connect(link, &WebSocketLink::closed, &m_context,
                         [this] { events << QStringLiteral("closed"); });
        QObject::connect(link, &WebSocketLink::textReceived, &m_context,
                         [this](const QString& t) { texts << t; });
    }
    int count(const QString& event) const { return int(events.count(event)); }
    // Replies to the client's heartbeats.
    int heartbeatReplies() const {
        int n = 0;
        for (const QString& text : texts) {
            const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
            n += frame.value("topic").toString() == QLatin1String("phoenix") &&
                 frame.value("event").toString() == QLatin1String("phx_reply");
        }
        return n;
    }

    QStringList events;
    QStringList texts;

private:
    QObject m_context;
};

zv::BackendConfig walkBackendConfig(std::chrono::milliseconds heartbeat = std::chrono::minutes(10)) {
    zv::BackendConfig c;
    c.url = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(ZV_WALK_BACKEND_PORT));
    c.publishableKey = QStringLiteral("walk-publishable-key");
    c.requestTimeout = std::chrono::seconds(30);
    c.heartbeatInterval = heartbeat;
    for (auto& step : c.reconnectSteps)
        step = std::chrono::milliseconds(50);
    c.rejoinDelay = std::chrono::milliseconds(50);
    return c;
}

std::unique_ptr<WebSocketLink> newLink() {
    return std::unique_ptr<WebSocketLink>(zv::makeWebSocketLink(nullptr));
}

// A loopback port where nothing listens.
quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

constexpr int kWaitMs = 20000;

// The committed fixtures beside the program (tests/windows_app/data).
QString fixture(const QString& name) {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/pdf/") + name;
}

template <typename T> QCoro::Task<T> awaited(QFuture<T> future) {
    co_return co_await future;
}

// The reason a file is refused for, or "opened".
QString refusal(const QString& path) {
    try {
        QCoro::waitFor(zv::PdfDocument::open(path));
    } catch (const zv::PdfOpenError& e) {
        return zv::pdfOpenReasonText(e.reason());
    }
    return QStringLiteral("opened");
}

} // namespace

class WindowsUnits : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The installer gets exactly its arguments, and it is the downloaded
    // file that runs (a user's temp folder often has a space in its name).
    void installerStartsWithItsArguments() {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString folder = temp.filePath(QStringLiteral("Ayşe Öğrenci/zelvora güncelleme"));
        QVERIFY(QDir().mkpath(folder));
        const QString installer = QDir(folder).filePath(QStringLiteral("Zelvora-1.4.0.exe"));
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/win_probe.exe"),
                            installer));
        const QString record = temp.filePath(QStringLiteral("record.txt"));
        qputenv("ZV_PROBE_RECORD", QDir::toNativeSeparators(record).toUtf8());

        bool started = false;
        const QString error = zv::UpdateDownloader::defaultLaunch(
            installer, zv::UpdateDownloader::installerArguments(), &started);
        QVERIFY2(started, qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record) && QFileInfo(record).size() > 0, 20000);
        QTest::qWait(200);
        QFile file(record);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        QCOMPARE(QDir::fromNativeSeparators(lines.takeFirst()).toLower(), installer.toLower());
        QCOMPARE(lines, zv::UpdateDownloader::installerArguments());
    }

    // A saved attachment carries the mark of a file from the internet (its
    // Zone.Identifier stream), so SmartScreen and protected view apply.
    void attachmentsAreMarkedAsFromTheInternet() {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString folder = zv::attachmentFolder(temp.path());
        QCOMPARE(folder, temp.filePath(QStringLiteral("ois-ekler")));
        const QString path = QDir(folder).filePath(zv::sanitizeAttachmentName(QStringLiteral("Ödev 1.docx")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("PK");
        file.close();
        QVERIFY(zv::markAsFromInternet(path));
        const std::wstring stream = QDir::toNativeSeparators(path).toStdWString() + L":Zone.Identifier";
        HANDLE handle = CreateFileW(stream.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        QVERIFY(handle != INVALID_HANDLE_VALUE);
        char bytes[128] = {};
        DWORD read = 0;
        QVERIFY(ReadFile(handle, bytes, sizeof bytes, &read, nullptr));
        CloseHandle(handle);
        QCOMPARE(QByteArray(bytes, int(read)), zv::internetZoneMark());
        // The file itself is what it was.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("PK"));
        // Names Windows reads as devices are renamed, superscript ports too.
        QCOMPARE(zv::sanitizeAttachmentName(QString::fromUtf8("COM\u00b9.txt")),
                 QString::fromUtf8("_COM\u00b9.txt"));
    }

    // The verified installer is held so that nobody writes, renames or
    // deletes it, and it still starts; a file planted under the update
    // folder's name keeps the download out of it.
    void aHeldInstallerCannotBeChangedAndStillStarts() {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        QVERIFY(QFile(temp.filePath(QStringLiteral("zv-update"))).open(QIODevice::WriteOnly));
        const QString folder = zv::privateFolder(temp.path(), QStringLiteral("zv-update"));
        QVERIFY(!folder.isEmpty());
        QVERIFY(folder != temp.filePath(QStringLiteral("zv-update")));
        QCOMPARE(zv::privateFolder(temp.path(), QStringLiteral("kendi-klasor")),
                 temp.filePath(QStringLiteral("kendi-klasor")));
        QCOMPARE(zv::privateFolder(temp.path(), QStringLiteral("kendi-klasor")),
                 temp.filePath(QStringLiteral("kendi-klasor")));

        const QString installer = QDir(folder).filePath(QStringLiteral("Zelvora-1.4.0.exe"));
        QString error;
        QVERIFY(!zv::createNewFile(temp.filePath(QStringLiteral("zv-update")), &error));
        {
            std::unique_ptr<QFile> made = zv::createNewFile(installer, &error);
            QVERIFY2(made, qPrintable(error));
            QFile probe(QCoreApplication::applicationDirPath() + QStringLiteral("/win_probe.exe"));
            QVERIFY(probe.open(QIODevice::ReadOnly));
            QCOMPARE(made->write(probe.readAll()), probe.size());
        }
        QVERIFY(!zv::createNewFile(installer, &error));
        std::unique_ptr<QFile> held = zv::openHeldFile(installer, &error);
        QVERIFY2(held, qPrintable(error));
        QFile writer(installer);
        QVERIFY(!writer.open(QIODevice::ReadWrite));
        QVERIFY(!QFile::remove(installer));
        QVERIFY(!QFile::rename(installer, installer + QStringLiteral(".eski")));

        const QString record = temp.filePath(QStringLiteral("record.txt"));
        qputenv("ZV_PROBE_RECORD", QDir::toNativeSeparators(record).toUtf8());
        bool started = false;
        const QString launchError = zv::UpdateDownloader::defaultLaunch(
            installer, zv::UpdateDownloader::installerArguments(), &started);
        QVERIFY2(started, qPrintable(launchError));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record) && QFileInfo(record).size() > 0, 20000);
        // The program ends right after the start, which lets go of the file:
        // nothing of it removes the started installer.
    }

    // Outside pages go to the page reader beside the program: its memory
    // is capped by a job object, and a page over its CPU time is refused
    // (by that, well before the clock's backstop).
    void pagesAreReadInTheirOwnProcess() {
        zv::html::usePageReader(zv::html::pageReaderBesideProgram());
        const zv::html::Document document = zv::html::Document::parse(QByteArray("<p class=k>merhaba</p>"));
        QCOMPARE(document.selectFirst(QStringLiteral("p.k")).textNodes(),
                 QStringList{QStringLiteral("merhaba")});
        QElapsedTimer clock;
        clock.start();
        // One tag with a hundred thousand attributes (under 1 MiB): the
        // parser checks each against every one before it, for minutes.
        QByteArray costly("<p");
        for (int i = 0; i < 100000; ++i)
            costly += " a" + QByteArray::number(i);
        costly += ">x";
        QVERIFY_THROWS_EXCEPTION(zv::html::PageRefused, zv::html::readPageTree(costly));
        QVERIFY(clock.elapsed() < zv::html::kPageReaderBackstopMs);
        QVERIFY(!zv::html::Document::parse(QByteArray("<p>yine</p>")).root().isNull());
        zv::html::usePageReader({});
    }

    // The course PDF's three pages, every letter as written.
    void pdfTextOfEveryPage() {
        const QStringList pages = QCoro::waitFor(zv::readPdfPageTexts(fixture(QStringLiteral("ders.pdf"))));
        QCOMPARE(pages,
                 (QStringList{QStringLiteral("Matematik I: Türev\r\nDeğişim hızı ve eğim üzerine ders notu."),
                              QStringLiteral("Sayfa 2: Zincir kuralı\r\nÇarpım ve bölüm kuralları."),
                              QStringLiteral("Sayfa 3: İntegral ve alan\r\nŞekil, ölçü ve ağırlık.")}));
    }

    // Page 2 at a point a pixel: white paper, dark text at the top left, and
    // the green band from 300 to 360 points down.
    void pdfPageRendered() {
        const zv::PdfDocument document =
            QCoro::waitFor(zv::PdfDocument::open(fixture(QStringLiteral("ders.pdf"))));
        QCOMPARE(document.pageCount(), 3);
        QCOMPARE(document.pageSize(1).toSize(), QSize(595, 842));
        const QImage page = QCoro::waitFor(awaited(document.render(1, QSize(595, 842))));
        QCOMPARE(page.size(), QSize(595, 842));
        QCOMPARE(QColor(page.pixel(297, 330)), QColor(0, 160, 0));
        QCOMPARE(QColor(page.pixel(297, 280)), QColor(Qt::white));
        QCOMPARE(QColor(page.pixel(5, 5)), QColor(Qt::white));
        int dark = 0;
        for (int y = 30; y < 100; ++y)
            for (int x = 50; x < 300; ++x)
                dark += qGray(page.pixel(x, y)) < 128;
        QVERIFY2(dark > 100, "no text drawn");
    }

    void pdfRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QFile course(fixture(QStringLiteral("ders.pdf")));
        QVERIFY(course.open(QIODevice::ReadOnly));
        const QByteArray whole = course.readAll();
        QFile locked(fixture(QStringLiteral("sifreli.pdf")));
        QVERIFY(locked.open(QIODevice::ReadOnly));
        QTest::newRow("damaged") << whole.left(whole.size() / 3)
                                 << QStringLiteral("dosya biçimi geçersiz ya da dosya bozuk");
        QTest::newRow("not a PDF") << QByteArray("bu bir PDF değil")
                                   << QStringLiteral("dosya biçimi geçersiz ya da dosya bozuk");
        QTest::newRow("password-protected") << locked.readAll() << QStringLiteral("dosya parola korumalı");
    }
    void pdfRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir temp;
        const QString path = temp.filePath(QStringLiteral("kotu.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QCOMPARE(refusal(path), reason);
        QCOMPARE(refusal(temp.filePath(QStringLiteral("yok.pdf"))), QStringLiteral("dosya bulunamadı"));
    }

    // A file in a folder of Turkish and spaced names opens by its path.
    void pdfTurkishFileName() {
        QTemporaryDir temp;
        const QString folder = temp.filePath(QStringLiteral("Ders Notları/Çalışma Öğrencisi"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("hafta 1 – türev ğüşıöç.pdf"));
        QVERIFY(QFile::copy(fixture(QStringLiteral("ders.pdf")), path));
        const zv::PdfDocument document = QCoro::waitFor(zv::PdfDocument::open(path));
        QCOMPARE(document.pageCount(), 3);
        QCOMPARE(QCoro::waitFor(awaited(document.pageText(2))),
                 QStringLiteral("Sayfa 3: İntegral ve alan\r\nŞekil, ölçü ve ağırlık."));
    }

    void pickedFileByWindowsPath_data() {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::newRow("drive, backslashes")
            << QUrl::fromLocalFile(QStringLiteral("C:\\Users\\Öğrenci\\Ders Notları\\hafta 1.pdf"))
            << QStringLiteral("hafta 1.pdf") << QStringLiteral("C:/Users/Öğrenci/Ders Notları/hafta 1.pdf");
        QTest::newRow("file URL") << QUrl(QStringLiteral("file:///D:/slaytlar/%C3%BCnite%202.pdf"))
                                  << QStringLiteral("ünite 2.pdf")
                                  << QStringLiteral("D:/slaytlar/ünite 2.pdf");
        QTest::newRow("network share")
            << QUrl::fromLocalFile(QStringLiteral("\\\\okul\\paylasim\\notlar.pdf"))
            << QStringLiteral("notlar.pdf") << QStringLiteral("//okul/paylasim/notlar.pdf");
    }
    void pickedFileByWindowsPath() {
        QFETCH(QUrl, url);
        QFETCH(QString, name);
        QFETCH(QString, path);
        const QVariantMap picked = zv::UiHelpers().pickedFile(url);
        QCOMPARE(picked.value(QStringLiteral("name")).toString(), name);
        QCOMPARE(picked.value(QStringLiteral("path")).toString(), path);
        // And back: the URL the program opens finds the same file.
        QCOMPARE(zv::UiHelpers().fileUrl(path).toLocalFile(), path);
    }

    // One channel of the realtime client, as the messaging feed uses it:
    // joined, a short and a long push (many receive buffers, several
    // frames of the server's) arriving as changes, the server ending the
    // line cleanly and cutting it (one closed() each, then the client is
    // back and joined), and the client's own clean close once idle.
    void realtimeFeedOverWinHttp() {
        zv::walk::BackendControl backend(ZV_WALK_BACKEND_PORT);
        QVERIFY2(backend.call("GET", QStringLiteral("/walk/v1/realtime")),
                 "the loopback backend does not answer");
        zv::test::MemorySessionStorage storage;
        zv::BackendClient client(walkBackendConfig(), &storage);
        // A table of its own: the walk's chat never hears of these rows.
        zv::RealtimeChannel* channel = client.channel(QStringLiteral("units"));
        channel->onInsert(QStringLiteral("public"), QStringLiteral("unit_notes"));
        QList<QJsonObject> changes;
        int joins = 0;
        QObject::connect(channel, &zv::RealtimeChannel::changed,
                         [&](const QJsonObject& data) { changes << data; });
        QObject::connect(channel, &zv::RealtimeChannel::subscribed, [&] { ++joins; });
        channel->subscribe();
        QTRY_COMPARE_WITH_TIMEOUT(joins, 1, kWaitMs);
        WebSocketLink* link = client.findChild<WebSocketLink*>();
        QVERIFY(link != nullptr);
        QCOMPARE(link->state(), WebSocketLink::State::Open);
        LinkLog log(link);

        const auto push = [&](const QString& body, int repeat) {
            const QJsonObject ask{
                {"table", "unit_notes"}, {"record", QJsonObject{{"body", body}}}, {"repeatBody", repeat}};
            const std::optional<QJsonObject> answer =
                backend.call("POST", QStringLiteral("/walk/v1/realtime/push"), ask);
            return answer ? answer->value("sent").toInt() : -1;
        };
        const struct {
            const char* body;
            int repeat;
        } pushes[] = {{"selam, nasılsın?", 1}, {"ğüşiöçİı ", 40000}};
        for (const auto& p : pushes) {
            const int before = int(changes.size());
            QCOMPARE(push(QString::fromUtf8(p.body), p.repeat), 1);
            QTRY_COMPARE_WITH_TIMEOUT(changes.size(), before + 1, kWaitMs);
            QCOMPARE(changes.last().value("type").toString(), QStringLiteral("INSERT"));
            QCOMPARE(changes.last().value("record").toObject().value("body").toString(),
                     QString::fromUtf8(p.body).repeated(p.repeat));
        }

        for (const bool drop : {false, true}) {
            const int closedBefore = log.count("closed");
            const int joinsBefore = joins;
            QVERIFY(
                backend.call("POST", QStringLiteral("/walk/v1/realtime/close"), QJsonObject{{"drop", drop}}));
            QTRY_COMPARE_WITH_TIMEOUT(joins, joinsBefore + 1, kWaitMs);
            QCOMPARE(log.count("closed"), closedBefore + 1);
            QCOMPARE(log.count("opened"), closedBefore + 1);
            const int before = int(changes.size());
            QCOMPARE(push(QStringLiteral("yeniden"), 1), 1);
            QTRY_COMPARE_WITH_TIMEOUT(changes.size(), before + 1, kWaitMs);
        }
        QCOMPARE(log.events, (QStringList{"closed", "opened", "closed", "opened"}));

        channel->unsubscribe();
        QTRY_COMPARE_WITH_TIMEOUT(log.count("closed"), 3, kWaitMs);
        QCOMPARE(link->state(), WebSocketLink::State::Closed);
        QTRY_COMPARE_WITH_TIMEOUT(backend.realtime().value("connections").toInt(), 0, kWaitMs);
        QCOMPARE(backend.realtime().value("closeCodes").toArray().last().toInt(), 1000);
    }

    // Heartbeats go out and their answers come back: the line stays up.
    void heartbeatsAreAnswered() {
        zv::test::MemorySessionStorage storage;
        zv::BackendClient client(walkBackendConfig(std::chrono::milliseconds(1000)), &storage);
        zv::RealtimeChannel* channel = client.channel(QStringLiteral("units-heartbeat"));
        channel->onInsert(QStringLiteral("public"), QStringLiteral("unit_notes"));
        channel->subscribe();
        QTRY_COMPARE_WITH_TIMEOUT(channel->state(), zv::RealtimeChannel::State::Joined, kWaitMs);
        WebSocketLink* link = client.findChild<WebSocketLink*>();
        QVERIFY(link != nullptr);
        LinkLog log(link);
        QTRY_VERIFY_WITH_TIMEOUT(log.heartbeatReplies() >= 3, kWaitMs);
        QCOMPARE(log.events, QStringList());
        channel->unsubscribe();
        QTRY_COMPARE_WITH_TIMEOUT(log.events, QStringList{"closed"}, kWaitMs);
    }

    // Only whole text messages reach the link's user, whatever the server
    // writes; a message that is not UTF-8 or too long ends the line.
    void linkDeliversWholeTextMessagesOnly_data() {
        QTest::addColumn<QByteArray>("frames");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("ends");
        using S = RawWebSocketServer;
        QTest::newRow("binary frames ignored")
            << S::frame(S::Binary, "\x01\x02") + S::frame(S::Binary, "ikili", false) +
                   S::frame(S::Continuation, "!") + S::frame(S::Text, "sonra")
            << QStringList{"sonra"} << false;
        // The "ç" (c3 a7) is split between two frames; "\x61" is the "a" after it.
        QTest::newRow("fragments joined")
            << S::frame(S::Text, "par\xc3", false) + S::frame(S::Continuation, "\xa7\x61", false) +
                   S::frame(S::Continuation, "lar") + S::frame(S::Text, "ve")
            << QStringList{QString::fromUtf8("parçalar"), "ve"} << false;
        QTest::newRow("not UTF-8") << S::frame(S::Text, "\xc3\x28") + S::frame(S::Text, "sonra")
                                   << QStringList() << true;
        QTest::newRow("over 16 MiB") << S::frame(S::Text, QByteArray(17 * 1024 * 1024, 'a')) << QStringList()
                                     << true;
        QTest::newRow("server closes") << S::frame(S::Close, "\x03\xe8") << QStringList() << true;
    }
    void linkDeliversWholeTextMessagesOnly() {
        QFETCH(QByteArray, frames);
        QFETCH(QStringList, texts);
        QFETCH(bool, ends);
        RawWebSocketServer server;
        server.afterUpgrade = [frames](QTcpSocket* socket) { socket->write(frames); };
        const std::unique_ptr<WebSocketLink> link = newLink();
        LinkLog log(link.get());
        link->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(server.port())));
        if (ends) {
            QTRY_COMPARE_WITH_TIMEOUT(log.events, (QStringList{"opened", "closed"}), kWaitMs);
            QCOMPARE(link->state(), WebSocketLink::State::Closed);
            QTRY_COMPARE_WITH_TIMEOUT(server.disconnections, 1, kWaitMs);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(log.texts.size(), texts.size(), kWaitMs);
            QCOMPARE(log.events, QStringList{"opened"});
            QCOMPARE(link->state(), WebSocketLink::State::Open);
        }
        QCOMPARE(log.texts, texts);
    }

    // The upgrade asks for the path and query exactly as given; abort()
    // ends the line at once, and the same link opens again.
    void linkOpensAbortsAndOpensAgain() {
        RawWebSocketServer server;
        const std::unique_ptr<WebSocketLink> link = newLink();
        LinkLog log(link.get());
        const QString target =
            QStringLiteral("/realtime/v1/websocket?apikey=sb_publishable_a%2Bb%2Fc%3D%3D&vsn=1.0.0");
        const QUrl url(QStringLiteral("ws://127.0.0.1:%1").arg(server.port()) + target);
        link->open(url);
        QCOMPARE(link->state(), WebSocketLink::State::Opening);
        QTRY_COMPARE_WITH_TIMEOUT(log.events, QStringList{"opened"}, kWaitMs);
        QCOMPARE(server.requestLines.value(0), "GET " + target.toLatin1() + " HTTP/1.1");
        link->abort();
        QCOMPARE(log.events, (QStringList{"opened", "closed"}));
        QCOMPARE(link->state(), WebSocketLink::State::Closed);
        link->sendText(QStringLiteral("kayboldu")); // dropped: not open
        link->open(url);
        QTRY_COMPARE_WITH_TIMEOUT(log.events, (QStringList{"opened", "closed", "opened"}), kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(server.disconnections, 1, kWaitMs);
    }

    // An open that never completes ends in one closed(): refused, closed
    // or destroyed while the server keeps silent (the window never waits
    // for the network), or at the handshake's time-out.
    void linkOpensThatNeverComplete() {
        const std::unique_ptr<WebSocketLink> refused = newLink();
        LinkLog refusedLog(refused.get());
        refused->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/realtime/v1/websocket").arg(closedPort())));
        QTRY_COMPARE_WITH_TIMEOUT(refusedLog.events, QStringList{"closed"}, kWaitMs);
        QCOMPARE(refused->state(), WebSocketLink::State::Closed);

        RawWebSocketServer silent;
        silent.answerUpgrade = false;
        const QUrl url(QStringLiteral("ws://127.0.0.1:%1/").arg(silent.port()));
        const auto opening = [&] {
            auto link = newLink();
            link->open(url);
            return link;
        };
        const std::unique_ptr<WebSocketLink> waiting = opening();
        LinkLog waitingLog(waiting.get());
        const std::unique_ptr<WebSocketLink> closed = opening();
        LinkLog closedLog(closed.get());
        std::unique_ptr<WebSocketLink> destroyed = opening();
        QTRY_COMPARE_WITH_TIMEOUT(silent.requestLines.size(), 3, kWaitMs);

        QElapsedTimer clock;
        clock.start();
        closed->close();
        QCOMPARE(closedLog.events, QStringList{"closed"});
        QCOMPARE(closed->state(), WebSocketLink::State::Closed);
        destroyed.reset();
        QVERIFY2(clock.elapsed() < 2000,
                 qPrintable(QString::number(clock.elapsed()) + " ms to close and destroy"));

        // 15 s without an answer to the upgrade.
        QCOMPARE(waiting->state(), WebSocketLink::State::Opening);
        QTRY_COMPARE_WITH_TIMEOUT(waitingLog.events, QStringList{"closed"}, 60000);
        QCOMPARE(closedLog.events, QStringList{"closed"});
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    WindowsUnits units;
    const int failed = QTest::qExec(&units, argc, argv);
    // Ended as the program ends (host_main.h): a return hung in the
    // process's exit once the page reader had run.
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), UINT(failed));
    return failed;
}

#include "units.moc"
