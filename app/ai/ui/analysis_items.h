#pragma once

#include "academics/analysis_result.h"

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace zv {

// The four sections of a result as the result view shows them: one map per
// item with page, title, formula and body (questions keep their own fields).
QVariantList summaryItems(const AnalysisResult& result);
QVariantList formulaItems(const AnalysisResult& result);
QVariantList termItems(const AnalysisResult& result);
QVariantList questionItems(const AnalysisResult& result);

// A saved analysis for its page: the stored JSON form, read once per change.
class SavedAnalysis : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap result READ result WRITE setResult NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(QVariantList summaries READ summaries NOTIFY changed)
    Q_PROPERTY(QVariantList formulas READ formulas NOTIFY changed)
    Q_PROPERTY(QVariantList terms READ terms NOTIFY changed)
    Q_PROPERTY(QVariantList questions READ questions NOTIFY changed)

public:
    using QObject::QObject;

    QVariantMap result() const { return m_stored; }
    void setResult(const QVariantMap& stored);
    bool empty() const { return m_result.isEmpty(); }
    QVariantList summaries() const { return summaryItems(m_result); }
    QVariantList formulas() const { return formulaItems(m_result); }
    QVariantList terms() const { return termItems(m_result); }
    QVariantList questions() const { return questionItems(m_result); }

Q_SIGNALS:
    void changed();

private:
    QVariantMap m_stored;
    AnalysisResult m_result;
};

} // namespace zv
