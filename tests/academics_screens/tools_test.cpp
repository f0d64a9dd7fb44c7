// The scholarships catalogue and the PDF viewer as a user meets them.
#include "support/screen/screen_kit.h"

#include "academics/gpa_store.h"
#include "academics/ui/gpa_view.h"
#include "academics/ui/pdf_page_layout.h"
#include "academics/ui/pdf_viewer_state.h"
#include "academics/ui/scholarships.h"
#include "platform/pdf/pdf_document.h"
#include "storage/master_key.h"
#include "storage/secure_box.h"
#include "zelvora/build_config.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace zv {
namespace {

using test::ScreenKit;

// ---- scholarships

const QDateTime kNoon(QDate(2026, 10, 29), QTime(12, 0));

// Keeps the order of the list, so a comparison of ids checks the sorting as well as the members.
QStringList ids(const QList<Scholarship>& list) {
    QStringList out;
    for (const Scholarship& s : list)
        out << s.id;
    return out;
}

// Entries are numbered from 1 here, so entry(1) is index 0. The number is not checked: it must lie
// between 1 and the catalogue's size.
const Scholarship& entry(int number) {
    return scholarshipCatalogue()[number - 1];
}

TEST(Scholarships, TheCatalogueDayAtNoon) {
    // Stops the test if the size differs, since entry(n) below reads fixed positions up to 12.
    ASSERT_EQ(scholarshipCatalogue().size(), 12);
    for (int n : {1, 2, 3})
        EXPECT_EQ(scholarshipStatus(entry(n), kNoon), ScholarshipStatus::open) << n;
    // Whole days to the last day of the window: entry 1 closes on 31 October, and 31 - 29 gives 2.
    EXPECT_EQ(scholarshipDaysLeft(entry(1), kNoon), 2);
    EXPECT_EQ(scholarshipDaysLeft(entry(2), kNoon), 13);
    EXPECT_EQ(scholarshipDaysLeft(entry(3), kNoon), 7);
    EXPECT_EQ(scholarshipStatus(entry(11), kNoon), ScholarshipStatus::unknown);
    EXPECT_EQ(scholarshipStatus(entry(12), kNoon), ScholarshipStatus::unknown);
    for (int n : {4, 5, 6, 7, 8, 9, 10})
        EXPECT_EQ(scholarshipStatus(entry(n), kNoon), ScholarshipStatus::closed) << n;

    // The open ones come first by the fewest days left (2, 7, 13), hence 1, 3, 2. The two of
    // unknown status follow, and the seven closed ones end the list. A catalogue change that moves
    // a window can change this order.
    QStringList expected;
    for (int n : {1, 3, 2, 11, 12, 10, 9, 8, 7, 6, 4, 5})
        expected << entry(n).id;
    EXPECT_EQ(ids(sortedScholarships(kNoon)), expected);

    ScholarshipsView view;
    view.setNow(kNoon);
    EXPECT_EQ(view.openCount(), 3);
    EXPECT_EQ(view.banner(),
              QStringLiteral("Şu an 3 bursun başvurusu açık! Son günü yakın olanlar en üstte."));
    EXPECT_EQ(scholarshipChipText(entry(2), kNoon), QStringLiteral("Açık · 13 gün kaldı"));
    EXPECT_EQ(entry(11).provider, QString::fromUtf8(build::universityName));
    EXPECT_EQ(entry(11).url.scheme(), QStringLiteral("https"));
}

TEST(Scholarships, WindowEdgesCountWholeDays) {
    const Scholarship& vgm = entry(1); // 22 Oct – 31 Oct
    // The last day counts in full: at 23:59 there are 0 days left, which has its own wording, and
    // one minute later the status is closed. The first day likewise starts at 00:00.
    const QDateTime lastMinute(QDate(2026, 10, 31), QTime(23, 59));
    EXPECT_EQ(scholarshipStatus(vgm, lastMinute), ScholarshipStatus::open);
    EXPECT_EQ(scholarshipChipText(vgm, lastMinute), QStringLiteral("Açık · bugün son gün!"));
    EXPECT_EQ(scholarshipStatus(vgm, QDateTime(QDate(2026, 11, 1), QTime(0, 0))), ScholarshipStatus::closed);
    EXPECT_EQ(scholarshipStatus(vgm, QDateTime(QDate(2026, 10, 22), QTime(0, 0))), ScholarshipStatus::open);
    const QDateTime before(QDate(2026, 10, 21), QTime(23, 59));
    EXPECT_EQ(scholarshipStatus(vgm, before), ScholarshipStatus::upcoming);
    EXPECT_EQ(scholarshipChipText(vgm, before), QStringLiteral("22 Ekim 2026'de açılıyor"));
}

TEST(Scholarships, FiltersAndTheClosedDatesLine) {
    ScholarshipsView view;
    view.setNow(kNoon);
    view.setPrivateFriendly(true);
    QStringList hidden;
    // Collects what the filter removed by walking the catalogue, so the result is in catalogue
    // order however shown() sorts.
    for (const Scholarship& s : scholarshipCatalogue()) {
        if (!ids(view.shown()).contains(s.id))
            hidden << s.id;
    }
    EXPECT_EQ(hidden, (QStringList{entry(7).id, entry(10).id}));
    // Switched off first so that the next check sees the open filter alone. What remains keeps the
    // sorted order 1, 3, 2.
    view.setPrivateFriendly(false);
    view.setOnlyOpen(true);
    EXPECT_EQ(ids(view.shown()), (QStringList{entry(1).id, entry(3).id, entry(2).id}));
    // Only the clock moves here; the open filter is still set, so a list made empty shows that the
    // view applies it again for the new time.
    view.setNow(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
    EXPECT_TRUE(view.shown().isEmpty());
    EXPECT_EQ(view.banner(),
              QStringLiteral("Şu an başvurusu açık burs yok. Kapananların gelecek yıl ne zaman "
                             "açıldığı kartlarda yazıyor."));
    // Entry 4 is closed on this day, so its card can be looked up only with the open filter off.
    view.setOnlyOpen(false);
    QVariantMap kyk;
    for (const QVariant& e : view.entries()) {
        if (e.toMap().value("id").toString() == entry(4).id)
            kyk = e.toMap();
    }
    EXPECT_FALSE(kyk.value("expanded").toBool());
    // The dates are the first section of a card, and its lines are filled although the card is not
    // expanded.
    const QVariantMap dates = kyk.value("sections").toList()[0].toMap();
    EXPECT_EQ(dates.value("lines").toStringList(),
              (QStringList{"12 Ekim 2026 – 16 Ekim 2026",
                           "Bu dönem kapandı. Genelde: Her yıl Ekim ortası, sadece birkaç gün açık"}));
}

TEST(ScholarshipsPage, PicturesWithAndWithoutMatches) {
    ScreenKit kit;
    QQuickItem* page = kit.load(QStringLiteral("Zelvora/Academics/ScholarshipsScreen.qml"));
    ASSERT_NE(page, nullptr);
    auto* view = page->property("view").value<ScholarshipsView*>();
    // The page's own view gets the fixed time, so the day counts in the pictures do not depend on
    // when the test runs.
    view->setNow(kNoon);
    kit.settle();
    kit.pictures(QStringLiteral("scholarships"), [&] { view->setNow(kNoon); });
    view->setNow(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
    // A real click, not setOnlyOpen(), so that the chip's link to the view is tested too. The
    // clock is moved first: at kNoon three entries would still match and the empty text would stay
    // hidden.
    ASSERT_TRUE(kit.click(QStringLiteral("filterOpen")));
    kit.settle();
    EXPECT_TRUE(view->onlyOpen());
    EXPECT_TRUE(kit.find("scholarshipsNone")->isVisible());
    kit.pictures(QStringLiteral("scholarships-none"));
}

// ---- PDF viewer

TEST(PdfViewerRules, CounterStepsAndAnInitialPageBeforeAnyReport) {
    PdfViewerState one;
    one.viewerReady(1, 1);
    EXPECT_EQ(one.counter(), QStringLiteral("1 / 1"));
    EXPECT_FALSE(one.canGoBack());
    EXPECT_FALSE(one.canGoForward());
    // Pages are counted from 1 here, which leaves 0 free to mean that there is no page to step to.
    EXPECT_EQ(one.stepTarget(1), 0);

    PdfViewerState ten;
    EXPECT_EQ(ten.stepTarget(1), 0); // not ready
    // The initial page is set before the viewer is ready. The viewer then reports page 0, meaning
    // none yet, so the counter and the steps start from 5 and a step back gives 4.
    ten.setInitialPage(5);
    ten.viewerReady(10, 0);
    EXPECT_EQ(ten.counter(), QStringLiteral("5 / 10"));
    EXPECT_EQ(ten.stepTarget(-1), 4);
    // Once a real page is reported it replaces the initial one. At 1 and at 10 just one direction
    // is left, and the step the other way gives 0.
    ten.pageChanged(1);
    EXPECT_FALSE(ten.canGoBack());
    EXPECT_TRUE(ten.canGoForward());
    EXPECT_EQ(ten.stepTarget(-1), 0);
    ten.pageChanged(10);
    EXPECT_TRUE(ten.canGoBack());
    EXPECT_FALSE(ten.canGoForward());
    EXPECT_EQ(ten.stepTarget(1), 0);
    // With no page reported after real ones, the counter falls back to 1, not to the initial page
    // 5, and stepping is off until a page is known again.
    ten.pageChanged(0); // the viewer reports none
    EXPECT_EQ(ten.counter(), QStringLiteral("1 / 10"));
    EXPECT_FALSE(ten.canGoBack());
    EXPECT_EQ(ten.stepTarget(1), 0);
}

// Three pages of 600 x 800, 600 x 400 and 600 x 800 points in a view 1000
// wide and 500 high, a gap of 12 around and between them.
TEST(PdfViewerRules, PagesInViewAndZoomAboutTheMiddle) {
    PdfPageLayout layout;
    // Pages are indexed from 0 in the layout, unlike in PdfViewerState. The height is 800 + 400 +
    // 800 plus four gaps of 12, so 2048. Page 2 starts at 12 + 800 + 12 = 824 and is centred at
    // (1000 - 600) / 2 = 200. Its view top is one gap higher, at 812.
    layout.setPages({QSizeF(600, 800), QSizeF(600, 400), QSizeF(600, 800)});
    layout.setViewWidth(1000);
    EXPECT_EQ(layout.contentSize(), QSizeF(1000, 2048));
    EXPECT_EQ(layout.pageRect(1), QRectF(200, 824, 600, 400));
    EXPECT_EQ(layout.viewTopFor(1), 812);

    // The page with the greatest visible height wins. From 1100 to 1600, page 2 shows 124 points
    // (up to 1224) and page 3 shows 364 (from 1236), so the answer is index 2. With everything in
    // view, pages 1 and 3 tie at 800 and the lower index is taken. The gap from 812 to 824 belongs
    // to no page and gives -1.
    const struct {
        double top, height;
        int page;
    } views[] = {
        {0, 500, 0},    // the first page alone
        {812, 500, 1},  // page 2 at the top, page 3 below it
        {700, 500, 1},  // the end of page 1 above it
        {1100, 500, 2}, // more of page 3 than of page 2
        {0, 3000, 0},   // all in view: the upper of the two tallest
        {813, 5, -1},   // the gap alone
    };
    for (const auto& v : views)
        EXPECT_EQ(layout.pageInView(v.top, v.height), v.page) << v.top << " " << v.height;
    // The range takes in pages that are only partly visible: page 1 reaches down to 812 and page 3
    // begins at 1236. A range inside a gap gives -1 for both ends.
    EXPECT_EQ(layout.pagesBetween(800, 1300), std::make_pair(0, 2));
    EXPECT_EQ(layout.pagesBetween(813, 820), std::make_pair(-1, -1));

    // At twice the zoom the middle of the view (238 points down page 2, in
    // the middle across) stays in the middle.
    const QSizeF view(1000, 500);
    // The middle is at 812 + 250 = 1062, which is 238 below page 2's top at 824. At zoom 2 that
    // top is at 1624 and the offset is 476, so the view starts at 2100 - 250 = 1850. Across, the
    // content is 1200 + 24 wide and 612 - 500 gives 112. At half zoom from the end the same sum
    // gives 667, but the content is only 1048 high, so the position is held at 1048 - 500 = 548.
    EXPECT_EQ(layout.zoomedPosition(2, QPointF(0, 812), view), QPointF(112, 1850));
    // Zoomed out from the end, the view stays within the content.
    EXPECT_EQ(layout.zoomedPosition(0.5, QPointF(0, 1548), view), QPointF(0, 548));
    // The pages scale but the gaps stay at 12: 2 * 2000 + 48 = 4048. The zoom given to
    // zoomedPosition() is the new zoom itself, not a factor on the current one, so 1 leads back
    // from 2 to the earlier position.
    layout.setZoom(2);
    EXPECT_EQ(layout.contentSize(), QSizeF(1224, 4048));
    EXPECT_EQ(layout.zoomedPosition(1, QPointF(112, 1850), view), QPointF(0, 812));
}

// Each page carries a line of text, so that a rendered page has dark strokes to look for.
QString writePdf(const QTemporaryDir& dir, const QString& name, int pages) {
    const QString path = dir.filePath(name);
    QPdfWriter writer(path);
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        // The painter starts on a page of its own, so a new one is needed only from the second on;
        // otherwise the file would have one page too many.
        if (i > 0)
            writer.newPage();
        painter.drawText(200, 400, QStringLiteral("Sayfa %1").arg(i + 1));
    }
    // The PDF is completed when painting ends, and this must happen before the writer is
    // destroyed. Callers open the file straight after the return.
    painter.end();
    return path;
}

// Loads the real viewer screen on PDF files written to a temporary folder. Opening and rendering
// finish some time after open() returns, so a test first waits for state()->ready() or for
// drawnPage(), and only then reads pages or pixels.
class PdfViewer : public ::testing::Test {
protected:
    // Looked up at each call, because open() puts another screen in place and a pointer kept from
    // before would not belong to it.
    PdfViewerState* state() { return kit.item()->property("state").value<PdfViewerState*>(); }
    // The initial page counts from 1, as the page counter does.
    QQuickItem* open(const QString& path, int initialPage = 1) {
        QQuickItem* page = kit.load(QStringLiteral("Zelvora/Academics/PdfViewerScreen.qml"),
                                    {{"path", path}, {"title", "hafta 1.pdf"}, {"initialPage", initialPage}});
        return page;
    }
    // The page's item once it shows its rendered image, or null.
    QQuickItem* drawnPage(int page) {
        // The item is looked up again at every poll, since it may not exist at first. The state is
        // tested once more after the wait because waitFor() can also end without success, and then
        // the caller gets null.
        QQuickItem* item = nullptr;
        kit.waitFor([&] {
            item = kit.find(QStringLiteral("pdfPage") + QString::number(page));
            return item != nullptr && item->property("drawn").toBool();
        });
        return item != nullptr && item->property("drawn").toBool() ? item : nullptr;
    }
    // Rendered at the size it is shown, in device pixels.
    static QSize shownPixels(QQuickItem* page) {
        // Rounded up: a width of 600.5 at a ratio of 1.5 is 900.75 and gives 901. The tests
        // compare this exactly with the page's imageSize, so the two roundings must agree.
        const double ratio = page->window()->effectiveDevicePixelRatio();
        return QSize(int(std::ceil(page->width() * ratio)), int(std::ceil(page->height() * ratio)));
    }
    // The window's pixels over the item.
    QImage onWindow(QQuickItem* item) {
        // A page can reach beyond the window, so only the visible part is copied; pixels outside
        // the grab would come back empty and count against the share of white. The grab is in
        // device pixels, hence the factor.
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QRectF shown = box.intersected(QRectF(QPointF(0, 0), kit.window().size()));
        const double ratio = kit.window().effectiveDevicePixelRatio();
        return kit.window().grabWindow().copy(QRectF(shown.topLeft() * ratio, shown.size() * ratio).toRect());
    }
    // The folder is declared before the kit, so it is destroyed after it and the files outlast the
    // screen that reads them.
    QTemporaryDir dir;
    ScreenKit kit;
};

// A page drawn on screen: white paper with the dark strokes of its text.
void expectDrawnPage(const QImage& shown) {
    ASSERT_FALSE(shown.isNull());
    // White must match exactly and cover more than 80 percent: of 1000 pixels, at least 801. The
    // text is one short line, so 11 dark pixels are enough.
    int white = 0, dark = 0, all = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x, ++all) {
            const QRgb p = shown.pixel(x, y);
            white += p == qRgb(255, 255, 255);
            dark += qGray(p) < 100;
        }
    EXPECT_GT(white, all * 8 / 10) << "not a white page";
    EXPECT_GT(dark, 10) << "no text on the page";
}

TEST_F(PdfViewer, OnePageAndTenPages) {
    ASSERT_NE(open(writePdf(dir, "bir.pdf", 1)), nullptr);
    ASSERT_TRUE(kit.waitFor([&] { return state()->ready(); }));
    // The pages show, not the error text, and the first is drawn at its shown size.
    QQuickItem* first = drawnPage(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->property("imageSize").toSize(), shownPixels(first));
    // Gives the window time to show the rendered image before its pixels are grabbed.
    kit.settle(100);
    expectDrawnPage(onWindow(first));
    EXPECT_FALSE(kit.find("pdfError")->isVisible());
    EXPECT_TRUE(kit.onScreen(kit.find("pdfPages")));
    EXPECT_TRUE(kit.onScreen(kit.find("pageCounter")));
    EXPECT_EQ(kit.find("pageCounter")->property("text").toString(), QStringLiteral("1 / 1"));
    EXPECT_FALSE(kit.find("previousPage")->isEnabled());
    EXPECT_FALSE(kit.find("nextPage")->isEnabled());

    // Opens at the last page, so the buttons are tested at the other end: back is possible,
    // forward is not. The wait covers the page as well as readiness, because the counter is read
    // afterwards.
    ASSERT_NE(open(writePdf(dir, "on.pdf", 10), 10), nullptr);
    ASSERT_TRUE(kit.waitFor([&] { return state()->ready() && state()->currentPage() == 10; }));
    QQuickItem* last = drawnPage(10);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(kit.onScreen(last)) << "the start page is not in view";
    EXPECT_EQ(kit.find("pageCounter")->property("text").toString(), QStringLiteral("10 / 10"));
    EXPECT_TRUE(kit.find("previousPage")->isEnabled());
    EXPECT_FALSE(kit.find("nextPage")->isEnabled());
    kit.pictures(QStringLiteral("pdf-viewer"), [&] { drawnPage(10); });
    // A function declared in QML takes its argument as a QVariant. It is called by name, so a
    // renamed function would show up only through the wait below.
    QMetaObject::invokeMethod(kit.item(), "stepPage", Q_ARG(QVariant, -1));
    EXPECT_TRUE(kit.waitFor([&] { return state()->currentPage() == 9; }));
}

// The viewer closed before its file is open, and while its pages are still
// being rendered: no crash, and the document is closed on the worker.
TEST_F(PdfViewer, AViewerClosedWhileItLoadsClosesItsDocument) {
    const QString path = writePdf(dir, "uzun.pdf", 30);
    // One round replaces the viewer right after the load, the other once the item of page 1
    // exists, so the close falls into different stages of the work.
    for (bool pagesAsked : {false, true}) {
        SCOPED_TRACE(pagesAsked ? "pages asked for" : "file opening");
        ASSERT_NE(open(path), nullptr);
        if (pagesAsked)
            ASSERT_TRUE(kit.waitFor([&] { return kit.find("pdfPage1") != nullptr; }));
        // Loading another screen takes the first one away. The open count is then polled, because
        // the worker closes the document some time later.
        ASSERT_NE(kit.load(QStringLiteral("Zelvora/Academics/PdfViewerScreen.qml"), {{"path", QString()}}),
                  nullptr);
        EXPECT_TRUE(kit.waitFor([] { return PdfDocument::openCount() == 0; }))
            << PdfDocument::openCount() << " documents are still open";
    }
}

// A page step and a zoom step each take a 200 ms animation; the
// counter follows the page at once, a zoom keeps the page and draws the
// pages again at their new size.
TEST_F(PdfViewer, PageAndZoomStepsAnimateOver200Ms) {
    kit.setMotion(true);
    ASSERT_NE(open(writePdf(dir, "on.pdf", 10)), nullptr);
    ASSERT_TRUE(kit.waitFor([&] { return state()->ready(); }));
    ASSERT_NE(drawnPage(1), nullptr);
    QQuickItem* screen = kit.item();
    QQuickItem* pages = kit.find("pdfPages");
    ASSERT_NE(pages, nullptr);

    const double top = pages->property("contentY").toDouble();
    // Read at every frame of the step: a busy machine may draw only one
    // frame part-way, so one is enough to tell a step from a jump.
    QList<double> seen;
    // The recorder writes to local variables, so it is disconnected before they go out of scope.
    // The signal comes on the GUI thread, where item properties may be read.
    QMetaObject::Connection recorder = QObject::connect(&kit.window(), &QQuickWindow::afterAnimating, [&] {
        seen << pages->property("contentY").toDouble();
    });
    ASSERT_TRUE(kit.click(QStringLiteral("nextPage")));
    EXPECT_TRUE(kit.waitFor([&] { return state()->currentPage() == 2; })) << "the counter waits";
    EXPECT_TRUE(kit.waitFor([&] { return !screen->property("moving").toBool(); }));
    QObject::disconnect(recorder);
    const double end = pages->property("contentY").toDouble();
    EXPECT_GT(end, top + 100) << "the pages did not move to page 2";
    // Positions within one pixel of the start or the end are left out, so a jump gives a count of
    // 0.
    EXPECT_GE(std::count_if(seen.begin(), seen.end(), [&](double y) { return y > top + 1 && y < end - 1; }),
              1)
        << "no frames between the pages";
    EXPECT_EQ(state()->currentPage(), 2);
    QQuickItem* second = drawnPage(2);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(kit.onScreen(second));

    // Zoom in: the pages grow over 200 ms, then are drawn at the new scale on
    // the same page, the same spot of it in the middle of the view.
    const auto middleSpot = [&] {
        // A share of the page's height, so zooming should not change it: in a view 500 high, a
        // page 300 high whose top is at 100 gives (250 - 100) / 300 = 0.5.
        return (pages->height() / 2 - second->mapToItem(pages, QPointF(0, 0)).y()) / second->height();
    };
    const double spot = middleSpot();
    // Two scales are watched: shownScale runs during the animation, while renderScale, at which
    // the pages are drawn, keeps its old value until the end.
    const double scale = screen->property("renderScale").toDouble();
    const double width = second->width();
    QList<double> shown;
    recorder = QObject::connect(&kit.window(), &QQuickWindow::afterAnimating,
                                [&] { shown << screen->property("shownScale").toDouble(); });
    ASSERT_TRUE(kit.click(QStringLiteral("zoomIn")));
    EXPECT_TRUE(screen->property("moving").toBool());
    EXPECT_DOUBLE_EQ(screen->property("renderScale").toDouble(), scale) << "drawn at the new scale at once";
    EXPECT_TRUE(kit.waitFor([&] { return !screen->property("moving").toBool(); }));
    QObject::disconnect(recorder);
    // One zoom step is a factor of 1.25. The bounds leave out both ends: from scale 1, a frame at
    // 1.12 counts, frames at 1 and 1.25 do not.
    EXPECT_GE(std::count_if(shown.begin(), shown.end(),
                            [&](double s) { return s > scale * 1.01 && s < scale * 1.24; }),
              1)
        << "no frames between the scales";
    EXPECT_NEAR(screen->property("renderScale").toDouble(), scale * 1.25, 1e-6);
    EXPECT_NEAR(screen->property("shownScale").toDouble(), scale * 1.25, 1e-6);
    EXPECT_NEAR(second->width(), width * 1.25, 1);
    EXPECT_NEAR(middleSpot(), spot, 0.01);
    // The item already has its new size while its image may still be the old one, so the sharper
    // image is waited for.
    EXPECT_TRUE(kit.waitFor([&] { return second->property("imageSize").toSize() == shownPixels(second); }))
        << "page 2 is not drawn again at its new size";
    EXPECT_TRUE(kit.onScreen(second));
    EXPECT_EQ(state()->currentPage(), 2) << "the zoom left the page";
    // And out again.
    ASSERT_TRUE(kit.click(QStringLiteral("zoomOut")));
    // Zooming out undoes the same factor, which brings back the scale and the width from before.
    EXPECT_TRUE(kit.waitFor([&] { return !screen->property("moving").toBool(); }));
    EXPECT_NEAR(screen->property("renderScale").toDouble(), scale, 1e-6);
    EXPECT_NEAR(second->width(), width, 1);
    EXPECT_EQ(state()->currentPage(), 2);

    // Without motion a step is at once.
    kit.setMotion(false);
    // No wait follows the click: with motion off, the page and the counter must have changed by
    // the time it returns.
    ASSERT_TRUE(kit.click(QStringLiteral("nextPage")));
    EXPECT_FALSE(screen->property("moving").toBool());
    EXPECT_EQ(state()->currentPage(), 3);
    // Page 3 at the top of the view, below the gap.
    QQuickItem* third = drawnPage(3);
    ASSERT_NE(third, nullptr);
    // The 12 is the layout's gap, which stays above the page when it is stepped to.
    EXPECT_NEAR(third->mapToItem(pages, QPointF(0, 0)).y(), 12, 1);
}

TEST_F(PdfViewer, AFileThatCannotBeOpenedShowsWhyAndOnlyTheOpenElsewhereAction) {
    const QString whole = writePdf(dir, "tam.pdf", 3);
    // A PDF keeps its cross-reference data and trailer at the end, so the first third of a whole
    // file starts like a PDF but cannot be opened as one.
    QFile full(whole);
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    const QByteArray bytes = full.readAll();
    const QString cut = dir.filePath("kesik.pdf");
    QFile broken(cut);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(bytes.left(bytes.size() / 3));
    broken.close();
    const QString locked = dir.filePath("sifreli.pdf");
    // The qpdf tool must be on the path, or the wait below fails. The two words after --encrypt
    // are the user and the owner password, and 256 is the key length in bits.
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {"--encrypt", "kullanici", "sahip", "256", "--", whole, locked});
    ASSERT_TRUE(qpdf.waitForFinished(30000));
    ASSERT_EQ(qpdf.exitCode(), 0) << qpdf.readAllStandardError().constData();

    // Each cause has its own text, so comparing the whole string shows that damaged, locked and
    // absent files are told apart.
    const struct {
        QString path;
        const char* text;
    } cases[] = {
        {cut, "PDF açılamadı: dosya biçimi geçersiz ya da dosya bozuk"},
        {locked, "PDF açılamadı: dosya parola korumalı"},
        {dir.filePath("yok.pdf"), "PDF açılamadı: dosya bulunamadı"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_NE(open(c.path), nullptr);
        ASSERT_TRUE(kit.waitFor([&] { return kit.find("pdfError")->isVisible(); }));
        EXPECT_EQ(kit.find("pdfError")->property("text").toString(), QString::fromUtf8(c.text));
        EXPECT_FALSE(kit.find("pageCounter")->isVisible());
        EXPECT_FALSE(kit.find("zoomIn")->isVisible());
        EXPECT_TRUE(kit.find("openElsewhere")->isVisible());
    }
    // The loop ended on the absent file, so the damaged one is opened again for the pictures.
    ASSERT_NE(open(cut), nullptr);
    ASSERT_TRUE(kit.waitFor([&] { return kit.find("pdfError")->isVisible(); }));
    kit.pictures(QStringLiteral("pdf-viewer-broken"));
}

} // namespace
} // namespace zv
