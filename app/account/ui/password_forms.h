#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zv {

class SessionController;

// Shared by the two password dialogs: the session controller (handed in by
// the opener, or found in the scopes), busy, the error line, and finished()
// with the dialog's result. cancel() leaves a running request alone but drops
// its outcome.
// Subclasses derive from zv::PasswordFormBase by its full name: Qt 6.4's type registrar
// finds a QML base type only under the name the class is registered with.
class PasswordFormBase : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    Q_PROPERTY(QObject* session READ sessionObject WRITE setSessionObject NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    explicit PasswordFormBase(QObject* parent = nullptr) : QObject(parent) {}

    QObject* sessionObject() const;
    void setSessionObject(QObject* session);
    void setSession(SessionController* session);
    bool busy() const { return m_busy; }
    QString errorText() const { return m_errorText; }
    bool cancelled() const { return m_cancelled; }

    Q_INVOKABLE void cancel();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();
    void finished(bool result);

protected:
    // Runs the request with busy set; closes with true on success, shows an
    // AppError's text, and drops everything once cancelled.
    QCoro::Task<void> runRequest(QCoro::Task<void> request);

    QPointer<SessionController> m_session;
    bool m_busy = false;
    bool m_cancelled = false;
    QString m_errorText;
};

class PasswordChangeForm : public zv::PasswordFormBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString current MEMBER m_current NOTIFY changed)
    Q_PROPERTY(QString next MEMBER m_next NOTIFY changed)
    Q_PROPERTY(QString repeat MEMBER m_repeat NOTIFY changed)

public:
    using PasswordFormBase::PasswordFormBase;

    // The first failing check's message, or empty; nothing is trimmed.
    static QString check(const QString& current, const QString& next, const QString& repeat);

    Q_INVOKABLE void submit();
    QCoro::Task<void> submitTask();

private:
    QString m_current, m_next, m_repeat;
};

class PasswordResetForm : public zv::PasswordFormBase {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY changed)
    Q_PROPERTY(QString contact READ contact WRITE setContact NOTIFY changed)
    Q_PROPERTY(bool canSend READ canSend NOTIFY changed)
    Q_PROPERTY(int maxContactLength READ maxContactLength CONSTANT)

public:
    using PasswordFormBase::PasswordFormBase;
    static constexpr int kMaxContact = 200;

    static bool canSend(const QString& username, const QString& contact);

    QString username() const { return m_username; }
    void setUsername(const QString& username);
    QString contact() const { return m_contact; }
    // Keeps at most 200 characters.
    void setContact(const QString& contact);
    bool canSend() const { return canSend(m_username, m_contact) && !m_busy; }
    int maxContactLength() const { return kMaxContact; }

    Q_INVOKABLE void send();
    QCoro::Task<void> sendTask();

private:
    QString m_username, m_contact;
};

namespace password_text {
inline const QString currentMissing = QStringLiteral("Mevcut şifreni yaz.");
inline const QString tooShort = QStringLiteral("Yeni şifre en az 8 karakter olmalı.");
inline const QString repeatDiffers = QStringLiteral("Yeni şifreler aynı değil.");
inline const QString sameAsCurrent = QStringLiteral("Yeni şifre eskisiyle aynı olamaz.");
} // namespace password_text

} // namespace zv
