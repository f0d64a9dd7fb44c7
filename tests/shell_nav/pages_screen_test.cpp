// The home, tools and settings pages and the update banner in a real window
// over the start-up objects and the loopback fakes.
#include "support/screen/screen_kit.h"

#include "account/session_controller.h"
#include "core/settings/settings_controller.h"
#include "core/theme/motion.h"
#include "core/ui/snack_bar.h"
#include "core/update/update_controller.h"
#include "core/update/update_downloader.h"
#include "portal/ois_controller.h"
#include "shell/frame/qml_modules.h"
#include "shell/nav/home_model.h"
#include "shell/nav/update_banner_model.h"
#include "storage/master_key.h"
#include "storage/secure_box.h"
#include "support/tls/raw_tls_server.h"
#include "support/tls/tls.h"

#include <QCoroTimer>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

#include <algorithm>

namespace zv {
namespace {

using namespace std::chrono_literals;
using test::RawTlsServer;
using test::ScreenKit;

const QString kAnnouncements = QStringLiteral("/rest/v1/announcements");
const QString kLatest = QStringLiteral("/rest/v1/rpc/latest_release_for");

// The route answers with all rows whatever the request asks for, so a limit on what is shown has
// to come from the page. The titles hold markup to make visible whether it is drawn as text. The
// days run 5, 4, 3, 2 and then start over at 5, which gives two rows the same time.
void serveAnnouncements(ScreenKit& kit, int count) {
    QJsonArray rows;
    for (int i = 0; i < count; ++i)
        rows.append(QJsonObject{{"id", i + 1},
                                {"title", QString("Duyuru %1: <b>kalın değil</b>").arg(i + 1)},
                                {"body", "Kayıt yenileme haftası başlıyor; danışmanınla görüşmeyi unutma."},
                                {"created_at", QString("2027-04-0%1T09:00:00Z").arg(5 - i % 4)}});
    kit.backend().route("GET", kAnnouncements,
                        [rows](const test::RecordedRequest&) { return test::FakeReply::json(rows); });
}

// The item is scrolled into view first, because a click is sent to a place in the window and a row
// below the visible part would miss it.
bool clickRevealed(ScreenKit& kit, const QString& name) {
    QQuickItem* item = kit.findAnywhere(name);
    kit.reveal(item);
    return kit.click(item);
}

// The run's probe result, as the shell hands it to its pages.
QQuickItem* loadPage(ScreenKit& kit, const char* path) {
    return kit.load(path, {{"coreStatus", kit.root().coreStatusMap()}});
}

// Section pages draw on the shell's panel; the pictures put the page colour behind them.
void pictures(ScreenKit& kit, const QString& name) {
    // The colour is read inside the callback, not once beforehand, so that it is the page colour
    // in force when the picture is taken.
    kit.pictures(name, [&kit] {
        QObject* style = kit.singleton("Zelvora.Ui", "Style");
        kit.window().setColor(style->property("pageBackground").value<QColor>());
        kit.settle();
    });
}

// The settings page's pictures of the update banner: scrolled to the banner,
// which then lies whole inside the window and the page's view.
void bannerPictures(ScreenKit& kit, const QString& name) {
    // An ASSERT inside this lambda leaves the lambda, not the test. The test goes on after it,
    // though it is marked as failed.
    kit.pictures(name, [&kit, name] {
        QObject* style = kit.singleton("Zelvora.Ui", "Style");
        kit.window().setColor(style->property("pageBackground").value<QColor>());
        QQuickItem* banner = kit.findAnywhere("updateBanner");
        ASSERT_NE(banner, nullptr);
        kit.reveal(banner, 16);
        kit.settle();
        const QRectF at = banner->mapRectToScene(QRectF(0, 0, banner->width(), banner->height()));
        QRectF view(QPointF(0, 0), QSizeF(kit.window().size()));
        // The visible area starts as the whole window and shrinks to the overlap with each
        // clipping ancestor. A banner scrolled out of the page's view then fails, even if its
        // rectangle still lies inside the window.
        for (QQuickItem* p = banner->parentItem(); p; p = p->parentItem())
            if (p->clip())
                view &= p->mapRectToScene(QRectF(0, 0, p->width(), p->height()));
        EXPECT_TRUE(banner->isVisible() && !at.isEmpty() && view.contains(at))
            << name.toStdString() << " at " << kit.window().width() << "x" << kit.window().height()
            << ": banner " << at.y() << "–" << at.bottom() << ", view " << view.y() << "–" << view.bottom();
    });
}

// An item that was never created counts as not shown. isVisible() takes hidden parents into
// account but not scrolling, so an item below the fold still counts as shown.
bool shown(ScreenKit& kit, const QString& name) {
    QQuickItem* item = kit.findAnywhere(name);
    return item && item->isVisible();
}

// A ticker without a real clock: time passes when a test calls advance(), so a minute's interval
// can be checked to the millisecond without waiting for it.
class ManualTicker : public Ticker {
public:
    // The flag is shared with the test because the ticker belongs to the model under test. Once
    // the model is gone the test cannot ask the ticker itself.
    ~ManualTicker() override {
        if (gone)
            *gone = true;
    }
    // A new start drops the time gathered so far, so the first tick comes one full interval later.
    void start(int intervalMs, std::function<void()> tick) override {
        interval = intervalMs;
        m_tick = std::move(tick);
        m_active = true;
        elapsed = 0;
    }
    void stop() override { m_active = false; }
    bool active() const override { return m_active; }
    void advance(int ms) {
        // One tick runs for each full interval and the rest is kept. With 60000, an advance of
        // 59999 gives none, 1 more gives one, and 120000 gives two. The active flag is read again
        // on each round, so a tick that stops the ticker ends the loop. The interval must be above
        // 0.
        for (elapsed += ms; m_active && elapsed >= interval; elapsed -= interval)
            m_tick();
    }
    // Kept public so that a test can read the interval the model asked for.
    int interval = 0;
    int elapsed = 0;
    // Set when the ticker is destroyed.
    std::shared_ptr<bool> gone;

private:
    std::function<void()> m_tick;
    bool m_active = false;
};

TEST(HomePage, SignedOutShowsThePromptAndNoAnnouncementHeading) {
    ScreenKit kit;
    QQuickItem* page = loadPage(kit, "Zelvora/Shell/HomePage.qml");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(kit.waitFor([&] { return shown(kit, "signInPrompt"); }));
    EXPECT_FALSE(shown(kit, "announcement0"));
    // The first frame starts the reloads (which ask nothing while signed out).
    auto* model = page->findChild<HomeModel*>("homeModel");
    ASSERT_NE(model, nullptr);
    // The reload timer runs even without a signed-in user; refreshing() tells that it was started,
    // not that a request went out.
    EXPECT_TRUE(kit.waitFor([&] { return model->refreshing(); }));
    kit.setMotion(false);
    pictures(kit, "home-signed-out");
}

TEST(HomePage, SignedInWithDataShowsFiveAnnouncementsAsPlainText) {
    ScreenKit kit;
    // Routes are set before the sign-in and the page load, so the first request already meets
    // them.
    serveAnnouncements(kit, 7);
    // The flag opens the portal features to ordinary users. Without it this user, who is no admin,
    // would see the "soon" texts in the class and exam cards.
    kit.backend().route("GET", "/rest/v1/app_flags", [](const test::RecordedRequest&) {
        return test::FakeReply::json(QJsonArray{QJsonObject{{"key", "ois_for_everyone"}, {"enabled", true}}});
    });
    kit.signIn("ayse", {{"first_name", "  Ayşe  "}});
    OisController& ois = *kit.objects().ois;
    // Three of eight courses have a result row, which gives the 3/8 in the second summary card
    // below.
    QList<OisExamResult> results;
    for (int i = 0; i < 8; ++i)
        results.append({"MAT10" + QString::number(i), "Ders",
                        i < 3 ? QList<QStringList>{{"Vize", "70"}} : QList<QStringList>{}});
    ois.mergeExamResults(results);
    ois.notify();

    kit.setMotion(false);
    ASSERT_NE(loadPage(kit, "Zelvora/Shell/HomePage.qml"), nullptr);
    // Seven announcements are served. Waiting for the fifth, index 4, first makes sure the list
    // has arrived before the sixth is found missing.
    EXPECT_TRUE(kit.waitFor([&] { return shown(kit, "announcement4"); }));
    // This checks that the item does not exist at all, which is stricter than being hidden.
    EXPECT_FALSE(kit.findAnywhere("announcement5"));
    EXPECT_FALSE(shown(kit, "signInPrompt"));
    QQuickItem* greeting = kit.findAnywhere("greetingText");
    ASSERT_NE(greeting, nullptr);
    // The word before the comma depends on the hour at which the test runs, so the end of the line
    // is compared. The name was stored with spaces around it and appears trimmed.
    EXPECT_TRUE(greeting->property("text").toString().endsWith(", Ayşe "))
        << greeting->property("text").toString().toStdString();
    EXPECT_EQ(kit.findAnywhere("summarySubtitle1")->property("text").toString(),
              "Takvim için Sınavlar'a dokun\n3/8 not açıklandı");
    pictures(kit, "home-signed-in");
}

TEST(HomePage, SignedInWithoutAnnouncementsShowsNeitherHeadingNorPrompt) {
    ScreenKit kit;
    kit.signIn();
    ASSERT_NE(loadPage(kit, "Zelvora/Shell/HomePage.qml"), nullptr);
    // That something stays away cannot be waited for, so the page gets a fixed time in which a
    // wrong heading or prompt would have shown up.
    kit.settle(200);
    EXPECT_FALSE(shown(kit, "signInPrompt"));
    EXPECT_FALSE(shown(kit, "announcement0"));
}

TEST(HomePage, AnnouncementsReloadEveryMinuteUntilThePageGoes) {
    ScreenKit kit;
    serveAnnouncements(kit, 2);
    kit.signIn();
    auto ticker = std::make_unique<ManualTicker>();
    // The model takes over the ticker below. This pointer is valid until home.reset() and must not
    // be used after it.
    ManualTicker* clock = ticker.get();
    auto gone = std::make_shared<bool>(false);
    clock->gone = gone;
    // The model is built by hand instead of through the page, so that the ticker and the time of
    // day can be passed in.
    auto home = std::make_unique<HomeModel>(
        HomeModel::Sources{kit.objects().session.get(), kit.objects().ois.get(), kit.objects().gpaStore.get(),
                           nullptr},
        [] { return QDateTime(QDate(2027, 4, 5), QTime(9, 0)); }, std::move(ticker));
    // Requests made during the sign-in are dropped; the counts below start from zero.
    kit.backend().clearRequests();
    // Building the model starts nothing; the timer waits for the first frame.
    EXPECT_FALSE(clock->active());

    home->firstFrameShown();
    // A second start would send another request at once and spoil the count of 1 below.
    home->firstFrameShown(); // later frames start nothing more
    // The first request goes out without a tick, as the clock has not been moved yet.
    EXPECT_TRUE(kit.backend().waitForRequests("GET", kAnnouncements, 1));
    EXPECT_EQ(clock->interval, 60000);
    // One millisecond short of the interval. The short wait after it gives a request sent too
    // early the time to arrive and be counted.
    clock->advance(59999);
    kit.settle(100);
    EXPECT_EQ(kit.backend().requestsTo("GET", kAnnouncements).size(), 1);
    clock->advance(1);
    EXPECT_TRUE(kit.backend().waitForRequests("GET", kAnnouncements, 2));
    // Two minutes in one step make two ticks, which brings the count from 2 to 4.
    clock->advance(120000);
    EXPECT_TRUE(kit.backend().waitForRequests("GET", kAnnouncements, 4));
    EXPECT_TRUE(kit.waitFor([&] { return home->announcements().size() == 2; }));

    home.reset();
    EXPECT_TRUE(*gone); // the ticker went with the page
    kit.settle(100);
    // Still 4: destroying the model sent no last request.
    EXPECT_EQ(kit.backend().requestsTo("GET", kAnnouncements).size(), 4);
}

TEST(HomePage, LeavingHomeStopsTheReloadsAndComingBackStartsThemAgain) {
    ScreenKit kit;
    kit.signIn();
    kit.backend().clearRequests();
    ASSERT_NE(loadPage(kit, "Zelvora/Shell/HomePage.qml"), nullptr);
    EXPECT_TRUE(kit.backend().waitForRequests("GET", kAnnouncements, 1));
    auto* model = kit.findAnywhere("homePage")->findChild<HomeModel*>("homeModel");
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->refreshing());
    // A QPointer turns null when its object is destroyed, so it can be checked safely after the
    // page has been replaced.
    QPointer<HomeModel> gone(model);
    ASSERT_NE(kit.load("Zelvora/Shell/ToolsPage.qml"), nullptr);
    EXPECT_TRUE(gone.isNull());
    // The requests of the first visit are cleared, so the wait below can be met by the second
    // visit alone.
    kit.backend().clearRequests();
    ASSERT_NE(loadPage(kit, "Zelvora/Shell/HomePage.qml"), nullptr);
    EXPECT_TRUE(kit.backend().waitForRequests("GET", kAnnouncements, 1));
}

TEST(StorageBanner, WriteFailureAndResetFromHomeAndSettings) {
    for (const char* pagePath : {"Zelvora/Shell/HomePage.qml", "Zelvora/Shell/SettingsPage.qml"}) {
        // A fresh kit for each page, since the reset at the end changes the stored records.
        ScreenKit kit;
        ASSERT_NE(loadPage(kit, pagePath), nullptr);
        kit.settle();
        EXPECT_FALSE(shown(kit, "secureBoxBannerText")) << pagePath;
        SecureBox& box = *kit.objects().box;
        auto bannerText = [&] {
            QQuickItem* text = kit.findAnywhere("secureBoxBannerText");
            return text ? text->property("text").toString() : QString();
        };
        // A failed write in the ok state: the note, without a reset.
        box.setWriteFailed(true);
        EXPECT_TRUE(kit.waitFor([&] { return shown(kit, "secureBoxBannerText"); })) << pagePath;
        EXPECT_EQ(bannerText(), "Son değişikliklerin kaydedilemedi.");
        EXPECT_FALSE(shown(kit, "secureBoxResetButton"));
        // Pictures are taken on the home page; the run over the settings page checks the
        // behaviour.
        if (std::string(pagePath).find("Home") != std::string::npos) {
            kit.setMotion(false);
            pictures(kit, "home-storage-write-failed");
            EXPECT_TRUE(shown(kit, "secureBoxBannerText"));
        }
        // A record that today's key does not open: damaged wins over the write note.
        kit.preferences().seed("gpa.terms.v1", "enc1:QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo=");
        box.setWriteFailed(false);
        EXPECT_TRUE(kit.waitFor([&] { return shown(kit, "secureBoxResetButton"); })) << pagePath;
        ASSERT_TRUE(clickRevealed(kit, "secureBoxResetButton"));
        QQuickItem* confirm = nullptr;
        // The button is looked up again on each try, because the dialog creates it some time after
        // the click. The last lookup leaves the pointer that is clicked below.
        EXPECT_TRUE(kit.waitFor([&] {
            return (confirm = kit.findAnywhere("confirmButton")) && confirm->isVisible();
        })) << pagePath;
        if (std::string(pagePath).find("Home") != std::string::npos)
            pictures(kit, "home-storage-damaged");
        // The dialog is open and nothing has been confirmed yet, so the banner still stands with
        // its text for damaged records.
        EXPECT_EQ(bannerText(), "Bu cihazdaki bazı şifreli kayıtlar açılamıyor.");
        ASSERT_TRUE(kit.click(confirm));
        EXPECT_TRUE(kit.waitFor([&] { return !shown(kit, "secureBoxBannerText"); })) << pagePath;
        // Confirming removes the record that could not be opened, and with it the reason for the
        // banner.
        EXPECT_FALSE(kit.preferences().contains("gpa.terms.v1")) << pagePath;
    }
}

// Without a key from the secure store (its entry is not a key): with no
// encrypted record the records stay in plain text and the banner says so,
// with no reset; with encrypted records they are locked and the banner offers
// the reset.
TEST(StorageBanner, UnavailableAndLockedPictures) {
    struct Case {
        const char* name;
        QVariantMap preferences;
        SecureBoxStatus status;
        const char* text;
        bool reset;
        // The card that says the records are sealed.
        bool sealedCard;
    };
    // Both cases lack a key and differ in one thing: whether an encrypted record is stored.
    // Without one the box is merely unavailable and there is nothing to reset. With one it is
    // locked, and the reset and the card about sealed records appear.
    const Case cases[] = {
        {"home-storage-unavailable",
         {},
         SecureBoxStatus::unavailable,
         "Güvenli anahtar kasası kullanılamıyor: verilerin bu cihazda şifresiz saklanıyor, girişin "
         "hatırlanmıyor.",
         false,
         false},
        {"home-storage-locked",
         {{"gpa.terms.v1", "enc1:QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo="}},
         SecureBoxStatus::locked,
         "Şifreli verilerin şu an açılamıyor, yaptığın değişiklikler kaydedilmiyor. Uygulamayı kapatıp "
         "yeniden aç.",
         true,
         true},
    };
    for (const Case& c : cases) {
        ScreenKit::Options options;
        options.preferences = c.preferences;
        // The entry exists but its text is not a key. It has to be in the options before the kit
        // is built, since the box settles its state during start-up.
        options.secureStore.insert(masterKeyEntry, QStringLiteral("anahtar-değil"));
        ScreenKit kit(options);
        EXPECT_FALSE(kit.objects().box->hasKey()) << c.name;
        EXPECT_EQ(kit.objects().box->status(), c.status) << c.name;
        ASSERT_NE(loadPage(kit, "Zelvora/Shell/HomePage.qml"), nullptr);
        ASSERT_TRUE(kit.waitFor([&] { return shown(kit, "secureBoxBannerText"); })) << c.name;
        EXPECT_EQ(kit.findAnywhere("secureBoxBannerText")->property("text").toString(),
                  QString::fromUtf8(c.text));
        EXPECT_EQ(shown(kit, "secureBoxResetButton"), c.reset) << c.name;
        EXPECT_EQ(shown(kit, "encryptionTitle"), c.sealedCard) << c.name;
        // The pictures let the page's entrances run to their end.
        kit.setMotion(true);
        kit.pictures(c.name, [&] {
            QObject* style = kit.singleton("Zelvora.Ui", "Style");
            kit.window().setColor(style->property("pageBackground").value<QColor>());
            // The pointer rests on the banner's text, not on a card that would show its hover.
            kit.hover(kit.findAnywhere("secureBoxBannerText"));
            kit.settle();
            EXPECT_TRUE(kit.onScreen(kit.findAnywhere("secureBoxBannerText"))) << c.name;
            // The entrance reports its progress from 0 to 1. Taking the picture before it reaches
            // 1 would catch the prompt halfway in.
            QQuickItem* prompt = ScreenKit::entranceOf(kit.findAnywhere("signInPrompt"));
            ASSERT_NE(prompt, nullptr);
            EXPECT_TRUE(kit.waitFor([&] { return prompt->property("progress").toDouble() >= 1.0; }))
                << c.name;
        });
    }
}

TEST(ToolsPage, PortalToolsAnnounceThemselvesWhileHidden) {
    ScreenKit kit;
    // The whole application is loaded, not the page alone, because the navigator's depth is
    // checked further down.
    ASSERT_NE(kit.loadApplication(), nullptr);
    ASSERT_TRUE(kit.click("railEntry5"));
    auto* snack = SnackBar::of(&kit.engine());
    QObject* nav = kit.singleton("Zelvora.Ui", "Navigator");
    // The page change has to finish first, or the click could be aimed at a tile that is still
    // moving.
    kit.settle(800);
    ASSERT_TRUE(kit.click("tool3"));
    EXPECT_EQ(snack->text(), "Akademik takvim yakında geliyor.");
    ASSERT_TRUE(kit.click("tool4"));
    EXPECT_EQ(snack->text(), "OİS mesajları yakında geliyor.");
    kit.settle(300);
    // Depth 0 means that neither click pushed a page on top of the tools.
    EXPECT_EQ(nav->property("depth").toInt(), 0);
    // The message is taken away so that it cannot show in the pictures.
    snack->hide();
    kit.setMotion(false);
    ASSERT_NE(kit.load("Zelvora/Shell/ToolsPage.qml"), nullptr);
    pictures(kit, "tools");
}

// No flag opens the portal to everyone here; the profile's admin mark alone lifts the gate.
TEST(ToolsPage, PortalToolsOpenAtOnceForAnAdmin) {
    ScreenKit kit;
    kit.signIn("yonetici", {{"is_admin", true}});
    ASSERT_NE(kit.loadApplication(), nullptr);
    ASSERT_TRUE(kit.click("railEntry5"));
    kit.settle(800);
    ASSERT_TRUE(kit.click("tool3"));
    // The page is pushed some time after the click, so its name can be read only once there is a
    // top page.
    ASSERT_TRUE(kit.waitFor([&] { return kit.topPage() != nullptr; }));
    EXPECT_EQ(kit.topPage()->objectName(), QStringLiteral("academicCalendarPage"));
    EXPECT_FALSE(SnackBar::of(&kit.engine())->shown());
}

TEST(ToolsPage, ColumnsFollowTheContentWidth) {
    ScreenKit kit;
    QQuickItem* page = kit.load("Zelvora/Shell/ToolsPage.qml");
    ASSERT_NE(page, nullptr);
    QQuickItem* tiles = kit.findAnywhere("toolTiles");
    ASSERT_NE(tiles, nullptr);
    // Available width = content + 2 margins (16 below 600, else 32).
    const struct {
        int window, columns;
    } cases[] = {{479 + 32, 1}, {480 + 32, 2}, {899 + 64, 2}, {900 + 64, 3}, {1000, 3}};
    for (const auto& c : cases) {
        kit.resize(QSize(c.window, 720));
        kit.settle();
        EXPECT_EQ(tiles->property("columns").toInt(), c.columns) << c.window;
    }
    // A window of 1000 leaves 936 for the tiles. Three tiles have two gaps, 32 together, which
    // gives 904 / 3, about 301.33.
    EXPECT_NEAR(tiles->property("tileWidth").toDouble(), (936.0 - 32) / 3, 0.01);
}

TEST(SettingsPage, AdminEntryFollowsTheProfile) {
    const struct {
        const char* what;
        bool signIn, admin, entry;
    } cases[] = {
        {"signed out", false, false, false}, {"not admin", true, false, false}, {"admin", true, true, true}};
    for (const auto& c : cases) {
        ScreenKit kit;
        kit.setMotion(false);
        if (c.signIn)
            kit.signIn("ali", {{"is_admin", c.admin}});
        ASSERT_NE(loadPage(kit, "Zelvora/Shell/SettingsPage.qml"), nullptr);
        // Two of the three cases expect no entry, so the page gets time in which a wrong one would
        // appear.
        kit.settle(100);
        EXPECT_EQ(shown(kit, "adminEntry"), c.entry) << c.what;
        if (c.entry)
            pictures(kit, "settings-admin");
    }
}

TEST(SettingsPage, AboutCardShowsTheCoreStateAndTheVersion) {
    ScreenKit kit;
    // A failed probe is passed in by hand in place of the run's own result, so the error state can
    // be shown while the core itself works.
    const QVariantMap failed{{"ok", false}, {"text", "Çekirdek yüklenemedi: zlv_core.dll bulunamadı"}};
    ASSERT_NE(kit.load("Zelvora/Shell/SettingsPage.qml", {{"coreStatus", failed}}), nullptr);
    EXPECT_EQ(kit.findAnywhere("coreIcon")->property("name").toString(), "error");
    EXPECT_EQ(kit.findAnywhere("coreText")->property("text").toString(), failed.value("text").toString());
    // The version and the disclaimer share one text, split by a line break. The start of both is
    // enough here, as the full wording is checked in the logic test.
    EXPECT_TRUE(
        kit.findAnywhere("aboutText")->property("text").toString().startsWith("Sürüm 1.0.10\nBu uygulama"));
    kit.setMotion(false);
    kit.pictures("settings-core-failed", [&] {
        kit.window().setColor(
            kit.singleton("Zelvora.Ui", "Style")->property("pageBackground").value<QColor>());
        QQuickItem* text = kit.findAnywhere("coreText");
        // The page may still be laying out its cards: scrolled to the text
        // again until it stays in view.
        EXPECT_TRUE(kit.waitFor([&] {
            kit.reveal(text, 120);
            return kit.onScreen(text);
        }));
    });
    // The same page with the run's real probe result: the lock icon shows that the core was
    // loaded.
    ASSERT_NE(loadPage(kit, "Zelvora/Shell/SettingsPage.qml"), nullptr);
    EXPECT_EQ(kit.findAnywhere("coreIcon")->property("name").toString(), "lock");
}

TEST(SettingsPage, TextSizeAndTheDependentSwitch) {
    ScreenKit kit;
    ASSERT_NE(loadPage(kit, "Zelvora/Shell/SettingsPage.qml"), nullptr);
    SettingsController& settings = *kit.objects().settings;
    // Counts the change signals, to tell a click that alters a setting from one that does not.
    int changes = 0;
    QObject::connect(&settings, &SettingsController::changed, [&] { ++changes; });
    QQuickItem* segments = kit.findAnywhere("textSizeSegments");
    ASSERT_NE(segments, nullptr);
    kit.reveal(segments);
    // The segments follow the sizes from small to large, so 0 is small, 1 normal and 2 large.
    // Normal is the size at the start.
    QQuickItem* normal = ScreenKit::findIn(segments, "segment1");
    QQuickItem* large = ScreenKit::findIn(segments, "segment2");
    ASSERT_TRUE(normal && large);
    kit.settle(800);
    ASSERT_TRUE(kit.click(normal)); // already chosen
    EXPECT_EQ(changes, 0);
    ASSERT_TRUE(kit.click(large));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(settings.textSize(), TextSize::Large);
    // The other direction: a change made in the controller moves the control, without a click.
    settings.setTextSize(TextSize::Small);
    kit.settle();
    EXPECT_EQ(segments->property("currentIndex").toInt(), 0);

    QQuickItem* everywhere = kit.findAnywhere("everywhereSwitch");
    ASSERT_NE(everywhere, nullptr);
    // The backdrop switch depends on the animations. With those off it is disabled.
    settings.setBackdropEverywhere(false);
    settings.setAnimations(false);
    kit.settle();
    EXPECT_FALSE(everywhere->isEnabled());
    EXPECT_FALSE(everywhere->property("checked").toBool());
    // The result of the click is left unchecked on purpose; what counts is that the setting stays
    // false after a click on the disabled row.
    clickRevealed(kit, "everywhereRow");
    EXPECT_FALSE(settings.backdropEverywhere());
    settings.setAnimations(true);
    kit.settle();
    EXPECT_TRUE(everywhere->isEnabled());
    // Turning the animations on frees the switch but does not turn it on.
    EXPECT_FALSE(everywhere->property("checked").toBool());
    // The picture shows animations on in the settings, with the entrances settled.
    settings.setTextSize(TextSize::Normal);
    // Motion is stopped at the engine and not through the settings, so the switch for animations
    // still shows on in the picture.
    Motion::of(&kit.engine())->setAnimationsEnabled(false);
    ASSERT_NE(loadPage(kit, "Zelvora/Shell/SettingsPage.qml"), nullptr);
    pictures(kit, "settings");
}

// A hovered first or last row of a card stays inside the card's rounded
// corners: just inside the corner of its bounding box the page shows, as it
// does just outside the card.
TEST(SettingsPage, HoveredEndRowsKeepTheCardsRoundedCorners) {
    ScreenKit kit;
    kit.setMotion(false);
    ASSERT_NE(loadPage(kit, "Zelvora/Shell/SettingsPage.qml"), nullptr);
    // The window gets the page's colour, so that a pixel outside the card is a valid measure for
    // the one inside its corner.
    kit.window().setColor(kit.singleton("Zelvora.Ui", "Style")->property("pageBackground").value<QColor>());
    const struct {
        const char* row;
        const char* card;
        bool top;
    } rows[] = {{"bugReportRow", "supportCard", true},
                {"updateRow", "supportCard", false},
                {"privacyDoc_kvkk", "privacySection", true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        QQuickItem* row = kit.findAnywhere(QString::fromLatin1(r.row));
        ASSERT_NE(row, nullptr);
        kit.reveal(row, 200);
        kit.hover(row);
        kit.settle(200);
        // Without this check the test would also pass when the pointer missed the row and nothing
        // was highlighted.
        ASSERT_TRUE(row->property("hovered").toBool());
        QQuickItem* card = kit.findAnywhere(QString::fromLatin1(r.card));
        ASSERT_NE(card, nullptr);
        const QRectF box = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        const QImage shot = kit.window().grabWindow();
        // The grabbed image is in device pixels while the items are measured in logical ones, so
        // each position is multiplied by the ratio before it is read.
        const qreal dpr = shot.devicePixelRatio();
        const auto at = [&](qreal x, qreal y) { return QColor(shot.pixel(int(x * dpr), int(y * dpr))); };
        // bottom() lies just past the last pixel row, so minus 3 mirrors plus 2. A card from 100
        // to 200 is read at 102 or at 197, each with two rows between it and the edge.
        const qreal y = r.top ? box.top() + 2 : box.bottom() - 3;
        const QColor corner = at(box.left() + 2, y);
        const QColor page = at(box.left() - 4, y);
        // The three channel differences are added up, and 6 in all is let through for rounding and
        // smoothing at the edge. Two steps in each channel pass; a hover colour filling the corner
        // would go over.
        EXPECT_LE(std::abs(corner.red() - page.red()) + std::abs(corner.green() - page.green()) +
                      std::abs(corner.blue() - page.blue()),
                  6)
            << corner.name().toStdString() << " in the corner, " << page.name().toStdString() << " beside it";
    }
}

QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The hash is taken from the body the test's server sends, so a complete download passes the
// check. Version 1.0.11 is above the running 1.0.10. Notes left out are sent as JSON null.
test::FakeReply releaseReply(quint16 port, const QByteArray& body, bool mandatory = false,
                             const QJsonValue& notes = QJsonValue::Null) {
    return test::FakeReply::json(QJsonObject{{"version", "1.0.11"},
                                             {"url", QString("https://localhost:%1/Zelvora.exe").arg(port)},
                                             {"sha256", sha256Hex(body)},
                                             {"notes", notes},
                                             {"mandatory", mandatory}});
}

// The controller of the kit's root, downloading from loopback servers into a
// temporary folder; the installer start is recorded, never run.
struct UpdateFixture {
    // The fixture works on the controller that belongs to the kit, so the kit must be built first
    // and outlive it. The launcher captures this, so the fixture must stay where it was built.
    explicit UpdateFixture(ScreenKit& kit) : controller(*kit.root().updateController()) {
        UpdateDownloader& d = *controller.downloader();
        d.temporaryFolder = dir.path();
        // The loopback servers speak TLS with a certificate from the test authority, which the
        // system's own list does not know.
        d.sslConfiguration = test::clientTrustingTestCa();
        d.connectTimeout = 2s;
        // A download without new bytes fails after this time. It has to be short enough to wait
        // for, yet long enough to take the pictures of a download that stands still.
        d.idleTimeout = 8s;
        // Returning nullopt means that the installer was started without an error.
        d.launcher = [this](const QString& program, const QStringList&) -> std::optional<QString> {
            launched << program;
            return std::nullopt;
        };
        // Replaces the end of the process after the installer start; the test program has to go on
        // running.
        d.exit = [](int) -> QCoro::Task<void> { co_return; };
        // The run's own check at start has answered before a test speaks.
        EXPECT_TRUE(kit.backend().waitForRequests("POST", kLatest, 1));
        // Seeing the request is not enough, as its answer may still be on the way. If the start-up
        // check were still open, it could take the reply a test puts in the queue, or block the
        // test's own check.
        EXPECT_TRUE(kit.waitFor([this] { return !controller.checking(); }));
    }
    UpdateController& controller;
    test::TempDir dir;
    QStringList launched;
};

TEST(UpdateBanner, EveryPhaseInTheSettingsPage) {
    ScreenKit kit;
    UpdateFixture fx(kit);
    const QByteArray body(4000, 'x');
    // The answer announces 4000 bytes but stops after 1700, since 2300 are cut from its end, and
    // the connection is then held open. 1700 / 4000 is 0.425, which the banner rounds to 43
    // percent.
    RawTlsServer server([&](const QByteArray&) {
        QByteArray partial = RawTlsServer::response(200, body);
        partial.chop(body.size() - 1700);
        return RawTlsServer::Answer{partial, true};
    });
    const quint16 port = server.start();
    kit.backend().enqueue("POST", kLatest,
                          releaseReply(port, body, false, "Yeni: takvim ve hata düzeltmeleri."));
    kit.setMotion(false);
    ASSERT_NE(loadPage(kit, "Zelvora/Shell/SettingsPage.qml"), nullptr);
    fx.controller.startCheck();
    // The later button shows for an optional release in the idle phase, so seeing it means that
    // the check's answer has reached the banner.
    EXPECT_TRUE(kit.waitFor([&] { return shown(kit, "updateLater"); }));
    EXPECT_EQ(kit.findAnywhere("updateStatus")->property("text").toString(),
              "Yeni: takvim ve hata düzeltmeleri.");
    EXPECT_EQ(kit.findAnywhere("updateRow")->property("title").toString(), "Güncelle: v1.0.11");
    bannerPictures(kit, "update-idle");

    ASSERT_TRUE(clickRevealed(kit, "updateMain"));
    EXPECT_TRUE(kit.waitFor([&] { return fx.controller.phase() == UpdatePhase::Downloading; }));
    // The item is looked up once and read again on each try, so the text is followed as it
    // changes.
    QQuickItem* status = kit.findAnywhere("updateStatus");
    EXPECT_TRUE(kit.waitFor([&] { return status->property("text").toString() == "İndiriliyor… %43"; }))
        << status->property("text").toString().toStdString();
    EXPECT_FALSE(kit.findAnywhere("updateMain")->isEnabled());
    EXPECT_FALSE(shown(kit, "updateLater"));
    EXPECT_TRUE(shown(kit, "updateProgress"));
    bannerPictures(kit, "update-downloading");
    // Progress is fed in by hand without a total, as for a server that does not give the size.
    // 12897485 bytes divided by 1048576 make 12,3, and the bar can no longer show a share.
    fx.controller.onProgress(12897485, std::nullopt);
    kit.settle();
    EXPECT_EQ(kit.findAnywhere("updateStatus")->property("text").toString(), "12,3 MB indirildi…");
    EXPECT_TRUE(kit.findAnywhere("updateProgress")->property("indeterminate").toBool());

    // The held download goes idle: the update fails.
    EXPECT_TRUE(kit.waitFor([&] { return fx.controller.phase() == UpdatePhase::Failed; }));
    EXPECT_TRUE(shown(kit, "updateOpenInBrowser"));
    EXPECT_EQ(kit.findAnywhere("updateMain")->property("text").toString(), "Tekrar dene");
    bannerPictures(kit, "update-failed");
}

TEST(UpdateBanner, InstallingAndMandatoryOnTheHomePage) {
    ScreenKit kit;
    UpdateFixture fx(kit);
    const QByteArray body(2000, 'y');
    RawTlsServer server(
        [&](const QByteArray&) { return RawTlsServer::Answer{RawTlsServer::response(200, body)}; });
    const quint16 port = server.start();
    kit.backend().enqueue("POST", kLatest, releaseReply(port, body, true));
    // The installer start never returns here, so the banner stays in its last phase.
    fx.controller.downloader()->exit = [](int) -> QCoro::Task<void> {
        // The timer lives in the suspended coroutine and would fire after an hour. The controller
        // waits for it and keeps the installing phase meanwhile.
        QTimer never;
        never.start(std::chrono::hours(1));
        co_await never;
    };
    kit.setMotion(false);
    ASSERT_NE(loadPage(kit, "Zelvora/Shell/HomePage.qml"), nullptr);
    fx.controller.startCheck();
    EXPECT_TRUE(kit.waitFor([&] { return shown(kit, "updateMain"); }));
    // A mandatory release cannot be put off, so there is no later button.
    EXPECT_FALSE(shown(kit, "updateLater"));
    EXPECT_EQ(kit.findAnywhere("updateTitle")->property("text").toString(), "Zorunlu güncelleme: v1.0.11");
    EXPECT_EQ(kit.findAnywhere("updateStatus")->property("text").toString(), "Şu an v1.0.10 kullanıyorsun.");
    pictures(kit, "update-mandatory");
    // Dismissing a mandatory release from code has no effect either: the banner is still there
    // afterwards.
    fx.controller.dismiss();
    kit.settle();
    EXPECT_TRUE(shown(kit, "updateMain"));

    ASSERT_TRUE(clickRevealed(kit, "updateMain"));
    EXPECT_TRUE(kit.waitFor([&] { return fx.controller.phase() == UpdatePhase::Installing; }));
    kit.settle();
    EXPECT_EQ(kit.findAnywhere("updateStatus")->property("text").toString(), "Doğrulandı ✓ Kuruluyor…");
    EXPECT_FALSE(kit.findAnywhere("updateMain")->isEnabled());
    EXPECT_TRUE(kit.findAnywhere("updateProgress")->property("indeterminate").toBool());
    // Motion is off: no piece stands still as if that much were done; the whole track shows.
    QQuickItem* runner = kit.findAnywhere("updateProgressRunner");
    QQuickItem* still = kit.findAnywhere("updateProgressStill");
    ASSERT_NE(runner, nullptr);
    ASSERT_NE(still, nullptr);
    EXPECT_FALSE(runner->isVisible());
    EXPECT_TRUE(still->isVisible());
    // The still piece is as wide as its track. The check for a width above 0 keeps two empty items
    // from passing as equal.
    EXPECT_EQ(still->width(), still->parentItem()->width());
    EXPECT_GT(still->width(), 0);
    // The download was complete and matched its hash, so the launcher was called, and just once.
    EXPECT_EQ(fx.launched.size(), 1);
    pictures(kit, "update-installing");
}

TEST(SupportCard, ManualCheckOutcomes) {
    ScreenKit::Options options;
    // Shorter than the time waitFor allows, so the unanswered check can end in its error text
    // within the test.
    options.requestTimeout = std::chrono::seconds(5); // the silent server below
    ScreenKit kit(options);
    UpdateFixture fx(kit);
    auto* snack = SnackBar::of(&kit.engine());
    ASSERT_NE(loadPage(kit, "Zelvora/Shell/SettingsPage.qml"), nullptr);
    kit.settle(800);

    // Up to date.
    kit.backend().enqueue("POST", kLatest, test::FakeReply::json(QJsonValue::Null));
    ASSERT_TRUE(clickRevealed(kit, "updateRow"));
    EXPECT_TRUE(kit.waitFor([&] { return snack->shown(); }));
    EXPECT_EQ(snack->text(), "Güncelsin 👍 (v1.0.10)");
    EXPECT_FALSE(shown(kit, "updateMain"));

    // The backend cannot be reached: its text for 8 s.
    snack->hide();
    test::FakeReply silent;
    // The request is accepted but never answered, so the check ends by its timeout.
    silent.hang = true;
    kit.backend().enqueue("POST", kLatest, silent);
    ASSERT_TRUE(clickRevealed(kit, "updateRow"));
    EXPECT_TRUE(kit.waitFor([&] { return snack->shown(); }));
    // What follows the colon depends on the kind of network failure, so the fixed beginning is
    // compared.
    EXPECT_TRUE(snack->text().startsWith("Güncelleme sunucusuna ulaşılamadı: "))
        << snack->text().toStdString();

    // A newer release starts downloading at once; the spinner shows while checking.
    snack->hide();
    const QByteArray body(1000, 'z');
    RawTlsServer server(
        [&](const QByteArray&) { return RawTlsServer::Answer{RawTlsServer::response(200, body)}; });
    // The delay keeps the check open long enough to see the spinner and to click a second time.
    kit.backend().enqueue("POST", kLatest, releaseReply(server.start(), body).delayed(300ms));
    ASSERT_TRUE(clickRevealed(kit, "updateRow"));
    EXPECT_TRUE(kit.waitFor([&] { return shown(kit, "updateSpinner"); }));
    clickRevealed(kit, "updateRow"); // ignored while the check runs
    // No click on the banner's main button is needed: a check started by hand goes on to the
    // download and the installer by itself.
    EXPECT_TRUE(kit.waitFor([&] { return fx.launched.size() == 1; }));
    // Had the second click started a check of its own, the count would be 5.
    EXPECT_EQ(kit.backend().requestsTo("POST", kLatest).size(), 4); // start-up's own check and three here
    EXPECT_FALSE(snack->shown());
}

TEST(SupportCard, PageClosedDuringTheCheckDoesNothing) {
    ScreenKit kit;
    UpdateFixture fx(kit);
    auto* snack = SnackBar::of(&kit.engine());
    ASSERT_NE(loadPage(kit, "Zelvora/Shell/SettingsPage.qml"), nullptr);
    kit.settle(800);
    const QByteArray body(1000, 'z');
    RawTlsServer server(
        [&](const QByteArray&) { return RawTlsServer::Answer{RawTlsServer::response(200, body)}; });
    // The answer is held back for 300 ms, so that the page can be replaced while the check is
    // still open.
    kit.backend().enqueue("POST", kLatest, releaseReply(server.start(), body).delayed(300ms));
    ASSERT_TRUE(clickRevealed(kit, "updateRow"));
    // Makes sure the check really runs when the page goes; otherwise the rest would prove nothing.
    EXPECT_TRUE(fx.controller.checking());
    ASSERT_NE(kit.load("Zelvora/Shell/ToolsPage.qml"), nullptr);
    EXPECT_TRUE(kit.waitFor([&] { return !fx.controller.checking(); }));
    // A download started by mistake gets time to reach the server before its requests are counted.
    kit.settle(300);
    EXPECT_TRUE(fx.controller.available().has_value()); // the check itself completes
    // The release is known but stays idle. Going on to the download depends on the page that
    // asked, and that page is gone, so the server has seen no request and no message appears.
    EXPECT_EQ(fx.controller.phase(), UpdatePhase::Idle);
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_FALSE(snack->shown());
}

} // namespace
} // namespace zv
