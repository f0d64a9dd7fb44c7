// The console page and the controls every tab shares, in a real window:
// the tab list, pages that are not kept alive, the loading section with its
// error view and refresh, the confirmation and the input dialog.
#include "support/screen/screen_kit.h"

#include "admin/ui/admin_section.h"
#include "shell/frame/qml_modules.h"

#include <QFile>
#include <QJsonObject>
#include <QMetaObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zv {
namespace {

using test::FakeReply;
using test::ScreenKit;

// The queued replies and statsCalls() share this path, so the request counts in the tests refer to
// the same calls that the replies answer.
const QString kStats = QStringLiteral("/rest/v1/rpc/admin_stats");

// A section that shows the `users` count of admin_stats.
class CountSection : public AdminSection {
    Q_OBJECT
protected:
    // Reduces the statistics to a single int, which the harness shows as vm.value. A map without
    // `users` gives an invalid QVariant and therefore 0, not an error. The co_await suspends, so a
    // test has to let events run, through kit.waitFor, before the value can appear.
    QCoro::Task<QVariant> fetch(const AdminService& service) override {
        const QVariantMap stats = co_await service.stats();
        co_return stats.value(QStringLiteral("users")).toInt();
    }
};

// SetUp writes this text to a file, which loadHarness() then loads. The property `result` carries
// a dialog's answer back to C++: both functions set it to "pending" first, and the promise later
// replaces it with true or false, with the entered texts joined by "|", or with "none" when the
// promise gives undefined. A test can therefore wait for anything other than "pending".
const char* kHarness = R"qml(
import QtQuick
import Zelvora.Ui
import Zelvora.Admin
import AdminShellTest

Rectangle {
    id: root
    color: Style.colors.surface
    property var result: "pending"
    CountSection { id: vm; objectName: "vm" }
    AdminAsyncSection {
        objectName: "section"
        anchors.fill: parent
        section: vm
        builder: Component {
            AdminTabPage {
                objectName: "tabPage"
                Text { objectName: "valueText"; text: "Kullanıcı: " + vm.value; font: Style.titleMedium; color: Style.colors.onSurface }
                Item { height: 12 }
                Row {
                    spacing: 8
                    StatusChip { label: "Admin"; color: Style.colors.primary }
                    StatusChip { label: "Askıda"; color: Style.colors.error }
                }
            }
        }
    }
    function ask() {
        result = "pending"
        AdminUi.askConfirmation(root, "Talep kapatılsın mı?", "Şifre değişmez, talep silinir.")
            .then(function (r) { root.result = r })
    }
    function openDelete(username) {
        result = "pending"
        AdminUi.inputDialog(root, {
            title: "Kullanıcı kalıcı olarak silinsin mi?",
            message: "Bu işlem geri alınamaz. Onaylamak için kullanıcı adını yaz: " + username,
            confirmLabel: "Sil",
            destructive: true,
            fields: [{label: "Kullanıcı adı", initialText: ""}],
            validator: function (t) { return AdminRules.deleteConfirmationAccepted(t, username) }
        }).then(function (r) { root.result = r === undefined ? "none" : r.join("|") })
    }
}
)qml";

// Signs in an admin and writes the harness before each test. The console tests load the real page
// and the others call loadHarness(). The helpers look items up afresh by objectName on each call,
// because pages and dialogs come and go during a test.
class AdminShellScreen : public ::testing::Test {
protected:
    // The harness imports AdminShellTest, so the type has to be registered before the first load.
    // QML registration holds for the whole process, which is why once per suite is enough.
    static void SetUpTestSuite() { qmlRegisterType<CountSection>("AdminShellTest", 1, 0, "CountSection"); }
    void SetUp() override {
        kit.signIn(QStringLiteral("yonetici"), {{"is_admin", true}});
        ASSERT_TRUE(dir.isValid());
        QFile f(dir.filePath(QStringLiteral("Harness.qml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The bytes go out as they stand in the source, up to the terminating zero, with no text
        // conversion of the Turkish letters. The destructor of f closes the file when SetUp
        // returns, so the content is complete before a test loads it.
        f.write(kHarness);
    }
    // Loading starts the section's first fetch. Replies must be queued or routed before this call,
    // or that fetch will not get them.
    QQuickItem* loadHarness() {
        return kit.load(QUrl::fromLocalFile(dir.filePath(QStringLiteral("Harness.qml"))).toString());
    }
    AdminSection* vm() { return kit.item()->findChild<AdminSection*>(QStringLiteral("vm")); }
    // A missing item and a hidden one both give false, so EXPECT_FALSE(visible(...)) accepts
    // either. isVisible() also takes hidden parents into account.
    bool visible(const QString& name) {
        QQuickItem* item = kit.findAnywhere(name);
        return item && item->isVisible();
    }
    QString textOf(const QString& name) {
        QQuickItem* item = kit.findAnywhere(name);
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
    QString result() { return kit.item()->property("result").toString(); }
    // Counts the requests sent, whatever their outcome: a refused load raises it just as a
    // successful one does.
    int statsCalls() { return int(kit.backend().requestsTo(QStringLiteral("POST"), kStats).size()); }

    ScreenKit kit;
    QTemporaryDir dir;
};

TEST_F(AdminShellScreen, EightTabsAndOnlyTheShownPageLives) {
    QQuickItem* page = kit.load(QStringLiteral("Zelvora/Admin/AdminPanelScreen.qml"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(textOf("adminTitle"), "Yönetim paneli");
    QStringList labels;
    for (int i = 0; i < 8; ++i)
        labels << textOf(QStringLiteral("adminTab%1").arg(i));
    EXPECT_EQ(labels, (QStringList{"Genel bakış", "Kullanıcılar", "Şifre talepleri", "Duyurular",
                                   "Hata raporları", "Şikayetler", "Sürümler", "Kayıtlar"}));
    EXPECT_EQ(page->property("currentIndex").toInt(), 0);
    // Reads the `item` of the tab's holder, which is null while its page is not loaded. The holder
    // itself must exist for each index asked for, because the result of the lookup is used without
    // a null check.
    auto loaded = [&](int i) {
        return kit.findAnywhere(QStringLiteral("adminTabPage%1").arg(i))->property("item").value<QObject*>();
    };
    // A QPointer becomes null when its object is destroyed. The later check thus proves that the
    // page was deleted, while loaded(0) being null would show no more than that the holder let go
    // of it.
    QPointer<QObject> first = loaded(0);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(kit.click(QStringLiteral("adminTab2")));
    ASSERT_TRUE(kit.waitFor([&] { return page->property("currentIndex").toInt() == 2 && loaded(2); }));
    EXPECT_TRUE(kit.waitFor([&] { return first.isNull(); })) << "a page switched away is discarded";
    EXPECT_EQ(loaded(0), nullptr);
    ASSERT_TRUE(kit.click(QStringLiteral("adminTab0")));
    ASSERT_TRUE(kit.waitFor([&] { return loaded(0) != nullptr; }));
    EXPECT_EQ(loaded(2), nullptr);
    // The back button closes the page.
    QObject* nav = kit.singleton(QStringLiteral("Zelvora.Ui"), QStringLiteral("Navigator"));
    // The navigator is known here just as a QObject, so the signal is named by string. The spy
    // must exist before the click, since it records nothing that was emitted earlier.
    QSignalSpy popped(nav, SIGNAL(popRequested()));
    ASSERT_TRUE(kit.click(QStringLiteral("adminBack")));
    EXPECT_EQ(popped.count(), 1);
}

// The selected tab stays in the bar's view when the window narrows or
// widens, whether it was chosen by a tap or by a swipe of the body.
TEST_F(AdminShellScreen, TheSelectedTabStaysInViewAcrossResizes) {
    kit.setMotion(false);
    QQuickItem* page = kit.load(QStringLiteral("Zelvora/Admin/AdminPanelScreen.qml"));
    ASSERT_NE(page, nullptr);
    QQuickItem* bar = kit.findAnywhere(QStringLiteral("adminTabBar"));
    ASSERT_NE(bar, nullptr);
    // Both boxes are mapped to the scene, so the bar's scroll position is part of the comparison.
    // Just the left and right edges count, with half a pixel of slack for rounding: in a bar
    // ending at 600, a tab ending at 600.4 is in view and one ending at 601 is not.
    const auto inView = [&](int index) {
        QQuickItem* tab = kit.findAnywhere(QStringLiteral("adminTab%1").arg(index));
        if (tab == nullptr)
            return false;
        const QRectF box = tab->mapRectToScene(QRectF(0, 0, tab->width(), tab->height()));
        const QRectF view = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
        return box.left() >= view.left() - 0.5 && box.right() <= view.right() + 0.5;
    };
    // Tapped on a wide window, then narrowed.
    for (int index : {0, 1, 2, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE(index);
        // Each round goes back to the wide window, so that the tap happens there and the narrowing
        // afterwards is what could push the tab out of view.
        kit.resize(QSize(1280, 720));
        kit.settle(100);
        ASSERT_TRUE(kit.waitFor([&] { return inView(index); })) << "the wide bar hides the tab";
        ASSERT_TRUE(kit.click(QStringLiteral("adminTab%1").arg(index)));
        ASSERT_TRUE(kit.waitFor([&] { return page->property("currentIndex").toInt() == index; }));
        kit.resize(QSize(600, 800));
        EXPECT_TRUE(kit.waitFor([&] { return inView(index); })) << "narrow: the selected tab is off-screen";
        if (index == 7)
            kit.pictures(QStringLiteral("admin-tab-bar-last"),
                         [&] { kit.waitFor([&] { return inView(7); }); });
    }
    // Chosen on a narrow window by a swipe (the body's index), then widened and narrowed again.
    kit.resize(QSize(600, 800));
    kit.settle(100);
    // Writing the index involves no tap on the bar, so the bar has to follow the index by itself.
    page->setProperty("currentIndex", 7);
    EXPECT_TRUE(kit.waitFor([&] { return inView(7); }));
    kit.resize(QSize(1280, 720));
    EXPECT_TRUE(kit.waitFor([&] { return inView(7); }));
    kit.resize(QSize(480, 800));
    EXPECT_TRUE(kit.waitFor([&] { return inView(7); }));
}

TEST_F(AdminShellScreen, FirstLoadErrorRetriesAndAFailedReloadKeepsThePage) {
    // Replies are used up in the order they were queued: the first load gets the 403, the first
    // retry the 500 and the second retry the count 4.
    kit.backend().enqueue(QStringLiteral("POST"), kStats, FakeReply::restError(403, "42501", "yetkisiz"));
    kit.backend().enqueue(QStringLiteral("POST"), kStats,
                          FakeReply::restError(500, "XX000", "Bağlantı koptu."));
    kit.backend().enqueue(QStringLiteral("POST"), kStats, FakeReply::json(QJsonObject{{"users", 4}}));
    loadHarness();
    ASSERT_TRUE(kit.waitFor([&] { return visible("sectionError"); }));
    // The server's text "yetkisiz" is replaced by a message of the app's own for code 42501, while
    // the text that comes with XX000 further down is shown unchanged.
    EXPECT_EQ(textOf("sectionErrorText"), "Bu işlem için admin olmalısın.");
    EXPECT_FALSE(visible("sectionSpinner"));
    kit.pictures("admin-section-error");
    // Still down: the error view stays, with the new text.
    ASSERT_TRUE(kit.click(QStringLiteral("sectionRetry")));
    // Both conditions are needed. The count rises when the request goes out, before its reply is
    // handled, and loading() may still be false just after the click.
    ASSERT_TRUE(kit.waitFor([&] { return statsCalls() == 2 && !vm()->loading(); }));
    EXPECT_TRUE(visible("sectionError"));
    EXPECT_EQ(textOf("sectionErrorText"), "Bağlantı koptu.");
    // Back up: the page.
    ASSERT_TRUE(kit.click(QStringLiteral("sectionRetry")));
    ASSERT_TRUE(kit.waitFor([&] { return visible("valueText"); }));
    EXPECT_EQ(textOf("valueText"), "Kullanıcı: 4");
    EXPECT_FALSE(visible("sectionError"));

    // A refresh (F5, as the pull-down) that fails keeps the page and ends its spinner.
    kit.backend().enqueue(QStringLiteral("POST"), kStats,
                          FakeReply::restError(500, "XX000", "Bağlantı koptu."));
    // Key presses go to the item with the focus, so the page needs it for F5 to arrive. The second
    // F5 below relies on the focus staying there.
    kit.findAnywhere(QStringLiteral("tabPage"))->forceActiveFocus();
    kit.key(Qt::Key_F5);
    // Four calls: the first load, two retries and this refresh.
    ASSERT_TRUE(kit.waitFor([&] { return statsCalls() == 4 && !vm()->loading(); }));
    kit.settle();
    EXPECT_TRUE(visible("valueText"));
    EXPECT_EQ(textOf("valueText"), "Kullanıcı: 4");
    EXPECT_FALSE(kit.findAnywhere(QStringLiteral("tabPage"))->property("refreshing").toBool());
    // One that succeeds shows the new value without the spinner in between.
    kit.backend().enqueue(QStringLiteral("POST"), kStats, FakeReply::json(QJsonObject{{"users", 5}}));
    kit.key(Qt::Key_F5);
    // Checked right after the key press, before waiting for the reply, because a spinner shown
    // during the reload would be gone by the time the new value is there.
    EXPECT_FALSE(visible("sectionSpinner"));
    ASSERT_TRUE(kit.waitFor([&] { return textOf("valueText") == "Kullanıcı: 5"; }));
    kit.pictures("admin-section-page");
}

TEST_F(AdminShellScreen, ConfirmationIsTrueOnlyForItsButton) {
    // A route answers every request to the path, so the test need not know how often the section
    // loads. Its value plays no part here.
    kit.backend().route(QStringLiteral("POST"), kStats, [](const test::RecordedRequest&) {
        return FakeReply::json(QJsonObject{{"users", 1}});
    });
    loadHarness();
    struct Case {
        const char* how;
        QString expected;
    };
    for (const Case& c : {Case{"tap outside", "false"}, Case{"Vazgeç", "false"}, Case{"Escape", "false"},
                          Case{"Evet", "true"}}) {
        // ask() also resets `result` to "pending", so an answer left from the previous case cannot
        // end this one's wait.
        QMetaObject::invokeMethod(kit.item(), "ask");
        ASSERT_TRUE(kit.waitFor([&] { return visible("confirmButton"); })) << c.how;
        kit.settle(300);
        // Comparing the const char* with a literal would compare addresses, so the name is copied
        // into a string first.
        const std::string how = c.how;
        if (how == "tap outside")
            QTest::mouseClick(&kit.window(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
        else if (how == "Vazgeç")
            kit.click(QStringLiteral("cancelButton"));
        else if (how == "Escape")
            kit.key(Qt::Key_Escape);
        else
            kit.click(QStringLiteral("confirmButton"));
        ASSERT_TRUE(kit.waitFor([&] { return result() != "pending"; })) << c.how;
        EXPECT_EQ(result(), c.expected) << c.how;
        // The old dialog has to be gone before the next round, or its button would satisfy that
        // round's wait for a new one.
        ASSERT_TRUE(kit.waitFor([&] { return !visible("confirmButton"); })) << c.how;
    }
}

TEST_F(AdminShellScreen, InputDialogFollowsItsValidatorAndEnterDoesNotConfirm) {
    kit.backend().route(QStringLiteral("POST"), kStats, [](const test::RecordedRequest&) {
        return FakeReply::json(QJsonObject{{"users", 1}});
    });
    loadHarness();
    // Untyped parameters of a QML function are QVariants to the meta-object system, so the
    // argument has to be passed as one for the call to be found.
    QMetaObject::invokeMethod(kit.item(), "openDelete", Q_ARG(QVariant, QStringLiteral("ali")));
    ASSERT_TRUE(kit.waitFor([&] { return visible("inputDialogConfirm"); }));
    QQuickItem* confirm = kit.findAnywhere(QStringLiteral("inputDialogConfirm"));
    QQuickItem* field = kit.findAnywhere(QStringLiteral("inputField0"));
    // The focus moves once the dialog has opened (after its entrance).
    kit.waitFor([&] { return field && field->hasActiveFocus(); });
    EXPECT_FALSE(confirm->isEnabled()) << "the empty name is rejected from the start";
    EXPECT_TRUE(field->hasActiveFocus()) << "the first field takes the focus";
    EXPECT_EQ(textOf("inputDialogMessage"),
              "Bu işlem geri alınamaz. Onaylamak için kullanıcı adını yaz: ali");
    // " AL" becomes "al" after trimming and lower-casing, which is not yet "ali".
    kit.type(QStringLiteral(" AL"));
    EXPECT_FALSE(confirm->isEnabled());
    kit.type(QStringLiteral("I "));
    EXPECT_TRUE(confirm->isEnabled()) << "trimmed and lower-cased it matches";
    // The filled field keeps its label, floated onto its top edge.
    QQuickItem* label = ScreenKit::findIn(field, QStringLiteral("fieldLabel"));
    ASSERT_NE(label, nullptr) << "not an outlined field";
    EXPECT_TRUE(kit.onScreen(label));
    EXPECT_EQ(label->property("text").toString(), QStringLiteral("Kullanıcı adı"));
    EXPECT_TRUE(kit.waitFor([&] { return label->y() < 0; })) << "the label rests inside the filled box";
    kit.pictures("admin-input-dialog");
    kit.key(Qt::Key_Return);
    kit.settle(100);
    EXPECT_TRUE(visible("inputDialogConfirm")) << "Enter does not confirm";
    // "Vazgeç" gives no result even with valid texts.
    ASSERT_TRUE(kit.click(QStringLiteral("inputDialogCancel")));
    ASSERT_TRUE(kit.waitFor([&] { return result() != "pending"; }));
    // Cancelling resolves the promise with undefined, which the harness turns into "none". This
    // keeps it apart from a confirmed empty text, which would give an empty string.
    EXPECT_EQ(result(), "none");

    QMetaObject::invokeMethod(kit.item(), "openDelete", Q_ARG(QVariant, QStringLiteral("ali")));
    ASSERT_TRUE(kit.waitFor([&] {
        // The field is looked up again because this is a new dialog, and the pointers taken from
        // the first one may no longer be valid.
        QQuickItem* f = kit.findAnywhere(QStringLiteral("inputField0"));
        return visible("inputDialogConfirm") && f && f->hasActiveFocus();
    }));
    kit.type(QStringLiteral(" ali "));
    ASSERT_TRUE(kit.click(QStringLiteral("inputDialogConfirm")));
    ASSERT_TRUE(kit.waitFor([&] { return result() != "pending"; }));
    // The validator trims just for its own comparison, so a caller that needs the clean text has
    // to trim it again. With one field, the join adds no separator.
    EXPECT_EQ(result(), " ali ") << "the texts come back untrimmed";
}

} // namespace
} // namespace zv

#include "admin_shell_screen_test.moc"
