#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace zv {

// A legal text: plain lines, an empty line between blocks, "• " list items
// and numbered headings ("1. Veri sorumlusu").
struct LegalDocument {
    QString title;
    QString body;
};

LegalDocument kvkkNoticeDocument();
LegalDocument transferConsentDocument();
LegalDocument aiConsentDocument();

// One shown paragraph of a document.
struct LegalParagraph {
    QString text; // trimmed
    bool heading = false;
    bool operator==(const LegalParagraph&) const = default;
};

// The body's non-empty lines, trimmed; a line is a heading when it starts
// (untrimmed) with digits, a dot and a blank.
QList<LegalParagraph> legalParagraphs(const QString& body);

// The documents for QML: LegalTexts.document("kvkk" | "transfer" | "ai").
class LegalTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QStringList documentIds READ documentIds CONSTANT)
    Q_PROPERTY(QString universityName READ universityName CONSTANT)

public:
    using QObject::QObject;
    QString version() const;
    QStringList documentIds() const;
    QString universityName() const;
    // {title, body}; empty for an unknown id.
    Q_INVOKABLE QVariantMap document(const QString& id) const;
    // [{text, heading}] for a body.
    Q_INVOKABLE QVariantList paragraphs(const QString& body) const;
};

} // namespace zv
