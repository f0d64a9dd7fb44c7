#pragma once

#include "account/account_service.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace zv {

// The signed-in account as the screens see it: profile, announcements,
// loading and error, and the flag that opens the portal features to all.
// Reloads after every auth event; a reload overtaken by a newer one (or by a
// change of user) writes nothing.
class SessionController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool signedIn READ isSignedIn NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool oisForEveryone READ oisForEveryone NOTIFY changed)
    Q_PROPERTY(bool aiConsent READ aiConsent NOTIFY changed)
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    Q_PROPERTY(QString initials READ initials NOTIFY changed)
    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY changed)
    Q_PROPERTY(QString userId READ userIdText NOTIFY changed)
    Q_PROPERTY(bool profileLoaded READ profileLoaded NOTIFY changed)
    Q_PROPERTY(QString username READ username NOTIFY changed)
    Q_PROPERTY(QString firstName READ firstName NOTIFY changed)
    Q_PROPERTY(QString lastName READ lastName NOTIFY changed)
    Q_PROPERTY(QString department READ department NOTIFY changed)
    // Stored badge ids, and the display order (with "admin" for admins).
    Q_PROPERTY(QStringList badges READ badges NOTIFY changed)
    Q_PROPERTY(QStringList orderedBadges READ orderedBadgeIds NOTIFY changed)

public:
    // The error of a reload that found no profiles row for the signed-in user.
    static inline const QString profileMissingText = QStringLiteral("Hesap bilgilerin bulunamadı.");

    explicit SessionController(AccountService& service, QObject* parent = nullptr);

    const std::optional<Profile>& profile() const { return m_profile; }
    const QList<Announcement>& announcements() const { return m_announcements; }
    bool loading() const { return m_loading; }
    const std::optional<QString>& error() const { return m_error; }
    QString errorText() const { return m_error.value_or(QString()); }
    bool oisForEveryone() const { return m_oisForEveryone; }
    int generation() const { return m_generation; }
    bool isSignedIn() const { return m_service.currentUserId().has_value(); }
    bool aiConsent() const { return m_service.aiConsentGranted().value_or(false); }
    QString displayName() const { return m_profile ? m_profile->displayName() : QString(); }
    QString initials() const { return m_profile ? m_profile->initials() : QString(); }
    bool isAdmin() const { return m_profile && m_profile->isAdmin; }
    QString userIdText() const { return m_service.currentUserId().value_or(QString()); }
    bool profileLoaded() const { return m_profile.has_value(); }
    QString username() const { return m_profile ? m_profile->username : QString(); }
    QString firstName() const { return m_profile ? m_profile->firstName.value_or(QString()) : QString(); }
    QString lastName() const { return m_profile ? m_profile->lastName.value_or(QString()) : QString(); }
    QString department() const { return m_profile ? m_profile->department.value_or(QString()) : QString(); }
    QStringList badges() const { return m_profile ? m_profile->badges : QStringList(); }
    QStringList orderedBadgeIds() const {
        return m_profile ? orderedBadges(m_profile->badges, m_profile->isAdmin) : QStringList();
    }

    QCoro::Task<void> refresh();
    QCoro::Task<void> refreshOisForEveryone();
    QCoro::Task<void> refreshAnnouncements();
    QCoro::Task<void> setAiConsent(bool granted);

    // Starts a reload without waiting; failures are logged, never thrown.
    Q_INVOKABLE void startRefresh();
    Q_INVOKABLE void startRefreshAnnouncements();
    Q_INVOKABLE void startRefreshOisForEveryone();

    QCoro::Task<void> signIn(QString username, QString password) {
        return m_service.signIn(username, password);
    }
    QCoro::Task<void> signUp(SignUpRequest request) { return m_service.signUp(std::move(request)); }
    QCoro::Task<void> signOut() { return m_service.signOut(); }
    QCoro::Task<void> changePassword(QString current, QString next) {
        return m_service.changePassword(current, next);
    }
    QCoro::Task<void> requestPasswordReset(QString username, QString contact) {
        return m_service.requestPasswordReset(username, contact);
    }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> runDetached(int which);

    AccountService& m_service;
    std::optional<Profile> m_profile;
    QList<Announcement> m_announcements;
    bool m_loading = false;
    std::optional<QString> m_error;
    int m_generation = 0;
    bool m_oisForEveryone = false;
    QString m_userId; // whose profile and announcements are held
};

} // namespace zv
