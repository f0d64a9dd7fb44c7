// What only Windows does to the program's own code, run under wine: the
// update's installer started from a folder whose name has spaces and
// Turkish letters, files picked by their Windows paths, the page reader's
// process under its job object, and PDFium behind the PDF engine.
#include "core/ui/ui_helpers.h"
#include "core/update/update_downloader.h"
#include "platform/html/html_document.h"
#include "platform/html/page_reader.h"
#include "platform/pdf/pdf_document.h"
#include "platform/pdf/pdf_text.h"

#include <QCoroFuture>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

#include <cstdio>

namespace {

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
