// The console's shared controls without a window: the loading section, the
// action runner, the temporary password, the dialog validators and the tabs.
#include "admin/ui/admin_console.h"
#include "admin/ui/admin_section.h"
#include "core/ui/snack_bar.h"
#include "support/backend/signed_in_backend.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

using namespace zv;
using namespace zv::test;

namespace {

// The single route the section loads from. Tests either queue answers, which are used up one per
// load, or set a handler that works out the answer.
const QString kStats = QStringLiteral("/rest/v1/rpc/admin_stats");

// A section that shows the `users` count of admin_stats.
class StatsSection : public AdminSection {
protected:
    // The section supplies nothing but this value. Loading state, errors, retries and keys come
    // from AdminSection, which is what the tests exercise.
    QCoro::Task<QVariant> fetch(const AdminService& service) override {
        const QVariantMap stats = co_await service.stats();
        co_return stats.value(QStringLiteral("users"));
    }
};

FakeReply users(int n) {
    return FakeReply::json(QJsonObject{{"users", n}});
}

class AdminConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // backend that isn't listening.
        ASSERT_TRUE(b.fake.isListening());
        context.service = &service;
        context.snack = &snack;
        section.setContext(context);
    }
    // Waits for the end of a load, whether it worked or failed, so callers check value and error
    // themselves. It makes sense only after a load has been started.
    bool settled() {
        return waitUntil([&] { return !section.loading(); });
    }

    SignedInBackend b;
    AdminService service{b.client.get()};
    QObject owner;
    SnackBar snack{&owner};
    AdminContext context;
    // Declared last and so destroyed first, before the service and snack bar that its context
    // points to.
    StatsSection section;
};

TEST_F(AdminConsoleTest, FailedFirstLoadShowsErrorUntilARetrySucceeds) {
    // One answer per load, in this order: refused, busy, then 7 users.
    b.fake.enqueue("POST", kStats, FakeReply::restError(403, "42501", "yetkisiz"));
    b.fake.enqueue("POST", kStats, FakeReply::restError(503, "PGRST000", "Veritabanı meşgul."));
    b.fake.enqueue("POST", kStats, users(7));
    EXPECT_FALSE(section.started());
    section.start();
    EXPECT_TRUE(section.started());
    ASSERT_TRUE(settled());
    EXPECT_FALSE(section.hasValue());
    // A refusal with code 42501 shows the console's own sentence and not the server's "yetkisiz".
    // The 503 below shows the server's message as it came.
    EXPECT_EQ(section.error(), "Bu işlem için admin olmalısın.");
    // "Tekrar dene" while the server still fails keeps the error view.
    runTask(section.load());
    EXPECT_FALSE(section.hasValue());
    EXPECT_EQ(section.error(), "Veritabanı meşgul.");
    runTask(section.load());
    EXPECT_TRUE(section.error().isEmpty());
    EXPECT_EQ(section.value().toInt(), 7);
}

TEST_F(AdminConsoleTest, FailedReloadKeepsThePageAndALateResultOfAnOldKeyIsDropped) {
    b.fake.enqueue("POST", kStats, users(3));
    b.fake.enqueue("POST", kStats, FakeReply::restError(500, "XX000", "Bozuk."));
    section.start();
    ASSERT_TRUE(settled());
    runTask(section.load());
    EXPECT_TRUE(section.hasValue());
    // The queued 500 answered the reload. With a value already on the page, the failure leaves the
    // 3 in place.
    EXPECT_EQ(section.value().toInt(), 3);

    // Two loads held at the server: the first for the old key, one for the new.
    int calls = 0;
    // Tells the two loads apart: the first request handled gets 100, the next one 200.
    b.fake.route("POST", kStats, [&](const RecordedRequest&) { return users(++calls == 1 ? 100 : 200); });
    b.fake.hold("POST", kStats);
    section.reload();
    // Two loads have gone out before, so the third request is the reload for the old key. It must
    // have arrived before the key changes.
    ASSERT_TRUE(waitUntil([&] { return b.fake.requestsTo("POST", kStats).size() == 3; }));
    section.setKey(QStringLiteral("yeni"));
    EXPECT_FALSE(section.hasValue()) << "a new key starts afresh with the spinner";
    ASSERT_TRUE(waitUntil([&] { return b.fake.requestsTo("POST", kStats).size() == 4; }));
    b.fake.releaseHeld("POST", kStats);
    ASSERT_TRUE(settled());
    // Both answers were released together; the 100 belongs to the old key and is dropped.
    EXPECT_EQ(section.value().toInt(), 200);
    // The same key again starts nothing.
    section.setKey(QStringLiteral("yeni"));
    EXPECT_FALSE(section.loading());
}

TEST_F(AdminConsoleTest, AnOlderReloadArrivingLastDoesNotReplaceANewerOne) {
    b.fake.enqueue("POST", kStats, users(1));
    section.start();
    ASSERT_TRUE(settled());
    // One answer for each of the two reloads. takeFirst needs a non-empty list, so the test relies
    // on there being no third request.
    QList<int> answers{10, 20};
    b.fake.route("POST", kStats, [&](const RecordedRequest&) { return users(answers.takeFirst()); });
    b.fake.hold("POST", kStats);
    section.reload();
    section.reload();
    ASSERT_TRUE(waitUntil([&] { return b.fake.requestsTo("POST", kStats).size() == 3; }));
    b.fake.releaseHeld("POST", kStats);
    ASSERT_TRUE(settled());
    // Whatever order the answers came in, the newest load is what shows.
    EXPECT_EQ(section.value().toInt(), 20);
}

TEST_F(AdminConsoleTest, AMalformedReplyBecomesATurkishErrorInsteadOfAnEndlessSpinner) {
    // A list where the figures are expected as an object. The load must end with an error text,
    // since otherwise settled() would never come true.
    b.fake.enqueue("POST", kStats, FakeReply::json(QJsonArray{1, 2}));
    section.start();
    ASSERT_TRUE(settled());
    EXPECT_FALSE(section.hasValue());
    EXPECT_EQ(section.error(), "Sunucudan beklenmeyen bir yanıt geldi. Tekrar dene.");
}

TEST_F(AdminConsoleTest, ActionsReloadOnlyOnSuccessAndReportInTheSnackBar) {
    const QString rpc = QStringLiteral("/rest/v1/rpc/admin_delete_user");
    struct Case {
        const char* name;
        FakeReply reply;
        std::optional<QString> successText;
        bool ok;
        QString snackText; // empty: nothing shown
    };
    const QList<Case> cases = {
        {"success with a text", FakeReply::empty(204), QStringLiteral("Silindi."), true, "Silindi."},
        {"success without a text", FakeReply::empty(204), std::nullopt, true, ""},
        {"refused", FakeReply::restError(403, "42501", "yetkisiz"), QStringLiteral("Silindi."), false,
         "Bu işlem için admin olmalısın."},
    };
    for (const Case& c : cases) {
        // Clears the text of the case before, which would otherwise count as shown in the case
        // that expects no message.
        snack.hide();
        b.fake.enqueue("POST", rpc, c.reply);
        int reloads = 0;
        AdminReload reload = [&reloads]() -> QCoro::Task<void> {
            ++reloads;
            co_return;
        };
        const bool ok = runTask(runAdminAction(
            context, [](const AdminService& s) { return s.deleteUser(QStringLiteral("u1")); }, c.successText,
            reload));
        EXPECT_EQ(ok, c.ok) << c.name;
        // Nothing changed on the server after a refusal, so there is nothing to load again.
        EXPECT_EQ(reloads, c.ok ? 1 : 0) << c.name;
        EXPECT_EQ(snack.shown(), !c.snackText.isEmpty()) << c.name;
        if (!c.snackText.isEmpty())
            EXPECT_TRUE(snack.text().startsWith(c.snackText)) << c.name << ": " << snack.text().toStdString();
    }
}

TEST_F(AdminConsoleTest, AnActionReloadsItsSectionWithoutTheSpinner) {
    b.fake.enqueue("POST", kStats, users(1));
    section.start();
    ASSERT_TRUE(settled());
    b.fake.enqueue("POST", "/rest/v1/rpc/admin_set_admin", FakeReply::empty(204));
    b.fake.enqueue("POST", kStats, users(2));
    EXPECT_TRUE(runTask(runAdminAction(
        context, [](const AdminService& s) { return s.setAdmin(QStringLiteral("u1"), true); },
        QStringLiteral("Güncellendi."), section.reloader())));
    // The new value is there as soon as the action's task ends, so the action waits for the reload
    // and doesn't merely start it.
    EXPECT_EQ(section.value().toInt(), 2);
    EXPECT_EQ(snack.text(), "Güncellendi.");
}

TEST(TemporaryPassword, TenCharactersDrawnEvenlyFromTheUnambiguousAlphabet) {
    const QString alphabet = temporaryPasswordAlphabet();
    ASSERT_EQ(alphabet.size(), 55);
    // Characters that are easily mistaken for one another, and the space. The 62 ASCII letters and
    // digits less these seven make 55.
    for (const QChar c : QStringLiteral("ilo IO01"))
        EXPECT_FALSE(alphabet.contains(c)) << QString(c).toStdString();
    // A repeated character would be drawn twice as often as the others; the set has 55 members
    // only if there is none.
    EXPECT_EQ(QSet<QChar>(alphabet.begin(), alphabet.end()).size(), 55);

    constexpr int kDraws = 20000;
    QHash<QChar, int> counts;
    QSet<QString> seen;
    for (int i = 0; i < kDraws; ++i) {
        const QString p = generateTemporaryPassword();
        ASSERT_EQ(p.size(), kTemporaryPasswordLength);
        for (const QChar c : p) {
            ASSERT_TRUE(alphabet.contains(c)) << p.toStdString();
            ++counts[c];
        }
        seen.insert(p);
    }
    // Ten characters out of 55 give about 2.5e17 passwords. Among 20000 draws the chance of a
    // repeat is below one in a hundred million, so a repeat points to the generator.
    EXPECT_EQ(seen.size(), kDraws) << "every proposal is new";
    // Chi-square over 55 cells (54 degrees of freedom): a fair source stays
    // far below 110 (p < 1e-5); a modulo bias of the kind 256 % 55 gives
    // several hundred at this sample size.
    const double expected = double(kDraws) * kTemporaryPasswordLength / alphabet.size();
    double chi = 0;
    for (const QChar c : alphabet) {
        // Each character is expected about 3636 times (20000 × 10 / 55). One that is never drawn
        // counts as 0 and adds about 3636 to the sum, far over the limit by itself.
        const double d = counts.value(c) - expected;
        chi += d * d / expected;
    }
    EXPECT_LT(chi, 110.0);
}

TEST(AdminDialogs, ValidatorsOfResetAndDelete) {
    struct Case {
        QString text;
        bool password;
        bool deleteAli;
    };
    // A password needs eight characters after trimming: seven digits padded to eleven with spaces
    // are still refused. The name is compared trimmed and without regard to case, but a space
    // inside it counts.
    const QList<Case> cases = {
        {"", false, false},
        {"1234567", false, false},
        {"  1234567  ", false, false},
        {"12345678", true, false},
        {"ali", false, true},
        {"  ALİ ", false, false}, // the Turkish dotted capital is not an "i"
        {"  ALI ", false, true},
        {"alic", false, false},
        {"al i", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(temporaryPasswordAccepted({c.text}), c.password) << c.text.toStdString();
        EXPECT_EQ(deleteConfirmationAccepted({c.text}, QStringLiteral("ali")), c.deleteAli)
            << c.text.toStdString();
    }
    EXPECT_FALSE(temporaryPasswordAccepted({}));
    // An empty user name is never confirmed, even though the empty text equals it.
    EXPECT_FALSE(deleteConfirmationAccepted({""}, QString()));
}

TEST(AdminTabs, EightTabsInOrder) {
    QStringList labels;
    for (const AdminTab& t : adminTabs())
        labels << t.label;
    // Compares labels and order exactly, so adding, renaming or moving a tab means changing this
    // list too.
    EXPECT_EQ(labels, (QStringList{"Genel bakış", "Kullanıcılar", "Şifre talepleri", "Duyurular",
                                   "Hata raporları", "Şikayetler", "Sürümler", "Kayıtlar"}));
}

} // namespace
