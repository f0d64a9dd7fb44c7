#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zv {

class SettingsController;
class SessionController;

// The admin console entry shows for a loaded admin profile only.
bool showAdminEntry(bool signedIn, bool profileLoaded, bool isAdmin);
// "Sürüm 1.0.10"
QString versionLine();
// The about card's note that this is no official app of the university.
QString disclaimerText();

// The settings page's rules over the settings and session controllers.
class SettingsPageModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool adminEntry READ adminEntry NOTIFY changed)
    Q_PROPERTY(int textSize READ textSize NOTIFY changed)
    Q_PROPERTY(bool animations READ animations NOTIFY changed)
    Q_PROPERTY(bool backdropEverywhere READ backdropEverywhere NOTIFY changed)
    Q_PROPERTY(bool backdropEverywhereEnabled READ animations NOTIFY changed)
    Q_PROPERTY(QString versionLine READ versionText CONSTANT)
    Q_PROPERTY(QString disclaimer READ disclaimer CONSTANT)

public:
    explicit SettingsPageModel(QObject* parent = nullptr) : QObject(parent) {}
    SettingsPageModel(SettingsController* settings, SessionController* session, QObject* parent = nullptr);

    void classBegin() override {}
    void componentComplete() override;

    bool adminEntry() const;
    int textSize() const;
    bool animations() const;
    bool backdropEverywhere() const;
    QString versionText() const { return versionLine(); }
    QString disclaimer() const { return disclaimerText(); }

    // Choosing the size already in force does nothing.
    Q_INVOKABLE void chooseTextSize(int index);
    Q_INVOKABLE void setAnimations(bool on);
    // Ignored while animations are off (the switch is disabled then).
    Q_INVOKABLE void setBackdropEverywhere(bool on);

Q_SIGNALS:
    void changed();

private:
    void attach(SettingsController* settings, SessionController* session);

    QPointer<SettingsController> m_settings;
    QPointer<SessionController> m_session;
};

} // namespace zv
