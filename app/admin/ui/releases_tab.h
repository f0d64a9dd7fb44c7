#pragma once

#include "admin/admin_service.h"
#include "admin/ui/admin_section.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace zv {

// Two to four runs of digits joined by dots, anywhere in a file name.
inline const QString releaseVersionGuessPattern = QStringLiteral("(\\d+(?:\\.\\d+){1,3})");
inline const QString releaseVersionPattern = QStringLiteral("^\\d+(\\.\\d+){0,3}$");
inline const QString releaseShaPattern = QStringLiteral("^[0-9a-fA-F]{64}$");

// The version a file name suggests (its first match), or none.
std::optional<QString> guessReleaseVersion(const QString& fileName);
// "android" for a name ending in ".apk" (any case), else "windows".
QString releaseChannelForFile(const QString& fileName);
// "Yeni uygulama · Windows", ...; a channel without a label as itself.
QString releaseChannelLabel(const QString& channel);
// The first problem of the trimmed fields, or empty when they may be published.
QString validateReleaseForm(const QString& version, const QString& url, const QString& sha256);

// The tab "Sürümler": the publish form filled by an upload, and the list.
class ReleasesTabModel : public zv::AdminSection {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString channel READ channel WRITE setChannel NOTIFY formChanged)
    Q_PROPERTY(bool mandatory READ mandatory WRITE setMandatory NOTIFY formChanged)
    Q_PROPERTY(QString version READ version WRITE setVersion NOTIFY formChanged)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY formChanged)
    Q_PROPERTY(QString sha256 READ sha256 WRITE setSha256 NOTIFY formChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY formChanged)
    // The file being uploaded; empty when none.
    Q_PROPERTY(QString uploadingName READ uploadingName NOTIFY formChanged)
    // [{value, label}] of the channel selector.
    Q_PROPERTY(QVariantList channelOptions READ channelOptions CONSTANT)
    // {id, title, subtitle, active, tooltip}
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)

public:
    // Picks the file to upload: its path, or none when cancelled. Unset (the
    // default), the screen's own file dialog asks (pickRequested()).
    using FilePicker = std::function<QCoro::Task<std::optional<QString>>()>;
    static void setFilePicker(FilePicker picker);

    explicit ReleasesTabModel(QObject* parent = nullptr);

    QString channel() const { return m_channel; }
    void setChannel(const QString& v);
    bool mandatory() const { return m_mandatory; }
    void setMandatory(bool v);
    QString version() const { return m_version; }
    void setVersion(const QString& v);
    QString url() const { return m_url; }
    void setUrl(const QString& v);
    QString sha256() const { return m_sha256; }
    void setSha256(const QString& v);
    QString notes() const { return m_notes; }
    void setNotes(const QString& v);
    QString uploadingName() const { return m_uploadingName; }
    QVariantList channelOptions() const;
    QVariantList rows() const { return value().toList(); }

    // Hashes and uploads the file, then fills channel, version (when the name
    // holds one), address and SHA-256; notes and the mandatory flag stay.
    QCoro::Task<void> uploadTask(QString path);
    Q_INVOKABLE void pickAndUpload();
    // The screen's dialog answered (a file URL or a path).
    Q_INVOKABLE void uploadPicked(const QString& fileOrUrl);

    Q_INVOKABLE QString validationError() const;
    Q_INVOKABLE QString confirmTitle() const;
    Q_INVOKABLE QString confirmMessage() const;
    Q_INVOKABLE void showMessage(const QString& text);
    // After the admin confirmed: publishes; on success the form clears (the channel stays).
    QCoro::Task<bool> publishTask();
    Q_INVOKABLE void publish();
    QCoro::Task<bool> setActiveTask(qint64 id, bool active);
    Q_INVOKABLE void setActive(qint64 id, bool active);

Q_SIGNALS:
    void formChanged();
    void pickRequested();

protected:
    QCoro::Task<QVariant> fetch(const AdminService& service) override;
    void forgetAccount() override;

private:
    void clearForm();

    QString m_channel = QStringLiteral("windows");
    bool m_mandatory = false;
    QString m_version, m_url, m_sha256, m_notes, m_uploadingName;
};

} // namespace zv
