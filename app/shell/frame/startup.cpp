/*
 * Builds the application's long-lived objects in dependency order and loads the QML interface
 * beside them. openApplication makes the base that the rest needs: preferences, box, session
 * storage and clients. loadApplication then runs the loaders over that base, applies the
 * remember-me rule and creates the services. AppObjects owns the results, and its services()
 * passes plain pointers to the root. Errors travel as exceptions out of the awaited tasks, and the
 * component functions follow the same pattern of begin first, finish later.
 */
#include "shell/frame/startup.h"

#include "academics/course_repository.h"
#include "academics/course_store.h"
#include "academics/gpa_store.h"
#include "account/account_service.h"
#include "account/backend_access.h"
#include "account/secure_session_storage.h"
#include "account/session_controller.h"
#include "admin/admin_service.h"
#include "ai/ai_service.h"
#include "ai/study_store.h"
#include "core/errors/app_error.h"
#include "core/settings/settings_controller.h"
#include "core/update/update_service.h"
#include "messaging/messaging_service.h"
#include "platform/async/signal_wait.h"
#include "platform/backend/backend_client.h"
#include "platform/base/debug_line.h"
#include "platform/base/error.h"
#include "platform/prefs/preferences_store.h"
#include "platform/tls/tls_trust.h"
#include "portal/ois_client.h"
#include "portal/ois_controller.h"
#include "shell/frame/system_appearance.h"
#include "storage/secure_box.h"
#include "storage/zlv_core_binding.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>

#include <exception>

namespace zv {

namespace {

// Told once the client has reported the local sign-out.
class SignedOutWatch : public QObject {
    Q_OBJECT
public:
    // Connects on construction, so create the watch before starting the sign-out or the event can
    // be missed.
    explicit SignedOutWatch(BackendClient& client) {
        connect(&client, &BackendClient::authStateChanged, this, &SignedOutWatch::onEvent);
    }
    // Remembers an event that came before anybody waited for finished(), since a signal is not
    // repeated for a late listener.
    bool done = false;
Q_SIGNALS:
    void finished();

private Q_SLOTS:
    void onEvent(zv::AuthEvent event) {
        // Other events are ignored, and so is a second sign-out, so finished() is emitted at most
        // once.
        if (event != AuthEvent::SignedOut || done)
            return;
        done = true;
        Q_EMIT finished();
    }
};

// A dead network must not keep the revoke hanging for the client's full time-out.
constexpr std::chrono::milliseconds kRevokeTimeout{5000};

// The server side of the sign-out; its failures only leave a debug line.
QCoro::Task<void> revokeInBackground(QPointer<BackendClient> client) {
    // The caller does not wait for this task, so it holds the client through a QPointer and checks
    // it before use.
    if (!client)
        co_return;
    try {
        co_await client->signOut(kRevokeTimeout);
    } catch (const std::exception& e) {
        debugLine(QStringLiteral("Oturum sunucuda kapatılamadı: ") + errorTypeName(e));
    }
}

// Contains no wait, so the load runs to its end inside the call. Being a coroutine still matters:
// an exception is stored in the task and appears at the co_await in loadApplication, where it
// cannot stop the other loaders from starting. The OIS, course and study loaders below work the
// same way.
QCoro::Task<std::unique_ptr<GpaStore>> startGpaLoader(SecureBox* box) {
    co_return loadGpaStore(box);
}

QCoro::Task<std::unique_ptr<OisController>> startOisLoader(OisClient* client, SecureBox* box,
                                                           std::optional<ExamPlanClientConfig> examPlan) {
    co_return loadOisController(*client, box, std::move(examPlan));
}

QCoro::Task<std::unique_ptr<CourseStore>> startCourseLoader(PreferencesStore* preferences,
                                                            BackendClient* client) {
    co_return std::make_unique<CourseStore>(CourseRepository(client), preferences);
}

QCoro::Task<std::unique_ptr<StudyStore>> startStudyLoader(PreferencesStore* preferences) {
    co_return std::make_unique<StudyStore>(preferences);
}

// Unlike the loaders above, this one can suspend, so its work may continue while loadApplication
// awaits the others.
QCoro::Task<void> startBackendSetUp(BackendClient* client) {
    co_await client->initialize();
}

// Lets the events already queued for this thread run before going on.
QCoro::Task<void> yieldToEventLoop() {
    // Even a zero timer needs a pass through the event loop to fire, which is what gives the
    // queued events their turn.
    auto turn = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await std::move(turn);
}

// Only the pointer is captured; the probe itself runs when the root first asks for its status. A
// null core reports ok = false with a fixed text.
std::function<CoreStatus()> probeOf(ZlvCore* core) {
    return [core] {
        return core ? CoreStatus::probe(*core) : CoreStatus{false, QStringLiteral("Çekirdek yok")};
    };
}

// Awaits one loader and keeps its first failure for later.
template <typename T> struct Outcome {
    T value{};
    std::exception_ptr error;
};

} // namespace

// Defined here, like the destructor, because the header only forward-declares the owned types and
// unique_ptr needs them complete to delete them.
AppObjects::AppObjects() = default;

AppObjects::~AppObjects() {
    // Runs before the members are destroyed, so the process-wide pointer is cleared while the
    // client still exists. A client registered by somebody else is left in place. The members then
    // go in reverse order of declaration, services before the backend and the box they use.
    if (hasBackendClient() && &backendClient() == backend.get())
        setBackendClient(nullptr);
}

// Call it after loadApplication; before that, the loaded stores and the services are still null.
// currentUserId stays empty here, and AppRoot's constructor supplies the default.
AppServices AppObjects::services() {
    AppServices s;
    s.probe = probeOf(core);
    s.gpaStore = gpaStore.get();
    s.settings = settings.get();
    s.session = session.get();
    s.messagingService = messaging.get();
    s.updateService = update.get();
    s.adminService = admin.get();
    s.aiService = ai.get();
    s.ois = ois.get();
    s.courseStore = courseStore.get();
    s.studyStore = studyStore.get();
    s.preferences = preferences.get();
    s.box = box.get();
    return s;
}

void beginRootCertificates(const QString& assetsDir) {
    tls_trust::beginDeferred(QDir(assetsDir).filePath(QStringLiteral("certs/cacert.pem")));
}

QCoro::Task<void> loadRootCertificates(QString assetsDir) {
    beginRootCertificates(assetsDir);
    co_await tls_trust::ready();
}

std::unique_ptr<OisController> loadOisController(OisClient& client, SecureBox* box,
                                                 std::optional<ExamPlanClientConfig> examPlan) {
    // The controller takes the client by reference, so the client must outlive it. Without an exam
    // plan configuration it gets a null exam client.
    auto controller = std::make_unique<OisController>(
        client, box, examPlan ? std::make_unique<ExamPlanClient>(*examPlan) : nullptr);
    controller->loadFromBox();
    return controller;
}

// The order is watch, then revoke, then wait. A QCoro task starts running when called, so the
// sign-out event may arrive before revokeInBackground returns; the done check then skips a wait
// for a signal that has already gone.
QCoro::Task<void> endSessionNotRemembered(BackendClient& client) {
    auto watch = std::make_unique<SignedOutWatch>(client);
    // Starts at once: the session is dropped before the request goes out.
    revokeInBackground(QPointer<BackendClient>(&client));
    if (!watch->done) {
        // The ten seconds are a limit, not a delay: the wait ends with the signal, and if none
        // comes start-up goes on anyway.
        auto wait = signalOrTimeout(watch.get(), &SignedOutWatch::finished, std::chrono::seconds(10));
        co_await wait;
    }
}

QCoro::Task<std::unique_ptr<AppObjects>> openApplication(StartupPlatform platform) {
    auto objects = std::make_unique<AppObjects>();
    // First: its bus connection starts a thread, which waits while another
    // thread loads a library (the graphics driver, beside the loaders).
    objects->appearance = SystemAppearance::createForPlatform();
    objects->core = platform.core;
    // Both pointers are dereferenced below when the box is opened, so a missing one ends start-up
    // here, before any preferences are opened.
    if (platform.secureStore == nullptr)
        throw AppError(QStringLiteral("Güvenli depo eklentisi bulunamadı."));
    if (platform.core == nullptr)
        throw AppError(QStringLiteral("Şifreleme çekirdeği tanımlı değil."));

    // Off the path to the first frame: every TLS request awaits the trust
    // instead, and the reading starts after that frame (or at the first request).
    beginRootCertificates(platform.assetsDir);

    // Each step feeds the next: the box is opened with the preferences, the session storage sits
    // on the box, and the backend client reads its session through that storage.
    objects->preferences = co_await platform.openPreferences();
    objects->box = co_await openSecureBox(*objects->preferences, *platform.secureStore, *platform.core);

    objects->sessionStorage = std::make_unique<SecureSessionStorage>(*objects->box, platform.backend.url);
    objects->backend = std::make_unique<BackendClient>(platform.backend, objects->sessionStorage.get());
    // Registers the client process-wide, where hasBackendClient() finds it. If start-up fails
    // later, the AppObjects destructor withdraws it.
    setBackendClient(objects->backend.get());
    objects->oisClient = std::make_unique<OisClient>(platform.portal);
    co_return objects;
}

// Works on a bare pointer across many suspensions, so the caller must keep the objects alive until
// the task ends. openApplication must have filled the box, preferences and clients.
QCoro::Task<void> loadApplication(AppObjects* objects, StartupPlatform platform) {
    SecureBox* box = objects->box.get();
    PreferencesStore* preferences = objects->preferences.get();

    // The six loaders run together; the slowest decides when the first screen
    // appears. Each is awaited even when an earlier one failed. Between them
    // the event loop turns: the QML loader thread, starting the interface's
    // plug-ins meanwhile, waits for this thread at each of them.
    co_await yieldToEventLoop();
    auto gpa = startGpaLoader(box);
    co_await yieldToEventLoop();
    auto settings = loadSettings(*preferences);
    co_await yieldToEventLoop();
    auto ois = startOisLoader(objects->oisClient.get(), box, platform.examPlan);
    co_await yieldToEventLoop();
    auto courses = startCourseLoader(preferences, objects->backend.get());
    auto study = startStudyLoader(preferences);
    auto backend = startBackendSetUp(objects->backend.get());

    // Holds the first failure in the order of the awaits below, not in order of time. If settings
    // and courses both fail, the settings error is the one reported. Going through all six also
    // means no loader is still using these objects when the caller gets the exception and may
    // destroy them.
    std::exception_ptr failure;
    try {
        objects->gpaStore = co_await std::move(gpa);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        objects->settings = co_await std::move(settings);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    try {
        objects->ois = co_await std::move(ois);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    try {
        objects->courseStore = co_await std::move(courses);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    try {
        objects->studyStore = co_await std::move(study);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    try {
        co_await std::move(backend);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    // Past this point the results are used without null checks, so a failure has to leave here.
    if (failure)
        std::rethrow_exception(failure);

    // Needs both the loaded settings and the initialized backend, hence its place after the
    // loaders. It comes before the session controller is created, so that one is not built over a
    // session about to be dropped.
    if (!objects->settings->rememberMe() && objects->backend->currentSession().has_value())
        co_await endSessionNotRemembered(*objects->backend);
    // Set after the loaders have finished and before the services exist, so only requests from
    // here on are held.
    if (platform.holdTrustForServices)
        tls_trust::hold();

    // The session controller takes the account service by reference, so the account is created
    // first.
    objects->account = std::make_unique<AccountService>(*objects->backend, platform.loginEmailDomain);
    objects->session = std::make_unique<SessionController>(*objects->account);
    objects->messaging = std::make_unique<MessagingService>(objects->backend.get());
    objects->update = std::make_unique<UpdateService>(objects->backend.get());
    objects->admin = std::make_unique<AdminService>(objects->backend.get());
    objects->ai = std::make_unique<AiService>(*objects->backend);
}

// The objects stay in this coroutine's frame while the second step works on them. If that step
// throws, they are destroyed with the frame.
QCoro::Task<std::unique_ptr<AppObjects>> prepareApplication(StartupPlatform platform) {
    std::unique_ptr<AppObjects> objects = co_await openApplication(platform);
    co_await loadApplication(objects.get(), platform);
    co_return objects;
}

namespace {

const char kMainQml[] = "qrc:/Zelvora/Root/Main.qml";
const char kImportsQml[] = "qrc:/Zelvora/Root/Imports.qml";

// A component that is still loading is not an error and passes, so the check means something only
// once loading has ended.
void throwIfBroken(const QQmlComponent& component) {
    if (component.isError())
        throw AppError(QStringLiteral("Arayüz yüklenemedi: ") + component.errorString());
}

} // namespace

// The caller owns the returned pointer. The unique_ptr frees the component if the check throws.
QQmlComponent* createApplicationComponent(QQmlEngine* engine) {
    auto component = std::make_unique<QQmlComponent>(engine, QUrl(QString::fromLatin1(kMainQml)),
                                                     QQmlComponent::PreferSynchronous);
    throwIfBroken(*component);
    return component.release();
}

// Returns while the component may still be loading and checks nothing; hand it to
// finishApplicationComponent before using it.
std::unique_ptr<QQmlComponent> beginApplicationComponent(QQmlEngine* engine) {
    return std::make_unique<QQmlComponent>(engine, QUrl(QString::fromLatin1(kMainQml)),
                                           QQmlComponent::Asynchronous);
}

std::unique_ptr<QQmlComponent> beginImportsComponent(QQmlEngine* engine) {
    return std::make_unique<QQmlComponent>(engine, QUrl(QString::fromLatin1(kImportsQml)),
                                           QQmlComponent::Asynchronous);
}

// Takes ownership, so the component is deleted when the wait is over. The loop also ends on an
// error status, which is not examined here.
QCoro::Task<void> finishImportsComponent(std::unique_ptr<QQmlComponent> component) {
    while (component->isLoading())
        co_await qCoro(component.get(), &QQmlComponent::statusChanged);
}

QCoro::Task<std::unique_ptr<QQmlComponent>>
finishApplicationComponent(std::unique_ptr<QQmlComponent> component) {
    // The status is tested before each wait: a component that is already finished would emit no
    // further change, and waiting for one would not end.
    while (component->isLoading())
        co_await qCoro(component.get(), &QQmlComponent::statusChanged);
    // Checked only now that the status is final. A throw deletes the component, so the caller
    // receives either a compiled one or the exception.
    throwIfBroken(*component);
    co_return component;
}

} // namespace zv

#include "startup.moc"
