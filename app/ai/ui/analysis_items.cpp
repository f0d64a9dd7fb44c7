/*
 * Turns an analysis result into lists of maps that QML can show, one map per item and in the
 * result's own order. The live run and a saved analysis both go through these functions, so a view
 * finds the same keys in either.
 */
#include "ai/ui/analysis_items.h"

#include <QJsonObject>

namespace zv {

QVariantList summaryItems(const AnalysisResult& result) {
    QVariantList list;
    for (const PageSummary& p : result.pages)
        list.append(QVariantMap{{QStringLiteral("page"), p.page}, {QStringLiteral("body"), p.summary}});
    return list;
}

QVariantList formulaItems(const AnalysisResult& result) {
    QVariantList list;
    for (const Formula& f : result.formulas)
        list.append(QVariantMap{{QStringLiteral("page"), f.page},
                                {QStringLiteral("title"), f.name},
                                {QStringLiteral("formula"), f.text},
                                {QStringLiteral("body"), f.meaning}});
    return list;
}

QVariantList termItems(const AnalysisResult& result) {
    QVariantList list;
    for (const Term& t : result.terms)
        list.append(QVariantMap{{QStringLiteral("page"), t.page},
                                {QStringLiteral("title"), t.term},
                                {QStringLiteral("body"), t.definition}});
    return list;
}

// The answer is an option's index from 0, which QuizState compares with the option picked.
QVariantList questionItems(const AnalysisResult& result) {
    QVariantList list;
    for (const QuizQuestion& q : result.questions)
        list.append(QVariantMap{{QStringLiteral("question"), q.question},
                                {QStringLiteral("options"), q.options},
                                {QStringLiteral("answer"), q.answer},
                                {QStringLiteral("explanation"), q.explanation},
                                {QStringLiteral("page"), q.page}});
    return list;
}

// The map is kept beside its parsed form: result() gives back what was written, while the lists
// and empty() read the parsed one.
void SavedAnalysis::setResult(const QVariantMap& stored) {
    m_stored = stored;
    m_result = AnalysisResult::fromJson(QJsonObject::fromVariantMap(stored));
    Q_EMIT changed();
}

} // namespace zv
