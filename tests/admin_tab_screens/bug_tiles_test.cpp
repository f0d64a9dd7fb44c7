// "Hata raporları" through the real application root: a tile keeps what an
// admin typed or opened in it while another tile saves, the list reloads and
// the filter switches between "Açık olanlar" and "Hepsi".
#include "shell/frame/qml_modules.h"
#include "support/screen/screen_kit.h"

#include <QJsonArray>
#include <QPointer>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace zv {
namespace {

using test::FakeReply;
using test::RecordedRequest;
using test::ScreenKit;

// Drives the admin's bug report list through the real application over a fake backend, to show
// that what is typed or opened in one tile survives whatever happens around it. The fixture signs
// in as an admin, clicks its way to the list and offers helpers that look tiles up by report id.
// The backend serves the fixture's own report array at each load, so a test changes that array
// first and then triggers a reload. The test follows one tile by pointer and by content through a
// save elsewhere, a reload and filter switches.
QJsonObject report(int id, const QString& title, const QString& status,
                   const QJsonValue& note = QJsonValue::Null) {
    return {{"id", id},
            {"user_id", "u1"},
            {"title", title},
            {"body", "Adım adım anlatılan bir hata."},
            {"app_version", "1.0.10 (windows)"},
            {"status", status},
            {"admin_note", note},
            {"created_at", "2026-03-08T11:05:00Z"}};
}

// Each test starts with the list loaded under the filter for open reports. A fatal failure in
// SetUp makes gtest skip the test body, so the body can rely on the list being there.
class BugTiles : public ::testing::Test {
protected:
    void SetUp() override {
        kit.signIn(QStringLiteral("yonetici"), {{"is_admin", true}});
        // The array is read when a request arrives, not when the route is set, so a later change
        // to it shows up in the next load. All four reports are sent whatever the filter is;
        // hiding the "fixed" one is left to the application.
        kit.backend().route("GET", "/rest/v1/bug_reports",
                            [this](const RecordedRequest&) { return FakeReply::json(reports); });
        kit.backend().route("POST", "/rest/v1/rpc/admin_stats", [](const RecordedRequest&) {
            return FakeReply::json(QJsonObject{{"users", 3}});
        });
        // Saving is acknowledged but stores nothing. A test that wants the reload to carry the
        // saved note has to put it into the array itself.
        kit.backend().route("POST", "/rest/v1/rpc/admin_set_bug",
                            [](const RecordedRequest&) { return FakeReply::json(QJsonValue::Null); });
        ASSERT_NE(kit.loadApplication(), nullptr);
        // Ayarlar → "Yönetim paneli" → "Hata raporları".
        ASSERT_TRUE(kit.click(QStringLiteral("railEntry6")));
        ASSERT_TRUE(kit.waitFor([&] { return shown("adminEntry"); }));
        kit.reveal(shown("adminEntry"));
        ASSERT_TRUE(kit.click(shown("adminEntry")));
        ASSERT_TRUE(kit.waitFor([&] { return shown("adminTab4"); }));
        kit.settle(300);
        ASSERT_TRUE(kit.click(shown("adminTab4")));
        // Ready means that the tab page has come to rest at the left edge of the scene and that
        // tile 4, the last open report, exists. A click made earlier could land on a page that is
        // still moving.
        ASSERT_TRUE(kit.waitFor([&] {
            QQuickItem* tab = shown("adminTabPage4");
            return tab && qFuzzyIsNull(tab->mapToScene(QPointF()).x()) && tile(4);
        }));
        kit.settle(200);
    }

    // The first visible item of that name under the window.
    QQuickItem* shown(const QString& name, QQuickItem* under = nullptr) {
        // Hidden items are passed over, so null means either absent or not visible. The filter
        // checks rest on this.
        return ScreenKit::findVisibleIn(under ? under : kit.window().contentItem(), name);
    }
    QQuickItem* tile(int id) { return shown(QStringLiteral("bugReport%1").arg(id)); }
    // Unlike the tile lookup this also finds hidden items, so callers wait for isVisible() before
    // they use a part of a tile that has just been opened.
    QQuickItem* part(int id, const QString& name) {
        QQuickItem* t = tile(id);
        return t ? ScreenKit::findIn(t, name) : nullptr;
    }
    bool clickIn(int id, const QString& name) {
        QQuickItem* item = part(id, name);
        if (!item)
            return false;
        kit.reveal(item, 120);
        return kit.click(item);
    }
    // A missing tile counts as closed.
    bool open(int id) { return tile(id) && tile(id)->property("expanded").toBool(); }
    // The marker text keeps a missing field apart from an empty note.
    QString note(int id) {
        QQuickItem* field = part(id, QStringLiteral("bugTileNote"));
        return field ? field->property("text").toString() : QStringLiteral("<none>");
    }
    // Segment 0 is "Açık olanlar" and 1 is "Hepsi".
    bool filter(int segment) {
        QQuickItem* bar = shown(QStringLiteral("bugFilter"));
        QQuickItem* button = bar ? ScreenKit::findIn(bar, QStringLiteral("segment%1").arg(segment)) : nullptr;
        if (!button)
            return false;
        kit.reveal(button);
        return kit.click(button);
    }
    // The field must be empty beforehand, since the final check wants exactly the typed text. A
    // failed ASSERT leaves only this helper, not the test that called it.
    void typeNote(int id, const QString& text) {
        ASSERT_TRUE(clickIn(id, QStringLiteral("bugTileNote")));
        kit.type(text);
        ASSERT_EQ(note(id), text);
    }
    QString snack() {
        QObject* bar = kit.singleton(QStringLiteral("Zelvora.Ui"), QStringLiteral("SnackBar"));
        return bar && bar->property("shown").toBool() ? bar->property("text").toString() : QString();
    }

    ScreenKit kit;
    // Index 3 holds report 4, the one the test replaces. "working" counts as open just as "open"
    // does; only 5 starts out hidden.
    QJsonArray reports{report(7, "Takvim boş", "open"),
                       report(6, "Bildirim gelmiyor", "working", "Bakıyoruz."),
                       report(5, "Eski hata", "fixed"), report(4, "GNO yanlış", "open")};
};

TEST_F(BugTiles, ANoteTypedInOneTileOutlivesTheSaveOfAnotherAndTheFilter) {
    EXPECT_EQ(shown("bugReport5"), nullptr) << "\"fixed\" is not open";

    // A note half written in 6, while 4 is opened and saved.
    ASSERT_TRUE(clickIn(6, QStringLiteral("bugTileToggle")));
    ASSERT_TRUE(kit.waitFor([&] { return part(6, "bugTileNote") && part(6, "bugTileNote")->isVisible(); }));
    EXPECT_EQ(note(6), QString::fromUtf8("Bakıyoruz.")) << "a tile starts with its report's note";
    // Emptied because this report comes with a note, which would otherwise mix with the typed one.
    // Reports 4 and 5 have a null note and need no such step.
    part(6, "bugTileNote")->setProperty("text", QString());
    typeNote(6, QString::fromUtf8("Yarın tekrar deneyeceğim"));
    ASSERT_TRUE(clickIn(4, QStringLiteral("bugTileToggle")));
    ASSERT_TRUE(kit.waitFor([&] { return part(4, "bugTileSave") && part(4, "bugTileSave")->isVisible(); }));
    typeNote(4, QString::fromUtf8("Düzeltme yolda"));
    // A QPointer turns null when its tile is destroyed, so a rebuilt tile cannot pass as the old
    // one, even at the same address.
    const QPointer<QQuickItem> tile6 = tile(6);
    const QPointer<QQuickItem> tile7 = tile(7);

    const auto loads = [&] { return kit.backend().requestsTo("GET", "/rest/v1/bug_reports").size(); };
    const auto loadsBefore = loads();
    // Changed before the save, so that the reload it causes already brings the new note.
    reports[3] = report(4, "GNO yanlış", "open", QString::fromUtf8("Düzeltme yolda"));
    ASSERT_TRUE(clickIn(4, QStringLiteral("bugTileSave")));
    // Both conditions are needed: the message alone could come before the list is requested again,
    // and the checks below would then see the list as it was before the reload.
    ASSERT_TRUE(kit.waitFor(
        [&] { return snack() == QString::fromUtf8("Rapor güncellendi.") && loads() > loadsBefore; }));
    // Only the note was edited, so the status goes out unchanged.
    EXPECT_EQ(
        kit.backend().lastRequestTo("POST", "/rest/v1/rpc/admin_set_bug").json(),
        QJsonValue(QJsonObject{{"bid", 4}, {"st", "open"}, {"note", QString::fromUtf8("Düzeltme yolda")}}));
    kit.settle(200);
    EXPECT_EQ(tile(6), tile6.data()) << "the other tiles are not rebuilt by the reload";
    EXPECT_EQ(tile(7), tile7.data());
    EXPECT_EQ(note(6), QString::fromUtf8("Yarın tekrar deneyeceğim"));
    EXPECT_TRUE(open(6));
    EXPECT_TRUE(open(4)) << "the saved tile stays open";
    EXPECT_FALSE(open(7));

    // "Hepsi" adds the finished report and leaves the others be.
    ASSERT_TRUE(filter(1));
    ASSERT_TRUE(kit.waitFor([&] { return tile(5) != nullptr; }));
    EXPECT_EQ(tile(6), tile6.data());
    EXPECT_EQ(note(6), QString::fromUtf8("Yarın tekrar deneyeceğim"));
    EXPECT_TRUE(open(6));

    // A tile the filter hides and brings back is opened and filled as it was left.
    ASSERT_TRUE(clickIn(5, QStringLiteral("bugTileToggle")));
    ASSERT_TRUE(kit.waitFor([&] { return part(5, "bugTileNote") && part(5, "bugTileNote")->isVisible(); }));
    typeNote(5, QString::fromUtf8("Eski sürüm"));
    ASSERT_TRUE(filter(0));
    ASSERT_TRUE(kit.waitFor([&] { return tile(5) == nullptr; }));
    EXPECT_EQ(tile(6), tile6.data());
    ASSERT_TRUE(filter(1));
    ASSERT_TRUE(kit.waitFor([&] { return tile(5) != nullptr; }));
    // Only the state is compared here, not the pointer: tile 5 may be a new item as long as it
    // comes back open with its text.
    EXPECT_TRUE(open(5));
    EXPECT_EQ(note(5), QString::fromUtf8("Eski sürüm"));
    EXPECT_EQ(note(6), QString::fromUtf8("Yarın tekrar deneyeceğim"));
}

} // namespace
} // namespace zv
