/*
 * Keeps the signed-in user's courses, cloud PDFs and analyses in memory beside the PDFs copied to
 * this device, and carries changes to the server, the preferences and the PDF folder. An operation
 * that talks to the server takes an account ticket, awaits the repository, and touches the lists
 * only if the store still exists and the ticket still holds; finishGuarded then reports the
 * outcome through m_error and changed(). Device copies belong to the machine, so they outlive an
 * account change and are saved as one JSON list. The functions ending in Item start the coroutines
 * without waiting, and courseEntries merges the timetable with the courses added by hand.
 */
#include "academics/course_store.h"

#include "academics/analysis_result.h"
#include "academics/course_files_io.h"
#include "academics/local_id.h"
#include "core/errors/app_error.h"
#include "platform/async/spawn.h"
#include "platform/base/debug_line.h"
#include "platform/json/iso_date_time.h"
#include "platform/json/json_read.h"
#include "platform/json/json_writer.h"
#include "platform/prefs/record_copy.h"
#include "portal/ois_controller.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtConcurrent>

#include <cmath>

namespace zv {

namespace {

// A failed file operation on this device. It is not an AppError, so appErrorText finds no text in
// it and finishGuarded rethrows it instead of putting it into m_error.
class LocalFileError : public Error {
public:
    using Error::Error;
    QString typeName() const override { return QStringLiteral("FileSystemException"); }
};

// Used by refresh when reads failed but none of the failures is an AppError with a text of its
// own.
const QString kRefreshFailed = QStringLiteral("Derslerim yüklenemedi.");

// Rethrowing is the way to learn the type behind an exception_ptr. The pointer must not be null,
// because rethrow_exception requires an exception; callers test that first.
std::optional<QString> appErrorText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const AppError& e) {
        return e.message();
    } catch (...) {
        return std::nullopt;
    }
}

// An awaited call's end, caught: the store checks that it still stands and
// still serves the same account before it finishes (finishGuarded).
template <typename T> struct Caught {
    std::optional<T> value;
    std::exception_ptr failure;
};
// The void case needs its own form because std::optional<void> does not exist; a null failure
// alone means success here.
template <> struct Caught<void> { std::exception_ptr failure; };

// Turns a throwing call into a value the caller can inspect after its own checks. Either value or
// failure is set when it ends. The task is taken by value, so this coroutine's frame keeps it
// alive while it is awaited.
template <typename T> QCoro::Task<Caught<T>> caught(QCoro::Task<T> call) {
    Caught<T> out;
    try {
        out.value = co_await std::move(call);
    } catch (...) {
        out.failure = std::current_exception();
    }
    co_return out;
}

// A separate overload, since a void result cannot be assigned to a value. Overload resolution
// prefers it to the template for Task<void>.
QCoro::Task<Caught<void>> caught(QCoro::Task<void> call) {
    Caught<void> out;
    try {
        co_await std::move(call);
    } catch (...) {
        out.failure = std::current_exception();
    }
    co_return out;
}

// A row another device removed meanwhile is no failure: its text, the failure cleared.
std::optional<QString> takeGone(std::exception_ptr& failure) {
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const CourseRowGoneError& e) {
        // The exception being handled stays alive until the handler ends, so its message can still
        // be read after the pointer is cleared. With the failure null, the callers go on as if
        // their own delete had succeeded.
        failure = nullptr;
        return e.message();
    } catch (...) {
        return std::nullopt;
    }
}

// The first AppError's text among the failures, in the order given.
std::optional<QString> firstAppErrorText(const std::exception_ptr& a, const std::exception_ptr& b,
                                         const std::exception_ptr& c) {
    // Failures of another type are passed over: if the first is a plain exception and the third an
    // AppError, the third one's text is returned.
    for (const auto* failure : {&a, &b, &c}) {
        if (*failure) {
            if (auto text = appErrorText(*failure))
                return text;
        }
    }
    return std::nullopt;
}

// Ids that may name a file: a UUID, or the decimal microseconds of a device copy.
bool isSafePdfId(const QString& id) {
    // The id becomes part of a file name in pdfPathFor, and neither pattern admits a slash or a
    // dot, so an id like "../x" cannot point out of the folder.
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    // Microseconds since 1970 have 16 digits at present, which leaves room within the 20 allowed.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,20}$"));
    return uuid.match(id).hasMatch() || digits.match(id).hasMatch();
}

// An id that is not in the list gives back an equal list, so removing the same file twice does no
// harm.
QList<CourseFile> withoutId(const QList<CourseFile>& files, const QString& id) {
    QList<CourseFile> out;
    for (const auto& f : files) {
        if (f.id != id)
            out.append(f);
    }
    return out;
}

} // namespace

// Loads the device copies at once, while the cloud lists stay empty until refresh. Without
// preferences the device list starts empty and saveLocalFiles does nothing.
CourseStore::CourseStore(CourseRepository repository, PreferencesStore* prefs, QString pdfFolder,
                         QObject* parent)
    : QObject(parent), m_repository(repository), m_prefs(prefs), m_pdfFolder(std::move(pdfFolder)) {
    m_account.setUserSource([this] { return m_repository.signedInUser(); });
    if (!m_prefs)
        return;
    const auto text = m_prefs->getString(localFilesKey);
    if (!text)
        return;
    try {
        m_deviceFiles = decodeLocalFiles(*text);
    } catch (const std::exception& e) {
        debugLine(QStringLiteral("Yerel PDF listesi okunamadı: ") + zv::errorText(e));
        // The raw text is kept because the next save would otherwise overwrite a list that could
        // not be read; its presence sends saveLocalFiles through saveOverUnreadable.
        m_unreadableLocalFiles = *text;
    }
}

CourseStore::~CourseStore() = default;

// Size and path are written as null when unknown, so each entry has the same keys. The cloud flag
// is left out: only device copies are stored here, and decodeLocalFiles sets it to false.
QString CourseStore::encodeLocalFiles(const QList<CourseFile>& files) {
    OrderedJson list = OrderedJson::array();
    for (const auto& f : files) {
        OrderedJson json = OrderedJson::object();
        json.insert(QStringLiteral("id"), f.id);
        json.insert(QStringLiteral("code"), f.code);
        json.insert(QStringLiteral("name"), f.name);
        json.insert(QStringLiteral("size"), f.size ? OrderedJson(*f.size) : OrderedJson());
        json.insert(QStringLiteral("localPath"), f.localPath ? OrderedJson(*f.localPath) : OrderedJson());
        json.insert(QStringLiteral("createdAt"), formatIsoLocal(f.createdAt));
        list.append(std::move(json));
    }
    return list.toText();
}

// Builds the whole list before returning it. A throw halfway therefore leaves the constructor's
// m_deviceFiles empty rather than partly filled.
QList<CourseFile> CourseStore::decodeLocalFiles(const QString& text) {
    const QJsonValue json = parseJsonText(text);
    if (!json.isArray())
        throw FormatException(QStringLiteral("Yerel PDF listesi bir liste değil."));
    QList<CourseFile> files;
    for (const QJsonValue& element : json.toArray()) {
        const QJsonObject o = elementObject(element, localFilesKey);
        CourseFile f;
        f.id = requiredString(o, QStringLiteral("id"));
        f.code = requiredString(o, QStringLiteral("code"));
        f.name = requiredString(o, QStringLiteral("name"));
        const auto size = optionalNumber(o, QStringLiteral("size"));
        f.size = size ? checkedInt64(*size) : std::nullopt;
        f.cloud = false;
        f.localPath = optionalString(o, QStringLiteral("localPath"));
        const auto createdAt = optionalString(o, QStringLiteral("createdAt"));
        // A missing or unreadable time counts as now, which puts the file near the top in filesOf
        // instead of losing the entry.
        f.createdAt =
            (createdAt ? parseIsoDateTime(*createdAt) : std::nullopt).value_or(QDateTime::currentDateTime());
        files.append(f);
    }
    return files;
}

// An unknown code yields a default row without storing it, so m_courses.contains still tells
// whether a real row exists. changeAbsence and flushNotes depend on that difference.
CourseData CourseStore::courseData(const QString& code) const {
    return m_courses.value(code, CourseData::defaultFor(code));
}

QList<CourseFile> CourseStore::filesOf(const QString& code) const {
    QList<CourseFile> out;
    for (const auto& f : m_cloudFiles + m_deviceFiles) {
        if (matchesCourseCode(f, code))
            out.append(f);
    }
    // Newest first. The sort is stable, so among files of the same time the cloud ones stay ahead
    // of the device copies, as they were joined.
    std::stable_sort(out.begin(), out.end(),
                     [](const CourseFile& a, const CourseFile& b) { return a.createdAt > b.createdAt; });
    return out;
}

// Keeps the order of m_analyses: the server's order after a refresh, with analyses saved since
// then in front.
QList<CourseAnalysis> CourseStore::analysesOf(const QString& code) const {
    QList<CourseAnalysis> out;
    for (const auto& a : m_analyses) {
        if (matchesCourseCode(a, code))
            out.append(a);
    }
    return out;
}

QString CourseStore::localPdfDir() const {
    const QString dir = m_pdfFolder.isEmpty()
                            ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                                  QStringLiteral("/course-pdfs")
                            : m_pdfFolder;
    // mkpath also succeeds when the folder is already there, so each caller can ask for the folder
    // without creating it first.
    QDir().mkpath(dir);
    return dir;
}

// One naming scheme serves both device copies and cached cloud files: id 1700000000000000 becomes
// 1700000000000000.pdf in the PDF folder. An id that isSafePdfId refuses has no path, and the
// caller must handle the empty result.
std::optional<QString> CourseStore::pdfPathFor(const QString& id) const {
    if (!isSafePdfId(id))
        return std::nullopt;
    return QDir::toNativeSeparators(QDir(localPdfDir()).filePath(id + QStringLiteral(".pdf")));
}

// canonicalFilePath resolves links and ".." and is empty for a path that does not exist, so the
// comparison is between real locations. The added slash matters: without it a file in
// "course-pdfs-old" would pass as being inside "course-pdfs". Folders are refused by the last
// test.
bool CourseStore::isInsidePdfDir(const QString& path) const {
    const QString file = QFileInfo(QDir::fromNativeSeparators(path)).canonicalFilePath();
    const QString dir = QFileInfo(localPdfDir()).canonicalFilePath();
    return !file.isEmpty() && !dir.isEmpty() && file.startsWith(dir + QLatin1Char('/')) &&
           QFileInfo(file).isFile();
}

// Taking the larger of the clock and the last id plus one keeps ids distinct when two are made in
// the same microsecond or the clock is set back: with a last id of 500 and a clock of 500 or 480,
// the next is 501.
QString CourseStore::newDeviceId() {
    m_lastDeviceId = std::max(epochMicroseconds(), m_lastDeviceId + 1);
    return QString::number(m_lastDeviceId);
}

// Common end of the operations, with three outcomes: success returns true, an AppError becomes
// m_error and returns false, and another failure is rethrown after changed() so the screens redraw
// first. Call it only once the store and, for account data, the ticket have been checked, because
// it writes m_error and emits.
bool CourseStore::finishGuarded(std::exception_ptr failure) {
    if (!failure) {
        Q_EMIT changed();
        return true;
    }
    if (const auto text = appErrorText(failure)) {
        m_error = *text;
        Q_EMIT changed();
        return false;
    }
    Q_EMIT changed();
    std::rethrow_exception(failure);
}

// Returns a copy, so an operation started with it keeps its data even when a refresh replaces the
// lists meanwhile.
std::optional<CourseFile> CourseStore::fileById(const QString& id) const {
    for (const auto& f : m_cloudFiles + m_deviceFiles) {
        if (f.id == id)
            return f;
    }
    return std::nullopt;
}

QCoro::Task<void> CourseStore::refresh() {
    const AccountGuard::Ticket account = m_account.ticket();
    // One refresh per account at a time; one still running for an account
    // that left does not keep the new one's from running.
    if (m_loading && m_account.holds(m_loadingFor))
        co_return;
    QPointer<CourseStore> self(this);
    // Marks which refresh is the latest. If refresh 1 ran for an account that left and refresh 2
    // has started for the new one, the late end of 1 sees that 1 is not 2 and leaves m_loading to
    // refresh 2.
    const quint64 serial = ++m_refreshSerial;
    m_loadingFor = account;
    m_loading = true;
    Q_EMIT changed();
    m_error.reset();

    // All three start before the first one is awaited.
    auto rowsTask = m_repository.fetchCourseData();
    auto filesTask = m_repository.fetchFiles();
    auto analysesTask = m_repository.fetchAnalyses();
    // caught lets all three reads run to their end even when one fails, so the outcome is judged
    // once with every result in hand.
    const Caught<QList<CourseData>> rows = co_await caught(std::move(rowsTask));
    const Caught<QList<CourseFile>> files = co_await caught(std::move(filesTask));
    const Caught<QList<CourseAnalysis>> analyses = co_await caught(std::move(analysesTask));
    // Must come before any member is touched: the store may have been destroyed during the awaits,
    // and m_account would go with it.
    if (!self)
        co_return;
    if (!m_account.holds(account)) {
        // Read for an account that is gone (or whose data was forgotten since): dropped.
        if (serial == m_refreshSerial && m_loading) {
            m_loading = false;
            Q_EMIT changed();
        }
        co_return;
    }

    // All or nothing: if one read fails, the three earlier lists stay as they were and only the
    // error changes, so the screens do not mix old and new data.
    if (!rows.failure && !files.failure && !analyses.failure) {
        QHash<QString, CourseData> courses;
        for (const auto& row : *rows.value)
            courses.insert(row.code, row);
        // Notes typed while the read was under way are newer than the server's.
        for (auto it = m_pendingNotes.cbegin(); it != m_pendingNotes.cend(); ++it)
            courses.insert(it.key(),
                           courses.value(it.key(), CourseData::defaultFor(it.key())).copyWith(it.value()));
        m_courses = std::move(courses);
        m_cloudFiles = *files.value;
        m_analyses = *analyses.value;
        m_loaded = true;
    } else {
        m_error = firstAppErrorText(rows.failure, files.failure, analyses.failure).value_or(kRefreshFailed);
    }
    m_loading = false;
    Q_EMIT changed();
}

// Returns true only when the server stored the course. The code is normalised first, so " mat101 "
// and "MAT101" name the same course; a blank code or name ends here without a request and without
// clearing the last error.
QCoro::Task<bool> CourseStore::addCourse(QString codeText, QString nameText) {
    const QString code = codeText.trimmed().toUpper();
    const QString name = nameText.trimmed();
    if (code.isEmpty() || name.isEmpty())
        co_return false;
    QPointer<CourseStore> self(this);
    const AccountGuard::Ticket account = m_account.ticket();
    // Starts from the row already held, so adding a course that has notes or absences keeps them.
    // The manual flag is what makes courseEntries list it when the timetable does not have it.
    CourseData row = courseData(code);
    row.name = name;
    row.manual = true;
    m_error.reset();
    const Caught<void> saved = co_await caught(m_repository.upsertCourseData(row));
    if (!self || !m_account.holds(account))
        co_return false;
    if (!saved.failure)
        m_courses.insert(code, row);
    co_return finishGuarded(saved.failure);
}

// Shows why the row was missing, after reloading the outdated list. The text can only be set after
// refresh, which clears m_error when it starts.
QCoro::Task<void> CourseStore::refreshAfterGone(QString text) {
    QPointer<CourseStore> self(this);
    const AccountGuard::Ticket account = m_account.ticket();
    co_await refresh();
    if (!self || !m_account.holds(account))
        co_return;
    // A failed reload says so itself: the list was not renewed then.
    if (!m_error)
        m_error = text;
    Q_EMIT changed();
}

QCoro::Task<void> CourseStore::removeCourse(QString code) {
    QPointer<CourseStore> self(this);
    const AccountGuard::Ticket account = m_account.ticket();
    m_error.reset();
    std::exception_ptr failure = (co_await caught(m_repository.deleteCourseData(code))).failure;
    // When the row was already gone, failure is null from here on: the course leaves the local
    // list as after a normal delete, and the reload follows at the end.
    const std::optional<QString> gone = takeGone(failure);
    // The code may name a course of the account signed in now: it stays.
    if (!self || !m_account.holds(account))
        co_return;
    if (!failure)
        m_courses.remove(code);
    finishGuarded(failure);
    if (gone)
        co_await refreshAfterGone(*gone);
}

// Shows the new text at once and delays the request. Each edit replaces the course's timer, so a
// run of keystrokes with pauses shorter than noteSaveDelayMs ends in one save. The text is also
// put in m_pendingNotes, from where refresh lays it over the rows it has read.
void CourseStore::updateNotes(const QString& code, const QString& text) {
    m_courses.insert(code, courseData(code).copyWith(text));
    m_pendingNotes.insert(code, text);
    if (QTimer* old = m_noteTimers.take(code)) {
        old->stop();
        old->deleteLater();
    }
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(noteSaveDelayMs);
    connect(timer, &QTimer::timeout, this, [this, code] { flushNotesItem(code); });
    m_noteTimers.insert(code, timer);
    timer->start();
}

// Stores the notes now, whether the timer fired or a caller did not want to wait. Taking the timer
// out first keeps a pending one from sending the same edit again.
QCoro::Task<void> CourseStore::flushNotes(QString code) {
    if (QTimer* timer = m_noteTimers.take(code)) {
        timer->stop();
        // deleteLater, not delete: this can run inside the timer's own timeout signal, where
        // destroying the sender directly would be unsafe.
        timer->deleteLater();
    }
    // Without a row or a pending edit there is nothing to store; going on would create a default
    // row on the server.
    if (!m_courses.contains(code) && !m_pendingNotes.contains(code))
        co_return;
    QPointer<CourseStore> self(this);
    const AccountGuard::Ticket account = m_account.ticket();
    CourseData row = courseData(code);
    const auto pending = m_pendingNotes.constFind(code);
    if (pending != m_pendingNotes.cend())
        row.notes = pending.value();
    m_error.reset();
    const Caught<void> saved = co_await caught(m_repository.upsertCourseData(row));
    if (!self || !m_account.holds(account))
        co_return;
    // Only a stored edit leaves the pending map; a newer one typed meanwhile stays.
    if (!saved.failure && m_pendingNotes.value(code) == row.notes)
        m_pendingNotes.remove(code);
    finishGuarded(saved.failure);
}

// Shows the new count before the server answers and takes it back if the save fails.
QCoro::Task<void> CourseStore::changeAbsence(QString code, int delta) {
    QPointer<CourseStore> self(this);
    const AccountGuard::Ticket account = m_account.ticket();
    const CourseData old = courseData(code);
    // Tells apart a row that existed from the default courseData returned, so that a failed save
    // removes a row made only for this change.
    const bool hadRow = m_courses.contains(code);
    // The count stays between 0 and maxAbsence: an absence of 0 with a delta of -1 remains 0. The
    // empty first argument leaves the notes unchanged.
    const CourseData row = old.copyWith(std::nullopt, std::clamp(old.absence + delta, 0, maxAbsence));
    m_courses.insert(code, row);
    Q_EMIT changed();
    m_error.reset();
    const Caught<void> saved = co_await caught(m_repository.upsertCourseData(row));
    // The old count belongs to the account that left: nothing is put back.
    if (!self || !m_account.holds(account))
        co_return;
    // For an existing row only the count goes back; the notes are taken from the current row,
    // since they may have been edited during the request.
    if (saved.failure) {
        // Back to the old count before the screens redraw with the error.
        if (hadRow)
            m_courses.insert(code, old.copyWith(m_courses.value(code, old).notes));
        else
            m_courses.remove(code);
    }
    finishGuarded(saved.failure);
}

// Uploads the file, or copies it into the PDF folder, and adds it to the matching list only after
// that succeeded. Failures are collected rather than handled in the catch block, so the store and
// account checks come before anything is reported.
QCoro::Task<void> CourseStore::addPdf(QString code, QString path, QString displayName, bool cloud) {
    QPointer<CourseStore> self(this);
    const AccountGuard::Ticket account = m_account.ticket();
    m_error.reset();
    std::exception_ptr failure;
    try {
        // Checked before either branch, so a file over the limit is neither sent nor copied.
        if (QFileInfo(path).size() > maxPdfBytes)
            throw AppError(QStringLiteral("PDF çok büyük (en fazla 20 MB)."));
        if (cloud) {
            const CourseFile file = co_await m_repository.uploadPdf(code, path, displayName);
            if (!self || !m_account.holds(account))
                co_return;
            QList<CourseFile> files = m_cloudFiles;
            files.append(file);
            m_cloudFiles = std::move(files);
        } else {
            const QString id = newDeviceId();
            const QString target = *pdfPathFor(id);
            // The copy runs on a pool thread to keep large files from blocking the interface. It
            // works on its own copies of the two paths.
            auto copying = QtConcurrent::run(copyFileReplacing, path, target);
            const FileResult copied = co_await copying;
            if (!self)
                co_return;
            if (!copied.ok)
                throw LocalFileError(QStringLiteral("PDF kopyalanamadı: ") + copied.error);
            CourseFile file;
            file.id = id;
            file.code = code;
            file.name = displayName;
            file.size = copied.size;
            file.cloud = false;
            file.localPath = target;
            file.createdAt = QDateTime::currentDateTime();
            QList<CourseFile> files = m_deviceFiles;
            files.append(file);
            m_deviceFiles = std::move(files);
            // Called after the copy is complete and the entry is in the list, so the saved list
            // does not name a file whose copy failed.
            saveLocalFiles();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A device copy is this machine's whoever is signed in; a cloud file was the other account's.
    if (!self || (cloud && !m_account.holds(account)))
        co_return;
    finishGuarded(failure);
}

// Gives a local path to open, or none after an error or an account change. A device copy answers
// with its stored path; a cloud file comes from its cached copy or is downloaded into the cache
// first.
QCoro::Task<std::optional<QString>> CourseStore::openPdf(CourseFile file) {
    QPointer<CourseStore> self(this);
    const AccountGuard::Ticket account = m_account.ticket();
    m_error.reset();
    std::exception_ptr failure;
    std::optional<QString> path;
    try {
        if (!file.cloud) {
            if (!file.localPath)
                throw LocalFileError(QStringLiteral("PDF'in cihazdaki yeri kayıtlı değil."));
            path = *file.localPath;
        } else {
            const auto cache = pdfPathFor(file.id);
            if (!cache)
                throw AppError(QStringLiteral("PDF açılamadı: dosya kimliği geçersiz."));
            // The cache counts only if its length fits the row: with a known size of 1000 bytes, a
            // cached file of 400 is downloaded again and replaced.
            const QFileInfo cached(*cache);
            // Without a known size any whole earlier copy serves: it was written in one piece.
            const bool whole = file.size ? cached.size() == *file.size : cached.size() > 0;
            if (cached.exists() && whole) {
                path = *cache;
            } else {
                const QByteArray bytes = co_await m_repository.downloadPdf(file);
                // The file of an account that left opens for nobody.
                if (!self || !m_account.holds(account))
                    co_return std::nullopt;
                auto writing = QtConcurrent::run(writeFileReplacing, *cache, bytes);
                const FileResult written = co_await writing;
                // Checked a second time because the account can also change while the file is
                // being written.
                if (!self || !m_account.holds(account))
                    co_return std::nullopt;
                if (!written.ok)
                    throw LocalFileError(QStringLiteral("PDF kaydedilemedi: ") + written.error);
                path = *cache;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || (file.cloud && !m_account.holds(account)))
        co_return std::nullopt;
    if (!finishGuarded(failure))
        co_return std::nullopt;
    co_return path;
}

// Removes the entry first and the file on disk after it, for both kinds. If removing the file
// fails, the entry is already out of the list and the failure is reported.
QCoro::Task<void> CourseStore::deletePdf(CourseFile file) {
    QPointer<CourseStore> self(this);
    const AccountGuard::Ticket account = m_account.ticket();
    m_error.reset();
    std::exception_ptr failure;
    // Kept until the handlers are left, because C++ does not allow co_await inside a catch block
    // and the reload has to be awaited.
    std::optional<QString> gone;
    try {
        if (!file.cloud) {
            m_deviceFiles = withoutId(m_deviceFiles, file.id);
            saveLocalFiles();
        } else {
            try {
                co_await m_repository.deleteFile(file);
            } catch (const CourseRowGoneError& e) {
                // Removed elsewhere: this device forgets it and its cached copy too.
                gone = e.message();
            }
            if (!self || !m_account.holds(account))
                co_return;
            m_cloudFiles = withoutId(m_cloudFiles, file.id);
        }
        // A file without a stored path falls back to where its cached copy would be. A cloud file
        // not opened on this device has no such copy, which is why a missing file is no error
        // below.
        const std::optional<QString> copy = file.localPath ? file.localPath : pdfPathFor(file.id);
        if (copy && QFileInfo::exists(*copy)) {
            // Stored paths are never trusted: only our own folder is cleaned.
            if (isInsidePdfDir(*copy)) {
                if (!QFile::remove(*copy))
                    throw LocalFileError(QStringLiteral("PDF silinemedi."));
            } else {
                debugLine(QStringLiteral("PDF klasörü dışındaki dosya silinmedi: ") + file.id);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || (file.cloud && !m_account.holds(account)))
        co_return;
    finishGuarded(failure);
    // finishGuarded returns normally for an AppError, so failure is tested again here; a reload
    // would clear the message just set.
    if (gone && !failure)
        co_await refreshAfterGone(*gone);
}

QCoro::Task<std::optional<CourseAnalysis>> CourseStore::saveAnalysis(QString code, QString fileName,
                                                                     const AnalysisResult& result) {
    QPointer<CourseStore> self(this);
    const AccountGuard::Ticket account = m_account.ticket();
    // Converted before the first suspension: result is a reference, and the caller's object may no
    // longer exist once the coroutine resumes.
    const QJsonObject json = result.toJson();
    m_error.reset();
    const Caught<CourseAnalysis> saved = co_await caught(m_repository.insertAnalysis(code, fileName, json));
    if (!self || !m_account.holds(account))
        co_return std::nullopt;
    if (saved.value) {
        // The new analysis goes in front, so it appears first without a reload.
        QList<CourseAnalysis> analyses;
        analyses.append(*saved.value);
        analyses.append(m_analyses);
        m_analyses = std::move(analyses);
    }
    if (!finishGuarded(saved.failure))
        co_return std::nullopt;
    const std::optional<CourseAnalysis> stored = saved.value;
    co_return stored;
}

QCoro::Task<void> CourseStore::deleteAnalysis(QString id) {
    QPointer<CourseStore> self(this);
    const AccountGuard::Ticket account = m_account.ticket();
    m_error.reset();
    // Same course as removeCourse: a row that is already gone counts as deleted, leaves the list,
    // and is followed by a reload with its text.
    std::exception_ptr failure = (co_await caught(m_repository.deleteAnalysis(id))).failure;
    const std::optional<QString> gone = takeGone(failure);
    if (!self || !m_account.holds(account))
        co_return;
    if (!failure) {
        QList<CourseAnalysis> analyses;
        for (const auto& a : m_analyses) {
            if (a.id != id)
                analyses.append(a);
        }
        m_analyses = std::move(analyses);
    }
    finishGuarded(failure);
    if (gone)
        co_await refreshAfterGone(*gone);
}

// Starts the write and returns, so callers do not learn its result. The list is encoded right
// here, and later changes need their own call.
void CourseStore::saveLocalFiles() {
    if (!m_prefs)
        return;
    if (m_unreadableLocalFiles) {
        spawn(saveOverUnreadable(), {}, QStringLiteral("Kayıt yazılamadı: ") + localFilesKey);
        return;
    }
    spawn(m_prefs->setString(localFilesKey, encodeLocalFiles(m_deviceFiles)), {},
          QStringLiteral("Kayıt yazılamadı: ") + localFilesKey);
}

QCoro::Task<void> CourseStore::saveOverUnreadable() {
    // The list about to be replaced could not be read: it is replaced only once its
    // copy is stored.
    QPointer<CourseStore> self(this);
    // A local copy, because an overlapping save may clear the member during the await. The member
    // must be set on entry, which saveLocalFiles has checked.
    const QString copy = *m_unreadableLocalFiles;
    // Encodes the list at the moment it is called, not when the save began, so files added in
    // between are included. It gives nothing once the store is gone.
    const std::function<std::optional<QString>()> current = [self] {
        return self ? std::optional<QString>(encodeLocalFiles(self->m_deviceFiles)) : std::nullopt;
    };
    auto replacing = replaceAfterCopy(preferencesWrite(m_prefs), localFilesKey, copy, current);
    const bool copied = co_await std::move(replacing);
    if (!self)
        co_return;
    // Later saves return to the plain write only after the old text has been copied; until then
    // the text stays and the next save tries the copy again.
    if (copied && m_unreadableLocalFiles == copy)
        m_unreadableLocalFiles.reset();
    if (!copied) {
        m_error = unsavedOverUnreadableText;
        Q_EMIT changed();
    }
}

// Drops everything tied to the account and leaves m_deviceFiles alone, as those copies belong to
// the machine. Clearing m_loading lets the next account's refresh start at once.
void CourseStore::clearCloudData() {
    // What is still on its way for the account that left is dropped when it arrives.
    m_account.forget();
    m_courses.clear();
    m_cloudFiles = {};
    m_analyses = {};
    m_loaded = false;
    m_loading = false;
    // Edits of the account that left cannot be stored for it any more.
    m_pendingNotes.clear();
    // The timers have to be stopped too: one left running would call flushNotes under the next
    // account. as_const keeps the loop from detaching the shared hash.
    for (QTimer* timer : std::as_const(m_noteTimers)) {
        timer->stop();
        timer->deleteLater();
    }
    m_noteTimers.clear();
    Q_EMIT changed();
}

// The local path is left out of the item; a file is opened by its id through openPdfItem, and the
// path arrives with pdfOpened. An unknown size becomes an invalid QVariant, distinct from 0.
static QVariantMap fileItem(const CourseFile& f) {
    return {
        {QStringLiteral("id"), f.id},       {QStringLiteral("code"), f.code},
        {QStringLiteral("name"), f.name},   {QStringLiteral("size"), f.size ? QVariant(*f.size) : QVariant()},
        {QStringLiteral("cloud"), f.cloud}, {QStringLiteral("createdAt"), f.createdAt}};
}

// An unknown code still gives a complete item, filled from the default row.
QVariantMap CourseStore::courseItem(const QString& code) const {
    const CourseData row = courseData(code);
    return {{QStringLiteral("code"), row.code},
            {QStringLiteral("name"), row.name.value_or(QString())},
            {QStringLiteral("manual"), row.manual},
            {QStringLiteral("notes"), row.notes},
            {QStringLiteral("absence"), row.absence}};
}

QVariantList CourseStore::filesItems(const QString& code) const {
    QVariantList out;
    for (const auto& f : filesOf(code))
        out.append(fileItem(f));
    return out;
}

QVariantList CourseStore::analysesItems(const QString& code) const {
    QVariantList out;
    for (const auto& a : analysesOf(code)) {
        out.append(QVariantMap{{QStringLiteral("id"), a.id},
                               {QStringLiteral("code"), a.code},
                               {QStringLiteral("fileName"), a.fileName},
                               {QStringLiteral("createdAt"), a.createdAt}});
    }
    return out;
}

// Passed to spawn for failures that leave a coroutine. AppErrors do not get that far, since
// finishGuarded has already turned them into m_error.
static const QString kFailed = QStringLiteral("Ders işlemi tamamlanamadı");

void CourseStore::refreshItem() {
    spawn(refresh(), {}, kFailed);
}

// The coroutines take their strings by value, so the references given here need not outlive this
// call. The bool of addCourse is dropped; the result shows through changed() and m_error.
void CourseStore::addCourseItem(const QString& code, const QString& name) {
    spawn(addCourse(code, name), {}, kFailed);
}

void CourseStore::removeCourseItem(const QString& code) {
    spawn(removeCourse(code), {}, kFailed);
}

void CourseStore::flushNotesItem(const QString& code) {
    spawn(flushNotes(code), {}, kFailed);
}

void CourseStore::changeAbsenceItem(const QString& code, int delta) {
    spawn(changeAbsence(code, delta), {}, kFailed);
}

void CourseStore::addPdfItem(const QString& code, const QString& path, const QString& name, bool cloud) {
    spawn(addPdf(code, path, name, cloud), {}, kFailed);
}

namespace {
// Holds the store weakly and the file by value, as both may change during the download. pdfOpened
// is emitted only when openPdf gave a path.
QCoro::Task<void> openAndAnnounce(QPointer<CourseStore> store, CourseFile file) {
    const auto path = co_await store->openPdf(file);
    if (store && path)
        Q_EMIT store->pdfOpened(file.id, *path);
}
} // namespace

// An id that is in neither list is ignored, for instance when the file was removed since the
// screen was drawn.
void CourseStore::openPdfItem(const QString& fileId) {
    if (const auto file = fileById(fileId))
        spawn(openAndAnnounce(QPointer<CourseStore>(this), *file), {}, kFailed);
}

void CourseStore::deletePdfItem(const QString& fileId) {
    if (const auto file = fileById(fileId))
        spawn(deletePdf(*file), {}, kFailed);
}

void CourseStore::deleteAnalysisItem(const QString& id) {
    spawn(deleteAnalysis(id), {}, kFailed);
}

// Merges both sources into one list sorted by code, with the timetable taking precedence. With
// MAT101 in the timetable and manual rows for MAT101 and FIZ102, the result is FIZ102 as manual,
// then MAT101 with the timetable's name and teacher. A code that occurs twice in the timetable
// keeps its last entry.
QList<CourseEntry> courseEntries(const CourseStore& store,
                                 const std::optional<QList<TimetableCourse>>& timetable) {
    QMap<QString, CourseEntry> byCode; // QString's operator< is the plain UTF-16 order
    if (timetable) {
        for (const auto& c : *timetable) {
            if (c.code.isEmpty())
                continue;
            byCode.insert(c.code, CourseEntry{c.code, c.name, c.teacher, c.credit, false});
        }
    }
    for (const auto& row : store.courses()) {
        // Rows that are not manual only hold notes or absences for a timetable course, so they do
        // not make an entry by themselves.
        if (!row.manual || byCode.contains(row.code))
            continue;
        byCode.insert(row.code, CourseEntry{row.code, row.name.value_or(row.code), {}, {}, true});
    }
    return byCode.values();
}

// Reduces the portal's schedule to the fields the merge needs. No schedule leaves just the manual
// courses.
QList<CourseEntry> courseEntries(const CourseStore& store, const std::optional<OisSchedule>& timetable) {
    if (!timetable)
        return courseEntries(store, std::nullopt);
    QList<TimetableCourse> courses;
    courses.reserve(timetable->courses.size());
    for (const OisCourse& c : timetable->courses)
        courses.append(TimetableCourse{c.code, c.name, c.teacher, c.credit});
    return courseEntries(store, std::optional<QList<TimetableCourse>>(std::move(courses)));
}

// Without this overload a bare std::nullopt would fit both optional parameters equally well and
// the call would be ambiguous.
QList<CourseEntry> courseEntries(const CourseStore& store, std::nullopt_t) {
    return courseEntries(store, std::optional<QList<TimetableCourse>>());
}

// qobject_cast gives null for a null object or one of another type, and the list then holds only
// the manual courses.
QVariantList CourseStore::courseEntryItems(QObject* portal) const {
    const auto* controller = qobject_cast<const OisController*>(portal);
    const QList<CourseEntry> entries =
        controller ? courseEntries(*this, controller->schedule()) : courseEntries(*this, std::nullopt);
    QVariantList items;
    for (const CourseEntry& e : entries)
        items.append(QVariantMap{{QStringLiteral("code"), e.code},
                                 {QStringLiteral("name"), e.name},
                                 {QStringLiteral("teacher"), e.teacher},
                                 {QStringLiteral("credit"), e.credit},
                                 {QStringLiteral("manual"), e.manual}});
    return items;
}

} // namespace zv
