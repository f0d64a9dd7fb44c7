/*
 * Turns the services that start-up hands over into what QML sees. AppRoot::build fills gaps with
 * objects of its own, records itself on the engine, publishes the scope objects and then pushes
 * settings and system appearance into Theme and Motion. After that, changes arrive by signal:
 * settings or appearance changes rerun applySettings, and session changes may clear course data.
 * Handed-in services are raw pointers that must outlive the root, while the fallbacks it makes are
 * freed with it.
 */
#include "shell/frame/app_root.h"

#include "academics/course_repository.h"
#include "academics/course_store.h"
#include "academics/gpa_store.h"
#include "account/backend_access.h"
#include "account/session_controller.h"
#include "admin/admin_scope.h"
#include "ai/ai_scope.h"
#include "ai/ai_service.h"
#include "ai/study_store.h"
#include "core/settings/settings_controller.h"
#include "core/theme/motion.h"
#include "core/theme/theme.h"
#include "core/ui/field_accessible.h"
#include "core/ui/scopes.h"
#include "core/ui/wheel_steps.h"
#include "core/update/update_controller.h"
#include "core/update/update_downloader.h"
#include "messaging/messaging_controller.h"
#include "messaging/session_chat_session.h"
#include "platform/base/application_exit.h"
#include "platform/prefs/preferences_store.h"
#include "portal/ois_client.h"
#include "portal/ois_controller.h"
#include "shell/frame/system_appearance.h"
#include "storage/secure_box.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlEngine>
#include <QTranslator>

namespace zv {

namespace {

// Dynamic property that links an engine to its root: build writes it and AppRoot::of reads it
// back.
const char* const kRootProperty = "zvAppRoot";

// The hook keeps the bare pointer, so the preferences must still exist when the updater exits.
// flushAndExit copies both arguments into its own coroutine frame, so the running task does not
// depend on the lambda.
UpdateDownloader::Exit exitHook(PreferencesStore* preferences) {
    return [preferences](int code) { return flushAndExit(preferences, code); };
}

} // namespace

// "system" gives indigo, indigo_dark and followsSystem true. Another id goes into the light slot
// unchecked: "rose" gives rose, indigo_dark and false.
ApplicationTheme applicationTheme(const QString& themeId) {
    const bool system = themeId == QLatin1String("system");
    return {system ? QStringLiteral("indigo") : themeId, QStringLiteral("indigo_dark"), system};
}

// The dark slot needs both conditions. On a dark desktop the setting "system" shows indigo_dark,
// but a fixed "indigo" still shows indigo.
QString shownPalette(const ApplicationTheme& theme, bool systemDark) {
    return theme.followsSystem && systemDark ? theme.dark : theme.light;
}

// Reads the root through the engine property, so build must have run on this engine first;
// otherwise QML gets ok = false with an empty text. The map is copied once, which fits the
// CONSTANT properties.
RootInfo* RootInfo::create(QQmlEngine* engine, QJSEngine*) {
    AppRoot* root = AppRoot::of(engine);
    // Outside a root (previews, tests of single screens): no core status.
    return new RootInfo(
        root ? root->coreStatusMap()
             : QVariantMap{{QStringLiteral("ok"), false}, {QStringLiteral("text"), QString()}});
}

// The exit is requested only after the awaited flush has finished; the other order could end the
// loop with writes still pending. With null preferences the exit is requested at once.
QCoro::Task<void> flushAndExit(PreferencesStore* preferences, int code) {
    if (preferences != nullptr)
        co_await preferences->flush();
    requestApplicationExit(code);
}

AppRoot::AppRoot(AppServices services, SystemAppearance* appearance, QObject* parent)
    : QObject(parent), m_services(std::move(services)) {
    // Filled in before any use, because ois() hands this function on and onSessionChanged calls
    // it.
    if (!m_services.currentUserId)
        m_services.currentUserId = [] { return zv::currentUserId(); };
    // applySettings uses m_appearance without a check, so a missing one is replaced here by an
    // instance the root owns.
    if (appearance == nullptr) {
        m_ownAppearance = SystemAppearance::createForPlatform();
        appearance = m_ownAppearance.get();
    }
    m_appearance = appearance;
    if (m_services.session != nullptr)
        connect(m_services.session, &SessionController::changed, this, &AppRoot::onSessionChanged);
    // A change that arrives before build is harmless: applySettings returns while there is no
    // engine, and build calls it again at the end.
    if (m_services.settings != nullptr)
        connect(m_services.settings, &SettingsController::changed, this, &AppRoot::applySettings);
    connect(m_appearance, &SystemAppearance::changed, this, &AppRoot::applySettings);
}

AppRoot::~AppRoot() {
    dispose();
}

// An engine without the property yields an empty variant, which the cast turns into null, so
// callers must expect null.
AppRoot* AppRoot::of(QQmlEngine* engine) {
    if (engine == nullptr)
        return nullptr;
    return qobject_cast<AppRoot*>(engine->property(kRootProperty).value<QObject*>());
}

// The probe runs once, at the first call, and its result is kept even when it reports a failure.
// Without a probe the status is a default CoreStatus.
const CoreStatus& AppRoot::coreStatus() {
    if (!m_coreStatus)
        m_coreStatus = m_services.probe ? m_services.probe() : CoreStatus{};
    return *m_coreStatus;
}

QVariantMap AppRoot::coreStatusMap() {
    const CoreStatus& status = coreStatus();
    return {{QStringLiteral("ok"), status.ok}, {QStringLiteral("text"), status.text}};
}

MessagingController* AppRoot::chat() {
    if (!m_chat) {
        // The controller keeps using the session object by pointer, so that is made first. It is
        // also declared first in the class, so it is destroyed after the controller.
        m_chatSession = std::make_unique<SessionChatSession>(m_services.session);
        m_chat = std::make_unique<MessagingController>(m_services.messagingService, m_chatSession.get());
    }
    return m_chat.get();
}

UpdateController* AppRoot::updateController() {
    if (!m_updateController) {
        m_downloader = std::make_unique<UpdateDownloader>();
        // The exit hook is in place before the controller exists and before the check starts, so
        // the downloader is never in use without it.
        m_downloader->exit = exitHook(m_services.preferences);
        m_updateController = std::make_unique<UpdateController>(m_services.updateService, m_downloader.get());
        m_updateController->startCheck();
    }
    return m_updateController.get();
}

// m_ois is the pointer to use, whether the controller was handed in or made here; m_ownOis only
// decides who frees it. The AI service is attached inside the first-use branch, so later calls do
// not attach it again. It receives the user lookup as a function, not a fixed id, so the answer
// can follow sign-ins.
OisController* AppRoot::ois() {
    if (m_ois == nullptr) {
        if (m_services.ois != nullptr) {
            m_ois = m_services.ois;
        } else {
            // Nothing is persisted without a box.
            m_ownOisClient = std::make_unique<OisClient>();
            m_ownOis = std::make_unique<OisController>(*m_ownOisClient, nullptr);
            m_ois = m_ownOis.get();
        }
        // Triage and summaries go through the AI service, for whoever is signed in.
        if (m_services.aiService != nullptr)
            m_ois->setAi(m_services.aiService, m_services.currentUserId);
    }
    return m_ois;
}

CourseStore* AppRoot::courseStore() {
    if (m_courseStore == nullptr) {
        if (m_services.courseStore != nullptr) {
            m_courseStore = m_services.courseStore;
        } else {
            // The backend client is looked up at this moment only. If none is registered yet, the
            // fallback store keeps a null client even when one is registered later.
            m_ownCourseStore = std::make_unique<CourseStore>(
                CourseRepository(hasBackendClient() ? &backendClient() : nullptr), nullptr);
            m_courseStore = m_ownCourseStore.get();
        }
    }
    return m_courseStore;
}

StudyStore* AppRoot::studyStore() {
    if (m_studyStore == nullptr) {
        if (m_services.studyStore != nullptr) {
            m_studyStore = m_services.studyStore;
        } else {
            m_ownStudyStore = std::make_unique<StudyStore>(nullptr);
            m_studyStore = m_ownStudyStore.get();
        }
    }
    return m_studyStore;
}

// The getters run before the engine check, so build(nullptr) still creates the objects. A second
// call with the same engine stops at the check and publishes nothing twice.
void AppRoot::build(QQmlEngine* engine) {
    chat();
    updateController();
    ois();
    courseStore();
    studyStore();
    if (engine == nullptr || m_engine == engine)
        return;
    // Must be set before applySettings below, which does nothing without an engine.
    m_engine = engine;
    installFieldAccessibility();
    installWheelSteps();
    engine->setProperty(kRootProperty, QVariant::fromValue<QObject*>(this));

    // The AI and admin services are constant: their scopes never notify.
    m_aiScope = std::make_unique<AiScopeHolder>(m_services.aiService);
    m_aiScope->setObjectName(scope_names::ai);
    m_adminScope = std::make_unique<AdminScopeHolder>(m_services.adminService, m_services.updateService);
    m_adminScope->setObjectName(scope_names::admin);
    m_appScope = std::make_unique<AppScopeHolder>(m_services.box);
    setScopeObject(engine, scope_names::app, m_appScope.get());
    setScopeObject(engine, scope_names::ai, m_aiScope.get());
    setScopeObject(engine, scope_names::admin, m_adminScope.get());
    setScopeObject(engine, scope_names::settings, m_services.settings);
    setScopeObject(engine, scope_names::session, m_services.session);
    setScopeObject(engine, scope_names::chat, m_chat.get());
    setScopeObject(engine, scope_names::update, m_updateController.get());
    setScopeObject(engine, scope_names::gpa, m_services.gpaStore);
    setScopeObject(engine, scope_names::ois, m_ois);
    setScopeObject(engine, scope_names::course, m_courseStore);
    setScopeObject(engine, scope_names::study, m_studyStore);

    // Runs after the scopes are published and before finishTransition, which then settles the
    // theme values set here instead of letting them animate.
    applySettings();
    // The first screen shows the settled theme; later changes animate.
    Theme::of(engine)->finishTransition();
}

// Pushes the whole state each time, whichever signal came, so no caller needs to know what
// changed. Without a settings controller the values are theme "system", text scale 1.0 and
// animations on.
void AppRoot::applySettings() {
    // m_engine is a QPointer and becomes null when the engine is destroyed, so late signals also
    // stop here.
    if (!m_engine)
        return;
    Theme* theme = Theme::of(m_engine);
    Motion* motion = Motion::of(m_engine);
    const QString id = m_services.settings ? m_services.settings->theme() : QStringLiteral("system");
    theme->setSystemDark(m_appearance->dark());
    theme->setThemeId(id);
    // Our own scale replaces the platform's: the factor of the setting alone.
    theme->setTextScale(m_services.settings ? m_services.settings->textScale() : 1.0);
    motion->setReducedMotion(m_appearance->reducedMotion());
    motion->setAnimationsEnabled(m_services.settings ? m_services.settings->animations() : true);
}

// Can be called early and again by the destructor; the flag makes the second call do nothing. The
// objects stay allocated until the members are destroyed, so pointers from the getters remain
// valid until then.
void AppRoot::dispose() {
    if (m_disposed)
        return;
    m_disposed = true;
    if (m_services.session != nullptr)
        disconnect(m_services.session, &SessionController::changed, this, &AppRoot::onSessionChanged);
    if (m_chat)
        m_chat->dispose();
    if (m_updateController)
        m_updateController->disconnect();
}

// Does nothing while somebody is signed in. Otherwise it clears the cloud data, creating the store
// first if nobody has asked for it yet.
void AppRoot::onSessionChanged() {
    if (m_disposed)
        return;
    if (m_services.currentUserId && m_services.currentUserId().has_value())
        return;
    if (CourseStore* store = courseStore())
        store->clearCloudData();
}

// Needs the application object to exist, since the translators become its children and are
// installed on it.
void installTurkishLocale() {
    static bool done = false;
    if (done)
        return;
    done = true;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    QGuiApplication::setApplicationDisplayName(AppRoot::title());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* name : {"qtbase", "qtdeclarative"}) {
        // The locale, name and separator lead to a file such as qtbase_tr.qm in Qt's translations
        // folder. A catalogue that cannot be loaded is deleted again, and its texts simply stay
        // untranslated.
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QLocale(QLocale::Turkish, QLocale::Turkey), QString::fromLatin1(name),
                             QStringLiteral("_"), folder))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}

} // namespace zv
