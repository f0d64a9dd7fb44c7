#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace zv {

class SessionController;
class SnackBar;

// What the account card and the privacy section do: sign out and change the
// AI consent, each reporting through the window's snack bar.
class AccountActions : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool signingOut READ signingOut NOTIFY changed)

public:
    explicit AccountActions(QObject* parent = nullptr) : QObject(parent) {}
    // chat: the messaging controller (told first that the user goes offline), may be null.
    AccountActions(SessionController* session, QObject* chat, SnackBar* snackBar, QObject* parent = nullptr);

    bool signingOut() const { return m_signingOut; }

    // The local sign-out happens at once; the presence call runs beside it,
    // so an unreachable server never holds the user signed in.
    Q_INVOKABLE void signOut();
    QCoro::Task<void> signOutTask();
    // The switch follows the stored consent, which changes only after the
    // server accepted; the snack bar tells the outcome.
    Q_INVOKABLE void setAiConsent(bool granted);
    QCoro::Task<void> setAiConsentTask(bool granted);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();

private:
    QPointer<SessionController> m_session;
    QPointer<QObject> m_chat;
    QPointer<SnackBar> m_snackBar;
    bool m_signingOut = false;
};

// Badge styles and order for QML: BadgeStyles.style("kurucu").label ...
class BadgeStyles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // {label, icon, start, end}
    Q_INVOKABLE QVariantMap style(const QString& badgeId) const;
    Q_INVOKABLE QStringList ordered(const QStringList& badges, bool isAdmin) const;
};

namespace account_card_text {
inline const QString aiGranted = QStringLiteral("Yapay zekâ rızası verildi.");
inline const QString aiWithdrawn = QStringLiteral("Yapay zekâ rızası geri çekildi.");
inline const QString passwordChanged = QStringLiteral("Şifren değiştirildi.");
} // namespace account_card_text

} // namespace zv
