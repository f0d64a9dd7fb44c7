/*
 * Fetches exam schedules from a JSON web service and turns them into PlannedExam lists. request()
 * is the one way to the network: it sends a call, maps transport failures to AppError and decodes
 * the body, leaving the HTTP status for its callers to judge. findSolution finds the term and
 * solution ids that a search needs; loadPlannedExams searches for the student, guesses program and
 * grade from the answer, and widens to that program's exams where it can. The parsing functions
 * work on the JSON alone.
 */
#include "portal/exam_plan_client.h"

#include "core/errors/app_error.h"
#include "platform/json/json_read.h"
#include "portal/ois_parsers.h"

#include "zelvora/build_config.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace zv {

ExamPlanClientConfig defaultExamPlanConfig() {
    ExamPlanClientConfig config;
    config.baseUrl = QUrl(QString::fromUtf8(build::examServiceBaseUrl));
    return config;
}

ExamPlanClient::ExamPlanClient(ExamPlanClientConfig config) : m_config(std::move(config)) {}

// Runs of white space become one space and the ends are trimmed, so " MAT   101 " reads "MAT 101".
// Codes and numbers are compared in this form.
QString serviceText(const QJsonValue& value) {
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString text = jsonText(value);
    text.replace(spaces, QStringLiteral(" "));
    return text.trimmed();
}

namespace {

AppError mapTransport(const HttpError& e) {
    switch (e.kind()) {
    case HttpError::Kind::Tls:
        return AppError(exam_text::certificate);
    case HttpError::Kind::Timeout:
        return AppError(exam_text::noAnswer);
    case HttpError::Kind::TooLarge:
        return AppError(exam_text::tooLarge);
    // Kinds without a text of their own are reported as a failed connection.
    default:
        return AppError(exam_text::cannotConnect);
    }
}

// Course ids compare as the JSON values they are: 5 and "5" differ.
QString idKey(const QJsonValue& v) {
    // A QJsonDocument holds only arrays and objects, so the value is wrapped: 5 gives [5] and "5"
    // gives ["5"].
    return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
}

// A missing key or a value of another type gives an empty array, so loops over it simply do not
// run.
QJsonArray arrayOf(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toArray();
}

qint64 integerOf(const QJsonValue& v) {
    // Only a JSON number passes; a text such as "12", or a number checkedInt64 turns down, throws.
    const auto whole = v.isDouble() ? checkedInt64(v.toDouble()) : std::nullopt;
    if (!whole)
        throw AppError(exam_text::unreadable);
    return *whole;
}

} // namespace

QCoro::Task<ExamPlanAnswer> ExamPlanClient::request(QByteArray method, QString path,
                                                    std::optional<QJsonObject> body) {
    HttpClientOptions options;
    options.caCertificates = m_config.caCertificates;
    options.timeouts = m_config.timeouts;
    options.maxHops = 5;
    auto client = std::make_unique<HttpClient>(std::move(options));
    HttpRequest req;
    req.method = method;
    req.url = QUrl(m_config.baseUrl.toString() + path);
    req.headers.emplaceBack(QByteArray("accept"), QByteArray("application/json"));
    if (body) {
        req.body = QJsonDocument(*body).toJson(QJsonDocument::Compact);
        req.bodyHeaders.emplaceBack(QByteArray("content-type"),
                                    QByteArray("application/json; charset=utf-8"));
    }
    std::optional<HttpError> failure;
    HttpAnswer answer;
    try {
        auto pending = client->send(std::move(req));
        answer = co_await std::move(pending);
    } catch (const HttpError& e) {
        // Kept instead of rethrown here, so that the client is closed and released on this path as
        // on the successful one.
        failure = e;
    }
    client->close();
    // Destruction is left to the event loop, since this coroutine may still be running inside a
    // call made by the client.
    client.release()->deleteLater();
    if (failure)
        throw mapTransport(*failure);

    // Stateless makes a UTF-8 sequence cut off at the end count as an error instead of being held
    // for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(answer.body);
    if (decoder.hasError())
        throw AppError(exam_text::unreadable);
    ExamPlanAnswer result;
    result.status = answer.status;
    if (!text.isEmpty()) {
        QJsonParseError error;
        // fromJson only takes arrays and objects; wrap to read any JSON value.
        const QJsonDocument doc = QJsonDocument::fromJson("[" + text.toUtf8() + "]", &error);
        // The size check turns down a body such as 1,2, which the added brackets would make a
        // valid array of two. Like any body that is not JSON, it is kept as plain text.
        if (error.error == QJsonParseError::NoError && doc.array().size() == 1)
            result.body = doc.array().at(0);
        else
            result.body = text;
    }
    co_return result;
}

// Takes the last published solution when there is one. Otherwise it starts from the last draft's
// ids and probes higher ids, from the top down: five terms, and forty solutions in each term whose
// name passes the test. Requests run one after another, so an unsuccessful search can cost 5 + 5 ×
// 40 = 205 of them after the two list calls.
QCoro::Task<std::optional<ExamPlanSolution>> ExamPlanClient::findSolution() {
    auto firstTask = request("GET", QStringLiteral("/public/published-solution/1"));
    const ExamPlanAnswer published = co_await std::move(firstTask);
    if (published.accepted() && published.body.isArray() && !published.body.toArray().isEmpty()) {
        const QJsonObject last = published.body.toArray().last().toObject();
        ExamPlanSolution s;
        s.termId = integerOf(last.value(QStringLiteral("termId")));
        s.solutionId = integerOf(last.value(QStringLiteral("solutionId")));
        const QJsonValue explanation = last.value(QStringLiteral("explanation"));
        // The name steps in only when the explanation is missing or null; an explanation that is
        // an empty text is still used.
        s.name =
            serviceText(explanation.isNull() || explanation.isUndefined() ? last.value(QStringLiteral("name"))
                                                                          : explanation);
        s.published = true;
        co_return s;
    }
    auto draftTask = request("GET", QStringLiteral("/public/published-solution/0"));
    const ExamPlanAnswer drafts = co_await std::move(draftTask);
    if (!drafts.accepted() || !drafts.body.isArray() || drafts.body.toArray().isEmpty())
        co_return std::nullopt;
    const QJsonObject last = drafts.body.toArray().last().toObject();
    const qint64 t = integerOf(last.value(QStringLiteral("termId")));
    const qint64 s = integerOf(last.value(QStringLiteral("solutionId")));
    // With t = 12 the terms tried are 17, 16, 15, 14 and 13; the draft's own term is not among
    // them.
    for (qint64 j = t + 5; j >= t + 1; --j) {
        auto datesTask = request("GET", QStringLiteral("/public/exam-dates/%1").arg(j));
        const ExamPlanAnswer dates = co_await std::move(datesTask);
        // Stays empty when the dates cannot be had, and an empty name fails the test below, so the
        // term is skipped.
        QString termName;
        if (dates.accepted() && dates.body.isObject())
            termName = serviceText(
                dates.body.toObject().value(QStringLiteral("data")).toObject().value(QStringLiteral("name")));
        // Ordinary lower-casing on purpose: the service's capital I is not Turkish-folded.
        if (!termName.toLower().contains(QString::fromUtf8("sınav")))
            continue;
        // With s = 100 this asks for 140 down to 101, and the first object answered ends the
        // search, so the highest id found wins.
        for (qint64 k = s + 40; k >= s + 1; --k) {
            auto solutionTask =
                request("GET", QStringLiteral("/public/%1/solution-by-term/%2").arg(j).arg(k));
            const ExamPlanAnswer answer = co_await std::move(solutionTask);
            if (!answer.accepted() || !answer.body.isObject())
                continue;
            const QJsonObject body = answer.body.toObject();
            const QJsonArray list = arrayOf(body, "solutionList");
            const QJsonObject first = list.isEmpty() ? QJsonObject() : list.first().toObject();
            const QString explanation = serviceText(body.value(QStringLiteral("explanation")));
            ExamPlanSolution found;
            found.termId = j;
            found.solutionId = k;
            found.name = explanation.isEmpty() ? termName : explanation;
            // A missing or empty solutionList, or a flag that is not the JSON value true, reads as
            // unpublished.
            found.published = first.value(QStringLiteral("isPublished")) == QJsonValue(true);
            co_return found;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<QJsonObject> ExamPlanClient::searchSolution(ExamPlanSolution solution, QJsonObject extra) {
    QJsonObject body{{"term_id", solution.termId}, {"solution_id", solution.solutionId}};
    // Inserted after the two ids, so an entry of the same name in extra would replace them.
    for (auto it = extra.constBegin(); it != extra.constEnd(); ++it)
        body.insert(it.key(), it.value());
    auto task = request("POST", QStringLiteral("/public/search-exam-solution/"), body);
    const ExamPlanAnswer answer = co_await std::move(task);
    // An accepted answer whose body is not an object ends here too, so the text can show a
    // successful status.
    if (!answer.accepted() || !answer.body.isObject())
        throw AppError(QStringLiteral("Sınav programı alınamadı (HTTP %1).").arg(answer.status));
    co_return answer.body.toObject();
}

// Returns the student's own exams when no program can be guessed or its id is not found. A
// transport failure or a refused search throws instead of falling back.
QCoro::Task<QList<PlannedExam>> ExamPlanClient::loadPlannedExams(ExamPlanSolution solution, QString n) {
    auto ownTask = searchSolution(solution, QJsonObject{{"student_number", n}});
    const QJsonObject own = co_await std::move(ownTask);
    const QList<PlannedExam> ownExams = parsePlannedExams(own, n);
    const auto guess = guessProgramAndGrade(own);
    if (!guess)
        co_return ownExams;
    auto programsTask = request("POST", QStringLiteral("/public/course-programs-by-faculties"),
                                QJsonObject{{"term_id", solution.termId}, {"faculty_ids", QJsonArray()}});
    const ExamPlanAnswer programsAnswer = co_await std::move(programsTask);
    QJsonArray programs;
    // A refused answer leaves the array empty; findProgramId then finds nothing and the own exams
    // are returned.
    if (programsAnswer.accepted() && programsAnswer.body.isObject())
        programs = arrayOf(programsAnswer.body.toObject(), "programs_id_related_faculty");
    const std::optional<qint64> programId = findProgramId(programs, guess->first);
    if (!programId)
        co_return ownExams;
    auto allTask = searchSolution(solution, QJsonObject{{"program_ids", QJsonArray{*programId}},
                                                        {"grade_ids", QJsonArray{guess->second}}});
    const QJsonObject all = co_await std::move(allTask);
    QList<PlannedExam> exams = parsePlannedExams(all, n);
    QHash<QString, QString> roomByCode;
    // The first search was made with the student's number and the wider one was not, so its rooms
    // are laid over the wider list by course code.
    for (const PlannedExam& e : ownExams)
        roomByCode.insert(e.code, e.room);
    for (PlannedExam& e : exams) {
        const auto it = roomByCode.constFind(e.code);
        if (it != roomByCode.constEnd())
            e.room = *it;
    }
    co_return exams;
}

// Indexes rooms and buildings first, then walks the courses once and looks each one up. The
// student's rooms are keyed by course code, the other two tables by course id, so both keys are
// needed for an exam.
QList<PlannedExam> parsePlannedExams(const QJsonObject& answer, const QString& n) {
    QHash<QString, QString> studentRoom;
    for (const QJsonValue& v : arrayOf(answer, "solutionStudents")) {
        const QJsonObject o = v.toObject();
        if (serviceText(o.value(QStringLiteral("studentNumber"))) == n)
            studentRoom.insert(serviceText(o.value(QStringLiteral("courseCode"))),
                               serviceText(o.value(QStringLiteral("classroomCode"))));
    }
    QHash<QString, QStringList> rooms;
    for (const QJsonValue& v : arrayOf(answer, "solutionClassrooms")) {
        const QJsonObject o = v.toObject();
        // A course can have several classroom rows, so they are collected in a list; the first row
        // creates it.
        rooms[idKey(o.value(QStringLiteral("courseId")))].append(
            serviceText(o.value(QStringLiteral("classroomCode"))));
    }
    QHash<QString, QString> buildings;
    for (const QJsonValue& v : arrayOf(answer, "solutionBuildings")) {
        const QJsonObject o = v.toObject();
        // insert replaces, so of several building rows for one course the last one stays.
        buildings.insert(idKey(o.value(QStringLiteral("courseId"))),
                         serviceText(o.value(QStringLiteral("buildingName"))));
    }
    QList<PlannedExam> exams;
    for (const QJsonValue& v : arrayOf(answer, "solutionCourses")) {
        const QJsonObject o = v.toObject();
        const QString startText = serviceText(o.value(QStringLiteral("startDate")));
        QDateTime start = QDateTime::fromString(startText, Qt::ISODateWithMs);
        // Start times are tried with milliseconds first, then in the plain ISO form.
        if (!start.isValid())
            start = QDateTime::fromString(startText, Qt::ISODate);
        // A course without a readable start is left out, since the list is ordered by start.
        if (!start.isValid())
            continue;
        PlannedExam e;
        e.start = start;
        e.code = serviceText(o.value(QStringLiteral("courseCode")));
        e.name = serviceText(o.value(QStringLiteral("courseName")));
        e.instructor = serviceText(o.value(QStringLiteral("instructorName")));
        const QJsonValue hours = o.value(QStringLiteral("examDuration"));
        // The duration is taken as hours: 1.5 gives 90 minutes, and 0.33 gives 19.8, rounded to
        // 20. Anything that is not a number, or that checkedInt turns down, becomes 60.
        const auto minutes =
            hours.isDouble() ? checkedInt(std::round(hours.toDouble() * 60.0)) : std::nullopt;
        e.minutes = minutes.value_or(60);
        const QString key = idKey(o.value(QStringLiteral("courseId")));
        const QString own = studentRoom.value(e.code);
        // The student's own room replaces the course's list of rooms. Without one, the rooms are
        // joined without repeats in the order received: A1, A2, A1 gives "A1, A2".
        if (!own.isEmpty()) {
            e.room = own;
        } else {
            QStringList distinct;
            for (const QString& r : rooms.value(key)) {
                if (!distinct.contains(r))
                    distinct.append(r);
            }
            e.room = distinct.join(QStringLiteral(", "));
        }
        e.building = buildings.value(key);
        exams.append(e);
    }
    // Stable, so exams that start at the same moment keep the order the service sent.
    std::stable_sort(exams.begin(), exams.end(), comparePlannedExamsByStart);
    return exams;
}

// Counts how often each program code occurs among the rows for the answer's courses, then takes
// the commonest grade within the winning code. Rows (X, 2), (X, 2), (Y, 1) give X with grade 2.
// The answer must come from a search for one student, since all its solutionCourses count as that
// student's.
std::optional<QPair<QString, int>> guessProgramAndGrade(const QJsonObject& answer) {
    QSet<QString> ownCourses;
    for (const QJsonValue& v : arrayOf(answer, "solutionCourses"))
        ownCourses.insert(idKey(v.toObject().value(QStringLiteral("courseId"))));
    QList<QPair<QString, int>> counts;             // in first-counted order
    QHash<QString, QList<QPair<int, int>>> grades; // code → (grade, count) in first-counted order
    for (const QJsonValue& v : arrayOf(answer, "solutionPrograms")) {
        const QJsonObject o = v.toObject();
        if (!ownCourses.contains(idKey(o.value(QStringLiteral("courseId")))))
            continue;
        const QString code = serviceText(o.value(QStringLiteral("programCode")));
        if (code.isEmpty())
            continue;
        auto c = std::find_if(counts.begin(), counts.end(), [&](const auto& p) { return p.first == code; });
        if (c == counts.end())
            counts.append({code, 1});
        else
            ++c->second;
        bool ok = false;
        // A grade text such as "2,3" counts as 2. A row whose grade is unreadable has already been
        // counted for its program and is only left out of the grades.
        const int g = serviceText(o.value(QStringLiteral("grade"))).section(u',', 0, 0).trimmed().toInt(&ok);
        if (!ok)
            continue;
        auto& list = grades[code];
        auto gi = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == g; });
        if (gi == list.end())
            list.append({g, 1});
        else
            ++gi->second;
    }
    if (counts.isEmpty())
        return std::nullopt;
    QPair<QString, int> best = counts.first();
    for (const auto& c : counts) {
        // Strictly greater, so on a tie the code met first stays. A hash would leave that choice
        // to chance, which is why the counts are a list.
        if (c.second > best.second)
            best = c;
    }
    // Remains 1 when no row of the winning program had a readable grade.
    int grade = 1;
    int gradeCount = 0;
    for (const auto& [g, count] : grades.value(best.first)) {
        if (count > gradeCount) {
            grade = g;
            gradeCount = count;
        }
    }
    return QPair<QString, int>{best.first, grade};
}

std::optional<qint64> findProgramId(const QJsonArray& programs, const QString& code) {
    // Code X looks for a label that ends in "(X)". Both brackets belong to the match, so "(XY)"
    // and "(YX)" do not pass.
    const QString suffix = QStringLiteral("(") + code + QStringLiteral(")");
    for (const QJsonValue& v : programs) {
        const QJsonObject o = v.toObject();
        if (!serviceText(o.value(QStringLiteral("label"))).endsWith(suffix))
            continue;
        const QJsonValue value = o.value(QStringLiteral("value"));
        // The first matching label decides: when its value is not a number the answer is none, and
        // later labels are not tried.
        if (value.isUndefined() || !value.isDouble())
            return std::nullopt;
        return checkedInt64(value.toDouble());
    }
    return std::nullopt;
}

// Ignores every field but the start, so exams at the same moment compare as equal, as a sort needs
// of its ordering.
bool comparePlannedExamsByStart(const PlannedExam& a, const PlannedExam& b) {
    return a.start < b.start;
}

} // namespace zv
