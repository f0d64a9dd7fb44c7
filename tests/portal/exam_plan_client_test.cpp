/*
 * Tests how exam plans are found and read from a university's exam service. The parsing functions
 * are called directly on JSON; the client runs against a local HTTPS server that gives canned
 * answers and records what was asked. Discovery yields a term and solution, and loading uses these
 * to search twice: for the student's own exams, then for the whole programme guessed from them.
 * The failure test reuses one service, replacing its answers as it goes, so the order of its steps
 * matters.
 */
#include "portal/exam_plan_client.h"

#include "core/errors/app_error.h"
#include "support/portal/fake_exam_service.h"
#include "support/portal/test_tls.h"
#include "support/run_task.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zv;
using namespace std::chrono_literals;
using zv::test::runTask;

namespace {

// Malformed JSON or a top-level array gives an empty object, so a slip in a literal shows up as
// missing exams and not as a parse error.
QJsonObject parse(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// The config trusts the test authority and points at the running service, which therefore has to
// outlive the client.
ExamPlanClientConfig configFor(const zv::test::FakeExamService& service) {
    ExamPlanClientConfig c;
    c.baseUrl = service.api();
    c.caCertificates = QList<QSslCertificate>{zv::test::testTls().ca};
    return c;
}

// The answer shared by the parsing, guessing and loading tests, so a changed row can move results
// in several of them. It mixes number and string ids, lists the later exam first, and holds a
// start that is no date, a repeated room, doubled spaces and a programme row for a course that is
// not listed.
const char* kOwnAnswer = R"({
  "solutionCourses": [
    {"courseId": 2, "courseCode": "FIZ101", "courseName": "Fizik", "startDate": "2026-06-02T13:00:00",
     "examDuration": 1.5, "instructorName": "Dr.  Can"},
    {"courseId": "1", "courseCode": "BIL101", "courseName": "Programlama", "startDate": "2026-06-01T09:00:00"},
    {"courseId": 3, "courseCode": "MAT101", "startDate": "yarın"}
  ],
  "solutionStudents": [
    {"studentNumber": "20210042", "courseCode": "BIL101", "classroomCode": "A-101"},
    {"studentNumber": "20210042", "courseCode": "FIZ101", "classroomCode": ""},
    {"studentNumber": "99", "courseCode": "FIZ101", "classroomCode": "Z-1"}
  ],
  "solutionClassrooms": [
    {"courseId": 2, "classroomCode": "B-1"}, {"courseId": 2, "classroomCode": "B-2"},
    {"courseId": 2, "classroomCode": "B-1"}, {"courseId": "2", "classroomCode": "X"}
  ],
  "solutionBuildings": [{"courseId": 2, "buildingName": "Fen  Binası"}],
  "solutionPrograms": [
    {"courseId": 2, "programCode": "FIZ", "grade": "2"},
    {"courseId": "1", "programCode": "BIL", "grade": "1, 2"},
    {"courseId": 2, "programCode": "BIL", "grade": "1"},
    {"courseId": "1", "programCode": "FIZ", "grade": "x"},
    {"courseId": 99, "programCode": "MAT", "grade": "1"}
  ]
})";

} // namespace

TEST(PlannedExams, ParsesRoomsDurationsAndOrder) {
    const QList<PlannedExam> exams = parsePlannedExams(parse(kOwnAnswer), QStringLiteral("20210042"));
    ASSERT_EQ(exams.size(), 2); // the start that does not parse is left out
    // BIL101 stands second in the answer but starts a day earlier, so the list comes back sorted
    // by start.
    EXPECT_EQ(exams[0].code, QStringLiteral("BIL101"));
    // The row has no examDuration, so the default hour applies. Durations are given in hours: the
    // 1.5 of FIZ101 becomes 90 minutes below.
    EXPECT_EQ(exams[0].minutes, 60);
    // This room comes from the row with the student's number. The Z-1 row belongs to another
    // student and must not turn up for FIZ101.
    EXPECT_EQ(exams[0].room, QStringLiteral("A-101"));
    EXPECT_EQ(exams[0].start, QDateTime(QDate(2026, 6, 1), QTime(9, 0)));
    EXPECT_EQ(exams[1].minutes, 90);
    EXPECT_EQ(exams[1].instructor, QStringLiteral("Dr. Can"));
    // an empty own room falls back to the course's rooms; "2" is not 2
    EXPECT_EQ(exams[1].room, QStringLiteral("B-1, B-2"));
    EXPECT_EQ(exams[1].building, QString::fromUtf8("Fen Binası"));
    EXPECT_TRUE(comparePlannedExamsByStart(exams[0], exams[1]));

    // a duration beyond the integer range reads as the default hour
    const QList<PlannedExam> huge = parsePlannedExams(parse(R"({"solutionCourses": [{"courseId": 1,
        "courseCode": "BIL101", "startDate": "2026-06-01T09:00:00", "examDuration": 1e300}]})"),
                                                      QStringLiteral("20210042"));
    ASSERT_EQ(huge.size(), 1);
    EXPECT_EQ(huge[0].minutes, 60);
}

TEST(PlannedExams, ProgrammeAndGradeGuess) {
    // FIZ and BIL are counted twice each; FIZ came first. FIZ's only grade is 2.
    EXPECT_EQ(guessProgramAndGrade(parse(kOwnAnswer)), (QPair<QString, int>{"FIZ", 2}));
    // A grade without a number falls back to 1, and the row with an empty programme code is passed
    // over.
    const QJsonObject noGrade = parse(R"({"solutionCourses": [{"courseId": 1}],
        "solutionPrograms": [{"courseId": 1, "programCode": "BIL", "grade": "yok"}, {"courseId": 1, "programCode": ""}]})");
    EXPECT_EQ(guessProgramAndGrade(noGrade), (QPair<QString, int>{"BIL", 1}));
    EXPECT_FALSE(guessProgramAndGrade(QJsonObject()));

    // The code in brackets has to match in full, so FIZX is no match for FIZ. The second entry
    // then wins over the third, and its 12.9 is cut to 12.
    const QJsonArray programs = QJsonDocument::fromJson(R"J([{"label": "Fizik (FIZX)", "value": 1},
        {"label": "Fizik  (FIZ)", "value": 12.9}, {"label": "Fizik (FIZ)", "value": 3}])J")
                                    .array();
    EXPECT_EQ(findProgramId(programs, QStringLiteral("FIZ")), 12);
    EXPECT_FALSE(findProgramId(programs, QStringLiteral("BIL")));
    // an id beyond the integer range is no id
    const QJsonArray huge =
        QJsonDocument::fromJson(R"J([{"label": "Fizik (FIZ)", "value": 1e300}])J").array();
    EXPECT_FALSE(findProgramId(huge, QStringLiteral("FIZ")));
    EXPECT_EQ(serviceText(QJsonValue()), QString());
    // A whole number held as a double is written without a decimal part.
    EXPECT_EQ(serviceText(QJsonValue(12.0)), QStringLiteral("12"));
}

// The published lists give 10 and 200 as their highest ids, yet the search starts above both, at
// term 15 and solution 240, and counts down. Term 14 is the first whose name qualifies.
TEST(ExamPlanDiscovery, TriesNewestTermsAndSolutionsFirst) {
    zv::test::FakeExamService service;
    service.json(QStringLiteral("/public/published-solution/1"), QJsonArray());
    service.json(QStringLiteral("/public/published-solution/0"),
                 QJsonArray{QJsonObject{{"termId", 9}, {"solutionId", 1}},
                            QJsonObject{{"termId", 10}, {"solutionId", 200}}});
    // capital İ folds to i + dot with the ordinary rule, so this one does not qualify
    service.json(QStringLiteral("/public/exam-dates/15"),
                 QJsonObject{{"data", QJsonObject{{"name", QString::fromUtf8("FİNAL SINAVLARI")}}}});
    service.json(QStringLiteral("/public/exam-dates/14"),
                 QJsonObject{{"data", QJsonObject{{"name", QString::fromUtf8("2025 Final Sınavları")}}}});
    // A bare empty array is no solution and the search goes on past 236, while an object with a
    // solutionList ends it at 230 even though that list is empty.
    service.json(QStringLiteral("/public/14/solution-by-term/236"), QJsonArray());
    service.json(QStringLiteral("/public/14/solution-by-term/230"),
                 QJsonObject{{"solutionList", QJsonArray()}});
    ExamPlanClient client(configFor(service));
    const std::optional<ExamPlanSolution> found = runTask(client.findSolution());
    ASSERT_TRUE(found);
    // The last field is false because the solution was found by searching and not in a published
    // list.
    EXPECT_EQ(*found, (ExamPlanSolution{14, 230, QString::fromUtf8("2025 Final Sınavları"), false}));
    QStringList expected{"/public/published-solution/1", "/public/published-solution/0",
                         "/public/exam-dates/15", "/public/exam-dates/14"};
    for (int k = 240; k >= 230; --k)
        expected.append(QStringLiteral("/public/14/solution-by-term/%1").arg(k));
    // The whole sequence is compared, so a repeated, extra or reordered request fails the test as
    // well.
    EXPECT_EQ(service.askedPaths(), expected);
}

TEST(ExamPlanDiscovery, PublishedSolutionAndNothingFound) {
    zv::test::FakeExamService service;
    // The entry with the higher term wins, its 12.7 cut to 12. Its explanation is null, so the
    // name is used instead, trimmed to Bahar.
    service.json(
        QStringLiteral("/public/published-solution/1"),
        QJsonArray{QJsonObject{{"termId", 1}, {"solutionId", 1}}, QJsonObject{{"termId", 12.7},
                                                                              {"solutionId", 3},
                                                                              {"explanation", QJsonValue()},
                                                                              {"name", " Bahar  "}}});
    ExamPlanClient client(configFor(service));
    EXPECT_EQ(runTask(client.findSolution()), (ExamPlanSolution{12, 3, QStringLiteral("Bahar"), true}));

    zv::test::FakeExamService empty;
    ExamPlanClient none(configFor(empty));
    EXPECT_FALSE(runTask(none.findSolution()));
    // With no published entry to count from, the client stops after two requests and searches no
    // terms.
    EXPECT_EQ(empty.requests().size(), 2u);
}

TEST(ExamPlanLoad, WholeProgrammeWithTheStudentsOwnRooms) {
    zv::test::FakeExamService service;
    int searches = 0;
    // route() takes the full path with /api, while json() below takes it without.
    service.route(QStringLiteral("/api/public/search-exam-solution/"),
                  [&](const zv::test::SeenRequest& r, QHttpServerResponder& out) {
                      const QJsonObject body = QJsonDocument::fromJson(r.body).object();
                      ++searches;
                      // Both searches use one path, and the student_number field tells them apart.
                      // The student's own search has to come first, since the programme and grade
                      // of the second are worked out from its answer.
                      if (body.contains(QStringLiteral("student_number"))) {
                          EXPECT_EQ(body.value("student_number"), QJsonValue("20210042"));
                          EXPECT_EQ(body.value("term_id"), QJsonValue(14));
                          zv::test::FakeHttpsServer::answer(out, 200, kOwnAnswer, {}, "application/json");
                          return;
                      }
                      // The guess from the student's answer is FIZ, grade 2, and the programme
                      // list below turns FIZ into id 12.
                      EXPECT_EQ(body.value("program_ids"), QJsonValue(QJsonArray{12}));
                      EXPECT_EQ(body.value("grade_ids"), QJsonValue(QJsonArray{2}));
                      zv::test::FakeHttpsServer::answer(out, 200, R"({"solutionCourses": [
                          {"courseId": 7, "courseCode": "KIM101", "startDate": "2026-06-03T10:00:00"},
                          {"courseId": 2, "courseCode": "FIZ101", "startDate": "2026-06-02T13:00:00"}],
                          "solutionClassrooms": [{"courseId": 2, "classroomCode": "C-9"}, {"courseId": 7, "classroomCode": "K-1"}]})",
                                                        {}, "application/json");
                  });
    service.json(QStringLiteral("/public/course-programs-by-faculties"),
                 QJsonObject{{"programs_id_related_faculty",
                              QJsonArray{QJsonObject{{"label", "Fizik (FIZ)"}, {"value", 12}}}}});
    ExamPlanClient client(configFor(service));
    const QList<PlannedExam> exams =
        runTask(client.loadPlannedExams(ExamPlanSolution{14, 230, {}, true}, QStringLiteral("20210042")));
    EXPECT_EQ(searches, 2);
    ASSERT_EQ(exams.size(), 2);
    // FIZ101 comes second in the programme's answer but is a day earlier than KIM101. BIL101,
    // which is just in the student's own answer, is not added to the list.
    EXPECT_EQ(exams[0].code, QStringLiteral("FIZ101"));
    // The programme's answer says C-9 for this course, and the rooms from the student's own answer
    // replace it.
    EXPECT_EQ(exams[0].room, QStringLiteral("B-1, B-2")); // the student's own room for the course
    // KIM101 is missing from the student's own answer, so it keeps the programme's room.
    EXPECT_EQ(exams[1].room, QStringLiteral("K-1"));
    const auto programmes = service.requestsTo(QStringLiteral("/api/public/course-programs-by-faculties"));
    ASSERT_EQ(programmes.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(programmes[0].body).object(),
              (QJsonObject{{"term_id", 14}, {"faculty_ids", QJsonArray()}}));
}

TEST(ExamPlanLoad, FailuresAndFallbacks) {
    zv::test::FakeExamService service;
    // A failed search ends the load with an AppError whose message carries the HTTP status.
    service.json(QStringLiteral("/public/search-exam-solution/"), QJsonObject{{"hata", 1}}, 500);
    ExamPlanClient client(configFor(service));
    try {
        runTask(client.loadPlannedExams(ExamPlanSolution{1, 1, {}, true}, QStringLiteral("1")));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Sınav programı alınamadı (HTTP 500)."));
    }
    // no programme matches: the student's own exams
    service.json(QStringLiteral("/public/search-exam-solution/"), parse(kOwnAnswer));
    // A failing programme list is not an error for the caller: the two exams of the student's own
    // search are returned instead.
    service.json(QStringLiteral("/public/course-programs-by-faculties"), QJsonObject{}, 503);
    EXPECT_EQ(
        runTask(client.loadPlannedExams(ExamPlanSolution{1, 1, {}, true}, QStringLiteral("20210042"))).size(),
        2);

    zv::test::FakeHttpsServer selfSigned(true);
    ExamPlanClientConfig c = configFor(service);
    // Only the address differs from the working config, so the failure comes from the server's
    // certificate.
    c.baseUrl = selfSigned.url(QStringLiteral("/api"));
    try {
        // The temporary client lives until the end of the full expression, which covers the whole
        // run of the task.
        runTask(ExamPlanClient(c).findSolution());
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), exam_text::certificate);
    }

    // An answer past the byte bound says so, not that the service is out of reach.
    service.route(QStringLiteral("/api/public/search-exam-solution/"),
                  [&](const zv::test::SeenRequest&, QHttpServerResponder& r) {
                      r.writeStatusLine(QHttpServerResponder::StatusCode::Ok);
                      // The header announces 2^40 bytes but a single one is sent, so the declared
                      // length alone can tell the client that the answer is too large.
                      r.writeHeader("Content-Length", "1099511627776");
                      r.writeBody("{");
                      // Holding the responder keeps the answer unfinished, so the test sees the
                      // size limit at work and not the end of a short body.
                      service.hold(std::move(r));
                  });
    try {
        runTask(client.loadPlannedExams(ExamPlanSolution{1, 1, {}, true}, QStringLiteral("1")));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), exam_text::tooLarge);
    }
}
