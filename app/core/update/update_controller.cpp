/*
 * Takes an update from the version check to the start of the installer and emits changed as the
 * state moves. check() fills m_available, and install() does nothing until that holds a release.
 * Both are coroutines that the controller may not outlive, so each keeps a QPointer to it and
 * tests that after an await before touching a member. Caught failures end as text in m_checkError
 * or m_installError.
 */
#include "core/update/update_controller.h"

#include "core/errors/app_error.h"
#include "core/update/update_service.h"
#include "platform/async/spawn.h"
#include "platform/base/debug_line.h"

#include <algorithm>

namespace zv {

namespace {
// Progress of a running download; the controller may be gone by the next chunk.
struct ProgressSink {
    QPointer<UpdateController> controller;
    void operator()(qint64 received, std::optional<qint64> total) const {
        if (controller)
            controller->onProgress(received, total);
    }
};
} // namespace

UpdateController::UpdateController(UpdateService* service, UpdateDownloader* downloader, QObject* parent)
    : QObject(parent), m_service(service), m_downloader(downloader) {}

std::optional<ReleaseInfo> UpdateController::visibleRelease() const {
    if (!m_available)
        return std::nullopt;
    // A mandatory release stays visible even after dismiss().
    if (m_dismissed && !m_available->mandatory)
        return std::nullopt;
    return m_available;
}

std::optional<double> UpdateController::progressRatio() const {
    // An unknown or zero total has no ratio, which also avoids a division by zero. Otherwise 30 of
    // 120 bytes gives 0.25, and the clamp holds 130 of 120 at 1.0.
    if (!m_total || *m_total == 0)
        return std::nullopt;
    return std::clamp(static_cast<double>(m_received) / static_cast<double>(*m_total), 0.0, 1.0);
}

QCoro::Task<std::optional<ReleaseInfo>> UpdateController::check() {
    QPointer<UpdateController> self(this);
    m_checking = true;
    m_checkError.reset();
    Q_EMIT changed();

    std::optional<ReleaseInfo> release;
    try {
        const QString channel = UpdateService::defaultChannel();
        release = co_await m_service->latestRelease(channel);
    } catch (const AppError& e) {
        if (self)
            m_checkError = e.message();
    } catch (const std::exception& e) {
        // A malformed answer must still leave the controller usable.
        if (self)
            m_checkError = QStringLiteral("Güncelleme sunucusuna ulaşılamadı: ") + errorText(e);
    }
    if (!self)
        co_return std::nullopt;
    // The answer may be the running version or an older one; neither is offered.
    if (release && compareVersion(release->version) <= 0)
        release.reset();
    // After a failed check release is empty too, so an earlier find is cleared. A finished check
    // also undoes a dismissal.
    m_available = release;
    m_dismissed = false;
    m_checking = false;
    Q_EMIT changed();
    // A copy: QCoro moves from a non-const lvalue that is co_returned.
    const std::optional<ReleaseInfo> result = m_available;
    co_return result;
}

QCoro::Task<void> UpdateController::install() {
    // Failed does not count as busy, so a failed install can be tried again.
    if (!m_available || busy())
        co_return;
    QPointer<UpdateController> self(this);
    // A copy, because a check() that ends during the download replaces m_available.
    const ReleaseInfo release = *m_available;
    // Set before the first await, so that a second call made meanwhile returns at the busy() test.
    m_phase = UpdatePhase::Downloading;
    m_received = 0;
    m_total.reset();
    m_installError.reset();
    Q_EMIT changed();

    // Carried out of the handlers so that the members are written only after the self test below.
    std::optional<QString> failure;
    try {
        const UpdateDownloader::Progress progress = ProgressSink{self};
        const QString file = co_await m_downloader->download(release, progress);
        if (self) {
            m_phase = UpdatePhase::Installing;
            Q_EMIT changed();
            co_await m_downloader->launchInstaller(file);
        }
    } catch (const AppError& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QStringLiteral("Güncelleme kurulamadı: ") + errorText(e);
    }
    if (!self)
        co_return;
    // Without a failure the phase stays Installing, so busy() remains true and another install()
    // returns at once.
    if (failure) {
        m_phase = UpdatePhase::Failed;
        m_installError = failure;
        debugLine(QStringLiteral("Güncelleme başarısız: ") + *failure);
    }
    Q_EMIT changed();
}

void UpdateController::dismiss() {
    m_dismissed = true;
    Q_EMIT changed();
}

void UpdateController::onProgress(qint64 received, std::optional<qint64> total) {
    m_received = received;
    m_total = total;
    Q_EMIT changed();
}

void UpdateController::startCheck() {
    // The returned release is not used here; callers see the outcome through the properties.
    spawn(check());
}

void UpdateController::startInstall() {
    spawn(install());
}

} // namespace zv
