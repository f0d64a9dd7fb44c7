#pragma once

#include <QJsonValue>
#include <QMetaType>
#include <QString>

#include <optional>

namespace zv {

// A published release of the installer, as the backend answers it.
struct ReleaseInfo {
    Q_GADGET
    Q_PROPERTY(QString version MEMBER version CONSTANT)
    Q_PROPERTY(QString url MEMBER url CONSTANT)
    Q_PROPERTY(QString sha256 MEMBER sha256 CONSTANT)
    Q_PROPERTY(QString notes READ notesText CONSTANT)
    Q_PROPERTY(bool hasNotes READ hasNotes CONSTANT)
    Q_PROPERTY(bool mandatory MEMBER mandatory CONSTANT)

public:
    QString version;
    QString url;
    QString sha256;
    std::optional<QString> notes;
    bool mandatory = false;

    QString notesText() const { return notes.value_or(QString()); }
    bool hasNotes() const { return notes.has_value(); }

    // None for anything but an object with text version, url and sha256 and a
    // version of dotted numbers (it becomes part of a file name).
    static std::optional<ReleaseInfo> fromJson(const QJsonValue& value);
    bool operator==(const ReleaseInfo&) const = default;
};

// Digits and dots only, at most four parts: "1", "1.0.11".
bool isValidReleaseVersion(const QString& version);

// Above 0 when `version` is newer than `own`, 0 when equal, below 0 when older.
// Four numeric parts are compared; a part that does not parse counts 0.
int compareVersion(const QString& version, const QString& own);
// Against the application's own version.
int compareVersion(const QString& version);

} // namespace zv

Q_DECLARE_METATYPE(zv::ReleaseInfo)
