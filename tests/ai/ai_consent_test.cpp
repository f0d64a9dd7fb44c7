// The consent gate and the consent step of one-off AI actions, through the
// real application root over the fake backend.
#include "ai_screen_helpers.h"

#include "account/account_service.h"
#include "account/ui/legal_documents.h"
#include "ai/ui/ai_consent.h"
#include "core/ui/snack_bar.h"
#include "shell/frame/qml_modules.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

using test::ScreenKit;

// Checks the step that asks for AI consent before a one-off action, and the gate that shows the
// consent card in place of its content. The step is started as a coroutine and its answer caught
// in a shared slot, while the test plays the user on the pages that open. The answer is compared
// with the consent stored in the session and with the depth of the page stack. The gate tests
// steer the account write through the fake backend by letting it fail or holding it back.
struct ConsentRun {
    // Shared with the capture that fills it, so the slot stays valid for a step that has not
    // finished when this object goes.
    std::shared_ptr<test::Pending<bool>> result = std::make_shared<test::Pending<bool>>();
    // The step starts here, so the application must be loaded already.
    explicit ConsentRun(ScreenKit& kit) { test::capture(ensureAiConsent(kit.item()), result); }
    // A failure also counts as done, so that waiting ends. The value is then empty and matches
    // neither true nor false in the checks.
    bool done() const { return result->value.has_value() || result->failed; }
};

TEST(AiConsentStep, SignedOutLeadsToSignInAndGivesFalseEvenAfterAConsentingSignIn) {
    ScreenKit kit;
    ASSERT_NE(kit.loadApplication(), nullptr);
    QObject* nav = test::navigator(kit);
    ConsentRun run(kit);
    ASSERT_TRUE(kit.waitFor([&] { return kit.topPage() != nullptr; }));
    EXPECT_EQ(kit.topPage()->objectName(), QStringLiteral("signInScreen"));
    // Signs in while the step is still waiting behind the sign-in page, with an account that has
    // already consented.
    test::signInWith(kit, QStringLiteral("ayse"), test::consented());
    // The sign-in may have closed its page already; it is popped only if something is still open.
    if (test::depth(kit) > 0)
        test::pop(kit);
    ASSERT_TRUE(kit.waitFor([&] { return run.done(); }));
    // False although the session now holds consent: a step that had to send the user to sign in
    // doesn't carry on with the action afterwards.
    EXPECT_EQ(run.result->value, std::optional<bool>(false));
    EXPECT_TRUE(kit.objects().session->aiConsent());
}

TEST(AiConsentStep, ConsentedUserPassesAtOnce) {
    ScreenKit kit;
    test::signInWith(kit, QStringLiteral("ayse"), test::consented());
    ASSERT_NE(kit.loadApplication(), nullptr);
    ConsentRun run(kit);
    ASSERT_TRUE(kit.waitFor([&] { return run.done(); }));
    EXPECT_EQ(run.result->value, std::optional<bool>(true));
    // No page was opened on the way.
    EXPECT_EQ(test::depth(kit), 0);
}

TEST(AiConsentStep, ConsentPageAnswersWithTheConsentReadAfterItCloses) {
    enum class Way { BackWithout, ConsentAndButton, ConsentAndBack };
    // Leaving with the back button must give true or false by the consent alone, which is why it
    // is tried both with and without it.
    for (Way way : {Way::BackWithout, Way::ConsentAndButton, Way::ConsentAndBack}) {
        SCOPED_TRACE(static_cast<int>(way));
        ScreenKit kit;
        kit.signIn(QStringLiteral("ayse"));
        ASSERT_NE(kit.loadApplication(), nullptr);
        ConsentRun run(kit);
        ASSERT_NE(test::waitForItem(kit, QStringLiteral("aiConsentAccept")), nullptr);
        EXPECT_EQ(test::depth(kit), 1);
        // The way on is offered only after consent.
        EXPECT_EQ(test::visibleItem(kit, QStringLiteral("aiConsentDone")), nullptr);
        if (way == Way::BackWithout) {
            kit.pictures(QStringLiteral("ai-consent-page"));
            ASSERT_TRUE(kit.click(QStringLiteral("aiConsentPageBack")));
        } else {
            ASSERT_TRUE(kit.click(test::visibleItem(kit, QStringLiteral("aiConsentAccept"))));
            ASSERT_NE(test::waitForItem(kit, QStringLiteral("aiConsentDone")), nullptr);
            // Giving consent doesn't answer the step yet; closing the page does.
            EXPECT_FALSE(run.done());
            if (way == Way::ConsentAndButton) {
                kit.pictures(QStringLiteral("ai-consent-page-given"));
                ASSERT_TRUE(kit.click(test::visibleItem(kit, QStringLiteral("aiConsentDone"))));
            } else {
                ASSERT_TRUE(kit.click(QStringLiteral("aiConsentPageBack")));
            }
        }
        ASSERT_TRUE(kit.waitFor([&] { return run.done(); }));
        // Only the way that never pressed accept gives false. Both others give true, whichever
        // button closed the page.
        EXPECT_EQ(run.result->value, std::optional<bool>(way != Way::BackWithout));
        EXPECT_EQ(test::depth(kit), 0);
    }
}

TEST(AiConsentGate, FailedWriteKeepsTheCardShowsTheErrorAndEnablesTheButtonAgain) {
    ScreenKit kit;
    kit.signIn(QStringLiteral("ayse"));
    ASSERT_NE(kit.loadApplication(), nullptr);
    test::push(kit, QStringLiteral("Zelvora/Ai/AiConsentPage.qml"));
    ASSERT_NE(test::waitForItem(kit, QStringLiteral("aiConsentAccept")), nullptr);
    kit.backend().enqueue(
        QStringLiteral("PUT"), QStringLiteral("/auth/v1/user"),
        test::FakeReply::json(QJsonObject{{QStringLiteral("msg"), QStringLiteral("bozuk")}}, 500));
    // Kept for the whole test, as the same button is pressed twice: once for the failing write and
    // once for the one that succeeds.
    QQuickItem* accept = test::visibleItem(kit, QStringLiteral("aiConsentAccept"));
    ASSERT_TRUE(kit.click(accept));
    SnackBar* snack = SnackBar::of(&kit.engine());
    ASSERT_TRUE(kit.waitFor([&] { return snack->shown(); }));
    // The account service's text for the server's failure, not any text.
    EXPECT_EQ(snack->text(), account_text::noConnection);
    EXPECT_TRUE(kit.waitFor([&] { return accept->isEnabled(); }));
    // Consent counts only once the server has taken it, so a failed write leaves the session
    // without it.
    EXPECT_FALSE(kit.objects().session->aiConsent());
    EXPECT_NE(test::visibleItem(kit, QStringLiteral("aiConsentCard")), nullptr);

    // A second press writes and the gate gives way to its content.
    ASSERT_TRUE(kit.click(accept));
    // The queued 500 was used up by the first press, so this write goes through.
    EXPECT_TRUE(
        kit.waitFor([&] { return test::visibleItem(kit, QStringLiteral("aiConsentDone")) != nullptr; }));
    EXPECT_TRUE(kit.objects().session->aiConsent());
}

// The gate's "Açık Rıza Metni'ni oku" opens the one consent text of the legal
// documents, on the legal text page, as the AI chat tile shows the gate.
TEST(AiConsentGate, ReadingTheConsentOpensTheLegalDocument) {
    ScreenKit kit;
    kit.signIn(QStringLiteral("ayse"));
    ASSERT_NE(kit.loadApplication(), nullptr);
    ASSERT_TRUE(kit.click(QStringLiteral("railEntry5")));
    // Gives the page time to come to rest before a tile on it is clicked.
    kit.settle(800);
    ASSERT_TRUE(kit.click(QStringLiteral("tool7")));
    QQuickItem* read = nullptr;
    // Looked up again on each poll and accepted only when it is on the screen, so that the click
    // below can reach it.
    ASSERT_TRUE(kit.waitFor([&] {
        read = kit.findAnywhere(QStringLiteral("aiConsentReadText"));
        return kit.onScreen(read);
    }));
    kit.settle(300);
    ASSERT_TRUE(kit.click(read));
    ASSERT_TRUE(kit.waitFor([&] { return kit.topPage() && kit.topPage()->objectName() == "legalTextPage"; }));
    // Title and first paragraph are compared with the document itself, so rewording the consent
    // text doesn't break the test, while showing another document does.
    const LegalDocument ai = aiConsentDocument();
    EXPECT_EQ(kit.findIn(kit.topPage(), QStringLiteral("legalTitle"))->property("text").toString(), ai.title);
    EXPECT_EQ(kit.findIn(kit.topPage(), QStringLiteral("legalParagraph0"))->property("text").toString(),
              legalParagraphs(ai.body).value(0).text);
}

TEST(AiConsentGate, BusyWhileTheWriteIsUnderWay) {
    ScreenKit kit;
    kit.signIn(QStringLiteral("ayse"));
    ASSERT_NE(kit.loadApplication(), nullptr);
    test::push(kit, QStringLiteral("Zelvora/Ai/AiConsentPage.qml"));
    ASSERT_NE(test::waitForItem(kit, QStringLiteral("aiConsentAccept")), nullptr);
    // With the answer held back the write stays under way, so the busy state can be checked
    // without racing against a reply. It is not released before the test ends.
    kit.backend().hold(QStringLiteral("PUT"), QStringLiteral("/auth/v1/user"));
    QQuickItem* accept = test::visibleItem(kit, QStringLiteral("aiConsentAccept"));
    ASSERT_TRUE(kit.click(accept));
    EXPECT_TRUE(
        kit.waitFor([&] { return test::visibleItem(kit, QStringLiteral("aiConsentProgress")) != nullptr; }));
    // The button is disabled meanwhile, so a second press cannot start another write.
    EXPECT_FALSE(accept->isEnabled());
    kit.pictures(QStringLiteral("ai-consent-busy"));
}

} // namespace
} // namespace zv
