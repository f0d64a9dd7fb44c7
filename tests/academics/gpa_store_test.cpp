/*
 * Exercises grade averaging, Turkish-style number formatting, letter grade labels and the GPA
 * store against an encrypted key-value box. The store tests share one path: a fixture supplies the
 * box and its backing prefs, loadGpaStore parses the text under kKey, edits change the in-memory
 * terms, and saves go back through the box. Saves finish asynchronously, so tests call settle
 * before looking at stored text or write counts. Text seeded into the box goes through runTask
 * first, because loading has to find it there. The later tests cover damaged records, the copy
 * kept before replacement, and lookups by id.
 */
#include "academics/gpa_store.h"
#include "secure_box_fixture.h"
#include "support/debug_capture.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace zv;

namespace {

// Builds a detached row with only a credit and a grade, enough for the average cases and for the
// insert test.
std::shared_ptr<GpaCourse> row(double credit, std::optional<LetterGrade> grade) {
    return GpaCourse::create(std::nullopt, QString(), credit, grade);
}

const QString kKey = QStringLiteral("gpa.terms.v1");
// Compared as a whole line against captured debug output, so a change to the logged wording breaks
// the count in the damaged-record cases. The same line is expected whatever the defect in the
// record was.
const QString kBadLine = QStringLiteral("GNO kaydı okunamadı, boş başlanıyor: FormatException");

} // namespace

// The average is the sum of points times credit divided by the sum of credits. AA×3 and CC×1 give
// (4·3 + 2·1) / 4 = 3.5. An ungraded row adds neither credit nor count, while FF adds its credit
// with zero points: (0·4 + 4·4) / 8 = 2.0. With no graded credit the average is empty instead of a
// division by zero.
TEST(GpaAverage, CountsOnlyGradedRowsWithCredit) {
    using G = LetterGrade;
    const struct {
        const char* name;
        GpaCourseList rows;
        std::optional<double> average;
        double credits;
        int count;
    } cases[] = {
        {"no rows", {}, std::nullopt, 0, 0},
        {"graded, credit 0 only", {row(0, G::aa), row(0, G::cc)}, std::nullopt, 0, 0},
        {"AA×3 and CC×1", {row(3, G::aa), row(1, G::cc)}, 3.5, 4, 2},
        {"ungraded row skipped", {row(2, G::bb), row(5, std::nullopt)}, 3.0, 2, 1},
        {"FF counts as zero points", {row(4, G::ff), row(4, G::aa)}, 2.0, 8, 2},
        {"half credits", {row(2.5, G::ba), row(0.5, G::dd)}, (3.5 * 2.5 + 1.0 * 0.5) / 3.0, 3.0, 2},
    };
    for (const auto& c : cases) {
        const GpaAverage a = GpaAverage::of(c.rows);
        EXPECT_EQ(a.average.has_value(), c.average.has_value()) << c.name;
        // Guards the dereferences; a mismatch in presence has already been reported by the check
        // above.
        if (a.average && c.average)
            EXPECT_DOUBLE_EQ(*a.average, *c.average) << c.name;
        EXPECT_DOUBLE_EQ(a.credits, c.credits) << c.name;
        EXPECT_EQ(a.count, c.count) << c.name;
    }
    EXPECT_EQ(formatGpa(3.5), QStringLiteral("3,50"));
}

// One value goes through both formatters: 2.456 becomes 2,46 as an average and 2,5 as credits.
// Credits drop the decimal part when whole, so 10.0 prints as 10, while averages keep two places.
TEST(GpaFormats, CommaDecimalsAndWholeCredits) {
    const struct {
        double value;
        const char* gpa;
        const char* credits;
    } cases[] = {
        {3.0, "3,00", "3"}, {2.456, "2,46", "2,5"}, {0.5, "0,50", "0,5"}, {10.0, "10,00", "10"},
        {0.0, "0,00", "0"}, {2.34, "2,34", "2,3"},  {4.0, "4,00", "4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatGpa(c.value), QString::fromLatin1(c.gpa)) << c.value;
        EXPECT_EQ(formatCredits(c.value), QString::fromLatin1(c.credits)) << c.value;
    }
}

TEST(LetterGrade, LabelsAreExactAndOrdered) {
    QStringList labels;
    for (auto g : allLetterGrades())
        labels << letterGradeLabel(g);
    // The order, from highest grade to lowest, is part of the expectation, not just the set of
    // labels.
    EXPECT_EQ(labels, QStringList({"AA", "BA", "BB", "CB", "CC", "DC", "DD", "FD", "FF"}));
    EXPECT_EQ(letterGradeFromLabel(QStringLiteral("BA")), LetterGrade::ba);
    // Lookup is case-sensitive and wants the full label; a miss gives an empty optional, not a
    // default grade.
    EXPECT_EQ(letterGradeFromLabel(QStringLiteral("ba")), std::nullopt);
    EXPECT_EQ(letterGradeFromLabel(QStringLiteral("A")), std::nullopt);
    EXPECT_EQ(letterGradeFromLabel(std::nullopt), std::nullopt);
}

TEST(GpaStore, EditsSaveTheWholeRecordEachTime) {
    test::SecureBoxFixture f;
    // The store keeps writing through this box after loading, so the fixture is declared first and
    // outlives it.
    auto store = loadGpaStore(&f.box);
    int notified = 0;
    QObject::connect(store.get(), &GpaStore::changed, [&] { ++notified; });

    auto first = store->addTerm();
    auto second = store->addTerm();
    store->removeTerm(*first);
    auto third = store->addTerm();
    // Names count the terms present, so they may repeat after a removal.
    EXPECT_EQ(second->name, QStringLiteral("2. Dönem"));
    EXPECT_EQ(third->name, QStringLiteral("2. Dönem"));
    ASSERT_EQ(third->courses.size(), 1);
    EXPECT_TRUE(third->courses[0]->name.isEmpty());
    EXPECT_EQ(third->courses[0]->credit, 0);
    EXPECT_FALSE(third->courses[0]->grade);
    // With both terms named alike, the id is what tells them apart.
    EXPECT_NE(second->id, third->id);

    // Holding this pointer keeps the row alive after its removal, so the same object can be
    // inserted into another term below.
    auto only = third->courses[0];
    store->updateCourse(*only, QStringLiteral(" Fizik "), 4.0);
    store->setGrade(*only, LetterGrade::ba);
    EXPECT_EQ(only->name, QStringLiteral(" Fizik ")); // kept as typed
    // Returns the index the row had, which an undo can pass back to insertCourse; -1 means the row
    // was not in the term.
    EXPECT_EQ(store->removeCourse(*third, *only), 0);
    EXPECT_TRUE(third->courses.isEmpty());
    EXPECT_EQ(store->terms().size(), 2); // the term stays without rows
    EXPECT_EQ(store->removeCourse(*third, *only), -1);

    // Undo-style inserts clamp the index.
    store->insertCourse(*second, -1, row(1, std::nullopt));
    store->insertCourse(*second, 99, only);
    // The term already held its blank starting row with credit 0, so credit 1 in front shows that
    // index -1 went to the start and not the end.
    EXPECT_EQ(second->courses.first()->credit, 1);
    EXPECT_EQ(second->courses.last(), only);

    test::settle();
    // Ten editing calls were made above, counting the removeCourse that returned -1. Ten writes
    // for them show that saves in quick succession are not merged into one.
    EXPECT_EQ(notified, 10);
    EXPECT_EQ(f.prefs.writeCount, 10);
    // The raw preference carries the encryption prefix, while reading through the box gives back
    // the plain record text.
    EXPECT_TRUE(f.prefs.getString(kKey)->startsWith(QStringLiteral("enc1:")));
    EXPECT_EQ(f.box.read(kKey), store->recordText());
}

TEST(GpaStore, RecordTextIsByteExactAndReadsBack) {
    test::SecureBoxFixture f;
    // Pins key order, the absence of spaces, 4.0 for a whole credit, null for no grade and escaped
    // quotes. Ids must survive loading, and the term with no courses must stay empty instead of
    // gaining a blank row.
    const QString text =
        QStringLiteral(R"([{"id":"1700000000000000-0","name":"1. Dönem","courses":[)"
                       R"({"id":"1700000000000000-1","name":"Matematik \"I\"","credit":4.0,"grade":null},)"
                       R"({"id":"1700000000000000-2","name":"","credit":2.5,"grade":"BA"}]},)"
                       R"({"id":"1700000000000000-3","name":"","courses":[]}])");
    test::runTask(f.box.write(kKey, text));
    auto store = loadGpaStore(&f.box);
    ASSERT_EQ(store->terms().size(), 2);
    EXPECT_EQ(store->recordText(), text);
    // Saves without an edit, so the stored bytes come from the serializer and not just from the
    // seeded text.
    store->save();
    test::settle();
    EXPECT_EQ(f.box.read(kKey), text);
}

// Missing or null fields and unknown grade labels are tolerated, but a value of the wrong type
// rejects the whole record. In the "element not an object" case even the valid first term is
// dropped.
TEST(GpaStore, ReadsToleratedGapsAndDropsBadRecords) {
    const struct {
        const char* name;
        const char* stored;
        bool bad;
    } cases[] = {
        {"missing ids, integer credit", R"([{"courses":[{"credit":4,"grade":"BA"}]}])", false},
        {"nulls everywhere", R"([{"id":null,"name":null,"courses":null}])", false},
        {"unknown grade labels", R"([{"courses":[{"grade":"ba"},{"grade":"A"}]}])", false},
        {"extra keys", R"([{"x":1,"courses":[{"y":[1]}]}])", false},
        {"credit as text", R"([{"courses":[{"credit":"4"}]}])", true},
        {"not JSON", "{[", true},
        {"top level object", R"({"id":"a"})", true},
        {"element not an object", R"([{"courses":[]}, 3])", true},
        {"row not an object", R"([{"courses":["x"]}])", true},
        {"name a number", R"([{"name":5}])", true},
        {"grade a number", R"([{"courses":[{"grade":4}]}])", true},
        {"courses an object", R"([{"courses":{}}])", true},
    };
    for (const auto& c : cases) {
        test::SecureBoxFixture f;
        test::runTask(f.box.write(kKey, QString::fromUtf8(c.stored)));
        // Taken after seeding, so only writes caused by loading would show up as a difference.
        const int writes = f.prefs.writeCount;
        test::DebugCapture debug;
        auto store = loadGpaStore(&f.box);
        test::settle();
        EXPECT_EQ(debug.count(kBadLine), c.bad ? 1 : 0) << c.name;
        // Each tolerated record holds exactly one term, so an empty list means the record was
        // rejected.
        EXPECT_EQ(store->terms().isEmpty(), c.bad) << c.name;
        // The stored text is untouched until something changes.
        EXPECT_EQ(f.prefs.writeCount, writes) << c.name;
    }

    test::SecureBoxFixture f;
    test::runTask(
        f.box.write(kKey, QStringLiteral(R"([{"courses":[{"credit":4,"grade":"BA"},{"grade":"ba"}]}])")));
    auto store = loadGpaStore(&f.box);
    const auto& term = store->terms().at(0);
    EXPECT_FALSE(term->id.isEmpty());
    ASSERT_EQ(term->courses.size(), 2);
    EXPECT_FALSE(term->courses[0]->id.isEmpty());
    // Rows stored without ids receive distinct ones on load, since later calls find rows by id.
    EXPECT_NE(term->courses[0]->id, term->courses[1]->id);
    EXPECT_EQ(term->courses[0]->credit, 4.0);
    EXPECT_EQ(term->courses[0]->grade, LetterGrade::ba);
    EXPECT_FALSE(term->courses[1]->grade);
    // The integer 4 from the stored text is written back as 4.0.
    EXPECT_TRUE(store->recordText().contains(QStringLiteral(R"("credit":4.0,"grade":"BA")")));
}

TEST(GpaStore, AnUnreadableRecordIsKeptAsideOnceBeforeItIsReplaced) {
    test::SecureBoxFixture f;
    const QString damaged = QStringLiteral(R"([{"name":"Güz","courses":[{"credit":"4"}]}])");
    test::runTask(f.box.write(kKey, damaged));
    auto store = loadGpaStore(&f.box);
    EXPECT_TRUE(store->terms().isEmpty());

    store->addTerm();
    test::settle();
    // The first save after a failed load copies the old text under the suffixed key before the new
    // record takes its place.
    EXPECT_EQ(f.box.read(kKey + ".yedek"), damaged);
    // Kept once: a later save leaves the copy as it was.
    test::runTask(f.box.write(kKey + ".yedek", QStringLiteral("işaret")));
    store->addTerm();
    test::settle();
    // The marker would have been overwritten if the second save had made the copy again.
    EXPECT_EQ(f.box.read(kKey + ".yedek"), QStringLiteral("işaret"));
    EXPECT_TRUE(f.prefs.getString(kKey + ".yedek")->startsWith(QStringLiteral("enc1:")));

    // The copy is never read back: the next start sees only the new record.
    auto again = loadGpaStore(&f.box);
    // Both added terms are present, one from each addTerm call.
    EXPECT_EQ(again->terms().size(), 2);
}

// Until the copy is stored the record is not replaced, and the box says writing failed.
TEST(GpaStore, ARecordWhoseCopyCannotBeStoredIsNotReplaced) {
    test::SecureBoxFixture f;
    const QString damaged = QStringLiteral(R"([{"name":"Güz","courses":[{"credit":"4"}]}])");
    test::runTask(f.box.write(kKey, damaged));
    auto store = loadGpaStore(&f.box);
    // Only the copy's key fails. A write to the main key would succeed, so the damaged text
    // surviving there shows that the store holds back the replacement.
    f.prefs.failWrite = [](const QString& key) { return key == kKey + ".yedek"; };
    // The second attempt checks that a failed copy is not taken as done, which would let the next
    // save replace the record.
    for (int attempt = 0; attempt < 2; ++attempt) {
        store->addTerm();
        test::settle();
        EXPECT_EQ(f.box.read(kKey), damaged) << attempt;
        EXPECT_TRUE(f.box.writeFailed()) << attempt;
    }
    f.prefs.failWrite = {};
    store->addTerm();
    test::settle();
    EXPECT_EQ(f.box.read(kKey + ".yedek"), damaged);
    EXPECT_FALSE(f.box.writeFailed());
    // The two terms added while writing failed stayed in memory, so the first successful save
    // stores them with the third.
    EXPECT_EQ(loadGpaStore(&f.box)->terms().size(), 3);
}

TEST(GpaStore, QmlCallsFindItemsById) {
    test::SecureBoxFixture f;
    auto store = loadGpaStore(&f.box);
    const QString termId = store->addTermItem();
    const QString courseId = store->terms()[0]->courses[0]->id;
    store->setCourseName(courseId, QStringLiteral("Kimya"));
    store->setCourseCredit(courseId, 3);
    store->setCourseGrade(courseId, QStringLiteral("AA"));
    EXPECT_EQ(store->overallAverageText(), QStringLiteral("4,00"));
    EXPECT_EQ(store->overallCreditsText(), QStringLiteral("3"));

    // The row the screen keeps for an undo: id, name, credit and grade label.
    const QVariantMap courseRow{{"id", courseId}, {"name", "Kimya"}, {"credit", 3.0}, {"grade", "AA"}};
    // The returned position goes straight into insertCourseItem, putting the row back where it
    // was.
    const int at = store->removeCourseItem(termId, courseId);
    EXPECT_EQ(at, 0);
    // With the only graded row gone there is no average, and a dash is shown instead of 0,00.
    EXPECT_EQ(store->overallAverageText(), QStringLiteral("—"));
    store->insertCourseItem(termId, at, courseRow);
    EXPECT_EQ(store->terms()[0]->courses[0]->id, courseId);
    EXPECT_EQ(store->overallAverageText(), QStringLiteral("4,00"));
    store->setCourseGrade(courseId, QString());
    EXPECT_FALSE(store->terms()[0]->courses[0]->grade);
    // Unknown ids change nothing and write nothing.
    test::settle();
    // Read after settling, so writes still pending from the earlier edits are not blamed on the
    // calls with unknown ids.
    const int writes = f.prefs.writeCount;
    store->renameTermItem(QStringLiteral("yok"), QStringLiteral("x"));
    store->setCourseName(QStringLiteral("yok"), QStringLiteral("x"));
    test::settle();
    EXPECT_EQ(f.prefs.writeCount, writes);
}
