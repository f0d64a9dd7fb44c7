/*
 * Runs the release tab: a publish form that an upload can fill, and the list of releases with
 * their active switch. A picked file goes through uploadTask(), which writes channel, version,
 * address and hash into the form; publishTask() then validates the form, sends a copy of it and
 * clears it on success. m_uploadingName is both the name on screen and the lock that keeps a
 * second upload out. Work that resumes after a wait first checks that the model still exists, and
 * an upload also checks that the same account is signed in, before it touches the form.
 */
#include "releases_tab.h"

#include "core/errors/app_error.h"
#include "core/ui/date_format.h"
#include "core/ui/snack_bar.h"
#include "platform/async/spawn.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace zv {

namespace {

// One picker is shared by all instances of the model. It is returned by reference so that
// setFilePicker() can replace it, and it is empty until then.
ReleasesTabModel::FilePicker& filePicker() {
    static ReleasesTabModel::FilePicker picker;
    return picker;
}

// The patterns are written the ECMAScript way, where "$" ends the text; a
// PCRE "$" would also accept a final line break, so match the whole text.
bool matchesWhole(const QString& pattern, const QString& text) {
    // The anchors are cut off because anchoredPattern() adds its own: "^[0-9a-fA-F]{64}$" becomes
    // "[0-9a-fA-F]{64}" and must then cover the text from end to end.
    QString core = pattern;
    if (core.startsWith(QLatin1Char('^')))
        core.remove(0, 1);
    if (core.endsWith(QLatin1Char('$')))
        core.chop(1);
    // Each pattern is compiled once per thread. Being thread-local, the cache needs no lock.
    static thread_local QHash<QString, QRegularExpression> cache;
    auto it = cache.find(core);
    if (it == cache.end())
        it = cache.insert(core, QRegularExpression(QRegularExpression::anchoredPattern(core)));
    return it->match(text).hasMatch();
}

// "legacy" has a label so that such releases read well in the list, although channelOptions() does
// not offer it for new ones.
const QList<QPair<QString, QString>>& channelLabels() {
    static const QList<QPair<QString, QString>> labels = {
        {QStringLiteral("windows"), QStringLiteral("Yeni uygulama · Windows")},
        {QStringLiteral("android"), QStringLiteral("Yeni uygulama · Android")},
        {QStringLiteral("legacy"), QStringLiteral("Eski uygulama")}};
    return labels;
}

} // namespace

std::optional<QString> guessReleaseVersion(const QString& fileName) {
    static const QRegularExpression guess(releaseVersionGuessPattern);
    const QRegularExpressionMatch m = guess.match(fileName);
    return m.hasMatch() ? std::optional<QString>(m.captured(1)) : std::nullopt;
}

QString releaseChannelForFile(const QString& fileName) {
    return fileName.toLower().endsWith(QLatin1String(".apk")) ? QStringLiteral("android")
                                                              : QStringLiteral("windows");
}

QString releaseChannelLabel(const QString& channel) {
    for (const auto& [value, label] : channelLabels())
        if (value == channel)
            return label;
    return channel;
}

QString validateReleaseForm(const QString& version, const QString& url, const QString& sha256) {
    // The shape is checked first, so the loop below deals with digit runs only. "1234567890.1" has
    // the right shape but is refused there for its ten-digit first part.
    if (!matchesWhole(releaseVersionPattern, version.trimmed()))
        return releaseVersionShapeText;
    // The server compares each part as a number of at most 9 digits and refuses longer ones.
    for (const QString& part : version.trimmed().split(QLatin1Char('.')))
        if (part.size() > 9)
            return QStringLiteral("Sürüm numarasının her parçası en çok 9 basamak olabilir.");
    if (!url.trimmed().startsWith(QLatin1String("https://")))
        return QStringLiteral("İndirme adresi https:// ile başlamalı.");
    if (!matchesWhole(releaseShaPattern, sha256.trimmed()))
        return QStringLiteral("SHA-256 64 karakter olmalı (SHA256SUMS.txt'den kopyala).");
    return QString();
}

void ReleasesTabModel::setFilePicker(FilePicker picker) {
    filePicker() = std::move(picker);
}

ReleasesTabModel::ReleasesTabModel(QObject* parent) : AdminSection(parent) {}

void ReleasesTabModel::showMessage(const QString& text) {
    // Without a snack bar in the context the text is dropped.
    if (SnackBar* snack = context().snack)
        snack->show(text);
}

// The early return keeps a QML binding that writes back the same value from starting another round
// of change signals. The form properties share one signal, so a change to one re-reads the others
// too.
#define ZV_FORM_SETTER(name, member, type)                                                                   \
    void ReleasesTabModel::name(type v) {                                                                    \
        if (member == v)                                                                                     \
            return;                                                                                          \
        member = v;                                                                                          \
        Q_EMIT formChanged();                                                                                \
    }
ZV_FORM_SETTER(setChannel, m_channel, const QString&)
ZV_FORM_SETTER(setMandatory, m_mandatory, bool)
ZV_FORM_SETTER(setVersion, m_version, const QString&)
ZV_FORM_SETTER(setUrl, m_url, const QString&)
ZV_FORM_SETTER(setSha256, m_sha256, const QString&)
ZV_FORM_SETTER(setNotes, m_notes, const QString&)
#undef ZV_FORM_SETTER

QVariantList ReleasesTabModel::channelOptions() const {
    QVariantList out;
    for (const QString& value : {QStringLiteral("windows"), QStringLiteral("android")})
        out << QVariantMap{{QStringLiteral("value"), value},
                           {QStringLiteral("label"), releaseChannelLabel(value)}};
    return out;
}

QCoro::Task<QVariant> ReleasesTabModel::fetch(const AdminService& service) {
    const QList<AppRelease> releases = co_await service.releases();
    QVariantList rows;
    for (const AppRelease& r : releases) {
        QStringList parts{releaseChannelLabel(r.channel), formatDateTime(r.createdAt)};
        // Missing and empty notes are both left out, so the subtitle does not end in a separator.
        if (r.notes && !r.notes->isEmpty())
            parts << *r.notes;
        rows << QVariantMap{
            {QStringLiteral("id"), r.id},
            {QStringLiteral("title"),
             QStringLiteral("v") + r.version + (r.mandatory ? QStringLiteral(" · zorunlu") : QString())},
            {QStringLiteral("subtitle"), parts.join(QStringLiteral(" · "))},
            {QStringLiteral("active"), r.active},
            {QStringLiteral("tooltip"),
             r.active ? QStringLiteral("Yayında (kapatmak için dokun)") : QStringLiteral("Kapalı")}};
    }
    co_return rows;
}

QCoro::Task<void> ReleasesTabModel::uploadTask(QString path) {
    const AdminService* admin = context().service;
    // A non-empty m_uploadingName means an upload is under way, and a second call ends here
    // without a message.
    if (!admin || path.isEmpty() || !m_uploadingName.isEmpty())
        co_return;
    QPointer<ReleasesTabModel> self(this);
    // Taken before the wait, so that the checks after it can tell whether the account changed
    // meanwhile.
    const AccountGuard::Ticket ticket = account().ticket();
    const QString name = QFileInfo(path).fileName();
    // Set before the first suspension; set later, two quick calls could both pass the check above.
    m_uploadingName = name;
    Q_EMIT formChanged();
    std::optional<QString> message;
    // An unexpected failure is stored and not handled in the catch block, so the checks on the
    // model and the account come first and a stale upload reports nothing.
    std::exception_ptr failure;
    try {
        const ReleaseUpload up = co_await admin->uploadReleaseFile(path, name);
        if (!self)
            co_return;
        // Uploaded for the account that left: nothing of it fills the form.
        if (!account().holds(ticket))
            co_return;
        // For "app-1.4.2.apk" this sets the channel to "android" and the version to "1.4.2". A
        // name without a version leaves the typed one in place.
        setChannel(releaseChannelForFile(name));
        if (const std::optional<QString> guess = guessReleaseVersion(name))
            setVersion(*guess);
        setUrl(up.publicUrl);
        setSha256(up.sha256);
        message =
            name +
            (up.alreadyThere
                 ? QStringLiteral(" zaten yüklüydü, o dosya kullanılacak. Notları yazıp Yayınla'ya bas.")
                 : QStringLiteral(" yüklendi. Notları yazıp Yayınla'ya bas."));
    } catch (const ReleaseFileError& e) {
        message = QStringLiteral("Dosya okunamadı: ") + e.message();
    } catch (...) {
        failure = std::current_exception();
    }
    // The form was emptied for the new account (which may upload by now).
    if (!self || !account().holds(ticket))
        co_return;
    // Whatever ended the upload, the form is usable again.
    m_uploadingName.clear();
    Q_EMIT formChanged();
    if (failure) {
        // An AppError becomes the message; any other exception that comes out of here leaves the
        // task.
        try {
            admin_detail::rethrowGuarded(failure);
        } catch (const AppError& e) {
            message = e.message();
        }
    }
    if (message)
        showMessage(*message);
}

namespace {
// Picker and pointer are taken by value so that they live in the coroutine frame. The picker then
// stays valid while it is awaited, even if setFilePicker() installs another one.
QCoro::Task<void> pickThenUpload(QPointer<ReleasesTabModel> self, ReleasesTabModel::FilePicker picker) {
    const std::optional<QString> path = co_await picker();
    if (path && self)
        co_await self->uploadTask(*path);
}
} // namespace

void ReleasesTabModel::pickAndUpload() {
    // Spares the user a dialog whose file would be ignored. uploadTask() checks again, since an
    // upload can begin while the dialog is open.
    if (!m_uploadingName.isEmpty())
        return;
    if (filePicker())
        spawn(pickThenUpload(this, filePicker()));
    else
        Q_EMIT pickRequested();
}

void ReleasesTabModel::uploadPicked(const QString& fileOrUrl) {
    const QUrl url(fileOrUrl);
    spawn(uploadTask(url.isLocalFile() ? url.toLocalFile() : fileOrUrl));
}

QString ReleasesTabModel::validationError() const {
    return validateReleaseForm(m_version, m_url, m_sha256);
}

QString ReleasesTabModel::confirmTitle() const {
    // Trimmed like the value publishTask() sends, so the admin confirms the version that is really
    // published.
    return QStringLiteral("v") + m_version.trimmed() + QStringLiteral(" yayınlansın mı?");
}

QString ReleasesTabModel::confirmMessage() const {
    return releaseChannelLabel(m_channel) + QStringLiteral(" kullanıcılarına ") +
           (m_mandatory ? QStringLiteral("ZORUNLU ") : QString()) +
           QStringLiteral("güncelleme olarak gösterilecek.");
}

QCoro::Task<bool> ReleasesTabModel::publishTask() {
    // Validated here as well, so publishing does not depend on the screen having called
    // validationError() first.
    const QString problem = validationError();
    if (!problem.isEmpty()) {
        showMessage(problem);
        co_return false;
    }
    QPointer<ReleasesTabModel> self(this);
    // The fields are copied before the wait, so edits made during the request change neither what
    // is sent nor the success text.
    const QString channel = m_channel, version = m_version.trimmed(), url = m_url.trimmed(),
                  sha = m_sha256.trimmed(), notesText = m_notes.trimmed();
    // Notes made up of spaces count as none.
    const std::optional<QString> notes =
        notesText.isEmpty() ? std::nullopt : std::optional<QString>(notesText);
    const bool mandatory = m_mandatory;
    // The capture holds just the local copies; naming a member in here would capture this and tie
    // the action to the model's lifetime.
    AdminAction action = [=](const AdminService& s) {
        return s.publishRelease(channel, version, url, sha, notes, mandatory);
    };
    std::optional<QString> success = QStringLiteral("v") + version + QStringLiteral(" yayınlandı.");
    const bool ok = co_await runAction(std::move(action), std::move(success));
    if (ok && self)
        clearForm();
    co_return ok;
}

// Sets the members directly and signals once, where the setters would signal for each changed
// field.
void ReleasesTabModel::clearForm() {
    m_version.clear();
    m_url.clear();
    m_sha256.clear();
    m_notes.clear();
    m_mandatory = false;
    Q_EMIT formChanged();
}

void ReleasesTabModel::forgetAccount() {
    // An upload under way for the account that left no longer shows.
    m_uploadingName.clear();
    // Must come after the name is cleared, because the formChanged() it emits announces both
    // changes.
    clearForm();
}

void ReleasesTabModel::publish() {
    spawn(publishTask());
}

QCoro::Task<bool> ReleasesTabModel::setActiveTask(qint64 id, bool active) {
    // No success text goes with this action.
    AdminAction action = [id, active](const AdminService& s) { return s.setReleaseActive(id, active); };
    std::optional<QString> silent;
    co_return co_await runAction(std::move(action), std::move(silent));
}

void ReleasesTabModel::setActive(qint64 id, bool active) {
    spawn(setActiveTask(id, active));
}

} // namespace zv
