#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace zv {

class SessionController;
class SettingsController;
struct SignUpRequest;

// The sign-in and sign-up page's form: both modes share the typed values,
// which survive a mode switch. Fields validate only on submit; `errors`
// maps a field name to its message. Emits closeRequested() once the user is
// signed in (or a sign-up opened a session right away).
class SignInForm : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool signUpMode READ signUpMode WRITE setSignUpMode NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString username MEMBER m_username NOTIFY changed)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY changed)
    Q_PROPERTY(QString passwordRepeat MEMBER m_passwordRepeat NOTIFY changed)
    Q_PROPERTY(QString firstName MEMBER m_firstName NOTIFY changed)
    Q_PROPERTY(QString lastName MEMBER m_lastName NOTIFY changed)
    Q_PROPERTY(QString departmentText MEMBER m_departmentText NOTIFY changed)
    Q_PROPERTY(QString faculty READ faculty WRITE chooseFaculty NOTIFY changed)
    Q_PROPERTY(QString department MEMBER m_department NOTIFY changed)
    Q_PROPERTY(bool noticeRead MEMBER m_noticeRead NOTIFY changed)
    Q_PROPERTY(bool transferConsent MEMBER m_transferConsent NOTIFY changed)
    Q_PROPERTY(bool aiConsent MEMBER m_aiConsent NOTIFY changed)
    Q_PROPERTY(bool rememberMe MEMBER m_rememberMe NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString infoText READ infoText NOTIFY changed)
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY changed)
    Q_PROPERTY(QStringList faculties READ faculties CONSTANT)
    Q_PROPERTY(QStringList departments READ departments NOTIFY changed)
    Q_PROPERTY(bool departmentNotListed READ departmentNotListed NOTIFY changed)
    Q_PROPERTY(QString notListedLabel READ notListedLabel CONSTANT)

public:
    explicit SignInForm(QObject* parent = nullptr);
    // Tests hand the controllers in; in QML they come from the scopes.
    SignInForm(SessionController* session, SettingsController* settings, QObject* parent = nullptr);

    struct Values {
        QString username, password, passwordRepeat, firstName, lastName, faculty, department, departmentText;
        bool noticeRead = false, transferConsent = false;
    };
    // The messages of the fields that fail, by field name; sign-in mode checks only its two fields.
    static QVariantMap validate(const Values& values, bool signUp);
    // The department the request carries: the typed name when the fallback is chosen.
    static QString requestDepartment(const Values& values);

    bool signUpMode() const { return m_signUpMode; }
    void setSignUpMode(bool on);
    bool busy() const { return m_busy; }
    QString faculty() const { return m_faculty; }
    // Also when it is the faculty already chosen, the department starts empty.
    void chooseFaculty(const QString& faculty);
    QString errorText() const { return m_errorText; }
    QString infoText() const { return m_infoText; }
    QVariantMap errors() const { return m_errors; }
    QStringList faculties() const;
    QStringList departments() const;
    bool departmentNotListed() const;
    QString notListedLabel() const;
    Values values() const;

    // Validates, then signs in or up; stops at a failing field.
    Q_INVOKABLE void submit();
    QCoro::Task<void> submitTask();
    // A reset request was sent from this page.
    Q_INVOKABLE void resetRequested();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void changed();
    void closeRequested();

private:
    QPointer<SessionController> m_session;
    QPointer<SettingsController> m_settings;
    bool m_signUpMode = false;
    bool m_busy = false;
    QString m_username, m_password, m_passwordRepeat, m_firstName, m_lastName, m_departmentText;
    QString m_faculty, m_department;
    bool m_noticeRead = false, m_transferConsent = false, m_aiConsent = false, m_rememberMe = true;
    QString m_errorText, m_infoText;
    QVariantMap m_errors;
};

namespace sign_in_text {
inline const QString required = QStringLiteral("Bu alan gerekli");
inline const QString usernameRequired = QStringLiteral("Kullanıcı adı gerekli");
inline const QString usernamePattern =
    QStringLiteral("3-24 karakter; sadece harf (Türkçe karakter olmadan), rakam, nokta, _ ve -");
inline const QString passwordRequired = QStringLiteral("Şifre gerekli");
inline const QString passwordShort = QStringLiteral("En az 6 karakter");
inline const QString passwordsDiffer = QStringLiteral("Şifreler aynı değil");
inline const QString chooseFaculty = QStringLiteral("Fakülteni seç");
inline const QString chooseDepartment = QStringLiteral("Bölümünü seç");
inline const QString consentRequired = QStringLiteral("Kayıt için bu onay gerekli.");
inline const QString accountCreated = QStringLiteral("Hesabın oluşturuldu. Şimdi giriş yapabilirsin.");
inline const QString resetReceived =
    QStringLiteral("Talebin alındı. Yönetici yazdığın iletişim bilgisinden sana geçici şifre iletecek.");
} // namespace sign_in_text

} // namespace zv
