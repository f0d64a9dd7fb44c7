#pragma once

// The triage records (OisTriage, OisImportance, OisTag) are the AI's; the
// portal only keeps and stores them.
#include "ai/ois_triage.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace zv {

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
    QList<OisSlot> slots;
    QList<OisCourse> courses;
    QString advisor;
    QString infoValue(const QString& label) const;
    bool operator==(const OisSchedule&) const = default;
};

struct OisExamResult {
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
    qint64 id = 0;
    QString sender, subject, recipients;
    std::optional<QDateTime> date;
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
