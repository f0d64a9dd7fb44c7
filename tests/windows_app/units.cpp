// What only Windows does to the program's own code, run under wine: the
// update's installer started from a folder whose name has spaces and
// Turkish letters, files picked by their Windows paths, and the page
// reader's process under its job object.
#include "core/ui/ui_helpers.h"
#include "core/update/update_downloader.h"
#include "platform/html/html_document.h"
#include "platform/html/page_reader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

#include <cstdio>

class WindowsUnits : public QObject {
    Q_OBJECT

private slots:
    // The installer gets exactly its arguments, and it is the downloaded
    // file that runs (a user's temp folder often has a space in its name).
    void installerStartsWithItsArguments() {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString folder = temp.filePath(QStringLiteral("Ayşe Öğrenci/zelvora güncelleme"));
        QVERIFY(QDir().mkpath(folder));
        const QString installer = QDir(folder).filePath(QStringLiteral("Zelvora-1.4.0.exe"));
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/win_probe.exe"), installer));
        const QString record = temp.filePath(QStringLiteral("record.txt"));
        qputenv("ZV_PROBE_RECORD", QDir::toNativeSeparators(record).toUtf8());

        bool started = false;
        const QString error =
            zv::UpdateDownloader::defaultLaunch(installer, zv::UpdateDownloader::installerArguments(), &started);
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

    // Outside pages go to the page reader beside the program: its memory
    // is capped by a job object, and a page over its time is refused.
    void pagesAreReadInTheirOwnProcess() {
        zv::html::usePageReader(zv::html::pageReaderBesideProgram());
        const zv::html::Document document = zv::html::Document::parse(QByteArray("<p class=k>merhaba</p>"));
        QCOMPARE(document.selectFirst(QStringLiteral("p.k")).textNodes(), QStringList{QStringLiteral("merhaba")});
        QElapsedTimer clock;
        clock.start();
        // One tag with a hundred thousand attributes (under 1 MiB): the
        // parser checks each against every one before it, for minutes.
        QByteArray costly("<p");
        for (int i = 0; i < 100000; ++i)
            costly += " a" + QByteArray::number(i);
        costly += ">x";
        QVERIFY_THROWS_EXCEPTION(zv::html::PageRefused, zv::html::readPageTree(costly));
        QVERIFY(clock.elapsed() < zv::html::kPageReaderBudgetMs + 3000);
        QVERIFY(!zv::html::Document::parse(QByteArray("<p>yine</p>")).root().isNull());
        zv::html::usePageReader({});
    }

    void pickedFileByWindowsPath_data() {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::newRow("drive, backslashes") << QUrl::fromLocalFile(QStringLiteral("C:\\Users\\Öğrenci\\Ders Notları\\hafta 1.pdf"))
                                            << QStringLiteral("hafta 1.pdf")
                                            << QStringLiteral("C:/Users/Öğrenci/Ders Notları/hafta 1.pdf");
        QTest::newRow("file URL") << QUrl(QStringLiteral("file:///D:/slaytlar/%C3%BCnite%202.pdf"))
                                  << QStringLiteral("ünite 2.pdf") << QStringLiteral("D:/slaytlar/ünite 2.pdf");
        QTest::newRow("network share") << QUrl::fromLocalFile(QStringLiteral("\\\\okul\\paylasim\\notlar.pdf"))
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
