/*
 * Turns analysis data between three forms: a raw reply of the analysis function, the in-memory
 * lists and the stored JSON. fromAi is the strict reader, dropping incomplete items and moving
 * page numbers from the chunk to the file. fromJson reads what was stored and leaves its page
 * numbers alone. toJson and toJsonText write the keys that fromJson looks up, so a key renamed in
 * one place must change in all three. merge joins two results into a new one and changes neither
 * input.
 */
#include "academics/analysis_result.h"

#include "platform/json/lenient_int.h"

#include <QJsonArray>

#include <algorithm>

namespace zv {

// Karma leaves the switch and shares the last return, so a value outside the enum also comes out
// as "karma". With no default label, a compiler can still warn when a new kind is not handled.
QString courseKindName(CourseKind kind) {
    switch (kind) {
    case CourseKind::sayisal:
        return QStringLiteral("sayisal");
    case CourseKind::sozel:
        return QStringLiteral("sozel");
    case CourseKind::karma:
        break;
    }
    return QStringLiteral("karma");
}

// Differs from courseKindName in capitals and Turkish letters ("Sayısal" against "sayisal"), so
// the two cannot stand in for each other where the plain name is expected.
QString courseKindLabel(CourseKind kind) {
    switch (kind) {
    case CourseKind::sayisal:
        return QStringLiteral("Sayısal");
    case CourseKind::sozel:
        return QStringLiteral("Sözel");
    case CourseKind::karma:
        break;
    }
    return QStringLiteral("Karma");
}

QString courseKindHint(CourseKind kind) {
    switch (kind) {
    case CourseKind::sayisal:
        return QStringLiteral("Formül ve hesap ağırlıklı");
    case CourseKind::sozel:
        return QStringLiteral("Kavram ve tanım ağırlıklı");
    case CourseKind::karma:
        break;
    }
    return QStringLiteral("İkisi de");
}

namespace {

// A missing key or a value that is not an array gives an empty list, so callers can loop without
// checking first. Elements that are not objects are skipped: [{...}, 3, null] yields one object.
QList<QJsonObject> objectsOf(const QJsonObject& source, const char* key) {
    QList<QJsonObject> objects;
    const QJsonValue value = source.value(QLatin1String(key));
    if (!value.isArray())
        return objects;
    const QJsonArray array = value.toArray();
    for (const QJsonValue& element : array) {
        if (element.isObject())
            objects.append(element.toObject());
    }
    return objects;
}

// A missing key, null and a number all come back as the empty string. Trimming makes text of
// blanks alone count as empty too, which the checks in fromAi rely on.
QString textOf(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString().trimmed() : QString();
}

QString textOf(const QJsonValue& value) {
    return value.isString() ? value.toString().trimmed() : QString();
}

// The four options of a question, or an empty list when there are not exactly 4.
QStringList optionsOf(const QJsonObject& object) {
    const QJsonValue value = object.value(QLatin1String("options"));
    if (!value.isArray() || value.toArray().size() != 4)
        return {};
    // An option that is blank or not a string stays in the list as an empty string. Dropping it
    // would shift the later ones, and answer is an index into this list.
    QStringList options;
    for (const QJsonValue& option : value.toArray())
        options.append(textOf(option));
    return options;
}

// Appends text as a quoted JSON string. Quotes, backslashes and control characters are escaped;
// everything else, Turkish letters included, goes out as plain UTF-8.
void writeString(QByteArray& out, const QString& text) {
    QString escaped;
    // The 2 covers the surrounding quotes; escapes make the string grow past this.
    escaped.reserve(text.size() + 2);
    escaped.append(u'"');
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'"':
            escaped.append(QLatin1String("\\\""));
            break;
        case u'\\':
            escaped.append(QLatin1String("\\\\"));
            break;
        case u'\n':
            escaped.append(QLatin1String("\\n"));
            break;
        case u'\r':
            escaped.append(QLatin1String("\\r"));
            break;
        case u'\t':
            escaped.append(QLatin1String("\\t"));
            break;
        default:
            if (u < 0x20)
                escaped.append(QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0')));
            else
                escaped.append(c);
        }
    }
    escaped.append(u'"');
    // Encoded once, so surrogate pairs stay whole.
    out.append(escaped.toUtf8());
}

// The key is written without escaping, so it must be a literal free of quotes and backslashes.
void writeKey(QByteArray& out, const char* key) {
    out.append('"').append(key).append("\":");
}

} // namespace

bool AnalysisResult::isEmpty() const {
    return pages.isEmpty() && formulas.isEmpty() && terms.isEmpty() && questions.isEmpty();
}

AnalysisResult AnalysisResult::fromAi(const QJsonObject& reply, const PdfChunk& chunk) {
    // pageCount is 0 by default, and std::clamp is undefined when its upper bound lies below the
    // lower one; the floor of 1 keeps the bounds in order.
    const int lastInChunk = std::max(1, chunk.pageCount);
    auto pageOf = [&](const QJsonObject& object) {
        // Clamping comes before the shift because the reply counts pages from 1 within the chunk.
        // With firstPage 7 and pageCount 6, page 3 becomes 9, while page 40 is first cut to 6 and
        // becomes 12, the last page of the chunk.
        const int page = std::clamp(lenientInt(object.value(QLatin1String("page")), 1), 1, lastInChunk);
        return page + chunk.firstPage - 1;
    };

    AnalysisResult result;
    for (const QJsonObject& object : objectsOf(reply, "pages")) {
        const QString summary = textOf(object, "summary");
        if (!summary.isEmpty())
            result.pages.append({pageOf(object), summary});
    }
    for (const QJsonObject& object : objectsOf(reply, "formulas")) {
        const QJsonValue general = object.value(QLatin1String("is_general_formula"));
        // Only an explicit false drops the formula; a missing flag or one of another type keeps
        // it.
        if (general.isBool() && !general.toBool())
            continue;
        // The text is the one required part: name and meaning may stay empty.
        const QString text = textOf(object, "text");
        if (text.isEmpty())
            continue;
        result.formulas.append({textOf(object, "name"), text, textOf(object, "meaning"), pageOf(object)});
    }
    for (const QJsonObject& object : objectsOf(reply, "terms")) {
        const QString term = textOf(object, "term");
        if (!term.isEmpty())
            result.terms.append({term, textOf(object, "definition"), pageOf(object)});
    }
    for (const QJsonObject& object : objectsOf(reply, "questions")) {
        const QString question = textOf(object, "question");
        const QStringList options = optionsOf(object);
        // The optional keeps an unreadable answer apart from a real 0. A fallback of 0 would
        // silently mark the first option as the right one.
        const QJsonValue answerValue = object.value(QLatin1String("answer"));
        const std::optional<int> answer = lenientIntValue(answerValue);
        // An answer out of range drops the question instead of being clamped, since 4 turned into
        // 3 would name a wrong option as correct.
        if (question.isEmpty() || options.size() != 4 || !answer || *answer < 0 || *answer > 3)
            continue;
        result.questions.append({question, options, *answer, textOf(object, "explanation"), pageOf(object)});
    }
    return result;
}

AnalysisResult AnalysisResult::fromJson(const QJsonObject& stored) {
    // Stored pages already count from the start of the file, so no chunk offset is added; adding
    // one would shift them a second time.
    auto pageOf = [](const QJsonObject& object) {
        return lenientInt(object.value(QLatin1String("page")), 1);
    };

    AnalysisResult result;
    for (const QJsonObject& object : objectsOf(stored, "pages"))
        result.pages.append({pageOf(object), textOf(object, "summary")});
    for (const QJsonObject& object : objectsOf(stored, "formulas"))
        result.formulas.append(
            {textOf(object, "name"), textOf(object, "text"), textOf(object, "meaning"), pageOf(object)});
    for (const QJsonObject& object : objectsOf(stored, "terms"))
        result.terms.append({textOf(object, "term"), textOf(object, "definition"), pageOf(object)});
    for (const QJsonObject& object : objectsOf(stored, "questions")) {
        const QStringList options = optionsOf(object);
        if (options.size() != 4)
            continue;
        // Here a bad index is pulled into range and the question is kept: 7 becomes 3 and -2
        // becomes 0, so answer points at one of the four options.
        const int answer = std::clamp(lenientInt(object.value(QLatin1String("answer")), 0), 0, 3);
        result.questions.append(
            {textOf(object, "question"), options, answer, textOf(object, "explanation"), pageOf(object)});
    }
    return result;
}

// QJsonObject sorts its keys, so the order written here does not survive; toJsonText is the one to
// use where the order matters.
QJsonObject AnalysisResult::toJson() const {
    QJsonArray pageArray;
    for (const PageSummary& p : pages)
        pageArray.append(
            QJsonObject{{QStringLiteral("page"), p.page}, {QStringLiteral("summary"), p.summary}});
    QJsonArray formulaArray;
    for (const Formula& f : formulas)
        formulaArray.append(QJsonObject{{QStringLiteral("name"), f.name},
                                        {QStringLiteral("text"), f.text},
                                        {QStringLiteral("meaning"), f.meaning},
                                        {QStringLiteral("page"), f.page}});
    QJsonArray termArray;
    for (const Term& t : terms)
        termArray.append(QJsonObject{{QStringLiteral("term"), t.term},
                                     {QStringLiteral("definition"), t.definition},
                                     {QStringLiteral("page"), t.page}});
    QJsonArray questionArray;
    for (const QuizQuestion& q : questions)
        questionArray.append(QJsonObject{{QStringLiteral("question"), q.question},
                                         {QStringLiteral("options"), QJsonArray::fromStringList(q.options)},
                                         {QStringLiteral("answer"), q.answer},
                                         {QStringLiteral("explanation"), q.explanation},
                                         {QStringLiteral("page"), q.page}});
    return QJsonObject{{QStringLiteral("pages"), pageArray},
                       {QStringLiteral("formulas"), formulaArray},
                       {QStringLiteral("terms"), termArray},
                       {QStringLiteral("questions"), questionArray}};
}

QByteArray AnalysisResult::toJsonText() const {
    QByteArray out;
    // Writes one key with its array of objects. The commas between the lists are left to the
    // caller, and writeItem supplies only what stands between the braces.
    auto writeList = [&out](const char* key, const auto& items, auto writeItem) {
        writeKey(out, key);
        out.append('[');
        // The comma goes before each item but the first, so nothing trails the last one and an
        // empty list becomes [].
        bool first = true;
        for (const auto& item : items) {
            if (!first)
                out.append(',');
            first = false;
            out.append('{');
            writeItem(item);
            out.append('}');
        }
        out.append(']');
    };
    auto number = [&out](int value) { out.append(QByteArray::number(value)); };

    out.append('{');
    writeList("pages", pages, [&](const PageSummary& p) {
        // The comma operator evaluates from left to right, so the pieces land in the order they
        // are written. Page 3 with summary A gives {"page":3,"summary":"A"}.
        writeKey(out, "page"), number(p.page), out.append(',');
        writeKey(out, "summary"), writeString(out, p.summary);
    });
    out.append(',');
    writeList("formulas", formulas, [&](const Formula& f) {
        writeKey(out, "name"), writeString(out, f.name), out.append(',');
        writeKey(out, "text"), writeString(out, f.text), out.append(',');
        writeKey(out, "meaning"), writeString(out, f.meaning), out.append(',');
        writeKey(out, "page"), number(f.page);
    });
    out.append(',');
    writeList("terms", terms, [&](const Term& t) {
        writeKey(out, "term"), writeString(out, t.term), out.append(',');
        writeKey(out, "definition"), writeString(out, t.definition), out.append(',');
        writeKey(out, "page"), number(t.page);
    });
    out.append(',');
    writeList("questions", questions, [&](const QuizQuestion& q) {
        writeKey(out, "question"), writeString(out, q.question), out.append(',');
        writeKey(out, "options"), out.append('[');
        for (qsizetype i = 0; i < q.options.size(); ++i) {
            if (i > 0)
                out.append(',');
            writeString(out, q.options[i]);
        }
        out.append("],");
        writeKey(out, "answer"), number(q.answer), out.append(',');
        writeKey(out, "explanation"), writeString(out, q.explanation), out.append(',');
        writeKey(out, "page"), number(q.page);
    });
    out.append('}');
    return out;
}

AnalysisResult AnalysisResult::merge(const AnalysisResult& other) const {
    AnalysisResult merged = *this;
    merged.pages.append(other.pages);
    // The stable sort keeps this result's summaries ahead of the other's on the same page: pages
    // 2, 5 merged with 1, 5 give 1, 2, 5, 5, with this result's 5 first.
    std::stable_sort(merged.pages.begin(), merged.pages.end(),
                     [](const PageSummary& a, const PageSummary& b) { return a.page < b.page; });
    // Nothing is compared or removed here, so merging the same result twice doubles its entries,
    // and the order of the calls decides the order of these lists.
    merged.formulas.append(other.formulas);
    merged.terms.append(other.terms);
    merged.questions.append(other.questions);
    return merged;
}

} // namespace zv
