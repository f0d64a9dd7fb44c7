#pragma once

#include "storage/core_status.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace zv {

class AdminService;
class AiService;
class CourseStore;
class GpaStore;
class MessagingController;
class MessagingService;
class OisClient;
class OisController;
class PreferencesStore;
class SecureBox;
class SessionChatSession;
class SessionController;
class SettingsController;
class StudyStore;
class SystemAppearance;
class UpdateController;
class UpdateDownloader;
class UpdateService;

// What start-up hands to the root; none of it is owned here.
struct AppServices {
    std::function<CoreStatus()> probe;
    GpaStore* gpaStore = nullptr;
    SettingsController* settings = nullptr;
    SessionController* session = nullptr;
    MessagingService* messagingService = nullptr;
    UpdateService* updateService = nullptr;
    AdminService* adminService = nullptr;
    AiService* aiService = nullptr;
    OisController* ois = nullptr;
    CourseStore* courseStore = nullptr;
    StudyStore* studyStore = nullptr;
    // Flushed before the updater ends the process.
    PreferencesStore* preferences = nullptr;
    SecureBox* box = nullptr;
    // Who is signed in; by default the process-wide backend client.
    std::function<std::optional<QString>()> currentUserId;
};

// Theme slots of the application for a theme setting.
struct ApplicationTheme {
    QString light;      // the palette in the light slot
    QString dark;       // always indigo_dark
    bool followsSystem; // else the light slot is always shown
    bool operator==(const ApplicationTheme&) const = default;
};
ApplicationTheme applicationTheme(const QString& themeId);
// The palette on screen for the slots and the operating system's mode.
QString shownPalette(const ApplicationTheme& theme, bool systemDark);
// Motion is off when the system asks for less or the setting is off.
inline bool animationsDisabled(bool systemReducedMotion, bool animationsSetting) {
    return systemReducedMotion || !animationsSetting;
}

// The root state: completes the process-wide objects at first use, publishes
// them as the scope singletons of its engine and keeps the application's
// theme, text scale, motion and locale in step with the settings and the
// operating system.
class AppRoot : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap coreStatus READ coreStatusMap CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)

public:
    explicit AppRoot(AppServices services, SystemAppearance* appearance = nullptr, QObject* parent = nullptr);
    ~AppRoot() override;

    static QString title() { return QStringLiteral("Zelvora"); }

    // The root of an engine (set by build), or null.
    static AppRoot* of(QQmlEngine* engine);

    const AppServices& services() const { return m_services; }
    SystemAppearance* appearance() const { return m_appearance; }

    // Created at first use, then kept.
    const CoreStatus& coreStatus();
    QVariantMap coreStatusMap();
    MessagingController* chat();
    // Creating it starts the one update check of the run.
    UpdateController* updateController();
    OisController* ois();
    CourseStore* courseStore();
    StudyStore* studyStore();

    // Creates the fields, publishes the scopes for the engine and applies the
    // settings; call before the first screen is created. Idempotent.
    void build(QQmlEngine* engine);
    // Removes the session listener, disposes the chat and the update controller.
    void dispose();

    // Every session notification: nobody signed in clears the course cloud data.
    void onSessionChanged();

private:
    void applySettings();

    AppServices m_services;
    std::unique_ptr<SystemAppearance> m_ownAppearance;
    SystemAppearance* m_appearance = nullptr;
    QPointer<QQmlEngine> m_engine;
    bool m_disposed = false;

    std::optional<CoreStatus> m_coreStatus;
    std::unique_ptr<SessionChatSession> m_chatSession;
    std::unique_ptr<MessagingController> m_chat;
    std::unique_ptr<UpdateDownloader> m_downloader;
    std::unique_ptr<UpdateController> m_updateController;
    std::unique_ptr<OisClient> m_ownOisClient;
    std::unique_ptr<OisController> m_ownOis;
    std::unique_ptr<CourseStore> m_ownCourseStore;
    std::unique_ptr<StudyStore> m_ownStudyStore;
    std::unique_ptr<QObject> m_aiScope;
    std::unique_ptr<QObject> m_adminScope;
    std::unique_ptr<QObject> m_appScope;
    OisController* m_ois = nullptr;
    CourseStore* m_courseStore = nullptr;
    StudyStore* m_studyStore = nullptr;
};

// What the application component sees of its root, as the QML singleton
// Root of Zelvora.Root.
class RootInfo : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Root)
    QML_SINGLETON
    Q_PROPERTY(QVariantMap coreStatus READ coreStatus CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)

public:
    explicit RootInfo(QVariantMap coreStatus, QObject* parent = nullptr)
        : QObject(parent), m_coreStatus(std::move(coreStatus)) {}
    static RootInfo* create(QQmlEngine* engine, QJSEngine*);
    QVariantMap coreStatus() const { return m_coreStatus; }
    QString title() const { return AppRoot::title(); }

private:
    QVariantMap m_coreStatus;
};

// Makes the process Turkish: default locale tr_TR and Qt's own Turkish
// control texts. Once per process.
void installTurkishLocale();

// The updater's exit: pending preference writes land, then the loop ends with 0.
QCoro::Task<void> flushAndExit(PreferencesStore* preferences, int code);

} // namespace zv
