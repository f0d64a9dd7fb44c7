/*
 * Carries the update check and the users' bug reports to the backend through one shared client and
 * turns the outcome into a value, an empty result or an AppError with a text to show. The two
 * kinds of call sort failures differently. Bug-report requests run through guarded, which
 * translates a failure in one place, while the release check has its own handlers, because there
 * some error answers mean that nothing is published. Rows that come back are checked field by
 * field before a typed value is built.
 */
#include "core/update/update_service.h"

#include "core/errors/app_error.h"
#include "platform/backend/backend_client.h"
#include "platform/json/json_read.h"
#include "zelvora/build_config.h"

#include <QJsonArray>

#include <stdexcept>

namespace zv {

namespace {

const QString kUnreachable = QStringLiteral("Sunucuya ulaşılamadı: ");

// Bug-report calls: a table error keeps the server's text, anything else is
// "Sunucuya ulaşılamadı: ...".
[[noreturn]] void rethrowReportFailure(std::exception_ptr error) {
    // Handlers are tried from top to bottom, so the order matters: std::logic_error is itself a
    // std::exception, and below that handler a programming error would be reported as an
    // unreachable server.
    try {
        std::rethrow_exception(error);
    } catch (const AppError&) {
        throw;
    } catch (const BackendNotConfiguredError& e) {
        throw AppError(e.message());
    } catch (const PostgrestError& e) {
        throw AppError(e.message());
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& e) {
        throw AppError(kUnreachable + errorText(e));
    }
}

QCoro::Task<QJsonValue> guarded(QCoro::Task<QJsonValue> call) {
    // The failure is kept here and translated after the handler has closed. rethrowReportFailure
    // does not return, so the path after a failed call needs no co_return.
    std::exception_ptr failure;
    try {
        co_return co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    rethrowReportFailure(failure);
}

} // namespace

// All fields are read first and judged together, so a row is either taken whole or refused. Only
// admin_note may be null or absent, and it then stays empty instead of becoming an empty text.
MyBugReport MyBugReport::fromJson(const QJsonObject& row) {
    const QJsonValue id = row.value(QLatin1String("id"));
    const QJsonValue title = row.value(QLatin1String("title"));
    const QJsonValue status = row.value(QLatin1String("status"));
    const QJsonValue note = row.value(QLatin1String("admin_note"));
    const QJsonValue created = row.value(QLatin1String("created_at"));
    const std::optional<qint64> wholeId = id.isDouble() ? checkedInt64(id.toDouble()) : std::nullopt;
    if (!wholeId || !title.isString() || !status.isString() || !created.isString() ||
        !(note.isString() || note.isNull() || note.isUndefined()))
        throw std::runtime_error("Hata raporu satırı okunamadı");
    MyBugReport r;
    r.id = *wholeId;
    r.title = title.toString();
    r.status = status.toString();
    if (note.isString())
        r.adminNote = note.toString();
    // A text that does not parse gives an invalid time, which toLocalTime leaves invalid, so the
    // one check below is enough.
    r.createdAt = QDateTime::fromString(created.toString(), Qt::ISODateWithMs).toLocalTime();
    if (!r.createdAt.isValid())
        throw std::runtime_error("Hata raporu satırı okunamadı");
    return r;
}

QString UpdateService::defaultChannel() {
    return QString::fromUtf8(build::releaseChannel);
}

QString UpdateService::appVersionText() {
    return QString::fromUtf8(build::appVersion) + QStringLiteral(" (") + defaultChannel() + QLatin1Char(')');
}

namespace {

// An error answer of the release procedure: its own refusal (a database or REST
// error the server wrote as such) means nothing is published for us; a failing
// server, a refused key or an answer that is not the procedure's is a failed check.
std::optional<QString> checkFailureOf(const PostgrestError& e) {
    // The order decides the answer. A 503 or a 401 is a failed check whatever its body says; a 403
    // with an error code gives nullopt, while a 403 without one gives the unreadable-answer text
    // with HTTP 403.
    if (e.status() >= 200 && e.status() < 300)
        return QStringLiteral("Güncelleme sunucusunun cevabı okunamadı.");
    if (e.status() >= 500)
        return QStringLiteral("Güncelleme sunucusu hata verdi (HTTP %1).").arg(e.status());
    if (e.status() == 401)
        return QStringLiteral("Güncelleme sunucusu erişimi reddetti (HTTP 401).");
    if (e.code().isEmpty()) // not the REST interface's error body (a proxy's or a login page)
        return QStringLiteral("Güncelleme sunucusunun cevabı okunamadı (HTTP %1).").arg(e.status());
    return std::nullopt;
}

} // namespace

QCoro::Task<std::optional<ReleaseInfo>> UpdateService::latestRelease(QString channel) const {
    const QString procedure = QStringLiteral("latest_release_for");
    QJsonObject args;
    args.insert(QStringLiteral("p_channel"), channel);
    // The handlers only note the text; the throw comes after them, so the three kinds of failed
    // check leave through one place.
    std::optional<QString> failure;
    QJsonValue answer;
    try {
        answer = co_await m_client->rpc(procedure, args);
    } catch (const BackendNotConfiguredError& e) {
        failure = e.message(); // nobody to ask: the check could not run
    } catch (const PostgrestError& e) {
        failure = checkFailureOf(e);
        if (!failure)
            co_return std::nullopt; // refused or missing: as if nothing were published
    } catch (const AppError&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& e) {
        failure = QStringLiteral("Güncelleme sunucusuna ulaşılamadı: ") + errorText(e);
    }
    if (failure)
        throw AppError(*failure);
    // Read outside the try, so an exception from the parsing would not be mistaken for a
    // connection failure.
    co_return ReleaseInfo::fromJson(answer);
}

// The caller names the user, and the version text and the status are filled in here. A failure
// comes out of guarded as a translated exception, so a normal return means that the insert was
// answered without an error.
QCoro::Task<void> UpdateService::submitBugReport(QString userId, QString title, QString body) const {
    QJsonObject row;
    row.insert(QStringLiteral("user_id"), userId);
    row.insert(QStringLiteral("title"), title);
    row.insert(QStringLiteral("body"), body);
    row.insert(QStringLiteral("app_version"), appVersionText());
    row.insert(QStringLiteral("status"), QStringLiteral("open"));
    RestQuery q = m_client->from(QStringLiteral("bug_reports"));
    q.insert(row);
    co_await guarded(q.execute());
}

QCoro::Task<QList<MyBugReport>> UpdateService::myBugReports() const {
    const std::optional<QString> uid = m_client->currentUserId();
    if (!uid)
        co_return QList<MyBugReport>{};
    RestQuery q = m_client->from(QStringLiteral("bug_reports"));
    q.select(QStringLiteral("id, title, body, status, admin_note, created_at"))
        .eq(QStringLiteral("user_id"), *uid)
        .order(QStringLiteral("id"), RestOrder{false, RestOrder::Nulls::Last})
        .limit(kMyReportsLimit);
    const QJsonValue rows = co_await guarded(q.execute());
    QList<MyBugReport> out;
    // One unreadable row fails the whole list. The request itself is awaited above this try, so
    // only row parsing is covered here.
    try {
        for (const QJsonValue& row : rows.toArray())
            out << MyBugReport::fromJson(row.toObject());
    } catch (const std::runtime_error&) {
        throw AppError(unreadableAnswerText); // a fault of the answer, not of the connection
    }
    co_return out;
}

} // namespace zv
