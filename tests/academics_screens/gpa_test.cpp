// The GPA calculator as a user meets it: its rules, the screen and its storage notice.
#include "support/screen/screen_kit.h"

#include "academics/gpa_store.h"
#include "academics/ui/gpa_view.h"
#include "storage/master_key.h"
#include "storage/secure_box.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace zv {
namespace {

using test::ScreenKit;

// Each threshold belongs to the level above it: 3.0 is already "high" and 2.0 already "mid", while
// 2.99 and 1.99 fall just short. The level has no step of its own at 3.5; only the chip changes
// there. A missing average gives "none" with no chip, so a student without grades is not warned as
// if the average were low.
TEST(GpaRules, LevelsAndHonourChipsAtTheirThresholds) {
    struct Case {
        std::optional<double> average;
        const char* level;
        const char* chip;
    };
    const Case cases[] = {{3.5, "high", "🏆 Yüksek onur seviyesi"},
                          {3.0, "high", "🎖️ Onur seviyesi"},
                          {2.99, "mid", ""},
                          {2.0, "mid", ""},
                          {1.99, "low", "⚠️ 2,00'ın altında"},
                          {std::nullopt, "none", ""}};
    for (const Case& c : cases) {
        // The -1 only labels a failing case that has no average; gpaLevel itself receives the
        // empty optional.
        EXPECT_EQ(gpaLevel(c.average), QString::fromUtf8(c.level)) << c.average.value_or(-1);
        EXPECT_EQ(gpaHonourText(c.average), QString::fromUtf8(c.chip)) << c.average.value_or(-1);
    }
}

// Comma and dot both work as the decimal sign, outer spaces are ignored and ",5" reads as 0.5.
// Text with a second separator gives 0 as a whole, not its readable start: "1,5." is 0, not 1.5. A
// result of 0 therefore means an empty, unreadable or truly zero credit alike.
TEST(GpaRules, CreditsAsTyped) {
    const QList<QPair<QString, double>> cases{{"3,5", 3.5}, {"3.5", 3.5}, {" 4 ", 4},  {"", 0},
                                              {".", 0},     {"1,5.", 0},  {"1..2", 0}, {"0", 0},
                                              {"12", 12},   {",5", 0.5}};
    for (const auto& [text, credit] : cases)
        EXPECT_DOUBLE_EQ(parseCredit(text), credit) << text.toStdString();
}

// GoogleTest builds a new fixture for each test, so terms added in one test do not reach the next.
// Tests edit through the store or through the view, and both act on the same terms, so a change
// made by one can be checked through the other.
class GpaScreen : public ::testing::Test {
protected:
    // Usable before any page is loaded, which lets a test fill in terms first and then open the
    // screen on them.
    GpaStore& store() { return *kit.objects().gpaStore; }
    // Read from the loaded page's "view" property, so kit.load has to come first.
    GpaView* view() { return kit.item()->property("view").value<GpaView*>(); }
    // Searches the page anew on each call. A list kept from an earlier call still holds the old
    // pointers after a row is deleted, so take it again after such an edit.
    QList<QQuickItem*> rowsItems() {
        return ScreenKit::findAllIn(kit.item(), QStringLiteral("gpaCourseRow"));
    }
    // Looks the row up by course id and not by position, since deletes and undos shift positions.
    // Gives null when no row has the id or the row has no such field; callers that read a property
    // straight away count on the row being there.
    QQuickItem* fieldOfRow(const QString& courseId, const QString& field) {
        for (QQuickItem* row : rowsItems()) {
            if (row->property("courseId").toString() == courseId) {
                const QList<QQuickItem*> found = ScreenKit::findAllIn(row, field);
                return found.isEmpty() ? nullptr : found.first();
            }
        }
        return nullptr;
    }
    ScreenKit kit;
};

TEST_F(GpaScreen, EmptyThenTheFirstTerm) {
    QQuickItem* page = kit.load(QStringLiteral("Zelvora/Academics/GpaCalculatorScreen.qml"));
    ASSERT_NE(page, nullptr);
    kit.settle();
    // With no courses the value is a dash, not a zero that would look like a real average.
    EXPECT_EQ(kit.find("gpaValue")->property("text").toString(), QStringLiteral("—"));
    EXPECT_EQ(kit.find("gpaCountLine")->property("text").toString(),
              QStringLiteral("Ders ve not ekledikçe ortalaman burada hesaplanır."));
    EXPECT_FALSE(kit.find("gpaHonour")->isVisible());
    EXPECT_TRUE(kit.find("gpaEmpty")->isVisible());
    // The add icon beside the words, no typed plus sign for a screen reader to read.
    EXPECT_EQ(kit.find("gpaFirstTerm")->property("text").toString(), QStringLiteral("İlk dönemi ekle"));
    EXPECT_EQ(kit.find("gpaFirstTerm")->property("iconName").toString(), QStringLiteral("add"));
    kit.pictures(QStringLiteral("gpa-empty"));

    ASSERT_TRUE(kit.click(QStringLiteral("gpaFirstTerm")));
    // The size is asserted, not just expected, because the next lines index the first term. One
    // click brings a term named by its number and one course in it, so the user can type at once.
    ASSERT_EQ(store().terms().size(), 1);
    EXPECT_EQ(store().terms()[0]->name, QStringLiteral("1. Dönem"));
    EXPECT_EQ(store().terms()[0]->courses.size(), 1);
    kit.settle();
    EXPECT_EQ(rowsItems().size(), 1);
}

// Edits that will not be kept say so on the GPA screen itself, at once: with the sealed
// terms locked (the key store gives no key) before the first edit, and after a write that
// failed. The home page's banner is not the only one that knows.
TEST(GpaScreenStorage, EditsThatWillNotBeKeptSaySoBesideTheEdit) {
    // Gives an empty string when the notice is absent as well as when it is hidden, so the same
    // call can be polled both for the notice to appear and for it to go.
    const auto noticeText = [](ScreenKit& kit) -> QString {
        QQuickItem* notice = kit.find("gpaStorageNotice");
        if (!notice || !notice->isVisible())
            return {};
        QQuickItem* text = ScreenKit::findIn(notice, QStringLiteral("secureBoxBannerText"));
        return text ? text->property("text").toString() : QString();
    };
    {
        const QString sealed = QStringLiteral("enc1:QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo=");
        ScreenKit::Options options;
        options.preferences.insert(GpaStore::recordKey, sealed);
        // The entry for the master key exists but does not yield a key, which the hasKey check
        // below confirms. Both entries go into the options because the kit takes them when it is
        // built.
        options.secureStore.insert(masterKeyEntry, QStringLiteral("anahtar-değil"));
        ScreenKit kit(options);
        ASSERT_FALSE(kit.objects().box->hasKey());
        ASSERT_NE(kit.load(QStringLiteral("Zelvora/Academics/GpaCalculatorScreen.qml")), nullptr);
        kit.settle();
        EXPECT_EQ(noticeText(kit),
                  QStringLiteral("Şifreli verilerin şu an açılamıyor, yaptığın değişiklikler "
                                 "kaydedilmiyor. Uygulamayı kapatıp yeniden aç."));
        QQuickItem* notice = kit.find("gpaStorageNotice");
        ASSERT_NE(notice, nullptr);
        // In this state the notice offers no reset, only the advice to close and reopen the app.
        EXPECT_FALSE(ScreenKit::findIn(notice, QStringLiteral("secureBoxResetButton"))->isVisible());
        ASSERT_TRUE(kit.click(QStringLiteral("gpaFirstTerm")));
        kit.settle();
        // The edit must not write over the record that could not be opened, or the terms sealed in
        // it would be lost.
        EXPECT_EQ(kit.preferences().getString(GpaStore::recordKey), sealed) << "the sealed record stays";
        EXPECT_FALSE(noticeText(kit).isEmpty());
        kit.pictures(QStringLiteral("gpa-not-kept"));
    }
    {
        ScreenKit kit;
        // The default options give a box with its key, so the notice that follows can only come
        // from the failed write.
        ASSERT_TRUE(kit.objects().box->hasKey());
        ASSERT_NE(kit.load(QStringLiteral("Zelvora/Academics/GpaCalculatorScreen.qml")), nullptr);
        kit.settle();
        EXPECT_EQ(noticeText(kit), QString());
        // The predicate is asked with the key being written; only the GPA record fails, and writes
        // of other preferences go on.
        kit.preferences().failWrite = [](const QString& key) { return key == GpaStore::recordKey; };
        ASSERT_TRUE(kit.click(QStringLiteral("gpaFirstTerm")));
        ASSERT_TRUE(kit.waitFor([&] { return !noticeText(kit).isEmpty(); }));
        // A failed write has its own wording, apart from that of the locked record above.
        EXPECT_EQ(noticeText(kit), QStringLiteral("Son değişikliklerin kaydedilemedi."));
        // The next write that lands takes the note away.
        kit.preferences().failWrite = nullptr;
        // A further edit is what brings the next write; lifting the failure alone saves nothing.
        ASSERT_TRUE(kit.click(QStringLiteral("addTerm")));
        EXPECT_TRUE(kit.waitFor([&] { return noticeText(kit).isEmpty(); }));
    }
}

// Each keystroke changes the stored credit while the field is in use. Building the row again would
// lose focus and cursor, and putting the stored number back as text would swallow the comma: after
// "3," the store holds 3, yet the field must still read "3,".
TEST_F(GpaScreen, TypingACreditKeepsFocusAndCursorWhileEveryKeystrokeSaves) {
    store().addTerm();
    QQuickItem* page = kit.load(QStringLiteral("Zelvora/Academics/GpaCalculatorScreen.qml"));
    ASSERT_NE(page, nullptr);
    kit.settle();
    const QString id = store().terms()[0]->courses[0]->id;
    QQuickItem* credit = fieldOfRow(id, QStringLiteral("gpaCourseCredit"));
    ASSERT_NE(credit, nullptr);
    ASSERT_TRUE(kit.click(credit));
    // Each step pairs a key with the credit stored after it: "3" gives 3, "3," stays 3 and "3,5"
    // gives 3.5.
    const QList<QPair<QString, double>> steps{{"3", 3}, {",", 3}, {"5", 3.5}};
    QString typed;
    for (const auto& [key, stored] : steps) {
        kit.type(key);
        typed += key;
        kit.settle();
        EXPECT_DOUBLE_EQ(store().terms()[0]->courses[0]->credit, stored) << typed.toStdString();
        EXPECT_EQ(fieldOfRow(id, QStringLiteral("gpaCourseCredit")), credit); // the same field lives on
        EXPECT_TRUE(credit->hasActiveFocus());
        EXPECT_EQ(credit->property("cursorPosition").toInt(), typed.size());
        EXPECT_EQ(credit->property("text").toString(), typed);
    }
    // Letters are refused, and four characters are the most.
    kit.type(QStringLiteral("a12"));
    EXPECT_EQ(credit->property("text").toString(), QStringLiteral("3,51"));
}

TEST_F(GpaScreen, DeleteAndUndoRestoresTheRowInPlaceAndASecondDeleteVoidsTheFirst) {
    // The new term already has one course, so two more make three rows.
    auto term = store().addTerm();
    store().addCourse(*term);
    store().addCourse(*term);
    // A reference to the term's own list, so the checks below see each delete and undo without
    // fetching it again.
    auto& rows = term->courses;
    store().updateCourse(*rows[0], QStringLiteral("Fizik"), 4.0);
    store().updateCourse(*rows[1], QStringLiteral("Kimya"), 2.5);
    store().setGrade(*rows[1], LetterGrade::ba);
    // A name of spaces counts as no name: its delete message further down is the plain "Ders
    // silindi." and quotes nothing.
    store().updateCourse(*rows[2], QStringLiteral("   "), 3.0);
    QQuickItem* page = kit.load(QStringLiteral("Zelvora/Academics/GpaCalculatorScreen.qml"));
    ASSERT_NE(page, nullptr);
    kit.settle();
    // Credits are shown with a comma and without needless decimals: 2.5 as "2,5" and 4.0 as "4".
    EXPECT_EQ(fieldOfRow(rows[1]->id, QStringLiteral("gpaCourseCredit"))->property("text").toString(), "2,5");
    EXPECT_EQ(fieldOfRow(rows[0]->id, QStringLiteral("gpaCourseCredit"))->property("text").toString(), "4");
    kit.pictures(QStringLiteral("gpa"));

    // The id is copied out first, because after the delete rows[1] is the next course.
    const QString kimya = rows[1]->id;
    QQuickItem* fizikName = fieldOfRow(rows[0]->id, QStringLiteral("gpaCourseName"));
    view()->deleteCourse(term->id, kimya);
    kit.settle();
    EXPECT_EQ(view()->undoText(), QStringLiteral("\"Kimya\" silindi."));
    // The undo rides on the window's snack bar.
    QObject* snack = kit.singleton(QStringLiteral("Zelvora.Ui"), QStringLiteral("SnackBar"));
    ASSERT_NE(snack, nullptr);
    EXPECT_TRUE(snack->property("shown").toBool());
    EXPECT_EQ(snack->property("text").toString(), QStringLiteral("\"Kimya\" silindi."));
    EXPECT_EQ(snack->property("actionText").toString(), QStringLiteral("Geri al"));
    EXPECT_EQ(rowsItems().size(), 2);
    // Going through the bar's action and not view()->undo() also checks that the bar is tied to
    // the view.
    QMetaObject::invokeMethod(snack, "triggerAction");
    kit.settle();
    EXPECT_FALSE(snack->property("shown").toBool());
    ASSERT_EQ(rows.size(), 3);
    // The course returns to index 1, between its old neighbours, with its id, name, credit and
    // grade.
    EXPECT_EQ(rows[1]->id, kimya);
    EXPECT_EQ(rows[1]->name, QStringLiteral("Kimya"));
    EXPECT_DOUBLE_EQ(rows[1]->credit, 2.5);
    EXPECT_EQ(rows[1]->grade, LetterGrade::ba);
    EXPECT_FALSE(view()->canUndo());
    EXPECT_EQ(fieldOfRow(rows[0]->id, QStringLiteral("gpaCourseName")), fizikName); // untouched rows stay

    // Two deletes: only the second can come back.
    const QString blank = rows[2]->id;
    // From Fizik, Kimya and the nameless course, the first and the last are deleted. The second
    // delete replaces the pending undo, so only the nameless one returns, after Kimya, and Fizik
    // is gone for good.
    view()->deleteCourse(term->id, rows[0]->id);
    view()->deleteCourse(term->id, blank);
    kit.settle();
    EXPECT_EQ(snack->property("text").toString(), QStringLiteral("Ders silindi."));
    EXPECT_TRUE(view()->canUndo());
    QMetaObject::invokeMethod(snack, "triggerAction");
    kit.settle();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->id, kimya);
    EXPECT_EQ(rows[1]->id, blank);
    view()->undo(); // nothing left to undo
    EXPECT_EQ(rows.size(), 2);

    // Another message takes the bar: the undo goes with the bar it rode on.
    view()->deleteCourse(term->id, blank);
    kit.settle();
    ASSERT_TRUE(view()->canUndo());
    QMetaObject::invokeMethod(snack, "show", Q_ARG(QString, QStringLiteral("Başka bir ileti")),
                              Q_ARG(int, 4000));
    // Checked without a settle: the undo must end as soon as the other message is shown.
    EXPECT_FALSE(view()->canUndo());
    // The action now belongs to the other message and must not bring the course back, so Kimya
    // stays alone.
    QMetaObject::invokeMethod(snack, "triggerAction");
    EXPECT_EQ(rows.size(), 1);
}

// An edit redraws only what it changes: the other term's card and every row
// stay the very items they were. A row back from an undo does not enter
// again; a new row does.
TEST_F(GpaScreen, AnEditKeepsTheOtherCardsAndOnlyNewRowsEnter) {
    auto fall = store().addTerm();
    auto spring = store().addTerm();
    store().addCourse(*spring);
    QQuickItem* page = kit.load(QStringLiteral("Zelvora/Academics/GpaCalculatorScreen.qml"));
    ASSERT_NE(page, nullptr);
    kit.settle();
    auto rowOf = [&](const QString& courseId) -> QQuickItem* {
        for (QQuickItem* row : rowsItems())
            if (row->property("courseId").toString() == courseId)
                return row;
        return nullptr;
    };
    // A progress below 1 means a row is still entering. With no rows this is true at once, which
    // is why the row count is asserted before the wait.
    auto atRest = [&] {
        for (QQuickItem* row : rowsItems())
            if (ScreenKit::entranceOf(row)->property("progress").toDouble() < 1.0)
                return false;
        return true;
    };
    ASSERT_EQ(rowsItems().size(), 3);
    ASSERT_TRUE(kit.waitFor(atRest));
    QQuickItem* springCard = ScreenKit::findIn(page, QStringLiteral("gpaTerm_") + spring->id);
    QQuickItem* fallCard = ScreenKit::findIn(page, QStringLiteral("gpaTerm_") + fall->id);
    ASSERT_NE(springCard, nullptr);
    // Kept as pointers: the comparison after the edit passes only if the same items stand in the
    // same order, not merely equal ones.
    const QList<QQuickItem*> rowsBefore = rowsItems();

    store().updateCourse(*fall->courses[0], QStringLiteral("Fizik"), 4.0);
    store().setGrade(*fall->courses[0], LetterGrade::aa);
    kit.settle();
    // One AA course of 4 credits is the whole average of the term, hence 4,00. The changed badge
    // proves that the edit reached the card, so the checks for unchanged items mean something.
    EXPECT_EQ(ScreenKit::findIn(fallCard, QStringLiteral("gpaTermBadgeText"))->property("text").toString(),
              QStringLiteral("YNO 4,00"));
    EXPECT_EQ(ScreenKit::findIn(page, QStringLiteral("gpaTerm_") + spring->id), springCard);
    EXPECT_EQ(ScreenKit::findIn(page, QStringLiteral("gpaTerm_") + fall->id), fallCard);
    EXPECT_EQ(rowsItems(), rowsBefore);
    EXPECT_TRUE(atRest());

    const QString second = spring->courses[1]->id;
    view()->deleteCourse(spring->id, second);
    kit.settle();
    ASSERT_EQ(rowOf(second), nullptr);
    view()->undo();
    ASSERT_TRUE(kit.waitFor([&] { return rowOf(second) != nullptr; }));
    // Read as soon as the row is found; an entrance under way would show here as less than 1.
    EXPECT_DOUBLE_EQ(ScreenKit::entranceOf(rowOf(second))->property("progress").toDouble(), 1.0);

    store().addCourse(*spring);
    const QString added = spring->courses.last()->id;
    ASSERT_TRUE(kit.waitFor([&] { return rowOf(added) != nullptr; }));
    // No settle may come before this check, or the new row could finish its entrance and read 1.
    EXPECT_LT(ScreenKit::entranceOf(rowOf(added))->property("progress").toDouble(), 1.0);
    EXPECT_EQ(ScreenKit::findIn(page, QStringLiteral("gpaTerm_") + spring->id), springCard);
}

} // namespace
} // namespace zv
