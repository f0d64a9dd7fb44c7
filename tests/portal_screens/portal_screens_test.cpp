/*
 * Drives the portal's screens in a test window against a fake portal server and checks both what
 * the user sees and what the controller holds. The fixture loads a single QML page, opens the
 * connect dialog from the sync button, fills it by key presses and waits until the login and the
 * sync behind it are done; most tests start from that connected state. Answers can be held back by
 * keeping the server's responder, which lets a test act in the middle of a login or a sync. The
 * last test walks the same path through the whole application, from the captcha to an opened
 * attachment.
 */
#include "core/settings/settings_controller.h"
#include "portal/ui/ois_connect.h"
#include "portal/ui/ois_inbox.h"
#include "portal_screens/refusing_opener.h"
#include "shell/frame/qml_modules.h"
#include "support/debug_capture.h"
#include "support/screen/captcha_picture.h"
#include "support/screen/screen_kit.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QTest>
#include <QUrlQuery>

#include <algorithm>

#include <gtest/gtest.h>

#include <optional>

namespace zv {
namespace {

using test::captchaPng;
using test::FakePortal;
using test::ScreenKit;

// Unusual enough that finding it in a debug line or a preference can only mean that the password
// leaked there.
const QString kPassword = QStringLiteral("Gizli!Sifre-77");

// A function because the options are needed as an expression where the kit is built: in the
// fixture's member initializer and in the walk test.
ScreenKit::Options portalOptions() {
    ScreenKit::Options o;
    o.portal = true;
    return o;
}

// Holds the window, the fake portal and the steps the tests share. GoogleTest builds a new fixture
// for each test, so a connection or a rating made in one is not there in the next. Call
// loadButtons before openDialog or connectThroughDialog: the dialog is reached through the sync
// button of the loaded page.
class PortalScreens : public ::testing::Test {
protected:
    ScreenKit kit{portalOptions()};
    OisController& ois() { return *kit.objects().ois; }
    FakePortal& portal() { return *kit.portal(); }

    void SetUp() override {
        const QByteArray png = captchaPng();
        // The picture is captured by value because the handler answers long after SetUp has
        // returned and its local is gone.
        portal().route(QStringLiteral("/captcha/image"),
                       [png](const test::SeenRequest&, QHttpServerResponder& out) {
                           test::FakeHttpsServer::answer(out, 200, png, {}, "image/png");
                       });
    }

    // A page with the sync button, as the timetable's header carries it.
    QQuickItem* loadButtons() { return kit.load(QStringLiteral("Zelvora/Academics/TimetableScreen.qml")); }

    // Returns once the captcha has loaded, so a caller can fill and submit at once. It uses EXPECT
    // and not ASSERT because ASSERT needs a function that returns void; after a failure the test
    // therefore runs on, and the returned item may be null.
    QQuickItem* openDialog() {
        // The sync button's own dialogs, as its press would open them.
        QQuickItem* button = kit.findAnywhere(QStringLiteral("oisSyncButton"));
        QObject* dialogs = button ? button->property("oisDialogs").value<QObject*>() : nullptr;
        EXPECT_NE(dialogs, nullptr);
        // A function written in QML takes its arguments as QVariant, so the item is wrapped in
        // one; with a plain QObject pointer the call by name would find no match.
        QMetaObject::invokeMethod(dialogs, "showOisConnectDialog",
                                  Q_ARG(QVariant, QVariant::fromValue<QObject*>(kit.item())));
        QQuickItem* box = nullptr;
        // The box can show before its picture is there, so the model is asked too. It is tested
        // for null first, since it may not exist yet in the early rounds of the wait.
        EXPECT_TRUE(kit.waitFor([&] {
            box = kit.findAnywhere(QStringLiteral("captchaBox"));
            return box && box->isVisible() && model() && !model()->loadingCaptcha();
        })) << "the captcha did not load";
        return box;
    }
    // Looked up again on each call and not kept, because the model is destroyed when the dialog
    // closes. Null while no dialog is there.
    OisConnectModel* model() {
        return kit.window().findChild<OisConnectModel*>(QStringLiteral("oisConnectModel"));
    }
    QString textOf(const QString& name) {
        QQuickItem* item = kit.findAnywhere(name);
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
    // Empties the field first, so text from an earlier attempt is not mixed in, then types with
    // the focus on it as a user would. The ASSERT ends just this helper: the calling test goes on
    // with the field unfilled.
    void fill(const QString& field, const QString& text) {
        QQuickItem* item = kit.findAnywhere(field);
        ASSERT_NE(item, nullptr) << field.toStdString();
        item->setProperty("text", QString());
        item->forceActiveFocus();
        kit.type(text);
    }
    bool dialogOpen() {
        QQuickItem* box = kit.findAnywhere(QStringLiteral("captchaBox"));
        return box && box->isVisible();
    }
    int logins() { return int(portal().requestsTo(QStringLiteral("/auth/login")).size()); }
    // Counts the logins really sent. The login page is fetched with GET from the same path, so the
    // number of requests alone would be too high.
    int posts() {
        int n = 0;
        for (const auto& r : portal().requestsTo(QStringLiteral("/auth/login")))
            n += r.method == "POST" ? 1 : 0;
        return n;
    }
    // The text counts only while the bar is shown; a hidden bar may still carry its last message.
    // Empty therefore means that the user is being told nothing.
    QString snack() {
        QObject* bar = kit.singleton(QStringLiteral("Zelvora.Ui"), QStringLiteral("SnackBar"));
        return bar && bar->property("shown").toBool() ? bar->property("text").toString() : QString();
    }
    // Logs in with the word the fake portal accepts. Waiting for the dialog to close is not
    // enough: the sync goes on after it, and busy ends when the data is in.
    void connectThroughDialog() {
        openDialog();
        fill(QStringLiteral("oisNumberField"), QStringLiteral("2021"));
        fill(QStringLiteral("oisPasswordField"), kPassword);
        fill(QStringLiteral("oisWordField"), QStringLiteral("dogru"));
        kit.key(Qt::Key_Return);
        ASSERT_TRUE(kit.waitFor([&] { return !dialogOpen() && ois().connected() && !ois().busy(); }));
    }
};

TEST_F(PortalScreens, DialogLoadsACaptchaAndKeepsARefusalBesideANewOne) {
    // Starts before the page is loaded, so the search for the password further down covers the
    // debug output of the whole login.
    test::DebugCapture debug;
    loadButtons();
    openDialog();
    EXPECT_EQ(portal().requestsTo(QStringLiteral("/captcha/image")).size(), 1u);
    EXPECT_EQ(model()->captchaState(), QStringLiteral("ok"));
    kit.pictures(QStringLiteral("ois-connect-empty"));

    // Empty fields: nothing is sent.
    kit.click(QStringLiteral("oisConnectSubmit"));
    EXPECT_EQ(textOf(QStringLiteral("oisConnectError")),
              QString::fromUtf8("Öğrenci numarası ve şifre gerekli."));
    EXPECT_EQ(posts(), 0);

    fill(QStringLiteral("oisNumberField"), QStringLiteral(" 2021 "));
    fill(QStringLiteral("oisPasswordField"), kPassword);
    fill(QStringLiteral("oisWordField"), QStringLiteral("yanlis"));
    kit.key(Qt::Key_Return);
    // Enter again while the login runs does nothing.
    kit.key(Qt::Key_Return);
    // One image came with the dialog, the second is fetched after the refusal, so two requests
    // mean that the refusal has been dealt with. Counting the posts before that could miss a
    // second login still on its way.
    ASSERT_TRUE(kit.waitFor([&] {
        return portal().requestsTo(QStringLiteral("/captcha/image")).size() == 2 &&
               !model()->loadingCaptcha() && !model()->submitting();
    }));
    EXPECT_EQ(posts(), 1);
    EXPECT_FALSE(model()->errorText().isEmpty());
    EXPECT_EQ(textOf(QStringLiteral("oisConnectError")), model()->errorText());
    EXPECT_EQ(textOf(QStringLiteral("oisWordField")), QString())
        << "the word field empties for the new image";
    EXPECT_FALSE(ois().connected());
    kit.pictures(QStringLiteral("ois-connect-error"));

    // The password shows up nowhere: no debug line, no preference.
    for (const QString& line : debug.lines())
        EXPECT_FALSE(line.contains(kPassword)) << line.toStdString();
    for (const QString& key : kit.preferences().keys())
        EXPECT_FALSE(kit.preferences().value(key).toString().contains(kPassword)) << key.toStdString();
    // The field is emptied as the dialog closes, and the dialog goes.
    QPointer<QQuickItem> password = kit.findAnywhere(QStringLiteral("oisPasswordField"));
    // Keeps this text if the model is never destroyed, so the comparison at the end fails then
    // instead of passing on an empty string.
    QString left = QStringLiteral("<not closed>");
    // Reads the field at the moment the model goes, the last chance before the item goes as well.
    // The QPointer turns null if the item was deleted first, and that counts as empty.
    QObject::connect(model(), &QObject::destroyed,
                     [&] { left = password ? password->property("text").toString() : QString(); });
    kit.click(QStringLiteral("oisConnectCancel"));
    EXPECT_TRUE(kit.waitFor([&] { return !dialogOpen() && !password; }));
    EXPECT_EQ(left, QString());
}

TEST_F(PortalScreens, SuccessSyncsRefreshesTheExamPlanAndTellsSo) {
    loadButtons();
    connectThroughDialog();
    EXPECT_EQ(snack(), QString::fromUtf8("OİS verileri güncellendi ✔"));
    EXPECT_TRUE(ois().schedule().has_value());
    EXPECT_FALSE(ois().exams().isEmpty());
    // The exam plan comes from another service than the portal, so the paths asked there are the
    // proof that the login set off this refresh.
    EXPECT_FALSE(kit.examService()->askedPaths().isEmpty())
        << "the exam timetable is refreshed after the login";
    EXPECT_EQ(ois().studentNo(), QStringLiteral("2021"));
    EXPECT_EQ(kit.findAnywhere(QStringLiteral("oisSyncButton"))->property("text").toString(),
              QStringLiteral("Senkronla"));
}

TEST_F(PortalScreens, CancelDuringALoginDropsTheLateResult) {
    loadButtons();
    // The login answer waits until the test releases it.
    std::optional<QHttpServerResponder> held;
    const QByteArray page = test::readFixture(QStringLiteral("portal/data/login.html"));
    // Set before the dialog opens, so that the login meets it. The GET is answered at once, as the
    // login needs the page and its session cookie; the POST's responder is moved into held, which
    // leaves the login running until the test answers.
    portal().route(QStringLiteral("/auth/login"), [&](const test::SeenRequest& r, QHttpServerResponder& out) {
        if (r.method == "GET")
            test::FakeHttpsServer::answer(out, 200, page, {{"Set-Cookie", "PHPSESSID=s1; path=/; HttpOnly"}});
        else
            held.emplace(std::move(out));
    });
    openDialog();
    fill(QStringLiteral("oisNumberField"), QStringLiteral("2021"));
    fill(QStringLiteral("oisPasswordField"), kPassword);
    fill(QStringLiteral("oisWordField"), QStringLiteral("dogru"));
    kit.click(QStringLiteral("oisConnectSubmit"));
    ASSERT_TRUE(kit.waitFor([&] { return held.has_value(); }));
    // Cancel is off while the login runs, which leaves the press outside as the way to close the
    // dialog.
    EXPECT_FALSE(kit.findAnywhere(QStringLiteral("oisConnectCancel"))->isEnabled());
    QQuickItem* spinner = kit.findAnywhere(QStringLiteral("oisConnectProgress"));
    EXPECT_TRUE(spinner->isVisible());
    // The spinner is drawn at a size a person sees, and "Bağlan" ends where the fields end.
    EXPECT_GE(std::min(spinner->width(), spinner->height()), 16.0);
    // Scene coordinates, because the button and the field sit in different parents and their own x
    // values cannot be compared.
    auto rightEdge = [](QQuickItem* item) { return item->mapToScene(QPointF(item->width(), 0)).x(); };
    EXPECT_NEAR(rightEdge(kit.findAnywhere(QStringLiteral("oisConnectSubmit"))),
                rightEdge(kit.findAnywhere(QStringLiteral("oisNumberField"))), 1.0);
    kit.pictures(QStringLiteral("ois-connect-busy"));

    // A press outside closes it even now.
    QTest::mouseClick(&kit.window(), Qt::LeftButton, Qt::NoModifier, QPoint(5, kit.window().height() - 5));
    ASSERT_TRUE(kit.waitFor([&] { return !dialogOpen(); }));
    // Lets the held login succeed: a redirect to the start page together with the login cookie.
    // The responder is still valid although the dialog that asked for the login has closed.
    test::FakeHttpsServer::answer(*held, 302, "",
                                  {{"Location", "/ogrenciler/anasayfa"}, {"Set-Cookie", "AUTH=ok; path=/"}});
    ASSERT_TRUE(kit.waitFor([&] { return ois().connected() && !ois().busy() && ois().schedule(); }))
        << "the login and the sync still finish in the controller";
    // Gives a late snack bar time to appear; checked at once, its absence would prove little.
    kit.settle(100);
    EXPECT_EQ(snack(), QString()) << "no snack bar for a closed dialog";
}

// Takes one button through its outcomes in order: the dialog when not connected, a new grade, a
// plain update, a lost session. Each step builds on the state the one before it left, so they
// cannot be reordered freely.
TEST_F(PortalScreens, SyncButtonOutcomes) {
    loadButtons();
    QQuickItem* button = kit.findAnywhere(QStringLiteral("oisSyncButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->property("text").toString(), QString::fromUtf8("OİS'e bağlan"));
    // Not connected: the dialog.
    kit.click(button);
    EXPECT_TRUE(kit.waitFor([&] { return dialogOpen(); }));
    kit.key(Qt::Key_Escape);
    // Closing the dialog does not end a captcha request in flight, so busy is awaited too before
    // the dialog is opened again.
    ASSERT_TRUE(kit.waitFor([&] { return !dialogOpen() && !ois().busy(); }));

    connectThroughDialog();
    // A course whose rows differ from the portal's: a new grade.
    ASSERT_FALSE(ois().exams().isEmpty());
    QList<OisExamResult> old = ois().exams();
    old.first().entries = {{QStringLiteral("eski")}};
    ois().mergeExamResults(old);
    // Drops whatever the merge itself may have noted as new, so the grade told next comes from the
    // sync that follows.
    ois().clearNewGrades();
    const OisExamResult changed = ois().exams().first();
    kit.click(button);
    ASSERT_TRUE(kit.waitFor([&] { return snack().startsWith(QString::fromUtf8("📝 Yeni not: ")); }))
        << snack().toStdString();
    // The course is told by its name, or by its code if it has no name.
    EXPECT_EQ(snack(),
              QString::fromUtf8("📝 Yeni not: ") + (changed.name.isEmpty() ? changed.code : changed.name));
    EXPECT_TRUE(ois().newGrades().isEmpty());

    // The sync before has stored the portal's rows again, so this one finds no difference and
    // gives the plain text.
    kit.click(button);
    ASSERT_TRUE(kit.waitFor(
        [&] { return !ois().busy() && snack() == QString::fromUtf8("OİS verileri güncellendi ✔"); }));

    // A lost session: the text, and the button offers the login again.
    portal().expireSession();
    kit.click(button);
    ASSERT_TRUE(
        kit.waitFor([&] { return snack() == QString::fromUtf8("OİS oturumu kapanmış. Yeniden bağlan."); }));
    // Losing the session ends the connection but keeps the data already synced, so the screens
    // still have something to show.
    EXPECT_FALSE(ois().connected());
    EXPECT_TRUE(ois().hasData());
    EXPECT_EQ(button->property("text").toString(), QString::fromUtf8("OİS'e bağlan"));
}

// While a sync runs the data cannot be removed from under it, and a sync whose
// result a disconnect dropped tells nothing.
TEST_F(PortalScreens, ASyncOvertakenByADisconnectTellsNothing) {
    loadButtons();
    connectThroughDialog();
    QObject* bar = kit.singleton(QStringLiteral("Zelvora.Ui"), QStringLiteral("SnackBar"));
    ASSERT_NE(bar, nullptr);
    // The login has just left its success message on the bar. Hidden now, it cannot be taken for a
    // message of the overtaken sync at the end.
    QMetaObject::invokeMethod(bar, "hide");
    QQuickItem* disconnect = kit.findAnywhere(QStringLiteral("oisDisconnect"));
    ASSERT_NE(disconnect, nullptr);
    EXPECT_TRUE(disconnect->isVisible());
    EXPECT_TRUE(disconnect->isEnabled());

    std::optional<QHttpServerResponder> held;
    // Holds the exam results, one of the pages a sync asks for, so the sync stops halfway with
    // busy set. The path ends in the student number used for the login.
    portal().route(
        QStringLiteral("/ogrenciler/belge/OgrSinavSonuc/ogrenci_no/2021"),
        [&](const test::SeenRequest&, QHttpServerResponder& out) { held.emplace(std::move(out)); });
    kit.click(QStringLiteral("oisSyncButton"));
    ASSERT_TRUE(kit.waitFor([&] { return held.has_value(); }));
    EXPECT_TRUE(ois().busy());
    EXPECT_FALSE(disconnect->isEnabled()) << "no disconnect while the sync runs";

    // However it comes (a confirmation already open, another screen), the
    // removal wins and the sync has nothing to say.
    ois().disconnectPortal();
    // The test leaves the held request unanswered, so busy has to end through the disconnect and
    // not through the sync's own result.
    ASSERT_TRUE(kit.waitFor([&] { return !ois().busy(); }));
    kit.settle(200);
    EXPECT_EQ(snack(), QString());
    EXPECT_FALSE(ois().hasData());
    EXPECT_FALSE(ois().connected());
}

// Messages of the list endpoint with two unread and varied subjects.
void serveInbox(FakePortal& portal) {
    // The "0" marks a message as unread, so 5 and 6 are unread and the other two count as read.
    // Message 8 has no subject.
    QJsonArray rows{test::messageRow(5, QStringLiteral("BIL101 vize tarihi değişti"), QStringLiteral("0")),
                    test::messageRow(6, QStringLiteral("Ödev teslimi: 2. proje"), QStringLiteral("0")),
                    test::messageRow(7, QStringLiteral("Kulüp etkinliği")), test::messageRow(8, QString())};
    portal.setMessagePages({rows}, 1);
}

TEST_F(PortalScreens, InboxWithoutAndWithAiRatings) {
    serveInbox(portal());
    {
        QQuickItem* page = kit.load(QStringLiteral("Zelvora/Portal/OisInboxScreen.qml"));
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(kit.findAnywhere(QStringLiteral("inboxConnect"))->isVisible());
        EXPECT_FALSE(kit.findAnywhere(QStringLiteral("inboxRefresh"))->isVisible());
        kit.settle(100);
        EXPECT_TRUE(portal().requestsTo(QStringLiteral("/sistem/mesaj/ajaxmesajliste")).empty())
            << "no load is tried while not connected";
    }
    loadButtons();
    connectThroughDialog();

    // Loaded afresh after the login, since the page from the block above was replaced by the
    // timetable.
    QQuickItem* page = kit.load(QStringLiteral("Zelvora/Portal/OisInboxScreen.qml"));
    auto* view = page->property("view").value<OisInboxView*>();
    ASSERT_NE(view, nullptr);
    // A fixed time keeps what the page derives from the current date, and so the pictures, the
    // same on any day.
    view->setNow(QDateTime(QDate(2026, 3, 12), QTime(18, 0)));
    ASSERT_TRUE(kit.waitFor([&] { return view->loaded(); })) << view->errorText().toStdString();
    EXPECT_EQ(view->subtitle(), QString::fromUtf8("4 mesaj, 2 okunmamış"));
    EXPECT_TRUE(kit.findAnywhere(QStringLiteral("inboxRefresh"))->isVisible());
    EXPECT_EQ(textOf(QStringLiteral("inboxAiButton")), QString::fromUtf8("Yapay zekâyla önemlileri bul"));
    EXPECT_TRUE(kit.findAnywhere(QStringLiteral("inboxAiNote"))->isVisible());

    // The setting reaches the open page at once: the button and its note go without a reload.
    kit.objects().settings->setOisAi(false);
    EXPECT_FALSE(kit.findAnywhere(QStringLiteral("inboxAiButton"))->isVisible());
    EXPECT_FALSE(kit.findAnywhere(QStringLiteral("inboxAiNote"))->isVisible());
    kit.pictures(QStringLiteral("ois-inbox-ai-off"));
    kit.objects().settings->setOisAi(true);

    // The AI rates the four subjects (the run after the consent).
    kit.signIn();
    // Rates 5 and 6 as very important and the others lower, which is where the 2 in the snack bar,
    // in the chip and in the row count comes from.
    kit.backend().route(
        QStringLiteral("POST"), QStringLiteral("/functions/v1/ai-chat"), [](const test::RecordedRequest&) {
            return test::FakeReply::json(QJsonObject{
                {"reply",
                 QString::fromUtf8(
                     "5 | yüksek | değişiklik | Vize tarihi değişmiş\n6 | yüksek | ödev | Teslim tarihi var\n"
                     "7 | düşük | duyuru | Etkinlik\n8 | orta | materyal | Konusuz mesaj")},
                {"used", 1},
                {"limit", 10}});
        });
    view->rateWithAi();
    ASSERT_TRUE(kit.waitFor([&] { return ois().triages().size() == 4 && !ois().busy(); }))
        << ois().errorText().toStdString();
    // The filter turns itself on after a rating that found important messages, so the page goes
    // from four rows to two without a press.
    EXPECT_TRUE(view->onlyImportant());
    EXPECT_EQ(snack(), QString::fromUtf8("4 mesaj değerlendirildi, 2 tanesi çok önemli görünüyor."));
    EXPECT_EQ(textOf(QStringLiteral("inboxImportantChip")), QString::fromUtf8("Sadece çok önemliler (2)"));
    // With the four messages rated nothing is left to rate, so the button goes.
    EXPECT_FALSE(kit.findAnywhere(QStringLiteral("inboxAiButton"))->isVisible());
    EXPECT_EQ(view->rows().size(), 2);
    view->setOnlyImportant(false);
    kit.pictures(QStringLiteral("ois-inbox-ai-on"));
}

TEST_F(PortalScreens, MessageWithSummaryBodyAndAttachments) {
    loadButtons();
    connectThroughDialog();
    // Puts the rating and the summary straight into the controller, so no AI call is needed. The
    // setters are followed by notify, which has the views read the new values.
    ois().setTriages(
        {{5, OisTriage{OisImportance::high, OisTag::change, QString::fromUtf8("Vize tarihi değişmiş")}}});
    ois().setSummaries(
        {{5,
          QString::fromUtf8("Özet: Vize 20 Mart'a alındı.\nYapılacaklar: yok\nTarihler: 20 Mart – vize")}});
    ois().notify();
    const QVariantMap message = messageMap(OisMessage{
        5, QString::fromUtf8("Dr. Öğr. Üyesi Ali Kaya"), QString::fromUtf8("BIL101 vize tarihi değişti"),
        QString::fromUtf8("BIL101 öğrencileri (Bilgisayar Müh.)"),
        QDateTime(QDate(2026, 3, 12), QTime(14, 5)), false});
    QQuickItem* page = kit.load(QStringLiteral("Zelvora/Portal/OisMessageScreen.qml"),
                                {{QStringLiteral("messageId"), 5}, {QStringLiteral("message"), message}});
    ASSERT_NE(page, nullptr);
    auto* view = page->property("view").value<OisMessageView*>();
    // The map passed in carries just the list's fields; the body and the attachments are fetched
    // from the portal, so their checks have to wait for the detail.
    ASSERT_TRUE(kit.waitFor([&] { return view->detailLoaded(); })) << view->errorText().toStdString();
    EXPECT_TRUE(kit.findAnywhere(QStringLiteral("messageSummaryCard"))->isVisible());
    // The card and the button exclude each other: with a summary there is nothing to ask for.
    EXPECT_FALSE(kit.findAnywhere(QStringLiteral("messageSummaryButton"))->isVisible());
    EXPECT_TRUE(textOf(QStringLiteral("messageBody")).contains(QString::fromUtf8("Vize tarihi değişti.")));
    EXPECT_EQ(textOf(QStringLiteral("messageDate")), QStringLiteral("12.03.2026 14:05"));
    ASSERT_FALSE(view->attachmentNames().isEmpty());
    EXPECT_EQ(view->attachmentNames().first(), QString::fromUtf8("Vize programı.pdf"));
    EXPECT_EQ(kit.findAnywhere(QStringLiteral("messageBody"))->property("selectByMouse").toBool(), true);
    kit.pictures(QStringLiteral("ois-message"));

    // Without a summary: the button; with the AI off: neither.
    ois().setSummaries({});
    ois().notify();
    EXPECT_TRUE(kit.findAnywhere(QStringLiteral("messageSummaryButton"))->isVisible());
    kit.objects().settings->setOisAi(false);
    EXPECT_FALSE(kit.findAnywhere(QStringLiteral("messageSummaryButton"))->isVisible());
}

// Uses a kit of its own and not the fixture, because it starts the real application with a
// signed-in user instead of a single page. The portal answers the captcha by itself here.
TEST(PortalWalk, ConnectSyncSeeTheSectionsThenReadAMessageAndItsAttachment) {
    ScreenKit kit{portalOptions()};
    kit.signIn(QStringLiteral("ali"), {{"is_admin", true}});
    serveInbox(*kit.portal());
    ASSERT_NE(kit.loadApplication(), nullptr);
    OisController& ois = *kit.objects().ois;
    QQuickItem* shell = kit.findAnywhere(QStringLiteral("navShell"));
    ASSERT_NE(shell, nullptr);

    // The schedule section: connect with the captcha.
    ASSERT_TRUE(kit.click(QStringLiteral("railEntry1")));
    ASSERT_TRUE(kit.waitFor([&] { return kit.findAnywhere(QStringLiteral("oisSyncButton")) != nullptr; }));
    kit.click(QStringLiteral("oisSyncButton"));
    ASSERT_TRUE(kit.waitFor([&] {
        QQuickItem* box = kit.findAnywhere(QStringLiteral("captchaBox"));
        return box && box->isVisible() && !ois.busy();
    }));
    auto* model = kit.window().findChild<OisConnectModel*>(QStringLiteral("oisConnectModel"));
    kit.settle(400); // the dialog has opened and asked for its captcha
    // Awaited while the fields are still empty, so it says nothing about them; empty fields are
    // refused when submitting, as the first dialog test shows.
    ASSERT_TRUE(kit.waitFor([&] { return model->canSubmit(); }));
    for (const auto& [field, text] :
         {std::pair{"oisNumberField", "2021"}, std::pair{"oisPasswordField", "gizli"},
          std::pair{"oisWordField", "dogru"}}) {
        QQuickItem* item = kit.findAnywhere(QString::fromLatin1(field));
        ASSERT_NE(item, nullptr) << field;
        item->setProperty("text", QString::fromLatin1(text));
    }
    // The texts were set as properties, which moves no focus, so Return needs a field of the
    // dialog to land in.
    kit.findAnywhere(QStringLiteral("oisWordField"))->forceActiveFocus();
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(kit.waitFor([&] { return ois.connected() && !ois.busy() && ois.schedule(); }))
        << ois.errorText().toStdString();
    QQuickItem* empty = kit.findAnywhere(QStringLiteral("timetableEmpty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(kit.waitFor([&] { return !empty->isVisible(); })) << "the week shows after the sync";

    // The results section, once the dialog has gone.
    ASSERT_TRUE(kit.waitFor([&] { return kit.findAnywhere(QStringLiteral("captchaBox")) == nullptr; }));
    ASSERT_TRUE(kit.click(QStringLiteral("railEntry3")));
    EXPECT_TRUE(kit.waitFor([&] { return shell->property("current").toInt() == 3; }))
        << shell->property("current").toInt();
    EXPECT_FALSE(ois.exams().isEmpty());

    // The inbox over the shell, then one message.
    QObject* nav = kit.singleton(QStringLiteral("Zelvora.Ui"), QStringLiteral("Navigator"));
    kit.push(QStringLiteral("Zelvora/Portal/OisInboxScreen.qml"));
    OisInboxView* inbox = nullptr;
    // The page exists before its messages do, so the wait also asks for the loaded view and for
    // the row that is clicked next. Each round sets inbox anew, and it is valid once the wait
    // succeeds.
    ASSERT_TRUE(kit.waitFor([&] {
        QQuickItem* page = kit.findAnywhere(QStringLiteral("oisInboxScreen"));
        inbox = page ? page->property("view").value<OisInboxView*>() : nullptr;
        return inbox && inbox->loaded() && kit.findAnywhere(QStringLiteral("inboxRow5"));
    }));
    kit.settle(600);
    ASSERT_TRUE(kit.click(QStringLiteral("inboxRow5")));
    OisMessageView* message = nullptr;
    ASSERT_TRUE(kit.waitFor([&] {
        QQuickItem* page = kit.findAnywhere(QStringLiteral("oisMessageScreen"));
        message = page ? page->property("view").value<OisMessageView*>() : nullptr;
        return message && message->detailLoaded() && kit.findAnywhere(QStringLiteral("messageAttachment0"));
    }));
    // Records the file it is asked to open and refuses with this reason, so no program starts and
    // the error text can be checked to the letter.
    test::RefusingOpener opener(QString::fromUtf8("bu dosya türü için uygulama yok"));
    test::TempDir temp;
    // The opener and the folder have to be in place before the attachment is pressed, or the view
    // would use its own.
    message->setOpener(&opener);
    message->setTempRoot(temp.path());
    kit.settle(300);
    ASSERT_TRUE(kit.click(QStringLiteral("messageAttachment0")));
    QObject* bar = kit.singleton(QStringLiteral("Zelvora.Ui"), QStringLiteral("SnackBar"));
    ASSERT_TRUE(kit.waitFor([&] {
        return bar->property("text").toString().startsWith(QString::fromUtf8("Dosya açılamadı: "));
    })) << bar->property("text").toString().toStdString();
    EXPECT_EQ(bar->property("text").toString(),
              QString::fromUtf8("Dosya açılamadı: bu dosya türü için uygulama yok"));
    ASSERT_EQ(opener.opened.size(), 1);
    // The name reaches the disk as the portal gave it, with its blank and its Turkish letters.
    EXPECT_EQ(QFileInfo(opener.opened.first()).fileName(), QString::fromUtf8("Vize programı.pdf"));

    // Back in the inbox the message reads as opened.
    QMetaObject::invokeMethod(nav, "pop");
    ASSERT_TRUE(kit.waitFor([&] { return kit.findAnywhere(QStringLiteral("oisMessageScreen")) == nullptr; }));
    // The inbox stayed under the message page, so its view is still the one found before. Message
    // 5 is the first row and was unread when served.
    EXPECT_TRUE(kit.waitFor([&] { return !inbox->rows().first().toMap().value("unread").toBool(); }));
}

} // namespace
} // namespace zv
