#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace zv {

// How a course leans; the value names travel to the backend.
enum class CourseKind { sayisal, sozel, karma };

QString courseKindName(CourseKind kind);
QString courseKindLabel(CourseKind kind);
QString courseKindHint(CourseKind kind);

// One unit of work for the analysis function: up to 6 pages under headers.
struct PdfChunk {
    int firstPage = 1; // page of the whole file, from 1
    int pageCount = 0; // 1..6
    QString text;
    int lastPage() const { return firstPage + pageCount - 1; }
    friend bool operator==(const PdfChunk&, const PdfChunk&) = default;
};

struct PageSummary {
    int page = 1;
    QString summary;
    friend bool operator==(const PageSummary&, const PageSummary&) = default;
};

struct Formula {
    QString name;
    QString text;
    QString meaning;
    int page = 1;
    friend bool operator==(const Formula&, const Formula&) = default;
};

struct Term {
    QString term;
    QString definition;
    int page = 1;
    friend bool operator==(const Term&, const Term&) = default;
};

struct QuizQuestion {
    QString question;
    QStringList options; // exactly 4
    int answer = 0;      // 0..3, index into options
    QString explanation;
    int page = 1;
    friend bool operator==(const QuizQuestion&, const QuizQuestion&) = default;
};

// Result of a PDF analysis; page numbers are those of the whole file. Its JSON
// form is what the course store keeps in the `result` column.
struct AnalysisResult {
    QList<PageSummary> pages;
    QList<Formula> formulas;
    QList<Term> terms;
    QList<QuizQuestion> questions;

    bool isEmpty() const;

    // Reads one reply of the analysis function for the chunk that was sent:
    // page numbers are clamped into the chunk and moved to file pages, and
    // incomplete items are dropped.
    static AnalysisResult fromAi(const QJsonObject& reply, const PdfChunk& chunk);
    // Reads the stored form; keeps every item, only questions need 4 options.
    static AnalysisResult fromJson(const QJsonObject& stored);
    QJsonObject toJson() const;
    // The stored form with its keys in their fixed order, as compact UTF-8 JSON.
    QByteArray toJsonText() const;

    // A new result: pages of both sorted by page, the other lists appended.
    AnalysisResult merge(const AnalysisResult& other) const;

    friend bool operator==(const AnalysisResult&, const AnalysisResult&) = default;
};

} // namespace zv
