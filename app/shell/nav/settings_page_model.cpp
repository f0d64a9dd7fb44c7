/*
 * Backs the settings page with values read live from the settings and session controllers, keeping
 * no copies. Both the test constructor and componentComplete end in attach, which stores the
 * controllers and forwards their change signals into the model's single changed signal, so QML
 * rereads the notifying properties whichever controller moved. The setters only write to the
 * settings controller and rely on its signal for the refresh.
 */
#include "shell/nav/settings_page_model.h"

#include "account/session_controller.h"
#include "core/settings/settings_controller.h"
#include "core/ui/scopes.h"
#include "zelvora/build_config.h"

namespace zv {

bool showAdminEntry(bool signedIn, bool profileLoaded, bool isAdmin) {
    return signedIn && profileLoaded && isAdmin;
}

QString versionLine() {
    return QStringLiteral("Sürüm ") + QString::fromUtf8(build::appVersion);
}

QString disclaimerText() {
    return QStringLiteral("Bu uygulama bağımsız bir öğrenci projesidir; ") +
           QString::fromUtf8(build::universityShortName) +
           QStringLiteral(
               " Üniversitesi'nin resmî uygulaması değildir ve üniversite tarafından onaylanmamıştır.");
}

SettingsPageModel::SettingsPageModel(SettingsController* settings, SessionController* session,
                                     QObject* parent)
    : QObject(parent) {
    attach(settings, session);
}

void SettingsPageModel::componentComplete() {
    attach(scopeFor<SettingsController>(this, scope_names::settings),
           scopeFor<SessionController>(this, scope_names::session));
}

// Emits even when both controllers are null: bindings read before this point got the fallback
// values and have to be evaluated again.
void SettingsPageModel::attach(SettingsController* settings, SessionController* session) {
    m_settings = settings;
    m_session = session;
    if (m_settings)
        connect(m_settings, &SettingsController::changed, this, &SettingsPageModel::changed);
    if (m_session)
        connect(m_session, &SessionController::changed, this, &SettingsPageModel::changed);
    Q_EMIT changed();
}

bool SettingsPageModel::adminEntry() const {
    return m_session &&
           showAdminEntry(m_session->isSignedIn(), m_session->profileLoaded(), m_session->isAdmin());
}

// Without a controller the getters answer with fixed defaults: normal text size, animations on,
// backdrop everywhere.
int SettingsPageModel::textSize() const {
    return m_settings ? int(m_settings->textSize()) : int(TextSize::Normal);
}

bool SettingsPageModel::animations() const {
    return m_settings ? m_settings->animations() : true;
}

bool SettingsPageModel::backdropEverywhere() const {
    return m_settings ? m_settings->backdropEverywhere() : true;
}

// The index is compared with the enum's integer value, so the page's choices must be numbered like
// TextSize.
void SettingsPageModel::chooseTextSize(int index) {
    if (m_settings && index != textSize())
        m_settings->setTextSizeIndex(index);
}

void SettingsPageModel::setAnimations(bool on) {
    if (m_settings)
        m_settings->setAnimations(on);
}

void SettingsPageModel::setBackdropEverywhere(bool on) {
    if (m_settings && m_settings->animations())
        m_settings->setBackdropEverywhere(on);
}

} // namespace zv
