/*
 * Turns the update controller's state into what the banner and the support card display, and
 * passes their actions back to it. For the banner, each controller change runs recompute, which
 * takes an UpdateView snapshot, maps it with updateBannerState and caches the result for the
 * property getters. The support card caches nothing and asks the controller on each read. In QML
 * both models stay unattached until componentComplete finds the snack bar and the controller;
 * until then the banner is hidden and actions do nothing.
 */
#include "shell/nav/update_banner_model.h"

#include "core/errors/app_error.h"
#include "core/ui/scopes.h"
#include "core/ui/snack_bar.h"
#include "core/update/update_controller.h"
#include "platform/async/spawn.h"
#include "zelvora/build_config.h"

#include <QDesktopServices>
#include <QQmlEngine>

#include <cmath>

namespace zv {

namespace {

QString appVersion() {
    return QString::fromUtf8(build::appVersion);
}

SnackBar* snackBarFor(QObject* object) {
    QQmlEngine* engine = qmlEngine(object);
    return engine ? SnackBar::of(engine) : nullptr;
}

} // namespace

// QString::number writes a dot whatever the locale, hence the replacement: 1572864 bytes / 1048576
// = 1.5 becomes "1,5".
QString formatMegabytes(qint64 bytes) {
    return QString::number(double(bytes) / 1048576.0, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The values are matched by position, so their order must follow the fields of UpdateView.
UpdateView updateViewOf(const UpdateController& c) {
    return {c.visibleRelease(), c.phase(), c.received(), c.progressRatio(), c.installError()};
}

// Depends on the view alone apart from the app version, so each phase can be checked without a
// controller. With no visible release it returns the default state, which is hidden with
// everything off.
UpdateBannerState updateBannerState(const UpdateView& v) {
    UpdateBannerState s;
    if (!v.release)
        return s;
    const ReleaseInfo& release = *v.release;
    s.visible = true;
    s.title = (release.mandatory ? QStringLiteral("Zorunlu güncelleme: v")
                                 : QStringLiteral("Yeni sürüm hazır: v")) +
              release.version;
    const bool failed = v.phase == UpdatePhase::Failed;
    const bool busy = v.phase == UpdatePhase::Downloading || v.phase == UpdatePhase::Installing;
    switch (v.phase) {
    case UpdatePhase::Idle:
        s.status = release.notes
                       ? *release.notes
                       : QStringLiteral("Şu an v") + appVersion() + QStringLiteral(" kullanıyorsun.");
        break;
    case UpdatePhase::Downloading:
        // The percentage is rounded: a ratio of 0.426 gives 43. Without a ratio there is no share
        // to show, so the text falls back to the megabytes received.
        if (v.ratio)
            s.status = QStringLiteral("İndiriliyor… %") + QString::number(std::lround(*v.ratio * 100));
        else
            s.status = formatMegabytes(v.received) + QStringLiteral(" MB indirildi…");
        break;
    case UpdatePhase::Installing:
        s.status = QStringLiteral("Doğrulandı ✓ Kuruluyor…");
        break;
    case UpdatePhase::Failed:
        s.status = v.installError.value_or(QStringLiteral("Güncelleme başarısız."));
        s.statusIsError = true;
        break;
    }
    s.showOpenInBrowser = failed;
    // A mandatory release never offers "later", and an optional one offers it only while idle;
    // after a failure the browser button is offered instead.
    s.showLater = !failed && !release.mandatory && !busy;
    s.mainLabel = failed ? QStringLiteral("Tekrar dene") : QStringLiteral("Güncelle");
    s.mainEnabled = !busy;
    s.showProgress = busy;
    // Also true while idle without a ratio, which has no visible effect as long as the view
    // honours showProgress.
    s.indeterminate = v.phase == UpdatePhase::Installing || !v.ratio;
    s.progress = (v.phase == UpdatePhase::Downloading && v.ratio) ? *v.ratio : 0;
    return s;
}

bool openDownloadPage(const QString& url, SnackBar* snackBar,
                      const std::function<bool(const QUrl&)>& opener) {
    const QUrl parsed(url, QUrl::StrictMode);
    bool opened = false;
    if (parsed.isValid() && parsed.scheme() == QLatin1String("https") && !parsed.host().isEmpty())
        opened = opener ? opener(parsed) : QDesktopServices::openUrl(parsed);
    // A rejected link and a failed opener end in the same message; with a null snack bar only the
    // return value tells.
    if (!opened && snackBar)
        snackBar->show(QStringLiteral("İndirme bağlantısı açılamadı."), SnackBar::kDefaultMs);
    return opened;
}

UpdateBannerModel::UpdateBannerModel(UpdateController* controller, SnackBar* snackBar, QObject* parent)
    : QObject(parent), m_snackBar(snackBar) {
    attach(controller);
}

void UpdateBannerModel::componentComplete() {
    m_snackBar = snackBarFor(this);
    attach(scopeFor<UpdateController>(this, scope_names::update));
}

void UpdateBannerModel::attach(UpdateController* controller) {
    m_controller = controller;
    if (m_controller)
        connect(m_controller, &UpdateController::changed, this, &UpdateBannerModel::recompute);
    // Runs for a null controller too, which resets the state to hidden and tells the bindings.
    recompute();
}

void UpdateBannerModel::recompute() {
    m_state = m_controller ? updateBannerState(updateViewOf(*m_controller)) : UpdateBannerState{};
    Q_EMIT changed();
}

void UpdateBannerModel::install() {
    // A second tap can arrive before the disabled button is drawn, so busy is checked here as
    // well.
    if (m_controller && !m_controller->busy())
        m_controller->startInstall();
}

void UpdateBannerModel::dismiss() {
    if (m_controller)
        m_controller->dismiss();
}

void UpdateBannerModel::openInBrowser() {
    if (!m_controller)
        return;
    // The release is read at tap time because the cached state holds no link; if it has vanished
    // meanwhile, nothing opens.
    if (const auto release = m_controller->visibleRelease())
        openDownloadPage(release->url, m_snackBar, m_opener);
}

SupportModel::SupportModel(UpdateController* controller, SnackBar* snackBar, QObject* parent)
    : QObject(parent), m_snackBar(snackBar) {
    attach(controller);
}

void SupportModel::componentComplete() {
    m_snackBar = snackBarFor(this);
    attach(scopeFor<UpdateController>(this, scope_names::update));
}

void SupportModel::attach(UpdateController* controller) {
    m_controller = controller;
    if (m_controller)
        connect(m_controller, &UpdateController::changed, this, &SupportModel::changed);
    Q_EMIT changed();
}

QString SupportModel::updateTitle() const {
    const std::optional<ReleaseInfo> release = m_controller ? m_controller->visibleRelease() : std::nullopt;
    return release ? QStringLiteral("Güncelle: v") + release->version
                   : QStringLiteral("Güncellemeleri denetle");
}

QString SupportModel::updateSubtitle() const {
    return QStringLiteral("Şu anki sürüm: v") + appVersion();
}

bool SupportModel::checking() const {
    return m_controller && m_controller->checking();
}

// The row, the controller or the snack bar may be destroyed while the check is suspended. Guarded
// pointers are therefore copied into the coroutine's locals, as the members cannot be read once
// the row is gone.
QCoro::Task<void> SupportModel::checkForUpdatesManually() {
    QPointer<SupportModel> self(this);
    QPointer<UpdateController> controller = m_controller;
    QPointer<SnackBar> snackBar = m_snackBar;
    if (!controller || controller->checking())
        co_return;
    const std::optional<ReleaseInfo> found = co_await controller->check();
    // Must come before any other use after the suspension; a destroyed row or controller ends the
    // run silently.
    if (!self || !controller)
        co_return;
    // The error is tested before the empty result, so a failed check that found nothing is not
    // announced as up to date.
    if (const auto& error = controller->checkError()) {
        if (snackBar)
            snackBar->show(*error, kCheckErrorMs);
    } else if (!found) {
        if (snackBar)
            snackBar->show(QStringLiteral("Güncelsin 👍 (v") + appVersion() + QLatin1Char(')'), kUpToDateMs);
    } else {
        co_await controller->install();
    }
}

void SupportModel::startManualCheck() {
    // QML cannot await the coroutine, so its task is handed to spawn.
    spawn(checkForUpdatesManually());
}

} // namespace zv
