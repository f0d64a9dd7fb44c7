// The courses list and a course's page over the real course store and the fake backend.
#include "support/screen/screen_kit.h"

#include "academics/course_store.h"
#include "academics/ui/course_views.h"
#include "account/session_controller.h"
#include "core/ui/snack_bar.h"
#include "portal/ois_controller.h"
#include "support/run_task.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zv {
namespace {

using test::FakeReply;
using test::RecordedRequest;
using test::ScreenKit;

// Routes and request counts are keyed by method and one of these paths, so reads and writes of the
// same table are counted apart.
const QString kRows = QStringLiteral("/rest/v1/course_data");
const QString kFiles = QStringLiteral("/rest/v1/course_files");
const QString kAnalyses = QStringLiteral("/rest/v1/course_analyses");

// The name is a QJsonValue so that a test can send null, as for a portal course whose name comes
// from the timetable.
QJsonObject row(const QString& code, const QJsonValue& name, bool manual, int absence = 0,
                const QString& notes = {}) {
    return {{"course_code", code},
            {"course_name", name},
            {"manual", manual},
            {"notes", notes},
            {"absence", absence}};
}

// Weekly hours are worked out from the code and the time, so the two fields between them stay
// empty.
OisSlot slot(const QString& day, const QString& code, const QString& time) {
    return OisSlot{day, code, {}, {}, time};
}

// The visual tree below root with that object name (every item for an empty name).
QList<QQuickItem*> itemsNamed(QQuickItem* root, const QString& name) {
    // Walks childItems() and not the QObject children, as the two trees can differ in Qt Quick.
    // The result is depth first with a parent before its descendants, and root itself is left out.
    QList<QQuickItem*> found;
    for (QQuickItem* child : root->childItems()) {
        if (name.isEmpty() || child->objectName() == name)
            found.append(child);
        found.append(itemsNamed(child, name));
    }
    return found;
}

TEST(CourseRules, AbsenceLimitFromWeeklyHours) {
    struct Case {
        double hours;
        int limit;
    };
    // Four hours of absence are allowed for each weekly hour, so 2 gives 8 and 4 gives 16. Without
    // usable hours, at 0 or -1, the limit is 12, the same as for a course of three hours.
    for (const Case c : {Case{2, 8}, Case{3, 12}, Case{4, 16}, Case{0, 12}, Case{-1, 12}}) {
        EXPECT_EQ(absenceLimit(c.hours), c.limit) << c.hours;
    }
    // Two slots of 09:00–10:50 give 110 / 60 × 2 hours.
    OisSchedule twoSlots;
    // 2 × 110 = 220 minutes are 3.67 hours, and 3.67 × 4 = 14.67 rounds to 15. MAT1010 must not
    // match MAT101 by its prefix: its 230 minutes would raise the hours to 7.5 and the limit to
    // 30. The slot without a readable time adds nothing.
    twoSlots.slots = {slot("PAZARTESİ", "MAT101", "09:00 - 10:50"),
                      slot("PERŞEMBE", "MAT101", "09:00 - 10:50"), slot("SALI", "MAT1010", "09:00 - 12:50"),
                      slot("CUMA", "MAT101", "belirsiz")};
    EXPECT_EQ(absenceLimit(weeklyHours(twoSlots, QStringLiteral("MAT101"))), 15);
    // No timetable means 0 hours, which the limit rule above turns into 12.
    EXPECT_EQ(weeklyHours(std::nullopt, QStringLiteral("MAT101")), 0);
}

TEST(CourseRules, FileSizes) {
    // Kilobytes are rounded up to a whole number: 1500 / 1024 = 1.46 reads as 2 KB, and one byte
    // below a megabyte reads as 1024 KB. From 1048576 bytes on the unit is MB with one decimal
    // after a comma.
    const QList<QPair<qint64, QString>> cases{
        {0, "0 KB"}, {1500, "2 KB"}, {1048575, "1024 KB"}, {1048576, "1,0 MB"}, {1572864, "1,5 MB"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(formatFileSize(bytes), text) << bytes;
}

// Tests prepare the backend's replies, sign in if they need to, and then load a page. They check
// the page's items, the view object behind it, the store and the recorded requests against each
// other.
class CourseScreens : public ::testing::Test {
protected:
    // Gives every test an account without courses, files or analyses and a backend that accepts
    // course writes. A test that needs more routes the same method and path again, which replaces
    // the reply set here.
    void SetUp() override {
        backend().route("GET", kFiles, [](const RecordedRequest&) { return FakeReply::json(QJsonArray{}); });
        backend().route("GET", kAnalyses,
                        [](const RecordedRequest&) { return FakeReply::json(QJsonArray{}); });
        backend().route("POST", kRows, [](const RecordedRequest&) { return FakeReply::empty(201); });
        serveRows({});
    }
    test::FakeBackend& backend() { return kit.backend(); }
    CourseStore& store() { return *kit.objects().courseStore; }
    OisController& ois() { return *kit.objects().ois; }
    SnackBar& snack() { return *SnackBar::of(&kit.engine()); }
    void serveRows(const QJsonArray& rows) {
        // The rows are captured by value because the handler runs later, when the caller's array
        // may be gone.
        backend().route("GET", kRows, [rows](const RecordedRequest&) { return FakeReply::json(rows); });
    }
    // Puts a timetable in place without a portal fetch. MAT101 has two slots of 110 minutes and so
    // a limit of 15 hours, and FIZ101 has no credit or teacher, for the case of unknown credit.
    void restoreTimetable() {
        ois().restore(QJsonDocument::fromJson(R"({"schedule": {"info": {}, "advisor": "",
          "slots": [{"day": "PAZARTESİ", "code": "MAT101", "name": "Matematik I", "place": "D-101", "time": "09:00 - 10:50"},
                    {"day": "ÇARŞAMBA", "code": "MAT101", "name": "Matematik I", "place": "D-101", "time": "09:00 - 10:50"}],
          "courses": [{"code": "MAT101", "name": "Matematik I", "section": "1", "teacher": "Dr. Ayşe Yılmaz", "credit": "4"},
                      {"code": "FIZ101", "name": "Fizik I", "section": "", "teacher": "", "credit": ""}]}})")
                          .object());
        // A page can be open already when the timetable arrives, so the change is announced once
        // the restore is done.
        ois().notify();
    }
    // The item must exist on the loaded page, since the result of find() is used unchecked. Use
    // shown() for one that may be absent.
    QString text(const QString& name) { return kit.find(name)->property("text").toString(); }
    // False both for a hidden item and for one that was never created, so a negative check does
    // not tell the two apart.
    bool shown(const QString& name) {
        QQuickItem* item = kit.find(name);
        return item != nullptr && item->isVisible();
    }
    // Valid only while the courses page is loaded, as detailView() is only for the detail page.
    // With the other page open the conversion yields a null pointer.
    CoursesView* coursesView() { return kit.item()->property("view").value<CoursesView*>(); }
    CourseDetailView* detailView() { return kit.item()->property("view").value<CourseDetailView*>(); }
    QString writePdf(const QString& name, qint64 size) {
        QFile f(files.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
        // Sets the exact size that the size texts are checked against. It has to be at least the
        // nine bytes of the header, or the header itself is cut off.
        f.resize(size);
        return f.fileName();
    }

    ScreenKit kit;
    QTemporaryDir files;
};

TEST_F(CourseScreens, SignedOutShowsOnlyTheSignInCardAndReadsNothing) {
    QQuickItem* page = kit.load(QStringLiteral("Zelvora/Academics/CoursesScreen.qml"));
    ASSERT_NE(page, nullptr);
    // Leaves time for a stray read to reach the backend before its requests are counted.
    kit.settle(200);
    EXPECT_TRUE(shown("coursesSignedOut"));
    EXPECT_FALSE(shown("coursesList"));
    EXPECT_TRUE(backend().requestsTo("GET", kRows).isEmpty());
    kit.pictures(QStringLiteral("courses-signed-out"));
}

TEST_F(CourseScreens, PortalVisibleWithoutTimetableOffersTheFetchThenListsPortalCourses) {
    serveRows({row("ZZZ100", "Kendi Dersim", true, 3)});
    // The admin flag is what makes the portal features visible here; a plain signIn() leaves them
    // hidden.
    kit.signIn(QStringLiteral("ali"), {{"is_admin", true}});
    QQuickItem* page = kit.load(QStringLiteral("Zelvora/Academics/CoursesScreen.qml"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(kit.waitFor([&] { return store().loaded(); }));
    // Signing in and opening the page together cost a single read of the table.
    EXPECT_EQ(backend().requestsTo("GET", kRows).size(), 1);
    kit.settle();
    // Until a timetable exists only the manual course can be listed, and the button to fetch one
    // is offered.
    EXPECT_EQ(coursesView()->subtitle(), QStringLiteral("Elle eklediğin dersler"));
    EXPECT_TRUE(shown("coursesFetch"));
    const QVariantList before = coursesView()->entries();
    ASSERT_EQ(before.size(), 1);
    EXPECT_EQ(before[0].toMap().value("badge"), QStringLiteral("✎"));
    EXPECT_EQ(before[0].toMap().value("tooltip"), QStringLiteral("Elle eklenen ders"));
    EXPECT_EQ(before[0].toMap().value("subtitle"), QStringLiteral("ZZZ100 · 0 PDF · 3 saat devamsızlık"));

    // The page stays open, so this also proves that the list and the subtitle follow the timetable
    // without a reload.
    restoreTimetable();
    kit.settle();
    EXPECT_EQ(coursesView()->subtitle(), QStringLiteral("OİS ders programından + elle eklediklerin"));
    EXPECT_FALSE(shown("coursesFetch"));
    const QVariantList after = coursesView()->entries();
    // Two timetable courses and the manual one. MAT101 has two slots in the week but makes one
    // entry.
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[0].toMap().value("code"), QStringLiteral("FIZ101"));
    // The empty credit of FIZ101 turns into a question mark, where MAT101 shows its 4.
    EXPECT_EQ(after[0].toMap().value("badge"), QStringLiteral("?"));
    EXPECT_EQ(after[0].toMap().value("tooltip"), QStringLiteral("Kredi bilinmiyor"));
    EXPECT_EQ(after[1].toMap().value("subtitle"),
              QStringLiteral("MAT101 · 4 kredi · Dr. Ayşe Yılmaz · 0 PDF"));
    EXPECT_EQ(after[1].toMap().value("badge"), QStringLiteral("4"));
    kit.pictures(QStringLiteral("courses"));
}

// "OİS'ten getir" opens the portal's connect dialog each time and frees it
// when it closes: pressing it again does not pile dialogs up.
TEST_F(CourseScreens, FetchFromThePortalOpensOneConnectDialogAtATime) {
    serveRows({row("ZZZ100", "Kendi Dersim", true, 3)});
    kit.signIn(QStringLiteral("ali"), {{"is_admin", true}});
    ASSERT_NE(kit.load(QStringLiteral("Zelvora/Academics/CoursesScreen.qml")), nullptr);
    ASSERT_TRUE(kit.waitFor([&] { return store().loaded() && shown("coursesFetch"); }));
    kit.settle(300);
    // Counts the dialogs that can be seen, while alive() below also counts those that are closed
    // but not yet freed.
    auto dialogs = [&] {
        int n = 0;
        for (QObject* o :
             kit.window().contentItem()->findChildren<QObject*>(QStringLiteral("oisConnectDialog")))
            n += o->property("visible").toBool() ? 1 : 0;
        return n;
    };
    auto alive = [&] {
        return kit.window().findChildren<QObject*>(QStringLiteral("oisConnectDialog")).size();
    };
    // The second round is there to catch leftovers: a dialog must open again, and again as the
    // only one.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(kit.click(QStringLiteral("coursesFetch"))) << round;
        ASSERT_TRUE(kit.waitFor([&] { return dialogs() == 1; })) << round;
        kit.key(Qt::Key_Escape);
        // Destruction may come some time after closing, so the count is awaited and not read
        // straight after the key press.
        ASSERT_TRUE(kit.waitFor([&] { return alive() == 0; })) << round;
    }
}

TEST_F(CourseScreens, PortalHiddenListsOnlyManualCoursesAndAnEmptyListSaysSo) {
    kit.signIn();
    // The timetable holds two courses, yet none may be listed, because a plain account does not
    // see the portal part.
    restoreTimetable();
    QQuickItem* page = kit.load(QStringLiteral("Zelvora/Academics/CoursesScreen.qml"));
    ASSERT_NE(page, nullptr);
    // Waits for the end of loading as well, since the progress indicator is expected to be gone
    // further down.
    ASSERT_TRUE(kit.waitFor([&] { return store().loaded() && !store().loading(); }));
    kit.settle();
    EXPECT_FALSE(shown("coursesFetch"));
    EXPECT_EQ(coursesView()->subtitle(), QStringLiteral("Elle eklediğin dersler"));
    EXPECT_TRUE(coursesView()->entries().isEmpty());
    EXPECT_TRUE(shown("coursesEmpty"));
    EXPECT_FALSE(shown("coursesProgress"));
    kit.pictures(QStringLiteral("courses-empty"));
}

TEST_F(CourseScreens, AddingThroughTheDialogAndRefusedInputEvenAfterAFailure) {
    kit.signIn();
    QQuickItem* page = kit.load(QStringLiteral("Zelvora/Academics/CoursesScreen.qml"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(kit.waitFor([&] { return store().loaded() && !store().loading(); }));

    ASSERT_TRUE(kit.click(QStringLiteral("coursesAdd")));
    ASSERT_TRUE(kit.waitFor([&] {
        QQuickItem* field = kit.findAnywhere(QStringLiteral("addCourseCode"));
        return field != nullptr && field->isVisible();
    }));
    // Lets the dialog finish opening, so that the clicks land on fields that no longer move.
    kit.settle(300);
    kit.click(kit.findAnywhere(QStringLiteral("addCourseCode")));
    // Typed in lower case on purpose: the store is expected to hold the course as VBA101.
    kit.type(QStringLiteral("vba101"));
    kit.click(kit.findAnywhere(QStringLiteral("addCourseName")));
    kit.type(QStringLiteral("Algoritmaya Giriş"));
    // Filled, both fields keep their labels on their top edges.
    for (const char* name : {"addCourseCode", "addCourseName"}) {
        QQuickItem* label =
            ScreenKit::findIn(kit.findAnywhere(QString::fromLatin1(name)), QStringLiteral("fieldLabel"));
        ASSERT_NE(label, nullptr) << name << " is not an outlined field";
        EXPECT_TRUE(kit.onScreen(label)) << name;
        // A negative y places the label above the field's own top edge. It is awaited because the
        // label may still be moving after the typing.
        EXPECT_TRUE(kit.waitFor([&] { return label->y() < 0; }))
            << name << ": the label rests inside the filled box";
    }
    EXPECT_EQ(
        ScreenKit::findIn(kit.findAnywhere(QStringLiteral("addCourseCode")), QStringLiteral("fieldLabel"))
            ->property("text")
            .toString(),
        QStringLiteral("Ders kodu"));
    kit.click(kit.findAnywhere(QStringLiteral("addCourseConfirm")));
    ASSERT_TRUE(kit.waitFor([&] { return store().courses().contains(QStringLiteral("VBA101")); }));
    EXPECT_EQ(backend().lastRequestTo("POST", kRows).json().toObject().value("course_name").toString(),
              QStringLiteral("Algoritmaya Giriş"));

    // A failed write leaves its text in the store …
    backend().enqueue("POST", kRows, FakeReply::restError(500, "XX000", "disk dolu"));
    // Runs the view's task directly, without the dialog, so the outcome is settled when runTask
    // returns.
    test::runTask(coursesView()->addCourseTask(QStringLiteral("FIZ"), QStringLiteral("Fizik")));
    ASSERT_FALSE(store().errorText().isEmpty());
    EXPECT_EQ(snack().text(), store().errorText());
    // … and an empty name still gets the input's own message.
    const int posts = int(backend().requestsTo("POST", kRows).size());
    test::runTask(coursesView()->addCourseTask(QStringLiteral("FIZ"), QStringLiteral("  ")));
    EXPECT_EQ(snack().text(), QStringLiteral("Ders kodu ve adı gerekli."));
    test::runTask(coursesView()->addCourseTask(QStringLiteral("   "), QStringLiteral("Fizik")));
    EXPECT_EQ(snack().text(), QStringLiteral("Ders kodu ve adı gerekli."));
    EXPECT_EQ(backend().requestsTo("POST", kRows).size(), posts);
}

TEST_F(CourseScreens, DetailShowsTheLimitAndItsColoursAndCountsAbsences) {
    serveRows({row("MAT101", QJsonValue::Null, false, 15, "Vize 3 Aralık")});
    kit.signIn(QStringLiteral("ali"), {{"is_admin", true}});
    restoreTimetable(); // two slots of 110 minutes
    test::runTask(store().refresh());
    QQuickItem* page =
        kit.load(QStringLiteral("Zelvora/Academics/CourseDetailScreen.qml"), {{"courseCode", "MAT101"}});
    ASSERT_NE(page, nullptr);
    kit.settle();
    // The two slots give 3.67 hours a week and so a limit of 15. With 15 hours missed nothing is
    // left, and reaching the limit already shows the warning without going past it.
    EXPECT_EQ(text("absenceText"), QStringLiteral("Devamsızlık: 15 / 15 saat"));
    EXPECT_EQ(text("remainingText"), QStringLiteral("Devamsızlık hakkın doldu!"));
    EXPECT_EQ(text("notesField"), QStringLiteral("Vize 3 Aralık"));
    EXPECT_FALSE(shown("removeCourse")); // a portal course stays
    EXPECT_EQ(text("pageTitle"), QStringLiteral("MAT101"));
    EXPECT_EQ(text("courseName"), QStringLiteral("Matematik I"));

    ASSERT_TRUE(kit.click(QStringLiteral("absenceMinus")));
    // One hour less leaves 15 - 14 = 1, which moves the text from the warning to the remaining
    // hours at the level low.
    ASSERT_TRUE(kit.waitFor([&] { return detailView()->absence() == 14; }));
    EXPECT_EQ(text("remainingText"), QStringLiteral("Kalan hak: 1 saat"));
    EXPECT_EQ(detailView()->remainingLevel(), QStringLiteral("low"));
    kit.pictures(QStringLiteral("course-detail"));
}

TEST_F(CourseScreens, AManualCourseAtZeroHoursAndItsRemoval) {
    serveRows({row("ZZZ100", "Kendi Dersim", true)});
    // The reply to a delete lists the row that was removed.
    backend().route("DELETE", kRows, [](const RecordedRequest&) {
        return FakeReply::json(QJsonArray{QJsonObject{{"course_code", "ZZZ100"}}});
    });
    kit.signIn();
    test::runTask(store().refresh());
    QQuickItem* page =
        kit.load(QStringLiteral("Zelvora/Academics/CourseDetailScreen.qml"), {{"courseCode", "ZZZ100"}});
    ASSERT_NE(page, nullptr);
    kit.settle();
    // The course is in no timetable, so its weekly hours are 0 and the fallback limit of 12
    // applies.
    EXPECT_EQ(text("absenceText"), QStringLiteral("Devamsızlık: 0 / 12 saat"));
    EXPECT_EQ(detailView()->remainingLevel(), QStringLiteral("ok"));
    // At zero the minus button is disabled, which keeps the count from going negative.
    EXPECT_FALSE(kit.find("absenceMinus")->isEnabled());
    EXPECT_TRUE(shown("noPdfs"));
    EXPECT_TRUE(shown("noAnalyses"));
    kit.pictures(QStringLiteral("course-detail-empty"));

    // Counts the page's requests to close. Exactly one is expected, and only after the removal has
    // been confirmed.
    int pops = 0;
    QMetaObject::Connection c =
        QObject::connect(detailView(), &CourseDetailView::closeRequested, [&] { ++pops; });
    ASSERT_TRUE(kit.click(QStringLiteral("removeCourse")));
    ASSERT_TRUE(kit.waitFor([&] { return kit.findAnywhere("confirmButton") != nullptr; }));
    kit.click(kit.findAnywhere(QStringLiteral("confirmButton")));
    ASSERT_TRUE(kit.waitFor([&] { return pops == 1; }));
    // The lambda refers to the local counter, while the view can live on until the fixture is torn
    // down. The connection must end before the counter does.
    QObject::disconnect(c);
    EXPECT_FALSE(store().courses().contains(QStringLiteral("ZZZ100")));
}

// With the portal features hidden the timetable makes no portal course of a
// manual one that shares its code; its hours still set the limit.
TEST_F(CourseScreens, AManualCourseSharingATimetableCodeKeepsItsRemovalWhilePortalIsHidden) {
    // Shares its code with a timetable course but is manual and has a name of its own, so the
    // texts show which source won.
    serveRows({row("MAT101", "Kendi Matematiğim", true)});
    kit.signIn();
    restoreTimetable();
    test::runTask(store().refresh());
    QQuickItem* page =
        kit.load(QStringLiteral("Zelvora/Academics/CourseDetailScreen.qml"), {{"courseCode", "MAT101"}});
    ASSERT_NE(page, nullptr);
    kit.settle();
    EXPECT_FALSE(detailView()->portalVisible());
    EXPECT_TRUE(shown("removeCourse"));
    EXPECT_EQ(text("courseName"), QStringLiteral("Kendi Matematiğim"));
    EXPECT_EQ(detailView()->detailLine(), QString());
    // 15 and not the fallback of 12: the hours are taken from the timetable even while its name
    // and details are withheld.
    EXPECT_EQ(text("absenceText"), QStringLiteral("Devamsızlık: 0 / 15 saat"));

    // The portal for everyone: it is the timetable's course again.
    backend().route("GET", "/rest/v1/app_flags", [](const RecordedRequest&) {
        return FakeReply::json(QJsonArray{QJsonObject{{"enabled", true}}});
    });
    // The page is not loaded again, so the removal button and the name have to change on the open
    // one.
    test::runTask(kit.objects().session->refreshOisForEveryone());
    kit.settle();
    EXPECT_TRUE(detailView()->portalVisible());
    EXPECT_FALSE(shown("removeCourse"));
    EXPECT_EQ(text("courseName"), QStringLiteral("Matematik I"));
}

TEST_F(CourseScreens, LeavingWithinTheSaveDelayWritesTheNotesOnce) {
    serveRows({row("ZZZ100", "Kendi Dersim", true)});
    kit.signIn();
    test::runTask(store().refresh());
    QQuickItem* page =
        kit.load(QStringLiteral("Zelvora/Academics/CourseDetailScreen.qml"), {{"courseCode", "ZZZ100"}});
    ASSERT_NE(page, nullptr);
    // The typing is measured against this count, so earlier writes do not matter.
    const int before = int(backend().requestsTo("POST", kRows).size());
    ASSERT_TRUE(kit.click(QStringLiteral("notesField")));
    kit.type(QStringLiteral("final"));
    kit.settle(100);
    // Still within the save delay: the text has been typed but not sent.
    EXPECT_EQ(backend().requestsTo("POST", kRows).size(), before);
    kit.load(QStringLiteral("Zelvora/Academics/CoursesScreen.qml")); // the page closes
    // Closing the page must send the pending text at once and not drop it together with the delay.
    ASSERT_TRUE(backend().waitForRequests("POST", kRows, before + 1));
    // Waits on so that a second, delayed write of the same notes would show up in the count.
    kit.settle(1200);
    EXPECT_EQ(backend().requestsTo("POST", kRows).size(), before + 1);
    EXPECT_EQ(backend().lastRequestTo("POST", kRows).json().toObject().value("notes").toString(),
              QStringLiteral("final"));
}

TEST_F(CourseScreens, ANonAdminsPdfStaysOnTheDeviceAnAdminsGoesToTheCloud) {
    serveRows({row("ZZZ100", "Kendi Dersim", true)});
    kit.signIn();
    test::runTask(store().refresh());
    QQuickItem* page =
        kit.load(QStringLiteral("Zelvora/Academics/CourseDetailScreen.qml"), {{"courseCode", "ZZZ100"}});
    ASSERT_NE(page, nullptr);
    // 1572864 bytes are 1.5 × 1048576, which must read as 1,5 MB.
    const QString pdf = writePdf(QStringLiteral("hafta 1.pdf"), 1572864);
    test::runTask(detailView()->addPdfTask(pdf));
    EXPECT_EQ(snack().text(), QStringLiteral("hafta 1.pdf bu cihaza eklendi ✔"));
    ASSERT_EQ(detailView()->files().size(), 1);
    const QString meta = detailView()->files()[0].toMap().value("meta").toString();
    // Only the two ends are compared, the size and the place of storage; the part between them is
    // left open.
    EXPECT_TRUE(meta.startsWith(QStringLiteral("1,5 MB · "))) << meta.toStdString();
    EXPECT_TRUE(meta.endsWith(QStringLiteral(" · Bu cihazda"))) << meta.toStdString();
    EXPECT_EQ(
        text("pdfInfo"),
        QStringLiteral(
            "PDF'ler şimdilik sadece bu cihazda saklanır. Notların ve analizlerin her cihazda görünür."));
    kit.settle();
    kit.pictures(QStringLiteral("course-detail-pdf"));
    // The file's menu lives on the overlay and still takes the palette.
    ASSERT_TRUE(kit.click(QStringLiteral("pdfMenuButton")));
    // The entry has to be on screen and not merely exist, because the menu is pictured next.
    ASSERT_TRUE(kit.waitFor([&] {
        QQuickItem* entry = kit.findAnywhere(QStringLiteral("pdfMenuAi"));
        return entry != nullptr && kit.onScreen(entry);
    }));
    kit.settle(300);
    kit.pictures(QStringLiteral("course-detail-pdf-menu"));
}

TEST_F(CourseScreens, AnAdminsPdfIsUploaded) {
    // The star stands for the object's name in the bucket, which the client chooses.
    const QString bucket = QStringLiteral("/storage/v1/object/course-pdfs/*");
    backend().route("POST", bucket, [](const RecordedRequest& r) {
        return FakeReply::json(QJsonObject{{"Key", r.path}});
    });
    backend().route("POST", kFiles, [](const RecordedRequest& r) {
        // Echoes the row the client sent and adds only the creation time, so the reply describes
        // the very file that was uploaded.
        QJsonObject stored = r.json().toObject();
        stored.insert("created_at", "2026-11-02T10:00:00+00:00");
        return FakeReply::json(stored, 201);
    });
    serveRows({row("ZZZ100", "Kendi Dersim", true)});
    kit.signIn(QStringLiteral("ali"), {{"is_admin", true}});
    test::runTask(store().refresh());
    QQuickItem* page =
        kit.load(QStringLiteral("Zelvora/Academics/CourseDetailScreen.qml"), {{"courseCode", "ZZZ100"}});
    ASSERT_NE(page, nullptr);
    kit.settle();
    test::runTask(detailView()->addPdfTask(writePdf(QStringLiteral("slaytlar.pdf"), 1500)));
    EXPECT_EQ(snack().text(), QStringLiteral("slaytlar.pdf eklendi, tüm cihazlarında görünecek ✔"));
    ASSERT_EQ(detailView()->files().size(), 1);
    // The same view method as for a plain account, but the file is now marked as stored in the
    // cloud. Its 1500 bytes are rounded up to 2 KB.
    EXPECT_TRUE(
        detailView()->files()[0].toMap().value("meta").toString().endsWith(QStringLiteral(" · Bulutta")));
    EXPECT_TRUE(
        detailView()->files()[0].toMap().value("meta").toString().startsWith(QStringLiteral("2 KB · ")));
}

TEST_F(CourseScreens, ASavedAnalysisOpensAsAPageOfItsOwnAndBackReturns) {
    // Outside text that must stay text: markup in the file name and a summary.
    const QJsonObject result{
        {"pages", QJsonArray{QJsonObject{{"page", 2}, {"summary", "<b>Limit</b> tanımı & süreklilik"}},
                             QJsonObject{{"page", 5}, {"summary", "Türevin geometrik anlamı"}}}},
        {"formulas", QJsonArray{QJsonObject{
                         {"name", "Türev"}, {"text", "f'(x) = lim h→0"}, {"meaning", "Eğim"}, {"page", 5}}}},
        {"terms", QJsonArray{}},
        {"questions", QJsonArray{}}};
    backend().route("GET", kAnalyses, [result](const RecordedRequest&) {
        return FakeReply::json(QJsonArray{QJsonObject{{"id", "7d1c0a52-0000-4000-8000-000000000001"},
                                                      {"course_code", "ZZZ100"},
                                                      {"file_name", "<i>hafta</i> 3.pdf"},
                                                      {"result", result},
                                                      {"created_at", "2026-11-02T10:00:00+00:00"}}});
    });
    serveRows({row("ZZZ100", "Kendi Dersim", true)});
    kit.signIn();
    test::runTask(store().refresh());
    // Loads the whole application and not a single page, since going forward and back between
    // pages is what is tested.
    ASSERT_NE(kit.loadApplication(), nullptr);
    // Its depth tells how many pages lie above the section: 1 for the course and 2 for the
    // analysis on top of it.
    QObject* nav = kit.singleton(QStringLiteral("Zelvora.Ui"), QStringLiteral("Navigator"));
    ASSERT_NE(nav, nullptr);
    // As a person gets there: the courses section, then the course's card.
    ASSERT_TRUE(kit.click(QStringLiteral("railEntry2")));
    ASSERT_TRUE(kit.waitFor([&] { return kit.onScreen(kit.findAnywhere("courseCard_ZZZ100")); }));
    kit.settle(300);
    ASSERT_TRUE(kit.click(QStringLiteral("courseCard_ZZZ100")));
    // The row's object name ends in the id served above, so finding it shows that the analysis has
    // been read and listed.
    ASSERT_TRUE(
        kit.waitFor([&] { return kit.findAnywhere("analysisRow_7d1c0a52-0000-4000-8000-000000000001"); }));
    kit.settle(300);

    ASSERT_TRUE(kit.click(kit.findAnywhere("analysisRow_7d1c0a52-0000-4000-8000-000000000001")));
    ASSERT_TRUE(kit.waitFor([&] { return nav->property("depth").toInt() == 2; }));
    QQuickItem* page = nullptr;
    // The assignment inside the condition keeps the page that ended the wait for the checks below.
    ASSERT_TRUE(kit.waitFor([&] { return (page = kit.findAnywhere("analysisResultPage")) != nullptr; }));
    QQuickItem* title = nullptr;
    // Looks through every item for one whose text equals the raw file name, tags included.
    for (QQuickItem* t : itemsNamed(page, {})) {
        if (t->property("text").toString() == QStringLiteral("<i>hafta</i> 3.pdf"))
            title = t;
    }
    ASSERT_NE(title, nullptr);
    // Plain text has to be set explicitly: under Qt's automatic detection the tags would be taken
    // as styling and vanish from view.
    EXPECT_EQ(title->property("textFormat").toInt(), int(Qt::PlainText));
    // Opens on the summaries, in the stored order, shown as written.
    ASSERT_TRUE(kit.waitFor([&] { return itemsNamed(page, "analysisItemBody").size() == 2; }));
    QStringList bodies;
    for (QQuickItem* body : itemsNamed(page, "analysisItemBody")) {
        EXPECT_EQ(body->property("textFormat").toInt(), int(Qt::PlainText));
        bodies.append(body->property("text").toString());
    }
    EXPECT_TRUE(bodies.contains(QStringLiteral("<b>Limit</b> tanımı & süreklilik")));
    EXPECT_TRUE(bodies.contains(QStringLiteral("Türevin geometrik anlamı")));
    QQuickItem* summaries = kit.findAnywhere("analysisSection0");
    ASSERT_NE(summaries, nullptr);
    EXPECT_TRUE(summaries->property("current").toBool());
    kit.settle(900);
    kit.pictures(QStringLiteral("course-analysis-result"));

    ASSERT_TRUE(kit.click(kit.findAnywhere("analysisSection1")));
    // (The summaries fade out under the formulas for a moment.)
    QQuickItem* formula = nullptr;
    // Searches visible items only, so a formula that exists but is still hidden does not end the
    // wait.
    ASSERT_TRUE(
        kit.waitFor([&] { return (formula = kit.findVisibleIn(page, "analysisFormula")) != nullptr; }));
    EXPECT_EQ(formula->property("text").toString(), QStringLiteral("f'(x) = lim h→0"));

    ASSERT_TRUE(kit.click(kit.findAnywhere("analysisResultBack")));
    ASSERT_TRUE(kit.waitFor([&] { return nav->property("depth").toInt() == 1; }));
    // The depth drops first and the page may need a moment longer to go, so its removal is awaited
    // separately.
    EXPECT_TRUE(kit.waitFor([&] { return kit.findAnywhere("analysisResultPage") == nullptr; }));
    // Back uncovers the course that was open before and does not fall through to the list.
    EXPECT_NE(kit.findAnywhere("courseDetailScreen"), nullptr);
}

} // namespace
} // namespace zv
