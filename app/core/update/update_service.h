#pragma once

#include "core/update/release_info.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace zv {

class BackendClient;

// One of the signed-in user's own bug reports.
struct MyBugReport {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString status MEMBER status CONSTANT)
    Q_PROPERTY(QString adminNote READ adminNoteText CONSTANT)
    Q_PROPERTY(QDateTime createdAt MEMBER createdAt CONSTANT)

public:
    qint64 id = 0;
    QString title;
    QString status;
    std::optional<QString> adminNote;
    QDateTime createdAt; // local time

    QString adminNoteText() const { return adminNote.value_or(QString()); }
    // Throws std::runtime_error for a row that breaks the table contract.
    static MyBugReport fromJson(const QJsonObject& row);
    bool operator==(const MyBugReport&) const = default;
};

// Stateless backend access for the update check and the users' bug reports.
class UpdateService {
public:
    static constexpr int kMyReportsLimit = 50;

    explicit UpdateService(BackendClient* client) : m_client(client) {}

    // The newest published release of the channel, or none (nothing published,
    // a refused call, a malformed answer). Unreachable: AppError.
    QCoro::Task<std::optional<ReleaseInfo>> latestRelease(QString channel = defaultChannel()) const;
    // Stores a new report with status "open"; AppError on failure.
    QCoro::Task<void> submitBugReport(QString userId, QString title, QString body) const;
    // The signed-in user's newest 50 reports; empty without a request when signed out.
    QCoro::Task<QList<MyBugReport>> myBugReports() const;

    static QString defaultChannel();
    // "1.0.10 (windows)": the version and the release channel.
    static QString appVersionText();

private:
    BackendClient* m_client;
};

} // namespace zv

Q_DECLARE_METATYPE(zv::MyBugReport)
