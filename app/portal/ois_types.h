/*
 * Plain value types for the portal data, such as messages, grades, the schedule and exam plans,
 * which the controller hands to the screens. The types with a defaulted operator== compare field
 * by field, so two messages that differ only in read are unequal. Optional fields mark data that
 * may be absent, and callers must test them before use.
 */
#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace zv {

// The AI's rating of a portal message (made by ois_triage.h), kept with the
// portal data and saved in its cache.
enum class OisImportance { high, medium, low };
enum class OisTag { exam, change, homework, application, material, info };

QString oisImportanceName(OisImportance importance); // "high", ... (the cache's "i")
QString oisImportanceLabel(OisImportance importance);
std::optional<OisImportance> oisImportanceFromName(const QString& name);
QString oisTagName(OisTag tag); // "exam", ... (the cache's "t")
QString oisTagLabel(OisTag tag);
std::optional<OisTag> oisTagFromName(const QString& name);

// The AI's rating of one portal message.
struct OisTriage {
    OisImportance importance = OisImportance::low;
    OisTag tag = OisTag::info;
    QString reason;
    friend bool operator==(const OisTriage&, const OisTriage&) = default;
};

// Insertion-ordered label → value rows of the student information block.
using OisInfo = QList<QPair<QString, QString>>;

struct OisSlot {
    QString day, code, name, place, time;
    bool operator==(const OisSlot&) const = default;
};

struct OisCourse {
    QString code, name, section, teacher, credit;
    bool operator==(const OisCourse&) const = default;
};

struct OisSchedule {
    OisInfo info;
    // Builds only with QT_NO_KEYWORDS: Qt's object headers otherwise define slots as a macro that
    // expands to nothing.
    QList<OisSlot> slots;
    QList<OisCourse> courses;
    QString advisor;
    QString infoValue(const QString& label) const;
    bool operator==(const OisSchedule&) const = default;
};

struct OisExamResult {
    // The name may be empty; the sync note then shows the code instead.
    QString code, name;
    QList<QStringList> entries;
    bool operator==(const OisExamResult&) const = default;
};

struct OisLoginForm {
    QUrl action;
    QList<QPair<QString, QString>> fields;
    QString userField;
    QString passwordField;
    std::optional<QString> captchaField;
    std::optional<QUrl> captchaUrl;
};

// (link text, absolute URL).
using OisLinks = QList<QPair<QString, QString>>;

struct OisMessage {
    // Key of the controller's ratings and summaries, and of the inbox rows.
    qint64 id = 0;
    QString sender, subject, recipients;
    std::optional<QDateTime> date;
    // Read unless told otherwise, as in messageFromMap, so a missing flag never raises the unread
    // count.
    bool read = true;
    bool operator==(const OisMessage&) const = default;
};

struct OisAttachment {
    QString name;
    QString url;
    bool operator==(const OisAttachment&) const = default;
};

struct OisMessageDetail {
    QString dateText;
    QString body;
    // The order matters: the message screen opens an attachment by its index here.
    QList<OisAttachment> attachments;
};

struct ExamPlanSolution {
    qint64 termId = 0;
    qint64 solutionId = 0;
    QString name;
    bool published = false;
    bool operator==(const ExamPlanSolution&) const = default;
};

struct PlannedExam {
    QString code, name;
    QDateTime start;
    int minutes = 60;
    QString instructor, room, building;
    bool operator==(const PlannedExam&) const = default;
};

} // namespace zv
