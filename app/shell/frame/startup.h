#pragma once

#include "platform/backend/backend_config.h"
#include "portal/exam_plan_client.h"
#include "portal/ois_client.h"
#include "shell/frame/app_root.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QQmlComponent;
class QQmlEngine;

namespace zv {

class AccountService;
class BackendClient;
class SecureSessionStorage;
class SecureStore;
class ZlvCore;

// What start-up needs from the platform; tests pass fakes.
struct StartupPlatform {
    QString assetsDir; // holds certs/cacert.pem
    std::function<QCoro::Task<std::unique_ptr<PreferencesStore>>()> openPreferences;
    SecureStore* secureStore = nullptr;
    ZlvCore* core = nullptr;
    BackendConfig backend;
    QString loginEmailDomain;
    // The portal (tests point it at a loopback fake).
    OisClientConfig portal;
    // The exam-timetable service; none: the build's address.
    std::optional<ExamPlanClientConfig> examPlan;
    // Requests of the services made after the loaders (the session's flag
    // read and the like) wait for tls_trust::start(), which the caller makes
    // at the first frame, instead of reading the certificates beside it.
    bool holdTrustForServices = false;
};

// Everything start-up creates; lives until the process ends.
struct AppObjects {
    AppObjects();
    ~AppObjects();
    AppServices services();

    ZlvCore* core = nullptr;
    // Light/dark and reduced motion of the desktop, for the root.
    std::unique_ptr<SystemAppearance> appearance;
    std::unique_ptr<PreferencesStore> preferences;
    std::unique_ptr<SecureBox> box;
    std::unique_ptr<SecureSessionStorage> sessionStorage;
    std::unique_ptr<BackendClient> backend;
    std::unique_ptr<GpaStore> gpaStore;
    std::unique_ptr<SettingsController> settings;
    std::unique_ptr<OisClient> oisClient;
    std::unique_ptr<OisController> ois;
    std::unique_ptr<CourseStore> courseStore;
    std::unique_ptr<StudyStore> studyStore;
    std::unique_ptr<AccountService> account;
    std::unique_ptr<SessionController> session;
    std::unique_ptr<MessagingService> messaging;
    std::unique_ptr<UpdateService> update;
    std::unique_ptr<AdminService> admin;
    std::unique_ptr<AiService> ai;
};

// Trusts the platform's roots plus every certificate of certs/cacert.pem for
// every TLS connection that brings no trust of its own. Never fails: a
// missing or unreadable list logs one line and leaves the default trust.
// Returns at once: from now on requests await the trust; the list is read on
// a worker once tls_trust::start() is called or a request needs it.
void beginRootCertificates(const QString& assetsDir);
// Begins and waits until the trust is installed.
QCoro::Task<void> loadRootCertificates(QString assetsDir);

// A controller over the client and the box, restored from ois.cache.v1; an
// unreadable record logs one line and leaves it (partly) empty.
std::unique_ptr<OisController> loadOisController(OisClient& client, SecureBox* box,
                                                 std::optional<ExamPlanClientConfig> examPlan = {});

// The start-up sequence up to the root: trust, the box, the six loaders run
// together, the remember-me rule, the session controller and the services.
QCoro::Task<std::unique_ptr<AppObjects>> prepareApplication(StartupPlatform platform);
// The same in its two steps, for a caller with work to put between them:
// the desktop appearance, trust, the preferences, the box and the clients;
// then, over what that made (kept alive until it finishes), the rest.
QCoro::Task<std::unique_ptr<AppObjects>> openApplication(StartupPlatform platform);
QCoro::Task<void> loadApplication(AppObjects* objects, StartupPlatform platform);

// Remember-me off with a stored session: the local session goes now; the
// server is told in the background, nobody waits for it.
QCoro::Task<void> endSessionNotRemembered(BackendClient& client);

// The application component of the root (Main.qml of Zelvora.Root); throws
// when it does not compile.
QQmlComponent* createApplicationComponent(QQmlEngine* engine);

// The same, compiled on the QML loader thread while start-up goes on: begin
// it first, then await it once the services exist (it throws there when the
// interface does not compile).
std::unique_ptr<QQmlComponent> beginApplicationComponent(QQmlEngine* engine);
// The modules the first screen imports, compiled ahead of it (Imports.qml):
// once that is ready, the application's compile needs the UI thread no more.
std::unique_ptr<QQmlComponent> beginImportsComponent(QQmlEngine* engine);
// Waits for it; a failure there is left to the application's own compile.
QCoro::Task<void> finishImportsComponent(std::unique_ptr<QQmlComponent> component);
QCoro::Task<std::unique_ptr<QQmlComponent>>
finishApplicationComponent(std::unique_ptr<QQmlComponent> component);

} // namespace zv
