/*
 * Loads the profile, the announcements and a feature flag from the account service, holds them for
 * the screens and announces changes through changed(). The start methods run the awaitable ones
 * through runDetached, which catches what they throw. Because the user or the object itself may be
 * gone after a wait, results are written only after a check: m_generation tells the newest reload,
 * and m_userId tells whose data is held.
 */
#include "account/session_controller.h"

#include "platform/base/debug_line.h"

#include <QPointer>

namespace zv {

namespace {
enum Which { Refresh, Announcements, Flag };
} // namespace

SessionController::SessionController(AccountService& service, QObject* parent)
    : QObject(parent), m_service(service) {
    connect(&m_service, &AccountService::authEvent, this, &SessionController::startRefresh);
    startRefreshOisForEveryone();
    // A user who signed in before the connection above was made raises no event here, so the first
    // load is started by hand.
    if (m_service.currentUserId())
        startRefresh();
}

void SessionController::startRefresh() {
    runDetached(Refresh);
}

void SessionController::startRefreshAnnouncements() {
    runDetached(Announcements);
}

void SessionController::startRefreshOisForEveryone() {
    runDetached(Flag);
}

QCoro::Task<void> SessionController::runDetached(int which) {
    QPointer<SessionController> self(this);
    // The start methods drop this task, so an exception has to end here; only its type name is
    // logged, not its message.
    try {
        if (which == Refresh)
            co_await refresh();
        else if (which == Announcements)
            co_await refreshAnnouncements();
        else
            co_await refreshOisForEveryone();
    } catch (const std::exception& e) {
        debugLine(QStringLiteral("Hesap bilgileri yenilenemedi (%1)").arg(errorTypeName(e)));
    } catch (...) {
        debugLine(QStringLiteral("Hesap bilgileri yenilenemedi (Exception)"));
    }
}

QCoro::Task<void> SessionController::refresh() {
    QPointer<SessionController> self(this);
    startRefreshOisForEveryone();
    // If one reload takes 1 and a second takes 2, the first finds 1 != 2 when it resumes and
    // writes nothing. Counting before the signed-out branch lets a sign-out overtake a running
    // reload too.
    const int generation = ++m_generation;
    const std::optional<QString> userId = m_service.currentUserId();
    if (!userId) {
        m_profile.reset();
        m_announcements.clear();
        m_userId.clear();
        m_error.reset();
        m_loading = false;
        Q_EMIT changed();
        co_return;
    }
    // Another user's data never stays on screen while the new one loads.
    if (m_userId != *userId) {
        m_profile.reset();
        m_announcements.clear();
        m_userId = *userId;
    }
    m_loading = true;
    m_error.reset();
    Q_EMIT changed();

    // QCoro tasks start when called, so both requests are under way before the first is awaited.
    auto profileTask = m_service.fetchProfile(*userId);
    auto announcementsTask = m_service.fetchAnnouncements();
    // The outer optional tells whether the read succeeded, the inner one whether the row exists. A
    // failed read keeps the held profile; a missing row clears it.
    std::optional<std::optional<Profile>> profile;
    std::optional<QList<Announcement>> announcements;
    std::optional<QString> appError;
    // Any other exception is held back until both tasks are awaited, so one failure does not lose
    // the other result.
    std::exception_ptr otherFailure;
    try {
        profile = co_await std::move(profileTask);
    } catch (const AppError& e) {
        appError = e.message();
    } catch (...) {
        otherFailure = std::current_exception();
    }
    try {
        announcements = co_await std::move(announcementsTask);
    } catch (const AppError& e) {
        if (!appError)
            appError = e.message();
    } catch (...) {
        if (!otherFailure)
            otherFailure = std::current_exception();
    }
    // Must come before any member is touched: the controller may have been destroyed during the
    // waits.
    if (!self)
        co_return;
    const bool current = generation == m_generation && m_service.currentUserId() == userId;
    if (current) {
        // Each result stands on its own: a failed announcements read keeps the profile.
        if (profile)
            m_profile = *profile;
        if (announcements)
            m_announcements = *announcements;
        if (appError)
            m_error = appError;
        // A deleted or half-made account has no row: said as a failed read is, with its retry.
        else if (profile && !profile->has_value())
            m_error = profileMissingText;
        m_loading = false;
        Q_EMIT changed();
    }
    // Thrown only now, so that loading is already off and changed() sent when the caller sees the
    // failure.
    if (otherFailure)
        std::rethrow_exception(otherFailure);
}

QCoro::Task<void> SessionController::refreshOisForEveryone() {
    QPointer<SessionController> self(this);
    const bool value = co_await m_service.featureFlag(QStringLiteral("ois_for_everyone"));
    // An unchanged flag sends no signal, which spares the screens a needless update.
    if (!self || value == m_oisForEveryone)
        co_return;
    m_oisForEveryone = value;
    Q_EMIT changed();
}

QCoro::Task<void> SessionController::refreshAnnouncements() {
    QPointer<SessionController> self(this);
    const std::optional<QString> userId = m_service.currentUserId();
    if (!userId)
        co_return;
    std::optional<QList<Announcement>> list;
    try {
        list = co_await m_service.fetchAnnouncements();
    } catch (const AppError&) {
        co_return; // silent: the old list stays
    }
    // Kept only while the same user is still signed in.
    if (!self || m_service.currentUserId() != userId || m_userId != *userId)
        co_return;
    m_announcements = *list;
    Q_EMIT changed();
}

QCoro::Task<void> SessionController::setAiConsent(bool granted) {
    QPointer<SessionController> self(this);
    co_await m_service.updateAiConsent(granted);
    // The consent itself is read from the service; the signal makes bindings on aiConsent read it
    // again. If the update throws, no signal is sent.
    if (self)
        Q_EMIT changed();
}

} // namespace zv
