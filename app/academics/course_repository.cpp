/*
 * Loads, stores and deletes the signed-in user's course rows, analyses and PDFs, with rows in
 * backend tables and PDF bytes in a storage bucket. A typical call builds a request, awaits it,
 * parses the answer through a FromRow function and turns failures into user-facing errors with
 * mapCourseBackendError. The account can change while a coroutine is suspended, so deletions and
 * the upload compare the user again before they go on. An upload stores the object before its row,
 * while a deletion removes the row before the object.
 */
#include "academics/course_repository.h"

#include "academics/course_files_io.h"
#include "core/errors/app_error.h"
#include "platform/backend/backend_client.h"
#include "platform/json/iso_date_time.h"
#include "platform/json/json_read.h"

#include <QCoroFuture>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QtConcurrent>

namespace zv {

namespace {

const QString kBucket = QStringLiteral("course-pdfs");
// Seconds a stored PDF may be cached; its object never changes under one path.
const QString kPdfCacheSeconds = QStringLiteral("3600");

// None of the typed handlers in mapCourseBackendError matches this class, so it reaches the caller
// with its own message and type name.
class FileError : public Error {
public:
    using Error::Error;
    QString typeName() const override { return QStringLiteral("FileSystemException"); }
};

// A missing or unparsable time does not fail the row. It becomes the current time, so reading such
// a row twice gives two different values.
QDateTime readCreatedAt(const QJsonObject& row) {
    const auto text = optionalString(row, QStringLiteral("created_at"));
    if (text) {
        if (const auto parsed = parseIsoDateTime(*text))
            return *parsed;
    }
    return QDateTime::currentDateTime();
}

// The integer part of a number column; none when null or beyond the range.
std::optional<qint64> integerPart(const std::optional<double>& number) {
    return number ? checkedInt64(*number) : std::nullopt;
}

// Missing and null both mean false. Other types are refused, so neither 1 nor "true" passes as a
// boolean.
bool optionalBool(const QJsonObject& row, const QString& key) {
    const QJsonValue value = row.value(key);
    if (value.isUndefined() || value.isNull())
        return false;
    if (!value.isBool())
        throw FormatException(QStringLiteral("Beklenmeyen değer türü: ") + key);
    return value.toBool();
}

// An answer that is not an array is an error and not an empty list; otherwise a malformed reply
// would look like a user without any rows.
QList<QJsonObject> rowsOf(const QJsonValue& answer) {
    if (!answer.isArray())
        throw FormatException(QStringLiteral("Satır listesi beklenirdi."));
    QList<QJsonObject> rows;
    for (const QJsonValue& row : answer.toArray())
        rows.append(elementObject(row, QStringLiteral("satır")));
    return rows;
}

// Braced lists inside coroutine bodies trip GCC 12; build them out here.
QStringList onePath(const QString& path) {
    QStringList paths;
    paths.append(path);
    return paths;
}

QJsonObject courseDataRow(const CourseData& data, const QString& user) {
    QJsonObject row;
    row.insert(QStringLiteral("course_code"), data.code);
    // An unset name is sent as an explicit null, so the request still names the column instead of
    // leaving it out.
    row.insert(QStringLiteral("course_name"),
               data.name ? QJsonValue(*data.name) : QJsonValue(QJsonValue::Null));
    row.insert(QStringLiteral("manual"), data.manual);
    row.insert(QStringLiteral("notes"), data.notes);
    row.insert(QStringLiteral("absence"), data.absence);
    row.insert(QStringLiteral("user_id"), user);
    // The time comes from this device's clock, in UTC.
    row.insert(QStringLiteral("updated_at"), formatIsoUtc(QDateTime::currentDateTimeUtc()));
    return row;
}

// Neither id nor created_at is sent. courseAnalysisFromRow requires an id, so the one it reads
// comes from the row the server answers with.
QJsonObject analysisRow(const QString& user, const QString& code, const QString& fileName,
                        const QJsonObject& result) {
    QJsonObject row;
    row.insert(QStringLiteral("user_id"), user);
    row.insert(QStringLiteral("course_code"), code);
    row.insert(QStringLiteral("file_name"), fileName);
    row.insert(QStringLiteral("result"), result);
    return row;
}

// The id is chosen on this side because the object path contains it and the upload happens before
// the row exists. Size and hash come from the same read as the uploaded bytes, so they describe
// exactly what was sent.
QJsonObject fileRow(const QString& id, const QString& user, const QString& code, const QString& name,
                    const FileResult& file, const QString& objectPath) {
    QJsonObject row;
    row.insert(QStringLiteral("id"), id);
    row.insert(QStringLiteral("user_id"), user);
    row.insert(QStringLiteral("course_code"), code);
    row.insert(QStringLiteral("name"), name);
    row.insert(QStringLiteral("size_bytes"), file.size);
    row.insert(QStringLiteral("sha256"), file.sha256);
    row.insert(QStringLiteral("storage_path"), objectPath);
    return row;
}

const QString kCourseGoneText = QStringLiteral("Bu ders başka bir cihazdan zaten silinmiş; liste yenilendi.");
const QString kPdfGoneText = QStringLiteral("Bu PDF başka bir cihazdan zaten silinmiş; liste yenilendi.");
const QString kAnalysisGoneText =
    QStringLiteral("Bu analiz başka bir cihazdan zaten silinmiş; liste yenilendi.");

} // namespace

// Tells why a deletion returned no rows: the row was already gone, or the server did not let this
// user delete it. A second query decides. If it finds nothing, CourseRowGoneError is thrown; if
// the row is still there, access was denied. The parameters are taken by value because the
// coroutine keeps using them after it suspends, when a caller's temporaries may no longer exist.
QCoro::Task<void> CourseRepository::confirmDeleted(QJsonValue answer, QString table, QString column,
                                                   QString value, QString goneText) const {
    // A returned row is the proof that the deletion took place, so no second request is needed.
    if (answer.isArray() && !answer.toArray().isEmpty())
        co_return;
    const QString user = currentUserId();
    RestQuery query =
        m_client->from(table).select(column).eq(QStringLiteral("user_id"), user).eq(column, value);
    const QJsonValue still = co_await query.execute();
    // Only an empty array proves the row is gone; an answer of any other shape ends in the access
    // error below.
    if (still.isArray() && still.toArray().isEmpty())
        throw CourseRowGoneError(goneText);
    throw AppError(courseAccessDeniedText());
}

// Shared by confirmDeleted and mapCourseBackendError, so a refusal reads the same whether the
// server reports an error or just deletes nothing.
QString courseAccessDeniedText() {
    return QStringLiteral("Bu işlem için yetkin yok (PDF senkronu şimdilik sadece adminlere açık).");
}

// Rethrows the stored exception to sort it by type and returns a replacement instead of throwing,
// so the caller decides when to throw. The pointer must not be null, since rethrowing a null one
// is undefined.
std::exception_ptr mapCourseBackendError(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const PostgrestError& e) {
        // 42P01 is the PostgreSQL code for an undefined table, which here means the setup script
        // has not been run.
        if (e.code() == QLatin1String("42P01") || e.message().contains(QLatin1String("course_")))
            return std::make_exception_ptr(AppError(QStringLiteral(
                "Derslerim sunucuda kurulu değil: docs/supabase-derslerim.sql çalıştırılmalı.")));
        // 42501 is the PostgreSQL code for insufficient privilege.
        if (e.code() == QLatin1String("42501") || e.message().contains(QLatin1String("row-level security")))
            return std::make_exception_ptr(AppError(courseAccessDeniedText()));
        return std::make_exception_ptr(AppError(e.message()));
    } catch (const StorageError& e) {
        const QString status = QString::number(e.status());
        // Either the status or the wording is enough to recognise a refusal, and the same goes for
        // the size limit below.
        if (status == QLatin1String("403") || e.message().contains(QLatin1String("row-level security")) ||
            e.message().contains(QLatin1String("policy")))
            return std::make_exception_ptr(
                AppError(QStringLiteral("PDF senkronu şimdilik sadece adminlere açık.")));
        if (status == QLatin1String("413") || e.message().contains(QLatin1String("maximum allowed size")))
            return std::make_exception_ptr(AppError(QStringLiteral("PDF çok büyük (en fazla 20 MB).")));
        return std::make_exception_ptr(AppError(QStringLiteral("Dosya işlemi başarısız: ") + e.message()));
    } catch (const BackendNotConfiguredError& e) {
        return std::make_exception_ptr(AppError(e.message()));
    } catch (const BackendNetworkError&) {
        return std::make_exception_ptr(AppError(QStringLiteral("İnternet bağlantısı yok.")));
    } catch (const BackendTimeoutError&) {
        // Our web client gave up waiting: to the user that is a lost connection.
        return std::make_exception_ptr(AppError(QStringLiteral("İnternet bağlantısı yok.")));
    } catch (...) {
        // Anything else comes back as the same exception, so errors raised on purpose inside the
        // coroutines keep their type and text.
        return failure;
    }
}

// Builds a random version 4 UUID from 16 bytes of the system generator. Six bits are fixed by the
// format, which leaves 122 random ones.
QString uuidV4() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    unsigned char bytes[16];
    std::memcpy(bytes, words, sizeof bytes);
    // The high half of this byte holds the version, so 0xA7 becomes 0x47.
    bytes[6] = (bytes[6] & 0x0F) | 0x40;
    // The top two bits must be 10, the variant mark: 0xF3 is masked to 0x33 and becomes 0xB3.
    bytes[8] = (bytes[8] & 0x3F) | 0x80;
    const QString hex = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), 16).toHex());
    // The 32 hex digits are split into groups of 8, 4, 4, 4 and 12.
    return hex.mid(0, 8) + QLatin1Char('-') + hex.mid(8, 4) + QLatin1Char('-') + hex.mid(12, 4) +
           QLatin1Char('-') + hex.mid(16, 4) + QLatin1Char('-') + hex.mid(20, 12);
}

// For callers that cannot go on without a user: it throws where signedInUser returns nothing.
QString CourseRepository::currentUserId() const {
    const auto id = signedInUser();
    if (!id)
        throw AppError(QStringLiteral("Önce giriş yapmalısın."));
    return *id;
}

// A missing client and an empty id both count as signed out, so a returned id is never empty.
std::optional<QString> CourseRepository::signedInUser() const {
    const auto id = m_client ? m_client->currentUserId() : std::nullopt;
    if (!id || id->isEmpty())
        return std::nullopt;
    return id;
}

// Call this after an await with the user noted before it. Being signed out both times counts as
// the same user; signing in or out in between counts as a change.
void CourseRepository::requireSameUser(const std::optional<QString>& user) const {
    if (signedInUser() != user)
        throw CourseAccountChangedError(QStringLiteral("Hesap değişti; işlem yarıda bırakıldı."));
}

CourseData CourseRepository::courseDataFromRow(const QJsonObject& row) {
    CourseData data;
    data.code = requiredString(row, QStringLiteral("course_code"));
    data.name = optionalString(row, QStringLiteral("course_name"));
    data.manual = optionalBool(row, QStringLiteral("manual"));
    data.notes = optionalString(row, QStringLiteral("notes")).value_or(QString());
    const std::optional<double> absence = optionalNumber(row, QStringLiteral("absence"));
    // A missing absence count, or one that checkedInt rejects, becomes 0, so a bad number does not
    // fail the row.
    data.absence = absence ? checkedInt(*absence).value_or(0) : 0;
    return data;
}

CourseFile CourseRepository::courseFileFromRow(const QJsonObject& row) {
    CourseFile file;
    file.id = requiredString(row, QStringLiteral("id"));
    file.code = requiredString(row, QStringLiteral("course_code"));
    file.name = requiredString(row, QStringLiteral("name"));
    // The size stays unset when the row has none, and downloadPdf then has nothing to compare the
    // body with.
    file.size = integerPart(optionalNumber(row, QStringLiteral("size_bytes")));
    file.cloud = true;
    // May be unset: downloadPdf then refuses the file, and deleteFile removes the row alone.
    file.storagePath = optionalString(row, QStringLiteral("storage_path"));
    file.createdAt = readCreatedAt(row);
    return file;
}

CourseAnalysis CourseRepository::courseAnalysisFromRow(const QJsonObject& row) {
    CourseAnalysis analysis;
    analysis.id = requiredString(row, QStringLiteral("id"));
    analysis.code = requiredString(row, QStringLiteral("course_code"));
    analysis.fileName = requiredString(row, QStringLiteral("file_name"));
    const QJsonValue result = row.value(QStringLiteral("result"));
    // The result must be an object, but its contents are not examined here; it is passed on as raw
    // JSON.
    if (!result.isObject())
        throw FormatException(QStringLiteral("Eksik ya da hatalı alan: result"));
    analysis.result = result.toObject();
    analysis.createdAt = readCreatedAt(row);
    return analysis;
}

template <typename T>
QCoro::Task<QList<T>> CourseRepository::ownRows(QString table, bool byCreation,
                                                T (*parse)(const QJsonObject&)) const {
    std::exception_ptr failure;
    try {
        // Called inside the try, so a missing sign-in travels the same path as a backend failure.
        const QString user = currentUserId();
        RestQuery query = m_client->from(table).select().eq(QStringLiteral("user_id"), user);
        if (byCreation)
            query.order(QStringLiteral("created_at"), RestOrder{false, RestOrder::Nulls::Last});
        const QJsonValue answer = co_await query.execute();
        QList<T> rows;
        // The rows are all or nothing: if parse throws for one of them, the whole list fails.
        for (const QJsonObject& row : rowsOf(answer))
            rows.append(parse(row));
        co_return rows;
    } catch (...) {
        failure = std::current_exception();
    }
    std::rethrow_exception(mapCourseBackendError(failure));
}

QCoro::Task<QList<CourseData>> CourseRepository::fetchCourseData() const {
    // Passes the task of ownRows straight on. course_data is the one table of the three read
    // without an order by creation time.
    return ownRows(QStringLiteral("course_data"), false, &courseDataFromRow);
}

QCoro::Task<QList<CourseFile>> CourseRepository::fetchFiles() const {
    return ownRows(QStringLiteral("course_files"), true, &courseFileFromRow);
}

QCoro::Task<QList<CourseAnalysis>> CourseRepository::fetchAnalyses() const {
    return ownRows(QStringLiteral("course_analyses"), true, &courseAnalysisFromRow);
}

// Sends the full set of fields on each call, so data must be complete: a field left at its default
// would replace the stored value.
QCoro::Task<void> CourseRepository::upsertCourseData(CourseData data) const {
    std::exception_ptr failure;
    try {
        const QString user = currentUserId();
        const QJsonObject row = courseDataRow(data, user);
        RestQuery query = m_client->from(QStringLiteral("course_data")).upsert(row);
        co_await query.execute();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    std::rethrow_exception(mapCourseBackendError(failure));
}

QCoro::Task<void> CourseRepository::deleteCourseData(QString code) const {
    std::exception_ptr failure;
    try {
        const QString user = currentUserId();
        // The select at the end makes the server return the deleted rows, and confirmDeleted needs
        // them to see whether anything was removed.
        RestQuery query = m_client->from(QStringLiteral("course_data"))
                              .remove()
                              .eq(QStringLiteral("user_id"), user)
                              .eq(QStringLiteral("course_code"), code)
                              .select(QStringLiteral("course_code"));
        const QJsonValue answer = co_await query.execute();
        // Must come before confirmDeleted, which queries as the user signed in at that moment.
        // After a switch of account it would find no row and wrongly report the course as already
        // deleted. The repository is used again here after the await, so it must outlive the task.
        requireSameUser(user);
        auto confirming = confirmDeleted(answer, QStringLiteral("course_data"), QStringLiteral("course_code"),
                                         code, kCourseGoneText);
        co_await std::move(confirming);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    std::rethrow_exception(mapCourseBackendError(failure));
}

QCoro::Task<CourseAnalysis> CourseRepository::insertAnalysis(QString code, QString fileName,
                                                             QJsonObject result) const {
    std::exception_ptr failure;
    try {
        const QString user = currentUserId();
        const QJsonObject row = analysisRow(user, code, fileName, result);
        // single asks for one object instead of an array, the shape the conversion below works on.
        // The returned analysis is read from that stored row and not built from the arguments.
        RestQuery query = m_client->from(QStringLiteral("course_analyses")).insert(row).select().single();
        const QJsonValue answer = co_await query.execute();
        co_return courseAnalysisFromRow(elementObject(answer, QStringLiteral("course_analyses")));
    } catch (...) {
        failure = std::current_exception();
    }
    std::rethrow_exception(mapCourseBackendError(failure));
}

QCoro::Task<void> CourseRepository::deleteAnalysis(QString id) const {
    std::exception_ptr failure;
    try {
        // Noted without throwing when nobody is signed in; it serves only for the comparison after
        // the await.
        const std::optional<QString> user = signedInUser();
        RestQuery query = m_client->from(QStringLiteral("course_analyses"))
                              .remove()
                              .eq(QStringLiteral("id"), id)
                              .select(QStringLiteral("id"));
        const QJsonValue answer = co_await query.execute();
        requireSameUser(user);
        auto confirming = confirmDeleted(answer, QStringLiteral("course_analyses"), QStringLiteral("id"), id,
                                         kAnalysisGoneText);
        co_await std::move(confirming);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    std::rethrow_exception(mapCourseBackendError(failure));
}

// Reads and hashes the file, uploads the bytes, then inserts the row that points to them. If a
// step after the upload fails, the object is removed again, provided the same user is still signed
// in.
QCoro::Task<CourseFile> CourseRepository::uploadPdf(QString code, QString path, QString displayName) const {
    // The failure is carried out of the handler because C++ does not allow co_await inside one,
    // and the cleanup has to await. The path, the flag and the user are declared out here for the
    // same reason: the cleanup reads them after the try has ended.
    std::exception_ptr failure;
    QString objectPath;
    bool uploaded = false;
    std::optional<QString> user;
    try {
        // Reading and hashing run on a pool thread, so a large PDF does not block the calling
        // thread.
        auto reading = QtConcurrent::run(readFileWithHash, path);
        const FileResult file = co_await reading;
        if (!file.ok)
            throw FileError(QStringLiteral("PDF okunamadı: ") + file.error);
        // One id serves both the row and the object name, which ties the two together.
        const QString id = uuidV4();
        // Taken after the file has been read, so the path and the row both belong to the account
        // signed in when the upload starts.
        user = currentUserId();
        // For user u1 the path is u1/<id>.pdf, so each user's objects sit under a folder of their
        // own.
        objectPath = *user + QLatin1Char('/') + id + QStringLiteral(".pdf");
        const StorageBucket bucket = m_client->storage(kBucket);
        auto upload =
            bucket.upload(objectPath, file.bytes, QStringLiteral("application/pdf"), false, kPdfCacheSeconds);
        co_await std::move(upload);
        // Set only once the upload has finished, so an earlier failure skips the removal.
        uploaded = true;
        // The row must carry the same user as the object path, so an account switched during the
        // upload stops here, before the insert.
        requireSameUser(user);
        const QJsonObject row = fileRow(id, *user, code, displayName, file, objectPath);
        RestQuery query = m_client->from(QStringLiteral("course_files")).insert(row).select().single();
        const QJsonValue answer = co_await query.execute();
        co_return courseFileFromRow(elementObject(answer, QStringLiteral("course_files")));
    } catch (...) {
        failure = std::current_exception();
    }
    // After a change of account the object is the other one's: neither its row
    // nor its removal is sent under the account signed in now, so it stays
    // without a row.
    if (uploaded && signedInUser() == user) {
        // The row could not be stored: leave no object behind.
        std::exception_ptr removal;
        // Caught separately so that a failed removal does not leave the coroutine unmapped.
        try {
            const StorageBucket bucket = m_client->storage(kBucket);
            co_await bucket.remove(onePath(objectPath));
        } catch (...) {
            removal = std::current_exception();
        }
        // If the removal fails as well, its error is the one thrown, in place of the first.
        if (removal)
            std::rethrow_exception(mapCourseBackendError(removal));
    }
    std::rethrow_exception(mapCourseBackendError(failure));
}

// Deletes the row first and touches the object only once that deletion is confirmed. If the row
// was already gone or access was denied, confirmDeleted throws and the object stays where it is.
QCoro::Task<void> CourseRepository::deleteFile(CourseFile file) const {
    std::exception_ptr failure;
    try {
        const std::optional<QString> user = signedInUser();
        RestQuery query = m_client->from(QStringLiteral("course_files"))
                              .remove()
                              .eq(QStringLiteral("id"), file.id)
                              .select(QStringLiteral("id"));
        const QJsonValue answer = co_await query.execute();
        requireSameUser(user);
        auto confirming = confirmDeleted(answer, QStringLiteral("course_files"), QStringLiteral("id"),
                                         file.id, kPdfGoneText);
        co_await std::move(confirming);
        if (file.storagePath) {
            // Compared once more right before the storage request, which is sent under whichever
            // account is signed in at that moment.
            requireSameUser(user);
            const StorageBucket bucket = m_client->storage(kBucket);
            co_await bucket.remove(onePath(*file.storagePath));
        }
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    std::rethrow_exception(mapCourseBackendError(failure));
}

QCoro::Task<QByteArray> CourseRepository::downloadPdf(CourseFile file) const {
    // Nothing can be fetched without a path. As this is a coroutine, the exception reaches the
    // caller when the task is awaited.
    if (!file.storagePath)
        throw FileError(QStringLiteral("PDF'in sunucudaki yeri kayıtlı değil."));
    std::exception_ptr failure;
    try {
        const StorageBucket bucket = m_client->storage(kBucket);
        // The whole PDF is held in memory before it is returned.
        const QByteArray bytes = co_await bucket.download(*file.storagePath);
        // A body cut between chunks can end like a whole one: only the row's
        // size tells them apart (a row without one cannot).
        if (file.size && bytes.size() != *file.size)
            throw AppError(QStringLiteral("PDF eksik indirildi; yeniden indirebilirsin."));
        // Reached when the length equals the row's size, or when the row has none: with a size of
        // 1000, a body of 640 bytes has already thrown.
        co_return bytes;
    } catch (...) {
        failure = std::current_exception();
    }
    std::rethrow_exception(mapCourseBackendError(failure));
}

} // namespace zv
