/*
 * Carries the admin screens' calls to the backend, turning replies into typed lists and failures
 * into texts an admin can read. A typical method builds a RestQuery or an rpc call, a reader
 * coroutine checks the reply row by row, and guardAdminCall() wraps the result. Announcement
 * updates and deletes also pass through requireChangedRows(), since a change that matches nothing
 * still counts as success. Release uploads and password resets run without that guard and
 * translate their own errors. An upload keeps a fixed order: reduce the name, hash the file on a
 * worker, send it, then compare digests if the object was already there.
 */
#include "admin/admin_service.h"

#include "account/format_error.h"
#include "platform/backend/backend_client.h"
#include "platform/json/json_read.h"

#include <QCoroFuture>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSet>
#include <QtConcurrent>

#include <stdexcept>

namespace zv {

namespace {
QString adminRequiredText() {
    return QStringLiteral("Bu işlem için admin olmalısın.");
}
} // namespace

namespace admin_detail {
// Sorts a caught exception by type: errors an admin can act on become an AppError or
// AdminRowGoneError, programming faults pass unchanged. The handlers run from specific to general,
// because the first one that fits wins.
void rethrowGuarded(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const AppError&) {
        throw;
    } catch (const BackendNotConfiguredError& e) {
        throw AppError(e.message());
    } catch (const PostgrestError& e) {
        // The procedures' refusal is recognised by its exact message, so a changed wording on the
        // server would fall through to the plain text below.
        if (e.message() == QLatin1String("yetkisiz"))
            throw AppError(adminRequiredText());
        // The procedures' "… bulunamadı.": another admin removed the row meanwhile.
        if (e.code() == QLatin1String("P0002"))
            throw AdminRowGoneError(e.message() + QStringLiteral(" Liste yenilendi."));
        throw AppError(e.message());
    } catch (const FormatError&) {
        throw; // a reply of the wrong shape is a programming fault
    } catch (const std::logic_error&) {
        // std::logic_error derives from std::exception, so it has to be caught first; otherwise a
        // fault in the program would be shown as an unreachable server.
        throw;
    } catch (const std::exception& e) {
        throw AppError(QStringLiteral("Sunucuya ulaşılamadı: ") + errorText(e));
    }
}
} // namespace admin_detail

namespace {

// PostgreSQL puts nulls ahead of values in a descending order unless told otherwise; Last keeps
// rows without a value from leading the list.
const RestOrder kNewestFirst{false, RestOrder::Nulls::Last};

// A missing, non-text or unparsable time ends in the same FormatError, so no row leaves with an
// invalid date. The result is local time: "2024-05-01T22:30:00Z" becomes 01:30 on 2 May on a
// machine at UTC+3.
QDateTime rowTime(const QJsonObject& row, const char* what) {
    const QJsonValue v = row.value(QLatin1String("created_at"));
    const QDateTime t = v.isString() ? QDateTime::fromString(v.toString(), Qt::ISODateWithMs) : QDateTime();
    if (!t.isValid())
        throw FormatError(QStringLiteral("%1 satırı okunamadı (created_at)").arg(QLatin1String(what)));
    return t.toLocalTime();
}

// JSON numbers arrive as doubles, so the value must pass checkedInt64() to count as an id. Failing
// here is better than a default of 0, since later changes address the row by this number.
qint64 rowId(const QJsonObject& row, const char* what) {
    const QJsonValue v = row.value(QLatin1String("id"));
    const std::optional<qint64> id = v.isDouble() ? checkedInt64(v.toDouble()) : std::nullopt;
    if (!id)
        throw FormatError(QStringLiteral("%1 satırı okunamadı (id)").arg(QLatin1String(what)));
    return *id;
}

QString text(const QJsonObject& row, const char* key, const char* what) {
    const QJsonValue v = row.value(QLatin1String(key));
    if (!v.isString())
        throw FormatError(
            QStringLiteral("%1 satırı okunamadı (%2)").arg(QLatin1String(what), QLatin1String(key)));
    return v.toString();
}

// Missing, null and wrongly typed values all read as none; use text() for columns a row cannot do
// without.
std::optional<QString> optionalText(const QJsonObject& row, const char* key) {
    const QJsonValue v = row.value(QLatin1String(key));
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

// Turns a call with a reply into one without. Errors still come through the await, so a refused
// call is not lost. The task is taken by value, which keeps it alive in this frame until it ends.
QCoro::Task<void> ignoreReply(QCoro::Task<QJsonValue> call) {
    co_await std::move(call);
}

QCoro::Task<QVariantMap> readStats(QCoro::Task<QJsonValue> call) {
    const QJsonValue reply = co_await std::move(call);
    if (!reply.isObject())
        throw FormatError(QStringLiteral("İstatistik yanıtı okunamadı"));
    co_return reply.toObject().toVariantMap();
}

// Needs two requests: the profiles first, then the suspensions for just those ids. The entries
// keep the order of the first reply, and the second only sets their flag.
QCoro::Task<QList<AdminUserEntry>> readUsers(BackendClient* client, RestQuery query) {
    const QJsonArray rows = (co_await query.execute()).toArray();
    QList<AdminUserEntry> out;
    QStringList ids;
    for (const QJsonValue& row : rows) {
        AdminUserEntry entry;
        entry.profile = Profile::fromJson(row.toObject());
        ids << entry.profile.id;
        out << entry;
    }
    // With no ids there is nothing to look up, so the second request is skipped.
    if (ids.isEmpty())
        co_return out;
    // The suspension status lives apart from profiles; admins read it by id.
    RestQuery suspended = client->from(QStringLiteral("suspensions"));
    suspended.select(QStringLiteral("user_id")).in(QStringLiteral("user_id"), ids);
    QSet<QString> held;
    for (const QJsonValue& row : (co_await suspended.execute()).toArray())
        held.insert(row.toObject().value(QLatin1String("user_id")).toString());
    // Being listed is what counts: with users a, b and c and a single suspension row for b, only b
    // is marked.
    for (AdminUserEntry& entry : out)
        entry.suspended = held.contains(entry.profile.id);
    co_return out;
}

// A user id without a profile row is absent from the hash, so callers must expect a failed lookup.
QCoro::Task<QHash<QString, QString>> readUsernames(RestQuery query) {
    QHash<QString, QString> out;
    for (const QJsonValue& v : (co_await query.execute()).toArray()) {
        const QJsonObject row = v.toObject();
        out.insert(text(row, "id", "Profil"), text(row, "username", "Profil"));
    }
    co_return out;
}

QCoro::Task<QList<PasswordResetRequest>> readPasswordRequests(RestQuery query) {
    QList<PasswordResetRequest> out;
    for (const QJsonValue& v : (co_await query.execute()).toArray()) {
        const QJsonObject row = v.toObject();
        PasswordResetRequest r;
        r.id = rowId(row, "Şifre isteği");
        r.userId = text(row, "user_id", "Şifre isteği");
        r.contact = optionalText(row, "contact");
        // A missing or non-boolean value reads as false, so it does not cost the admin the whole
        // list.
        r.contactsDiffer = row.value(QLatin1String("contacts_differ")).toBool(false);
        r.createdAt = rowTime(row, "Şifre isteği");
        out << r;
    }
    co_return out;
}

QCoro::Task<QList<BugReport>> readBugReports(RestQuery query) {
    QList<BugReport> out;
    for (const QJsonValue& v : (co_await query.execute()).toArray()) {
        const QJsonObject row = v.toObject();
        BugReport r;
        r.id = rowId(row, "Hata raporu");
        r.userId = text(row, "user_id", "Hata raporu");
        r.title = text(row, "title", "Hata raporu");
        r.body = text(row, "body", "Hata raporu");
        r.appVersion = optionalText(row, "app_version");
        r.status = text(row, "status", "Hata raporu");
        r.adminNote = optionalText(row, "admin_note");
        r.createdAt = rowTime(row, "Hata raporu");
        out << r;
    }
    co_return out;
}

// Separates absent from broken: null or a value that is not a number gives none, while a number
// that checkedInt64() refuses throws, as it does in rowId().
std::optional<qint64> optionalId(const QJsonObject& row, const char* key, const char* what) {
    const QJsonValue v = row.value(QLatin1String(key));
    if (!v.isDouble())
        return std::nullopt;
    const std::optional<qint64> id = checkedInt64(v.toDouble());
    if (!id)
        throw FormatError(
            QStringLiteral("%1 satırı okunamadı (%2)").arg(QLatin1String(what), QLatin1String(key)));
    return id;
}

// QJsonValue::toArray() turns anything that is not an array into an empty one, which would look
// like a list without entries. This check makes such a reply an error.
QJsonArray rowsOf(const QJsonValue& reply, const char* what) {
    if (!reply.isArray())
        throw FormatError(QStringLiteral("%1 listesi okunamadı").arg(QLatin1String(what)));
    return reply.toArray();
}

QCoro::Task<QList<AdminAnnouncement>> readAnnouncements(RestQuery query) {
    QList<AdminAnnouncement> out;
    for (const QJsonValue& v : rowsOf(co_await query.execute(), "Duyuru")) {
        const QJsonObject row = v.toObject();
        AdminAnnouncement a;
        a.id = rowId(row, "Duyuru");
        a.title = text(row, "title", "Duyuru");
        a.body = text(row, "body", "Duyuru");
        a.active = row.value(QLatin1String("active")).toBool(false);
        a.createdAt = rowTime(row, "Duyuru");
        out << a;
    }
    co_return out;
}

QCoro::Task<QList<MessageReport>> readMessageReports(RestQuery query) {
    QList<MessageReport> out;
    for (const QJsonValue& v : rowsOf(co_await query.execute(), "Şikayet")) {
        const QJsonObject row = v.toObject();
        MessageReport r;
        r.id = rowId(row, "Şikayet");
        r.messageId = optionalId(row, "message_id", "Şikayet");
        r.reporter = text(row, "reporter", "Şikayet");
        r.sender = optionalText(row, "sender");
        r.room = optionalText(row, "room");
        r.snapshot = text(row, "snapshot", "Şikayet");
        r.reason = text(row, "reason", "Şikayet");
        r.status = text(row, "status", "Şikayet");
        r.createdAt = rowTime(row, "Şikayet");
        out << r;
    }
    co_return out;
}

QCoro::Task<QList<AuditEntry>> readAuditLog(RestQuery query) {
    QList<AuditEntry> out;
    for (const QJsonValue& v : rowsOf(co_await query.execute(), "Kayıt")) {
        const QJsonObject row = v.toObject();
        AuditEntry e;
        e.actorName = optionalText(row, "actor_name");
        e.action = text(row, "action", "Kayıt");
        e.target = optionalText(row, "target");
        e.detail = optionalText(row, "detail");
        e.createdAt = rowTime(row, "Kayıt");
        out << e;
    }
    co_return out;
}

QCoro::Task<QList<AppRelease>> readReleases(RestQuery query) {
    QList<AppRelease> out;
    for (const QJsonValue& v : rowsOf(co_await query.execute(), "Sürüm")) {
        const QJsonObject row = v.toObject();
        AppRelease r;
        r.id = rowId(row, "Sürüm");
        r.version = text(row, "version", "Sürüm");
        r.notes = optionalText(row, "notes");
        r.mandatory = row.value(QLatin1String("mandatory")).toBool(false);
        r.active = row.value(QLatin1String("active")).toBool(false);
        // A row without a channel text counts as "legacy", so the field has a value for every
        // release.
        r.channel = optionalText(row, "channel").value_or(QStringLiteral("legacy"));
        r.createdAt = rowTime(row, "Sürüm");
        out << r;
    }
    co_return out;
}

// Whether the signed-in user's profile is an admin's, as the server sees it.
QCoro::Task<bool> callerIsAdmin(BackendClient* client) {
    const std::optional<QString> uid = client->currentUserId();
    // Nobody signed in means no admin, and no request is sent.
    if (!uid)
        co_return false;
    RestQuery q = client->from(QStringLiteral("profiles"));
    q.select(QStringLiteral("is_admin")).eq(QStringLiteral("id"), *uid);
    const QJsonValue rows = co_await q.execute();
    // The empty test must come before first(), which may not be called on an empty array. A
    // missing profile or a missing flag answers false.
    co_return rows.isArray() && !rows.toArray().isEmpty() &&
        rows.toArray().first().toObject().value(QLatin1String("is_admin")).toBool(false);
}

// An update or delete that matched no row still answers success; the query
// asks for the changed rows so that case is reported instead of passing. For
// an admin no row means the row is gone (another admin removed it); anybody
// else was filtered away by the server.
QCoro::Task<void> requireChangedRows(BackendClient* client, RestQuery query) {
    // The query has to ask for a column of the changed rows, as the callers do with select("id").
    // Without that the reply carries no rows, and a successful change would be reported as a
    // failure.
    const QJsonValue rows = co_await query.execute();
    if (rows.isArray() && !rows.toArray().isEmpty())
        co_return;
    // This second request is made only after an empty reply, so a normal change costs a single
    // round trip.
    if (co_await callerIsAdmin(client))
        throw AdminRowGoneError();
    throw AppError(adminRequiredText());
}

QCoro::Task<void> explainMissingPublish(QCoro::Task<void> call) {
    bool missing = false;
    try {
        co_await std::move(call);
    } catch (const AppError& e) {
        // The call has already been through guardAdminCall(), so a PostgrestError arrives here as
        // an AppError with its message kept. PostgREST names the function it cannot find, and that
        // name is what is looked for; other errors pass on unchanged.
        if (!e.message().contains(QLatin1String("admin_publish_release_for")))
            throw;
        missing = true;
    }
    if (missing)
        throw AppError(QStringLiteral(
            "Önce docs/supabase-guncelleme-kanali.sql dosyasını Supabase'de çalıştırmalısın."));
}

// A release stored before the version bound cannot be switched on again: the table's
// check refuses its version, in the database's English.
QCoro::Task<void> explainVersionBound(QCoro::Task<QJsonValue> call) {
    bool outOfBound = false;
    try {
        co_await std::move(call);
    } catch (const PostgrestError& e) {
        // 23514 is PostgreSQL's code for a violated check constraint. Testing the code instead of
        // the message keeps this independent of the database's wording.
        if (e.code() != QLatin1String("23514"))
            throw;
        outOfBound = true;
    }
    if (outOfBound)
        throw AppError(releaseVersionShapeText);
}

const QString kReleaseBucket = QStringLiteral("releases");

struct ReleaseFile {
    QString sha256;
    QString error; // empty when the file was read to its end
};

// Runs on a worker thread; hashes piece by piece.
ReleaseFile readReleaseFile(QString path) {
    ReleaseFile out;
    QFile file(path);
    // A folder is caught before open() is tried, which leaves file.error() at NoError. The text
    // below relies on this: NoError means a folder, any other value means open() failed and
    // errorString() has the reason.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("%1 (%2)").arg(
            QFileInfo(path).fileName(),
            file.error() == QFileDevice::NoError ? QStringLiteral("bir klasör") : file.errorString());
        return out;
    }
    // A read that breaks off part way gives none, so a digest of half a file cannot pass for the
    // whole.
    const std::optional<QString> digest = AdminService::streamSha256(file);
    if (!digest)
        out.error = QStringLiteral("%1 (%2)").arg(QFileInfo(path).fileName(), file.errorString());
    else
        out.sha256 = *digest;
    return out;
}

// The worker hands its failure back as text in the struct, and the exception is thrown here, after
// the await. Callers therefore receive either a complete digest or a ReleaseFileError.
QCoro::Task<ReleaseFile> readReleaseFileOnWorker(QString path) {
    QFuture<ReleaseFile> future = QtConcurrent::run(&readReleaseFile, path);
    ReleaseFile file = co_await future;
    if (!file.error.isEmpty())
        throw ReleaseFileError(file.error);
    co_return file;
}

// How a refused upload reads; none when the object already exists and is reused.
std::optional<QString> uploadFailureText(const StorageError& e) {
    const QString status = QString::number(e.status());
    const QString message = e.message().toLower();
    const auto has = [&message](const char* word) { return message.contains(QLatin1String(word)); };
    // Tested first, because an existing object is no failure. Either sign is enough: status 400
    // with "The resource already exists" contains "exists" and gives none, just as a plain 409
    // does.
    if (status == QLatin1String("409") || has("exists") || has("duplicate"))
        return std::nullopt;
    if (status == QLatin1String("403") || has("row-level security") || has("policy"))
        return QStringLiteral(
            "Yükleme izni yok: önce docs/supabase-yayin-yukleme.sql dosyasını Supabase'de çalıştır.");
    if (status == QLatin1String("413") || has("too large") || has("maximum allowed size"))
        return QStringLiteral("Dosya çok büyük (Supabase sınırı aşıldı).");
    return QStringLiteral("Yükleme başarısız: ") + e.message();
}

const QString kLostLineText = QStringLiteral("İnternet bağlantısı koptu, tekrar dene.");

// The SHA-256 of what the bucket serves at the object's public address, read
// in pieces. None when it cannot be read; the text says why.
struct StoredDigest {
    QString sha256;
    QString failure;
};

QCoro::Task<StoredDigest> storedObjectDigest(StorageBucket bucket, QString objectName) {
    // Shared with the callback below, so the hash lives as long as either this frame or the
    // callback needs it.
    auto hash = std::make_shared<QCryptographicHash>(QCryptographicHash::Sha256);
    StoredDigest out;
    try {
        QCoro::Task<void> read =
            bucket.readPublic(objectName, [hash](QByteArrayView piece) { hash->addData(piece); });
        co_await std::move(read);
        // Reached only when readPublic() ended without throwing. After one of the errors below,
        // sha256 stays empty and failure holds the text, which is the field the caller tests
        // first.
        out.sha256 = QString::fromLatin1(hash->result().toHex());
    } catch (const StorageError& e) {
        out.failure = QStringLiteral("Sunucudaki %1 okunamadı (%2), aynı dosya olduğu doğrulanamadı.")
                          .arg(objectName, e.message());
    } catch (const BackendNetworkError&) {
        out.failure = kLostLineText;
    } catch (const BackendTimeoutError&) {
        out.failure = kLostLineText;
    }
    co_return out;
}

QCoro::Task<ReleaseUpload> runReleaseUpload(BackendClient* client, QString filePath, QString name) {
    // The cleaned name is used for the upload, the address and the content type, so the three
    // cannot disagree. A name with nothing usable left, such as ".." or "builds/", stops here
    // before the file is read.
    const QString objectName = AdminService::releaseObjectName(name);
    if (objectName.isEmpty())
        throw AppError(QStringLiteral("Dosya adı geçersiz."));
    const ReleaseFile file = co_await readReleaseFileOnWorker(filePath);
    const StorageBucket bucket = client->storage(kReleaseBucket);
    ReleaseUpload result;
    result.sha256 = file.sha256;
    // Worked out before the upload, but it reaches the caller only if every later step succeeds,
    // since each failure throws.
    result.publicUrl = bucket.publicUrl(objectName);
    const QString contentType = AdminService::releaseContentType(objectName);
    // The network stack reads the file in pieces as it sends.
    auto device = std::make_shared<QFile>(filePath);
    if (!device->open(QIODevice::ReadOnly))
        throw ReleaseFileError(
            QStringLiteral("%1 (%2)").arg(QFileInfo(filePath).fileName(), device->errorString()));
    std::optional<QString> failure;
    try {
        // The upload is given a bare pointer, so the file must stay open and alive until the await
        // ends; the shared pointer in this frame sees to that.
        QCoro::Task<QString> upload = bucket.uploadDevice(objectName, device.get(), contentType, false);
        co_await std::move(upload);
    } catch (const StorageError& e) {
        failure = uploadFailureText(e);
        // No failure text means the object exists already. The handler just notes it, because C++
        // does not allow co_await inside a catch block and the comparison has to wait for a
        // download.
        result.alreadyThere = !failure.has_value();
    } catch (const BackendNetworkError&) {
        failure = kLostLineText;
    } catch (const BackendTimeoutError&) {
        // A stalled upload is a lost connection to the admin, not a crash.
        failure = kLostLineText;
    }
    // Failures are collected above and thrown after this line, so the file is closed first in
    // those cases too.
    device->close();
    if (failure)
        throw AppError(*failure);
    if (result.alreadyThere) {
        // The address is published with our digest: it must be the digest of
        // the bytes that are really there, or every update check refuses it.
        const StoredDigest stored = co_await storedObjectDigest(bucket, objectName);
        if (!stored.failure.isEmpty())
            throw AppError(stored.failure);
        // Both digests are lower-case hex from toHex(), so a plain text comparison is enough.
        if (stored.sha256 != result.sha256)
            throw AppError(QStringLiteral("Sunucuda %1 adıyla başka bir dosya var (SHA-256 farklı). Dosyanın "
                                          "adını değiştirip (örneğin sürüm numarasıyla) yeniden yükle.")
                               .arg(objectName));
    }
    co_return result;
}

// Uses the same worker read as an upload, so an unreadable file ends in the same ReleaseFileError.
QCoro::Task<QString> hashOnly(QString filePath) {
    const ReleaseFile file = co_await readReleaseFileOnWorker(filePath);
    co_return file.sha256;
}

// Translates the failures of an invoked function, which arrive as FunctionError with a status and
// a body. Errors of other types pass through unchanged.
QCoro::Task<void> callResetFunction(QCoro::Task<QJsonValue> call) {
    std::optional<QString> failure;
    try {
        co_await std::move(call);
    } catch (const FunctionError& e) {
        // A body that is not an object, or has no "error" text, is harmless: the lookup gives an
        // undefined value and the status is shown instead. Status 500 with {"error":"x"} shows
        // "x"; without the body it shows "Şifre sıfırlanamadı (500)."
        const QJsonValue error = e.body().toObject().value(QLatin1String("error"));
        // 404 goes before the body's own text, so a function that is not installed leads to the
        // setup hint.
        if (e.status() == 404)
            failure = QStringLiteral(
                "Sunucuda admin-reset-password fonksiyonu kurulmamış (docs/supabase-sifre-sifirlama.sql).");
        else if (error.isString())
            failure = error.toString();
        else
            failure = QStringLiteral("Şifre sıfırlanamadı (%1).").arg(e.status());
    } catch (const BackendNetworkError&) {
        failure = QStringLiteral("İnternet bağlantısı yok.");
    } catch (const BackendTimeoutError&) {
        // No answer in time is the same lost connection to the admin.
        failure = QStringLiteral("İnternet bağlantısı yok.");
    }
    if (failure)
        throw AppError(*failure);
}

} // namespace

// Takes what follows the last slash, then what follows the last backslash: "C:\rel\app.apk" and
// "rel/app.apk" both give "app.apk". An empty result means the name is unusable, and callers must
// test for it.
QString AdminService::releaseObjectName(const QString& name) {
    // Only the base name: no slash or backslash may reach into another folder.
    QString base = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    // Control characters go before the trim and the dot tests. In the other order, two dots with a
    // control character between them would pass the test and become ".." afterwards.
    base.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    base = base.trimmed();
    if (base == QLatin1String(".") || base == QLatin1String(".."))
        return QString();
    return base;
}

QString AdminService::releaseContentType(const QString& objectName) {
    // The ending is compared without regard to case, so "App.APK" gets the Android type as well.
    return objectName.endsWith(QLatin1String(".apk"), Qt::CaseInsensitive)
               ? QStringLiteral("application/vnd.android.package-archive")
               : QStringLiteral("application/octet-stream");
}

// Hashes from the device's current position, so it must be open and at its start. The memory used
// stays at one piece, however large the file is.
std::optional<QString> AdminService::streamSha256(QIODevice& device) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray piece(kHashPiece, Qt::Uninitialized);
    for (;;) {
        const qint64 n = device.read(piece.data(), kHashPiece);
        // A negative count is a read error and zero is the end. A device that returns 0 while more
        // data is still to come would be cut short, so pass a file or something that behaves like
        // one.
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        // Only the n bytes just read count. With a buffer of 4, a 10-byte file comes as 4, 4 and
        // 2, and the last two places of the buffer still hold older bytes.
        hash.addData(QByteArrayView(piece.constData(), n));
    }
    return QString::fromLatin1(hash.result().toHex());
}

QCoro::Task<QString> AdminService::fileSha256(QString filePath) {
    return hashOnly(std::move(filePath));
}

QList<RestFilter> AdminService::userSearchFilters(const QString& query) {
    QString s = query;
    // The backslash must be doubled first; done later, it would double the ones added for % and _
    // as well. Typing a_b% gives the pattern %a\_b\%%, which finds the literal text a_b% anywhere
    // in a name.
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('%'), QLatin1String("\\%"));
    s.replace(QLatin1Char('_'), QLatin1String("\\_"));
    // PostgREST separates the conditions of an or list with commas. "ali,can" is searched as "%ali
    // can%".
    s.replace(QLatin1Char(','), QLatin1Char(' '));
    const QString pattern = QLatin1Char('%') + s + QLatin1Char('%');
    // The builder quotes each pattern, so no text can add or end a condition.
    return {RestFilter::ilike(QStringLiteral("username"), pattern),
            RestFilter::ilike(QStringLiteral("first_name"), pattern),
            RestFilter::ilike(QStringLiteral("last_name"), pattern)};
}

// The shared path for procedures whose reply does not matter. It already includes
// guardAdminCall(), so the methods below return its task without wrapping it again.
QCoro::Task<void> AdminService::adminRpc(QString name, QJsonObject params) const {
    return guardAdminCall(ignoreReply(m_client->rpc(name, params)));
}

QCoro::Task<QVariantMap> AdminService::stats() const {
    return guardAdminCall(readStats(m_client->rpc(QStringLiteral("admin_stats"))));
}

QCoro::Task<QList<AdminUserEntry>> AdminService::searchUsers(QString query) const {
    // Trimmed only: the server's ilike ignores case, and lower-casing here
    // would turn "İ" into "i" plus a combining dot that matches nothing.
    const QString q = query.trimmed();
    RestQuery rq = m_client->from(QStringLiteral("profiles"));
    rq.select(QStringLiteral(
        "id, username, first_name, last_name, department, faculty, is_admin, badges, created_at"));
    // An empty search adds no filter and lists the newest profiles, up to the same limit.
    if (!q.isEmpty())
        rq.orWhere(userSearchFilters(q));
    rq.order(QStringLiteral("created_at"), kNewestFirst).limit(kUserSearchLimit);
    return guardAdminCall(readUsers(m_client, std::move(rq)));
}

// A coroutine, unlike its neighbours, because it can finish without a request. The ids may repeat:
// a, b, a is asked for as a, b, and an empty list gives an empty hash.
QCoro::Task<QHash<QString, QString>> AdminService::usernames(QStringList userIds) const {
    userIds.removeDuplicates();
    if (userIds.isEmpty())
        co_return QHash<QString, QString>{};
    RestQuery q = m_client->from(QStringLiteral("profiles"));
    q.select(QStringLiteral("id, username")).in(QStringLiteral("id"), userIds);
    co_return co_await guardAdminCall(readUsernames(std::move(q)));
}

QCoro::Task<QList<PasswordResetRequest>> AdminService::openPasswordRequests() const {
    RestQuery q = m_client->from(QStringLiteral("password_reset_requests"));
    // Requests with another status are left out on the server, so they do not use up places within
    // the limit.
    q.select(QStringLiteral("id, user_id, contact, created_at, contacts_differ"))
        .eq(QStringLiteral("status"), QStringLiteral("open"))
        .order(QStringLiteral("created_at"), kNewestFirst)
        .limit(kPasswordRequestLimit);
    return guardAdminCall(readPasswordRequests(std::move(q)));
}

QCoro::Task<QList<BugReport>> AdminService::bugReports() const {
    RestQuery q = m_client->from(QStringLiteral("bug_reports"));
    q.select(QStringLiteral("*")).order(QStringLiteral("id"), kNewestFirst).limit(kBugReportLimit);
    return guardAdminCall(readBugReports(std::move(q)));
}

QCoro::Task<QList<AdminAnnouncement>> AdminService::announcements() const {
    RestQuery q = m_client->from(QStringLiteral("announcements"));
    q.select(QStringLiteral("*")).order(QStringLiteral("id"), kNewestFirst).limit(kAnnouncementLimit);
    return guardAdminCall(readAnnouncements(std::move(q)));
}

QCoro::Task<QList<MessageReport>> AdminService::messageReports() const {
    RestQuery q = m_client->from(QStringLiteral("message_reports"));
    q.select(QStringLiteral("*")).order(QStringLiteral("id"), kNewestFirst).limit(kMessageReportLimit);
    return guardAdminCall(readMessageReports(std::move(q)));
}

QCoro::Task<QList<AuditEntry>> AdminService::auditLog() const {
    RestQuery q = m_client->from(QStringLiteral("audit_log"));
    q.select(QStringLiteral("*")).order(QStringLiteral("id"), kNewestFirst).limit(kAuditLogLimit);
    return guardAdminCall(readAuditLog(std::move(q)));
}

QCoro::Task<QList<AppRelease>> AdminService::releases() const {
    RestQuery q = m_client->from(QStringLiteral("app_releases"));
    // Asking for "*" lets a table without the channel column still answer, and readReleases() then
    // falls back to "legacy". Naming a column the table lacks would make the request fail.
    q.select(QStringLiteral("*")).order(QStringLiteral("id"), kNewestFirst).limit(kReleaseLimit);
    return guardAdminCall(readReleases(std::move(q)));
}

QCoro::Task<void> AdminService::publishAnnouncement(QString title, QString body) const {
    RestQuery q = m_client->from(QStringLiteral("announcements"));
    q.insert(QJsonObject{
        {QStringLiteral("title"), title}, {QStringLiteral("body"), body}, {QStringLiteral("active"), true}});
    // No check for changed rows is needed: a refused insert raises an error, whereas a filtered
    // update or delete just matches nothing.
    return guardAdminCall(ignoreReply(q.execute()));
}

QCoro::Task<void> AdminService::setAnnouncementActive(qint64 id, bool active) const {
    RestQuery q = m_client->from(QStringLiteral("announcements"));
    // The id travels as a double, which is exact for whole numbers up to 2^53 (9007199254740992).
    // The select makes the reply list the changed row for requireChangedRows().
    q.update(QJsonObject{{QStringLiteral("active"), active}})
        .eq(QStringLiteral("id"), static_cast<double>(id))
        .select(QStringLiteral("id"));
    return guardAdminCall(requireChangedRows(m_client, std::move(q)));
}

// Deleting an announcement that is already gone is not a silent success: an admin gets
// AdminRowGoneError.
QCoro::Task<void> AdminService::deleteAnnouncement(qint64 id) const {
    RestQuery q = m_client->from(QStringLiteral("announcements"));
    q.remove().eq(QStringLiteral("id"), static_cast<double>(id)).select(QStringLiteral("id"));
    return guardAdminCall(requireChangedRows(m_client, std::move(q)));
}

QCoro::Task<void> AdminService::resolveReport(qint64 reportId, QString status) const {
    // PostgREST matches a procedure's parameters by name, so the short keys here and in the
    // methods below must equal those in the SQL function. Renaming one on a single side breaks the
    // call.
    return adminRpc(
        QStringLiteral("admin_resolve_report"),
        QJsonObject{{QStringLiteral("rid"), static_cast<double>(reportId)}, {QStringLiteral("st"), status}});
}

QCoro::Task<void> AdminService::deleteMessage(qint64 messageId) const {
    return adminRpc(QStringLiteral("admin_delete_message"),
                    QJsonObject{{QStringLiteral("mid"), static_cast<double>(messageId)}});
}

QCoro::Task<void> AdminService::publishRelease(QString channel, QString version, QString url, QString sha256,
                                               std::optional<QString> notes, bool mandatory) const {
    // The wrapper sits outside adminRpc(), since it reads the AppError text the guard produces.
    // Missing notes are sent as an explicit null, which keeps the key in the call; PostgREST picks
    // the function by the set of names it receives.
    return explainMissingPublish(
        adminRpc(QStringLiteral("admin_publish_release_for"),
                 QJsonObject{{QStringLiteral("p_channel"), channel},
                             {QStringLiteral("v"), version},
                             {QStringLiteral("u"), url},
                             {QStringLiteral("sha"), sha256},
                             {QStringLiteral("n"), notes ? QJsonValue(*notes) : QJsonValue(QJsonValue::Null)},
                             {QStringLiteral("m"), mandatory}}));
}

QCoro::Task<void> AdminService::setReleaseActive(qint64 releaseId, bool active) const {
    const QJsonObject params{{QStringLiteral("rid"), static_cast<double>(releaseId)},
                             {QStringLiteral("flag"), active}};
    // Here the wrapper sits inside the guard, because it needs the PostgrestError with its code.
    // Swapping the two would hide the code, and the version text would not be shown.
    return guardAdminCall(
        explainVersionBound(m_client->rpc(QStringLiteral("admin_set_release_active"), params)));
}

QCoro::Task<ReleaseUpload> AdminService::uploadReleaseFile(QString filePath, QString name) const {
    // Goes without guardAdminCall(); runReleaseUpload() words the storage and connection errors of
    // the upload itself.
    return runReleaseUpload(m_client, std::move(filePath), std::move(name));
}

QCoro::Task<void> AdminService::setPortalForEveryone(bool enabled) const {
    return adminRpc(QStringLiteral("admin_set_flag"),
                    QJsonObject{{QStringLiteral("k"), QStringLiteral("ois_for_everyone")},
                                {QStringLiteral("v"), enabled}});
}

QCoro::Task<void> AdminService::setSuspended(QString userId, bool suspended) const {
    return adminRpc(QStringLiteral("admin_set_suspended"),
                    QJsonObject{{QStringLiteral("target"), userId}, {QStringLiteral("flag"), suspended}});
}

QCoro::Task<void> AdminService::setAdmin(QString userId, bool admin) const {
    return adminRpc(QStringLiteral("admin_set_admin"),
                    QJsonObject{{QStringLiteral("target"), userId}, {QStringLiteral("flag"), admin}});
}

// The list is sent whole; with no badges it goes out as an empty array, not as null.
QCoro::Task<void> AdminService::setBadges(QString userId, QStringList badges) const {
    return adminRpc(QStringLiteral("admin_set_badges"),
                    QJsonObject{{QStringLiteral("target"), userId},
                                {QStringLiteral("p_badges"), QJsonArray::fromStringList(badges)}});
}

QCoro::Task<void> AdminService::deleteUser(QString userId) const {
    return adminRpc(QStringLiteral("admin_delete_user"), QJsonObject{{QStringLiteral("target"), userId}});
}

QCoro::Task<void> AdminService::dismissPasswordRequest(qint64 requestId) const {
    return adminRpc(QStringLiteral("admin_dismiss_password_reset"),
                    QJsonObject{{QStringLiteral("rid"), static_cast<double>(requestId)}});
}

QCoro::Task<void> AdminService::updateBugReport(qint64 reportId, QString status,
                                                std::optional<QString> note) const {
    // No note is sent as null, which keeps it distinct from an empty note.
    return adminRpc(
        QStringLiteral("admin_set_bug"),
        QJsonObject{{QStringLiteral("bid"), static_cast<double>(reportId)},
                    {QStringLiteral("st"), status},
                    {QStringLiteral("note"), note ? QJsonValue(*note) : QJsonValue(QJsonValue::Null)}});
}

QCoro::Task<void> AdminService::resetPassword(QString userId, QString newPassword) const {
    // Takes callResetFunction() in place of the guard, since the reset is a server function and
    // not a database procedure, and its refusals carry their text in the reply's body.
    return callResetFunction(m_client->invokeFunction(
        QStringLiteral("admin-reset-password"),
        QJsonObject{{QStringLiteral("user_id"), userId}, {QStringLiteral("password"), newPassword}}));
}

} // namespace zv
