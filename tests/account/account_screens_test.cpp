// The account screens in a real window over the fake backend, and a user's
// walk through the whole application: sign up, sign out, sign in, change the
// password, give and withdraw the AI consent.
#include "support/screen/screen_kit.h"

#include "account/session_controller.h"
#include "core/settings/settings_controller.h"
#include "core/ui/snack_bar.h"
#include "shell/frame/qml_modules.h"
#include "support/run_task.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <algorithm>

#include <gtest/gtest.h>

namespace zv {
namespace {

using test::ScreenKit;

QString textOf(ScreenKit& kit, const char* name) {
    QQuickItem* item = kit.findAnywhere(QString::fromLatin1(name));
    return item ? item->property("text").toString() : QStringLiteral("<none>");
}

// isVisible() also takes the ancestors into account, so an item inside a hidden block counts as
// not shown. A name that matches nothing gives false too: an EXPECT_FALSE on this cannot tell a
// hidden item from a misspelt or never created one.
bool shown(ScreenKit& kit, const char* name) {
    QQuickItem* item = kit.findAnywhere(QString::fromLatin1(name));
    return item && item->isVisible();
}

// Scrolls the page so the item is inside the window, then clicks it.
bool tap(ScreenKit& kit, const QString& name) {
    QQuickItem* item = kit.findAnywhere(name);
    if (item == nullptr) {
        // Records the failure with the name but does not end the test; the caller has to act on
        // the false result, which is why calls are wrapped in ASSERT_TRUE or returned on.
        ADD_FAILURE() << "no item named " << name.toStdString();
        return false;
    }
    // Walks up to the nearest flickable ancestor and scrolls that one only. An item with no
    // flickable above it is clicked where it stands.
    for (QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable"))
            continue;
        auto* content = p->property("contentItem").value<QQuickItem*>();
        // Measured against the content item and not the window, so the value does not depend on
        // how far the page is scrolled already.
        const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
        // The largest valid scroll offset. A page shorter than its viewport would give a negative
        // number; the 0 stops that and also keeps the upper bound of the clamp below from falling
        // under its lower one.
        const qreal most = std::max<qreal>(0, p->property("contentHeight").toReal() - p->height());
        // Puts the item's top a third of the way down the viewport where the page allows it. With
        // a viewport of 600 and content of 1500, most is 900: an item at y 1000 scrolls to 800,
        // one at 1400 would need 1200 and stops at 900, and one at 100 would need -100 and stays
        // at 0.
        p->setProperty("contentY", std::clamp<qreal>(y - p->height() / 3, 0, most));
        // The new offset has to take effect before the click, which needs the item's position
        // after the scroll.
        kit.settle();
        break;
    }
    return kit.click(item);
}
// Lets the tests pass plain literals. The name is read as Latin-1, so object names given this way
// must stay within that set.
bool tap(ScreenKit& kit, const char* name) {
    return tap(kit, QString::fromLatin1(name));
}

// Clicks the field, then types at the keyboard focus. Text already in the field is not cleared.
// ASSERT_TRUE needs a void function and leaves only this helper: after a failed tap the calling
// test still runs on, with the failure recorded.
void typeInto(ScreenKit& kit, const char* name, const QString& text) {
    ASSERT_TRUE(tap(kit, name));
    kit.type(text);
}

// Picks an entry of a combo box by its position: opens the popup, waits for the entry, clicks it
// and waits until it is gone again. False means one of these steps failed.
bool choose(ScreenKit& kit, const char* combo, int index) {
    if (!tap(kit, combo))
        return false;
    // Entries are found by a name made from the combo's own: "facultyChoiceCombo" with index 2
    // gives "facultyChoiceComboItem2".
    const QString item = QString::fromLatin1(combo) + QStringLiteral("Item") + QString::number(index);
    // The temporary byte array lives until the end of the full expression, so the pointer stays
    // valid for the whole call to shown.
    if (!kit.waitFor([&] { return shown(kit, item.toLatin1().constData()); }))
        return false;
    // Clicked directly and not through tap, so nothing is scrolled while the popup is open.
    if (!kit.click(item))
        return false;
    // The popup closes with its own transition.
    return kit.waitFor([&] { return !shown(kit, item.toLatin1().constData()); });
}

QObject* navigator(ScreenKit& kit) {
    return kit.singleton(QStringLiteral("Zelvora.Ui"), QStringLiteral("Navigator"));
}

void push(ScreenKit& kit, const QString& page, const QVariantMap& properties = {}) {
    kit.push(page, properties);
    kit.settle(500); // the page stack's push transition
}

// A screen as the application shows it: pushed over the shell, under the
// application's theme.
bool open(ScreenKit& kit, const QString& page, const QVariantMap& properties = {}) {
    // The result covers only the loading of the application root. push reports nothing, so a page
    // that did not come up shows itself in the caller's next checks.
    if (kit.loadApplication() == nullptr)
        return false;
    push(kit, page, properties);
    return true;
}

// A card (the account area, the privacy section) inside a page like the settings page.
bool openCard(ScreenKit& kit, const QString& card) {
    // The host page lies in the test sources, not in a QML module, so it is passed as a file URL;
    // the card's own path goes to it as the "source" property.
    return open(kit,
                QUrl::fromLocalFile(QStringLiteral(ZV_TEST_SOURCE_DIR "/account/CardHost.qml")).toString(),
                {{QStringLiteral("source"), card}});
}

// Takes one sign-in page through both modes without reopening it, so each step builds on what the
// earlier ones typed or chose. The order matters: the name typed in sign-up is later checked for
// survival and then replaced.
TEST(SignInScreenTest, PicturesOfBothModesAndTheirMessages) {
    ScreenKit kit;
    kit.setMotion(false);
    ASSERT_TRUE(open(kit, QStringLiteral("Zelvora/Account/SignInScreen.qml")));
    EXPECT_EQ(textOf(kit, "signInTitle"), QStringLiteral("Tekrar hoş geldin"));
    EXPECT_FALSE(shown(kit, "signUpBlock"));
    kit.pictures(QStringLiteral("sign-in"));
    // The two mode segments are equal halves although their labels differ.
    EXPECT_NEAR(kit.findAnywhere(QStringLiteral("modeSegment0"))->width(),
                kit.findAnywhere(QStringLiteral("modeSegment1"))->width(), 0.5);

    ASSERT_TRUE(tap(kit, "modeSegment1"));
    EXPECT_EQ(textOf(kit, "signInTitle"), QStringLiteral("Hesap oluştur"));
    EXPECT_TRUE(shown(kit, "signUpBlock"));
    EXPECT_FALSE(shown(kit, "forgotPassword"));
    // The department depends on the faculty, so with no faculty chosen its combo is disabled and
    // says why.
    EXPECT_FALSE(kit.findAnywhere(QStringLiteral("departmentChoiceCombo"))->isEnabled());
    EXPECT_EQ(textOf(kit, "departmentChoiceError"), QStringLiteral("Önce fakülteni seç."));
    kit.pictures(QStringLiteral("sign-up"));

    // Five characters, so the length of 3 to 24 is met; the "ğ" alone makes the name invalid.
    typeInto(kit, "usernameFieldInput", QStringLiteral("doğan"));
    // One submit must mark every problem together: the name, the missing consent and the missing
    // faculty. The errors are read without a wait, so they have to be there as soon as the click
    // has been handled.
    ASSERT_TRUE(tap(kit, "signInSubmit"));
    EXPECT_EQ(textOf(kit, "usernameFieldError"),
              QStringLiteral("3-24 karakter; sadece harf (Türkçe karakter olmadan), rakam, nokta, _ ve -"));
    EXPECT_EQ(textOf(kit, "consentNoticeError"), QStringLiteral("Kayıt için bu onay gerekli."));
    EXPECT_EQ(textOf(kit, "facultyChoiceError"), QStringLiteral("Fakülteni seç"));
    kit.pictures(QStringLiteral("sign-up-errors"));

    // Choosing "Listede yok (elle yaz)" shows the name field.
    ASSERT_TRUE(choose(kit, "facultyChoiceCombo", 2));
    EXPECT_TRUE(kit.findAnywhere(QStringLiteral("departmentChoiceCombo"))->isEnabled());
    // Choosing the faculty alone must not bring up the free text field; it is the department entry
    // chosen next that does.
    EXPECT_FALSE(shown(kit, "departmentTextField"));
    ASSERT_TRUE(choose(kit, "departmentChoiceCombo", 2));
    EXPECT_TRUE(shown(kit, "departmentTextField"));

    // Back to sign-in: the typed name stays and shows again in sign-up.
    ASSERT_TRUE(tap(kit, "modeSegment0"));
    EXPECT_FALSE(shown(kit, "signUpBlock"));
    ASSERT_TRUE(tap(kit, "modeSegment1"));
    EXPECT_TRUE(shown(kit, "departmentTextField"));
    EXPECT_EQ(kit.findAnywhere(QStringLiteral("usernameFieldInput"))->property("text").toString(),
              QStringLiteral("doğan"));

    ASSERT_TRUE(tap(kit, "modeSegment0"));
    ASSERT_TRUE(tap(kit, "usernameFieldInput"));
    // Selects the "doğan" kept from sign-up so that the typing replaces it; without this "ali"
    // would be added to the old name.
    kit.key(Qt::Key_A, Qt::ControlModifier);
    kit.type(QStringLiteral("ali"));
    typeInto(kit, "passwordFieldInput", QStringLiteral("yanlis"));
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(kit.waitFor([&] { return shown(kit, "signInMessage"); }));
    // This item carries its text in a "message" property, so textOf would not find it.
    EXPECT_EQ(kit.findAnywhere(QStringLiteral("signInMessage"))->property("message").toString(),
              QStringLiteral("Kullanıcı adı veya şifre hatalı."));
    kit.pictures(QStringLiteral("sign-in-error"));
}

// Follows a reset request from the sign-in page to the reply shown there. The route is set up
// before the page opens and answers with an empty 204, which the page has to treat as success.
TEST(SignInScreenTest, ResetRequestFromTheSignInPage) {
    ScreenKit kit;
    kit.setMotion(false);
    kit.backend().route(QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/request_password_reset"),
                        [](const test::RecordedRequest&) { return test::FakeReply::empty(204); });
    ASSERT_TRUE(open(kit, QStringLiteral("Zelvora/Account/SignInScreen.qml")));
    // The spaces around the name must be gone when the dialog takes it over, while its capitals
    // stay: "  Ayse.K  " becomes "Ayse.K".
    typeInto(kit, "usernameFieldInput", QStringLiteral("  Ayse.K  "));
    ASSERT_TRUE(tap(kit, "forgotPassword"));
    ASSERT_TRUE(kit.waitFor([&] { return shown(kit, "passwordResetDialog"); }));
    EXPECT_EQ(textOf(kit, "resetUsername"), QStringLiteral("Ayse.K"));
    QQuickItem* send = kit.findAnywhere(QStringLiteral("passwordDialogConfirm"));
    ASSERT_NE(send, nullptr);
    EXPECT_FALSE(send->isEnabled());
    // Probes the limit for the contact text: four characters leave the button disabled, and the
    // fifth, typed below, enables it.
    typeInto(kit, "resetContact", QStringLiteral("abcd"));
    EXPECT_FALSE(send->isEnabled());
    kit.key(Qt::Key_Return); // Enter does not send
    kit.type(QStringLiteral("e"));
    EXPECT_TRUE(send->isEnabled());
    // Looks back at the Enter pressed above and must come before the click on the button, which
    // does send a request.
    EXPECT_TRUE(kit.backend()
                    .requestsTo(QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/request_password_reset"))
                    .isEmpty());
    kit.pictures(QStringLiteral("password-reset-dialog"));
    ASSERT_TRUE(kit.click(send));
    // The answer appears on the page behind the dialog, so the dialog has to close first.
    ASSERT_TRUE(kit.waitFor([&] { return !shown(kit, "passwordResetDialog"); }));
    EXPECT_EQ(
        kit.findAnywhere(QStringLiteral("signInMessage"))->property("message").toString(),
        QStringLiteral("Talebin alındı. Yönetici yazdığın iletişim bilgisinden sana geçici şifre iletecek."));
}

// The build's default names no backend: the account features say so instead
// of blaming the connection, and nothing is sent.
TEST(SignInScreenTest, WithoutABackendTheFormsSayNoServerIsConfigured) {
    // The option is read when the kit is constructed, so it has to be set before that.
    ScreenKit::Options options;
    options.noBackend = true;
    ScreenKit kit(options);
    kit.setMotion(false);
    const QString notConfigured = QStringLiteral(
        "Bu sürümde sunucu ayarlanmamış; hesap, mesajlaşma ve yapay zekâ özellikleri kullanılamıyor.");
    ASSERT_NE(kit.loadApplication(), nullptr);
    ASSERT_TRUE(kit.click(QStringLiteral("railAccount")));
    ASSERT_TRUE(kit.waitFor([&] { return shown(kit, "usernameFieldInput"); }));
    // The field is already visible while its page is still sliding in; clicking before it rests
    // could miss.
    kit.settle(400);

    typeInto(kit, "usernameFieldInput", QStringLiteral("ali"));
    typeInto(kit, "passwordFieldInput", QStringLiteral("gizli123"));
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(kit.waitFor([&] { return shown(kit, "signInMessage"); }));
    EXPECT_EQ(kit.findAnywhere(QStringLiteral("signInMessage"))->property("message").toString(),
              notConfigured);

    ASSERT_TRUE(tap(kit, "forgotPassword"));
    ASSERT_TRUE(kit.waitFor([&] { return shown(kit, "passwordResetDialog"); }));
    typeInto(kit, "resetContact", QStringLiteral("ali@example.com"));
    ASSERT_TRUE(kit.click(kit.findAnywhere(QStringLiteral("passwordDialogConfirm"))));
    ASSERT_TRUE(kit.waitFor([&] { return shown(kit, "passwordDialogError"); }));
    EXPECT_EQ(textOf(kit, "passwordDialogError"), notConfigured);
    // Checked last so that it covers the application's start, the sign-in attempt and the reset
    // request alike.
    EXPECT_TRUE(kit.backend().requests().isEmpty());
}

// Keeps one card open and changes the account beneath it: signed out, signed in with a full
// profile, a bare profile, a failed reload and the recovery. This also shows that the card follows
// the session without being reopened.
TEST(AccountCardTest, StatesOfTheCardAndTheSignedOutCard) {
    ScreenKit kit;
    kit.setMotion(false);
    ASSERT_TRUE(openCard(kit, QStringLiteral("Zelvora/Account/AccountSwitcher.qml")));
    EXPECT_TRUE(shown(kit, "signedOutCard"));
    EXPECT_FALSE(shown(kit, "accountCard"));
    kit.pictures(QStringLiteral("account-signed-out"));

    // Signed in with badges and a department.
    kit.signIn(QStringLiteral("ali"),
               {{QStringLiteral("badges"), QJsonArray{QStringLiteral("kurucu"), QStringLiteral("gezgin")}},
                {QStringLiteral("is_admin"), true}});
    // Both halves are in one wait, so a moment in which the two cards are both visible does not
    // pass.
    ASSERT_TRUE(kit.waitFor([&] { return shown(kit, "accountCard") && !shown(kit, "signedOutCard"); }));
    EXPECT_EQ(textOf(kit, "accountName"), QStringLiteral("Ali Veli"));
    EXPECT_EQ(textOf(kit, "accountSubtitle"), QStringLiteral("@ali · Bilgisayar Mühendisliği"));
    EXPECT_TRUE(shown(kit, "accountBadges"));
    kit.pictures(QStringLiteral("account-card"));

    // No department, no badges: "@ali" alone and no badge line.
    kit.serveProfile(kit.objects().session->userIdText(), QStringLiteral("ali"),
                     {{QStringLiteral("department"), QString()}, {QStringLiteral("badges"), QJsonArray()}});
    // Serving another profile changes only the backend's answer; the card sees it once the session
    // has read it again.
    test::runTask(kit.objects().session->refresh());
    kit.settle();
    EXPECT_EQ(textOf(kit, "accountSubtitle"), QStringLiteral("@ali"));
    EXPECT_FALSE(shown(kit, "accountBadges"));
    // The badge line must give up its space as well, or the hidden line would leave a gap in the
    // card.
    EXPECT_EQ(kit.findAnywhere(QStringLiteral("accountBadges"))->height(), 0);

    // A reload that fails shows the error row with "Tekrar dene".
    kit.backend().enqueue(QStringLiteral("GET"), QStringLiteral("/rest/v1/profiles"),
                          test::FakeReply::restError(500, QStringLiteral("XX000"),
                                                     QStringLiteral("Profil sunucusu hata verdi")));
    // The reload is meant to fail, and the failure may come out of runTask as an exception. It is
    // dropped because the test looks at what the card shows afterwards.
    try {
        test::runTask(kit.objects().session->refresh());
    } catch (...) {
    }
    kit.settle();
    EXPECT_TRUE(shown(kit, "accountErrorRow"));
    kit.pictures(QStringLiteral("account-card-error"));
    // The error reply was queued for a single request and the reload used it up, so the retry
    // reaches the profile served before.
    ASSERT_TRUE(kit.click(QStringLiteral("accountRetry")));
    EXPECT_TRUE(kit.waitFor([&] { return !shown(kit, "accountErrorRow"); }));
}

// Covers an account that can sign in but has no profile, first while the read is pending and then
// once it comes back with nothing.
TEST(AccountCardTest, NoProfileYetShowsTheLoadingNameThenTheRetry) {
    ScreenKit kit;
    kit.setMotion(false);
    // The user is added by hand and signed in through the session, not by kit.signIn, so that no
    // profile is served for it. The user name typed at sign-in is the part of this address before
    // the @.
    kit.backend().addUser(QStringLiteral("yeni@zelvora.app"), QStringLiteral("gizli123"));
    // Held before the sign-in, so the profile read stays open and the loading state lasts long
    // enough to be checked.
    kit.backend().hold(QStringLiteral("GET"), QStringLiteral("/rest/v1/profiles"));
    ASSERT_TRUE(openCard(kit, QStringLiteral("Zelvora/Account/AccountSwitcher.qml")));
    test::runTask(kit.objects().session->signIn(QStringLiteral("yeni"), QStringLiteral("gizli123")));
    ASSERT_TRUE(kit.waitFor([&] { return shown(kit, "accountCard"); }));
    EXPECT_EQ(textOf(kit, "accountName"), QStringLiteral("Hesap yükleniyor…"));
    EXPECT_FALSE(shown(kit, "accountSubtitle"));
    EXPECT_FALSE(shown(kit, "accountBadges"));
    // The placeholder in the name line must not be turned into initials as if it were a person's
    // name.
    EXPECT_TRUE(kit.findAnywhere(QStringLiteral("accountAvatar"))->property("initials").toString().isEmpty());
    EXPECT_TRUE(shown(kit, "accountProgress"));
    kit.pictures(QStringLiteral("account-card-loading"));
    kit.backend().releaseHeld(QStringLiteral("GET"), QStringLiteral("/rest/v1/profiles"));

    // The account has no profiles row: the card says so with its retry, as for a failed read.
    ASSERT_TRUE(kit.waitFor([&] { return shown(kit, "accountErrorRow"); }));
    EXPECT_FALSE(shown(kit, "accountProgress"));
    EXPECT_EQ(textOf(kit, "accountError"), QStringLiteral("Hesap bilgilerin bulunamadı."));
    kit.pictures(QStringLiteral("account-card-no-profile"));
    // The profile has to be in place before the retry is clicked, since the retry reads it.
    kit.serveProfile(kit.objects().session->userIdText(), QStringLiteral("yeni"));
    ASSERT_TRUE(kit.click(QStringLiteral("accountRetry")));
    EXPECT_TRUE(kit.waitFor([&] { return !shown(kit, "accountErrorRow"); }));
    EXPECT_TRUE(
        kit.waitFor([&] { return textOf(kit, "accountName") != QStringLiteral("Hesap yükleniyor…"); }));
}

// Signing out must not depend on the server. Both calls it makes are held open, and the session
// and the card still have to change.
TEST(AccountCardTest, OfflineSignOutSignsOutAtOnce) {
    ScreenKit kit;
    kit.setMotion(false);
    kit.signIn();
    // The presence call never returns (an unreachable server).
    kit.backend().hold(QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/go_offline"));
    kit.backend().hold(QStringLiteral("POST"), QStringLiteral("/auth/v1/logout"));
    ASSERT_TRUE(openCard(kit, QStringLiteral("Zelvora/Account/AccountSwitcher.qml")));
    ASSERT_TRUE(tap(kit, "signOutButton"));
    // Signed out while both calls are still held: it did not wait for them.
    EXPECT_TRUE(kit.waitFor([&] { return !kit.objects().session->isSignedIn(); }));
    EXPECT_TRUE(kit.waitFor([&] { return shown(kit, "signedOutCard"); }));
    // Waited for on its own, because the request may leave only after the card has already
    // changed.
    EXPECT_TRUE(kit.waitFor([&] {
        return kit.backend().heldCount(QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/go_offline")) ==
               1;
    })) << "the presence call went out, under the user's token";
    const auto held =
        kit.backend().requestsTo(QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/go_offline"));
    // Fatal, since first() below must not be called on an empty list.
    ASSERT_EQ(held.size(), 1);
    EXPECT_TRUE(held.first().header("Authorization").startsWith("Bearer "));
    // The publishable key would also pass as a bearer value, so the prefix alone proves nothing.
    // The request has to carry the user's own token although the session is already signed out.
    EXPECT_NE(held.first().header("Authorization"), "Bearer " + kit.backend().publishableKey().toUtf8());
    kit.backend().releaseHeld(QStringLiteral("POST"), QStringLiteral("/rest/v1/rpc/go_offline"));
    kit.backend().releaseHeld(QStringLiteral("POST"), QStringLiteral("/auth/v1/logout"));
}

// Drives the dialog through two of its local checks and then cancels. The snack bar must stay
// away, as it is what reports a successful change.
TEST(PasswordChangeDialogTest, ErrorLineAndCancelWithoutSnackBar) {
    ScreenKit kit;
    kit.setMotion(false);
    kit.signIn();
    ASSERT_TRUE(openCard(kit, QStringLiteral("Zelvora/Account/AccountSwitcher.qml")));
    ASSERT_TRUE(tap(kit, "changePasswordRow"));
    ASSERT_TRUE(kit.waitFor([&] { return shown(kit, "passwordChangeDialog"); }));
    // All fields are still empty, and the missing current password is the problem reported first.
    ASSERT_TRUE(kit.click(QStringLiteral("passwordDialogConfirm")));
    EXPECT_EQ(textOf(kit, "passwordDialogError"), QStringLiteral("Mevcut şifreni yaz."));
    typeInto(kit, "currentPassword", QStringLiteral("gizli123"));
    // Seven characters, one short of the minimum. The repeat field is left empty, so this also
    // shows that the length is checked before the repetition.
    typeInto(kit, "newPassword", QStringLiteral("1234567"));
    ASSERT_TRUE(kit.click(QStringLiteral("passwordDialogConfirm")));
    EXPECT_EQ(textOf(kit, "passwordDialogError"), QStringLiteral("Yeni şifre en az 8 karakter olmalı."));
    kit.pictures(QStringLiteral("password-change-dialog"));
    ASSERT_TRUE(kit.click(QStringLiteral("passwordDialogCancel")));
    ASSERT_TRUE(kit.waitFor([&] { return !shown(kit, "passwordChangeDialog"); }));
    EXPECT_FALSE(SnackBar::of(&kit.engine())->shown());
}

// Opens the legal page by document id and checks the title, the version line and one paragraph of
// the first document; the second is only pictured.
TEST(LegalTextPageTest, NoticeHeadingsAndVersionFooter) {
    ScreenKit kit;
    kit.setMotion(false);
    ASSERT_TRUE(open(kit, QStringLiteral("Zelvora/Account/LegalTextPage.qml"),
                     {{QStringLiteral("documentId"), QStringLiteral("kvkk")}}));
    EXPECT_EQ(textOf(kit, "legalTitle"), QStringLiteral("KVKK Aydınlatma Metni"));
    EXPECT_EQ(textOf(kit, "legalVersion"), QStringLiteral("Metin sürümü: 2026-11-19"));
    QQuickItem* first = kit.findAnywhere(QStringLiteral("legalParagraph1"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->property("text").toString(), QStringLiteral("1. Veri sorumlusu"));
    // The numbered line has to be recognised as a heading and, like body text, remain selectable
    // with the mouse.
    EXPECT_TRUE(first->property("heading").toBool());
    EXPECT_TRUE(first->property("selectByMouse").toBool());
    kit.pictures(QStringLiteral("legal-kvkk"));
    ASSERT_TRUE(open(kit, QStringLiteral("Zelvora/Account/LegalTextPage.qml"),
                     {{QStringLiteral("documentId"), QStringLiteral("ai")}}));
    kit.pictures(QStringLiteral("legal-ai"));
}

// Starts signed out, where the consent row is absent, then signs in beneath the open card and lets
// the consent update fail.
TEST(PrivacySectionTest, SignedOutRowsAndAFailedConsentUpdateLeavesTheSwitch) {
    ScreenKit kit;
    kit.setMotion(false);
    ASSERT_TRUE(openCard(kit, QStringLiteral("Zelvora/Account/PrivacySection.qml")));
    EXPECT_TRUE(shown(kit, "privacyDoc_kvkk"));
    EXPECT_FALSE(shown(kit, "aiConsentRow"));
    EXPECT_TRUE(shown(kit, "oisAiRow"));
    // This switch writes to the settings and not to the account, so it works with nobody signed
    // in. It starts switched on: one click makes the setting false.
    ASSERT_TRUE(kit.click(QStringLiteral("oisAiRowSwitch")));
    EXPECT_FALSE(kit.objects().settings->oisAi());
    kit.pictures(QStringLiteral("privacy-signed-out"));

    kit.signIn();
    ASSERT_TRUE(kit.waitFor([&] { return shown(kit, "aiConsentRow"); }));
    QQuickItem* aiSwitch = kit.findAnywhere(QStringLiteral("aiConsentRowSwitch"));
    EXPECT_FALSE(aiSwitch->property("checked").toBool());
    kit.backend().enqueue(QStringLiteral("PUT"), QStringLiteral("/auth/v1/user"),
                          test::FakeReply::text("upstream down", 503));
    ASSERT_TRUE(kit.click(aiSwitch));
    SnackBar* snack = SnackBar::of(&kit.engine());
    ASSERT_TRUE(kit.waitFor([&] { return snack->shown(); }));
    // A 503 with a plain text body is reported like a lost connection, not with the text the
    // server sent.
    EXPECT_EQ(snack->text(), QStringLiteral("İnternet bağlantısı yok."));
    // The click alone must not leave the switch on; it keeps showing the consent the session
    // holds, which the failed update did not change.
    EXPECT_FALSE(aiSwitch->property("checked").toBool());
    EXPECT_FALSE(kit.objects().session->aiConsent());
    // Hidden first so that the message does not cover part of the picture.
    snack->hide();
    kit.pictures(QStringLiteral("privacy-signed-in"));
}

// A new user through the real root: every step from the shell.
TEST(AccountWalk, SignUpSignOutSignInChangePasswordAndAiConsent) {
    ScreenKit kit;
    kit.setMotion(false);
    ASSERT_NE(kit.loadApplication(), nullptr);
    // Borrowed from the kit, which keeps the ownership; valid as long as the kit lives.
    SessionController* session = kit.objects().session.get();
    ASSERT_EQ(textOf(kit, "accountLabel"), QStringLiteral("Giriş yap"));

    // "Giriş yap" on the rail opens the sign-in page.
    ASSERT_TRUE(kit.click(QStringLiteral("railAccount")));
    ASSERT_TRUE(kit.waitFor([&] { return shown(kit, "signInScreen"); }));
    kit.settle(500); // the page stack's push transition
    ASSERT_TRUE(tap(kit, "modeSegment1"));
    typeInto(kit, "usernameFieldInput", QStringLiteral("Zeynep.K"));
    typeInto(kit, "passwordFieldInput", QStringLiteral("gizli123"));
    typeInto(kit, "repeatFieldInput", QStringLiteral("gizli123"));
    typeInto(kit, "firstNameFieldInput", QStringLiteral("Zeynep"));
    typeInto(kit, "lastNameFieldInput", QStringLiteral("Kaya"));
    // The faculty comes first, because the entries of the department combo depend on it. Here
    // department entry 2 is a real department, as the metadata check below shows, while under
    // faculty entry 2 in the first test the same index meant typing the name by hand.
    ASSERT_TRUE(choose(kit, "facultyChoiceCombo", 4));
    ASSERT_TRUE(choose(kit, "departmentChoiceCombo", 2));
    // Only these two consents are ticked. The AI consent is left alone, and the metadata must
    // record it as refused.
    ASSERT_TRUE(tap(kit, "consentNoticeBox"));
    ASSERT_TRUE(tap(kit, "consentTransferBox"));
    ASSERT_TRUE(tap(kit, "signInSubmit"));
    // If the sign-up is refused, the page's own message is added to the failure output.
    ASSERT_TRUE(kit.waitFor([&] { return session->isSignedIn(); }))
        << textOf(kit, "signInMessage").toStdString();
    EXPECT_TRUE(kit.waitFor([&] { return !shown(kit, "signInScreen"); }));
    const QString id = session->userIdText();
    const QJsonObject metadata = kit.backend().userMetadata(id);
    EXPECT_EQ(metadata.value(QStringLiteral("department")).toString(),
              QStringLiteral("Yazılım Mühendisliği"));
    // The default of true makes a missing key fail: the refusal has to be written out as false.
    EXPECT_EQ(metadata.value(QStringLiteral("consent_ai")).toBool(true), false);

    // The backend makes the profile from the metadata.
    kit.serveProfile(id, QStringLiteral("zeynep.k"),
                     {{QStringLiteral("first_name"), QStringLiteral("Zeynep")},
                      {QStringLiteral("last_name"), QStringLiteral("Kaya")},
                      {QStringLiteral("department"), QStringLiteral("Yazılım Mühendisliği")}});
    // The session has to read the profile served above before the rail can show the full name in
    // place of the sign-in label.
    test::runTask(session->refresh());
    EXPECT_TRUE(kit.waitFor([&] { return textOf(kit, "accountLabel") == QStringLiteral("Zeynep Kaya"); }));

    // The account area (as the settings page shows it): sign out.
    push(kit, QUrl::fromLocalFile(QStringLiteral(ZV_TEST_SOURCE_DIR "/account/CardHost.qml")).toString(),
         {{QStringLiteral("source"), QStringLiteral("Zelvora/Account/AccountSwitcher.qml")}});
    ASSERT_TRUE(kit.waitFor([&] { return shown(kit, "accountCard"); }));
    ASSERT_TRUE(tap(kit, "signOutButton"));
    ASSERT_TRUE(kit.waitFor([&] { return !session->isSignedIn() && shown(kit, "signedOutCard"); }));

    // Sign in again from the signed-out card.
    ASSERT_TRUE(tap(kit, "signedOutSignIn"));
    ASSERT_TRUE(kit.waitFor([&] { return shown(kit, "signInScreen"); }));
    kit.settle(500); // the page stack's push transition
    typeInto(kit, "usernameFieldInput", QStringLiteral("zeynep.k"));
    typeInto(kit, "passwordFieldInput", QStringLiteral("gizli123"));
    kit.key(Qt::Key_Return);
    // Being signed in and having the profile are separate states, so both are awaited before the
    // account card is used.
    ASSERT_TRUE(kit.waitFor([&] { return session->isSignedIn() && session->profileLoaded(); }));
    // The sign-in page was pushed over the account page, so its closing brings the card back, now
    // in its signed-in form.
    ASSERT_TRUE(kit.waitFor([&] { return !shown(kit, "signInScreen") && shown(kit, "accountCard"); }));

    // Change the password.
    ASSERT_TRUE(tap(kit, "changePasswordRow"));
    ASSERT_TRUE(kit.waitFor([&] { return shown(kit, "passwordChangeDialog"); }));
    typeInto(kit, "currentPassword", QStringLiteral("gizli123"));
    typeInto(kit, "newPassword", QStringLiteral("yepyeni-sifre"));
    typeInto(kit, "newPasswordRepeat", QStringLiteral("yepyeni-sifre"));
    // Enter in the last field submits this dialog, unlike the reset dialog with its disabled
    // button above.
    kit.key(Qt::Key_Return);
    ASSERT_TRUE(kit.waitFor([&] { return !shown(kit, "passwordChangeDialog"); }));
    SnackBar* snack = SnackBar::of(&kit.engine());
    EXPECT_TRUE(kit.waitFor(
        [&] { return snack->shown() && snack->text() == QStringLiteral("Şifren değiştirildi."); }));
    // The message alone would not prove the change; this reads the password the fake backend now
    // holds.
    EXPECT_EQ(kit.backend().userPassword(id), QStringLiteral("yepyeni-sifre"));

    // Give and withdraw the AI consent in the privacy section.
    QMetaObject::invokeMethod(navigator(kit), "pop");
    push(kit, QUrl::fromLocalFile(QStringLiteral(ZV_TEST_SOURCE_DIR "/account/CardHost.qml")).toString(),
         {{QStringLiteral("source"), QStringLiteral("Zelvora/Account/PrivacySection.qml")}});
    ASSERT_TRUE(kit.waitFor([&] { return shown(kit, "aiConsentRow"); }));
    ASSERT_TRUE(kit.click(QStringLiteral("aiConsentRowSwitch")));
    // The consent and the message are awaited together. The same snack bar showed the password
    // message earlier, so only the exact text tells that this change was reported.
    EXPECT_TRUE(kit.waitFor([&] {
        return session->aiConsent() && snack->text() == QStringLiteral("Yapay zekâ rızası verildi.");
    }));
    EXPECT_TRUE(kit.findAnywhere(QStringLiteral("aiConsentRowSwitch"))->property("checked").toBool());
    // Here a missing key reads as false and fails, since the consent has to be stored as true. The
    // check after the withdrawal uses the opposite default for the same reason.
    EXPECT_EQ(kit.backend().userMetadata(id).value(QStringLiteral("consent_ai")).toBool(), true);
    ASSERT_TRUE(kit.click(QStringLiteral("aiConsentRowSwitch")));
    EXPECT_TRUE(kit.waitFor([&] {
        return !session->aiConsent() && snack->text() == QStringLiteral("Yapay zekâ rızası geri çekildi.");
    }));
    EXPECT_FALSE(kit.findAnywhere(QStringLiteral("aiConsentRowSwitch"))->property("checked").toBool());
    EXPECT_EQ(kit.backend().userMetadata(id).value(QStringLiteral("consent_ai")).toBool(true), false);
    // Giving and withdrawing one consent must leave the others in the metadata untouched; the
    // transfer consent still stands from the sign-up.
    EXPECT_EQ(kit.backend().userMetadata(id).value(QStringLiteral("consent_transfer")).toBool(), true);
    // Leaves the privacy page, so the last picture shows the application itself with the user
    // signed in.
    QMetaObject::invokeMethod(navigator(kit), "pop");
    kit.settle();
    kit.pictures(QStringLiteral("app-account-signed-in"));
}

} // namespace
} // namespace zv
