#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace zv {

// One row of course_data: a manual course, or the notes and absences of a course.
struct CourseData {
    QString code;
    std::optional<QString> name;
    bool manual = false;
    QString notes;
    int absence = 0;

    static CourseData defaultFor(const QString& code) { return CourseData{code, std::nullopt, false, {}, 0}; }
    CourseData copyWith(std::optional<QString> newNotes, std::optional<int> newAbsence = std::nullopt) const {
        CourseData row = *this;
        if (newNotes)
            row.notes = *newNotes;
        if (newAbsence)
            row.absence = *newAbsence;
        return row;
    }
    friend bool operator==(const CourseData&, const CourseData&) = default;
};

// A course PDF: a cloud file (row of course_files) or a device-only copy.
struct CourseFile {
    QString id;
    QString code;
    QString name;
    // Bytes; unknown for a cloud row stored without its size.
    std::optional<qint64> size;
    bool cloud = false;
    std::optional<QString> storagePath;
    std::optional<QString> localPath;
    QDateTime createdAt;
    friend bool operator==(const CourseFile&, const CourseFile&) = default;
};

// A saved analysis; result is the stored JSON of an AnalysisResult.
struct CourseAnalysis {
    QString id;
    QString code;
    QString fileName;
    QJsonObject result;
    QDateTime createdAt;
    friend bool operator==(const CourseAnalysis&, const CourseAnalysis&) = default;
};

// One item of the merged course list. Entries with the same code are equal.
struct CourseEntry {
    QString code;
    QString name;
    QString teacher;
    QString credit;
    bool manual = false;
    friend bool operator==(const CourseEntry& a, const CourseEntry& b) { return a.code == b.code; }
};

// A course as the portal timetable lists it.
struct TimetableCourse {
    QString code;
    QString name;
    QString teacher;
    QString credit;
};

template <typename T> bool matchesCourseCode(const T& item, const QString& code) {
    return item.code == code;
}

} // namespace zv
