/*
 * Lets users send bug reports and follow their own, and lets admins filter, edit and save the
 * reports the admin service returns. The users' form starts loading once the session has a
 * signed-in profile; its two requests take an account ticket first and drop the answer if the
 * account has changed by the time it arrives. On the admin side fetch() builds the rows, rows()
 * filters them, and refreshModel() overlays each tile's unsaved state before handing them to the
 * keyed list model. Users and admins have separate label tables for the same status strings.
 */
#include "bug_reports.h"

#include "account/session_controller.h"
#include "admin/admin_scope.h"
#include "core/errors/app_error.h"
#include "core/ui/date_format.h"
#include "core/ui/scopes.h"
#include "core/ui/snack_bar.h"
#include "platform/async/spawn.h"

#include <QQmlEngine>

namespace zv {

// Matching is exact, and several stored words can share a label: "fixed" and "done" both give
// "Çözüldü" in green. A status outside the table is shown as its raw text with the primary tone,
// so the user never sees an empty label.
BugStatusLabel bugStatusLabel(const QString& status) {
    if (status == QLatin1String("open"))
        return {QStringLiteral("Açık"), QStringLiteral("primary")};
    if (status == QLatin1String("working"))
        return {QStringLiteral("İnceleniyor"), QStringLiteral("amber")};
    for (const char* s : {"resolved", "fixed", "done"})
        if (status == QLatin1String(s))
            return {QStringLiteral("Çözüldü"), QStringLiteral("green")};
    for (const char* s : {"dismissed", "closed", "rejected"})
        if (status == QLatin1String(s))
            return {QStringLiteral("Kapatıldı"), QStringLiteral("outline")};
    return {status, QStringLiteral("primary")};
}

QList<QPair<QString, QString>> adminBugStatusLabels() {
    return {{QStringLiteral("open"), QStringLiteral("Açık")},
            {QStringLiteral("working"), QStringLiteral("İnceleniyor")},
            {QStringLiteral("resolved"), QStringLiteral("Çözüldü")},
            {QStringLiteral("dismissed"), QStringLiteral("Kapatıldı")}};
}

// Returning the input for an unknown status is also a signal: fetch() compares the result with the
// status to learn whether the selector offers it. A label equal to its own key would break that
// test.
QString adminBugStatusLabel(const QString& status) {
    for (const auto& [value, label] : adminBugStatusLabels())
        if (value == status)
            return label;
    return status;
}

bool isUnfinishedBugStatus(const QString& status) {
    return status == QLatin1String("open") || status == QLatin1String("working");
}

// "  seen  " is sent as "seen", while a field of blanks gives nullopt rather than an empty string.
std::optional<QString> bugNoteToSend(const QString& field) {
    const QString note = field.trimmed();
    return note.isEmpty() ? std::nullopt : std::optional<QString>(note);
}

// ------------------------------------------------------------ users' screen

BugReportForm::BugReportForm(QObject* parent) : QObject(parent) {}

BugReportForm::BugReportForm(UpdateService* service, SessionController* session, SnackBar* snackBar,
                             QObject* parent)
    : QObject(parent), m_session(session), m_service(service), m_snackBar(snackBar), m_injected(true) {
    // The collaborators are already here, so attaching need not wait for QML. m_injected then
    // keeps componentComplete() from attaching again, which would connect the session signal
    // twice.
    attach();
}

// The lookups wait until QML has finished building the object, since qmlEngine() finds nothing for
// an object still in its constructor. A collaborator that is not found stays null, and the methods
// using it test for that.
void BugReportForm::componentComplete() {
    if (!m_injected) {
        m_session = scopeFor<SessionController>(this, scope_names::session);
        if (auto* holder = scopeFor<AdminScopeHolder>(this, scope_names::admin))
            m_service = holder->updateService();
        if (QQmlEngine* engine = qmlEngine(this))
            m_snackBar = SnackBar::of(engine);
        attach();
    }
}

void BugReportForm::attach() {
    // Must come before the connection and the first load, because both lead to code that asks
    // m_account whose data this is. Signed out counts as the user "", not as a missing value.
    m_account.setUserSource([this] { return std::optional<QString>(currentUser()); });
    if (m_session)
        connect(m_session, &SessionController::changed, this, &BugReportForm::sessionChanged);
    // The session may be signed in already, in which case no change signal would come to start the
    // first load.
    loadIfNeeded();
}

// Runs on session signals and also from the two tasks when their ticket no longer holds. m_loading
// is left alone on an account change: the old reload is still under way, and when it ends it
// clears the flag and calls back here, which starts the new account's load.
void BugReportForm::sessionChanged() {
    if (m_account.accountChanged()) {
        // Another account's reports and typing never stay on screen.
        m_reports.reset();
        m_error.reset();
        m_titleError.clear();
        m_bodyError.clear();
        // The pending send belongs to the account that left, so it must not block the new one.
        m_busy = false;
        Q_EMIT cleared();
    }
    // Done for the same account too, since its profile may only just have finished loading.
    Q_EMIT changed();
    loadIfNeeded();
}

QString BugReportForm::currentUser() const {
    return signedIn() ? m_session->userIdText() : QString();
}

bool BugReportForm::signedIn() const {
    return m_session && m_session->isSignedIn() && m_session->profileLoaded();
}

// An empty list counts as loaded, so a user without reports is not asked for again. An error also
// stops automatic loading, which prevents a retry on every session signal; reload() still works.
void BugReportForm::loadIfNeeded() {
    if (!m_reports && !m_error && !m_loading && signedIn())
        reload();
}

void BugReportForm::showSnack(const QString& text) {
    if (m_snackBar)
        m_snackBar->show(text, 4000);
}

QVariantList BugReportForm::reportRows() const {
    QVariantList out;
    for (const MyBugReport& r : m_reports.value_or(QList<MyBugReport>())) {
        const BugStatusLabel label = bugStatusLabel(r.status);
        const QString note = r.adminNote.value_or(QString());
        out << QVariantMap{{QStringLiteral("id"), r.id},
                           {QStringLiteral("title"), r.title},
                           {QStringLiteral("status"), r.status},
                           {QStringLiteral("label"), label.label},
                           {QStringLiteral("tone"), label.tone},
                           {QStringLiteral("date"), formatDate(r.createdAt)},
                           // Shown as stored, unless there is nothing but blanks.
                           {QStringLiteral("note"), note.trimmed().isEmpty() ? QString() : note}};
    }
    return out;
}

// Counts after trimming: " abc " has 3 characters and is refused, "abcd" has 4 and passes.
QString BugReportForm::titleProblem(const QString& title) {
    return title.trimmed().size() < kBugTitleMin ? bug_text::titleTooShort : QString();
}

QString BugReportForm::bodyProblem(const QString& body) {
    return body.trimmed().size() < kBugBodyMin ? bug_text::bodyTooShort : QString();
}

// Both field errors are refreshed before anything else, so a refused press still updates the texts
// under the fields. The busy test then allows one send at a time per account.
QCoro::Task<bool> BugReportForm::submitTask(QString title, QString body) {
    m_titleError = titleProblem(title);
    m_bodyError = bodyProblem(body);
    Q_EMIT changed();
    if (!m_titleError.isEmpty() || !m_bodyError.isEmpty() || m_busy)
        co_return false;
    if (!m_service || !m_session || !m_session->profile())
        co_return false;
    QPointer<BugReportForm> self(this);
    const QString userId = m_session->profile()->id;
    // Taken before the wait, so that it stands for the account that pressed send.
    const AccountGuard::Ticket account = m_account.ticket();
    m_busy = true;
    Q_EMIT changed();
    std::optional<QString> failure;
    try {
        co_await m_service->submitBugReport(userId, title.trimmed(), body.trimmed());
    } catch (const AppError& e) {
        // Only stored here, because the checks below for a destroyed form and a changed account
        // apply to success and failure alike.
        failure = e.message();
    }
    // The form is gone, so only locals may be used; the caller still learns whether the send
    // succeeded.
    if (!self)
        co_return !failure;
    // Sent for the account that left: the new one is told nothing of it.
    if (!m_account.holds(account)) {
        // Returns without clearing m_busy itself, since the flag may by now belong to a send of
        // the new account. sessionChanged() resets it if the switch had not been noticed yet.
        sessionChanged();
        co_return false;
    }
    m_busy = false;
    Q_EMIT changed();
    if (failure) {
        showSnack(*failure);
        co_return false;
    }
    showSnack(bug_text::thanks);
    Q_EMIT submitted();
    // Fetches the list again so the new report appears in it. A failure here sets the list's error
    // but the answer stays true, because the report was sent. No member is used afterwards, as the
    // form may be destroyed during this wait.
    co_await reloadTask();
    co_return true;
}

QCoro::Task<void> BugReportForm::reloadTask() {
    if (!m_service)
        co_return;
    QPointer<BugReportForm> self(this);
    const AccountGuard::Ticket account = m_account.ticket();
    m_loading = true;
    std::optional<QString> failure;
    QList<MyBugReport> reports;
    try {
        reports = co_await m_service->myBugReports();
    } catch (const AppError& e) {
        failure = e.message();
    }
    if (!self)
        co_return;
    // Cleared before the account check, because sessionChanged() loads for the new account only
    // while this is false.
    m_loading = false;
    if (!m_account.holds(account)) {
        // Signed out or switched meanwhile: this answer was for someone else.
        sessionChanged();
        co_return;
    }
    // A failed reload keeps the reports already on screen and adds the error; a successful one
    // replaces them and clears it.
    if (failure) {
        m_error = *failure;
    } else {
        m_reports = reports;
        m_error.reset();
    }
    Q_EMIT changed();
}

namespace {
// Title and text are taken by value: the references given to submit() may be gone by the time this
// coroutine resumes.
QCoro::Task<void> submitDetached(QPointer<BugReportForm> self, QString title, QString body) {
    if (self)
        co_await self->submitTask(title, body);
}
QCoro::Task<void> reloadDetached(QPointer<BugReportForm> self) {
    if (self)
        co_await self->reloadTask();
}
} // namespace

void BugReportForm::submit(const QString& title, const QString& body) {
    spawn(submitDetached(this, title, body));
}

void BugReportForm::reload() {
    spawn(reloadDetached(this));
}

// ------------------------------------------------------------- admins' tab

AdminBugReportsModel::AdminBugReportsModel(QObject* parent)
    : AdminSection(parent),
      m_reportModel({QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("body"),
                     QStringLiteral("status"), QStringLiteral("statusLabel"), QStringLiteral("amber"),
                     QStringLiteral("meta"), QStringLiteral("choice"), QStringLiteral("note"),
                     QStringLiteral("expanded")}) {
    // A finished load and a flipped filter both end in rowsChanged, so this chain rebuilds the
    // model for either. The order matters only in that refreshModel() reads rows(), which is
    // computed afresh on each call.
    connect(this, &AdminSection::changed, this, &AdminBugReportsModel::rowsChanged);
    connect(this, &AdminBugReportsModel::rowsChanged, this, &AdminBugReportsModel::refreshModel);
}

// The first time an id is shown, its tile state is copied from the report; after that the stored
// state wins. If report 7 arrives as "open" and the admin picks "working", a reload that still
// says "open" leaves "working" in the selector. Tiles hidden by the filter keep their entries in
// m_tiles, so they return as they were.
void AdminBugReportsModel::refreshModel() {
    QList<QVariantMap> shown;
    for (const QVariant& v : rows()) {
        QVariantMap row = v.toMap();
        const qint64 id = row.value(QStringLiteral("id")).toLongLong();
        auto it = m_tiles.find(id);
        if (it == m_tiles.end())
            it = m_tiles.insert(id, TileState{row.value(QStringLiteral("choice")).toString(),
                                              row.value(QStringLiteral("note")).toString(), false});
        row.insert(QStringLiteral("choice"), it->choice);
        row.insert(QStringLiteral("note"), it->note);
        row.insert(QStringLiteral("expanded"), it->expanded);
        shown.append(row);
    }
    m_reportModel.setRows(shown);
}

// Like the two setters below, it ignores an id that was never shown and stops on an equal value,
// so a control echoing its value back causes no rebuild. It calls refreshModel() directly because
// rows() does not contain tile state and so has not changed.
void AdminBugReportsModel::setExpanded(qint64 id, bool on) {
    const auto it = m_tiles.find(id);
    if (it == m_tiles.end() || it->expanded == on)
        return;
    it->expanded = on;
    refreshModel();
}

void AdminBugReportsModel::setChoice(qint64 id, const QString& status) {
    const auto it = m_tiles.find(id);
    if (it == m_tiles.end() || it->choice == status)
        return;
    it->choice = status;
    refreshModel();
}

void AdminBugReportsModel::setNote(qint64 id, const QString& note) {
    const auto it = m_tiles.find(id);
    if (it == m_tiles.end() || it->note == note)
        return;
    it->note = note;
    refreshModel();
}

void AdminBugReportsModel::setOpenOnly(bool on) {
    if (m_openOnly == on)
        return;
    m_openOnly = on;
    Q_EMIT openOnlyChanged();
    // The filter works on rows already loaded, so switching it needs no request.
    Q_EMIT rowsChanged();
}

QVariantList AdminBugReportsModel::statusOptions() const {
    QVariantList out;
    for (const auto& [value, label] : adminBugStatusLabels())
        out << QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}};
    return out;
}

QVariantList AdminBugReportsModel::rows() const {
    const QVariantList all = value().toList();
    if (!m_openOnly)
        return all;
    QVariantList out;
    for (const QVariant& row : all) {
        if (isUnfinishedBugStatus(row.toMap().value(QStringLiteral("status")).toString()))
            out << row;
    }
    return out;
}

QCoro::Task<QVariant> AdminBugReportsModel::fetch(const AdminService& service) {
    const QList<BugReport> reports = co_await service.bugReports();
    QStringList ids;
    for (const BugReport& r : reports)
        ids << r.userId;
    // One lookup covers the authors of the whole list; an id without a name shows as "@?".
    const QHash<QString, QString> names = co_await service.usernames(ids);
    QVariantList rows;
    for (const BugReport& r : reports) {
        QStringList meta{QLatin1Char('@') + names.value(r.userId, QStringLiteral("?")),
                         formatDateTime(r.createdAt)};
        if (r.appVersion)
            meta << *r.appVersion;
        // A stored "fixed" is outside the four admin statuses: the row shows "fixed" as its label,
        // but the choice starts at "open" because the selector has no such entry.
        const bool known = adminBugStatusLabel(r.status) != r.status;
        rows << QVariantMap{{QStringLiteral("id"), r.id},
                            {QStringLiteral("title"), r.title},
                            {QStringLiteral("body"), r.body},
                            {QStringLiteral("status"), r.status},
                            {QStringLiteral("statusLabel"), adminBugStatusLabel(r.status)},
                            {QStringLiteral("amber"), r.status == QLatin1String("open")},
                            {QStringLiteral("meta"), meta.join(QStringLiteral(" · "))},
                            {QStringLiteral("choice"), known ? r.status : QStringLiteral("open")},
                            {QStringLiteral("note"), r.adminNote.value_or(QString())}};
    }
    co_return rows;
}

QCoro::Task<bool> AdminBugReportsModel::saveTask(qint64 id, QString status, QString noteField) {
    const std::optional<QString> note = bugNoteToSend(noteField);
    // Captures copies, so the action does not depend on this coroutine's parameters when it runs.
    AdminAction action = [id, status, note](const AdminService& s) {
        return s.updateBugReport(id, status, note);
    };
    std::optional<QString> success = bug_text::updated;
    co_return co_await runAction(std::move(action), std::move(success));
}

void AdminBugReportsModel::save(qint64 id, const QString& status, const QString& noteField) {
    spawn(saveTask(id, status, noteField));
}

} // namespace zv
