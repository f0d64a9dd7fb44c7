/*
 * Feeds the course list and the course detail page by joining two sources, the course store and
 * the portal's timetable, whose change signals both end in CourseViewBase::changed. Getters build
 * texts and maps on demand, while actions are spawned as coroutines on the store or portal.
 * Outcomes come back as signals such as snack, refreshed or closeRequested. A view may be
 * destroyed while its task waits, so tasks hold weak pointers and test them after a co_await.
 */
#include "academics/ui/course_views.h"

#include "academics/ui/timetable.h"
#include "core/ui/date_format.h"
#include "platform/async/spawn.h"

#include <QFileInfo>
#include <QUrl>

#include <cmath>

namespace zv {

int absenceLimit(double weeklyHours) {
    // Zero or negative hours, which weeklyHours() gives for a course it cannot find, are replaced
    // by 3.
    const double hours = weeklyHours > 0 ? weeklyHours : 3.0;
    // Rounds down to whole hours: 3 weekly hours give 3 * 14 * 0.3 = 12.6 and a limit of 12, 2
    // hours give 8.4 and a limit of 8.
    return static_cast<int>(std::floor(hours * 14 * 0.3));
}

double weeklyHours(const std::optional<OisSchedule>& timetable, const QString& code) {
    if (!timetable)
        return 0;
    double hours = 0;
    for (const OisSlot& slot : timetable->slots) {
        if (slot.code != code)
            continue;
        // A slot whose times cannot be read adds nothing. Times are in minutes, and dividing by
        // 60.0 keeps fractions: 90 minutes add 1.5 hours.
        if (const auto times = slotTimes(slot))
            hours += (times->end - times->start) / 60.0;
    }
    return hours;
}

QString formatFileSize(qint64 bytes) {
    constexpr qint64 mib = 1024 * 1024;
    // Rounds up, so a file of 1 byte shows as 1 KB and one of 1025 bytes as 2 KB; only an empty
    // file shows 0 KB.
    if (bytes < mib)
        return QString::number((bytes + 1023) / 1024) + QStringLiteral(" KB");
    // One decimal with a decimal comma: 1572864 bytes become "1,5 MB".
    return QString::number(double(bytes) / mib, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) +
           QStringLiteral(" MB");
}

// ---- shared wiring

void CourseViewBase::setStore(QObject* store) {
    // An object of another type casts to null and so clears the store.
    auto* s = qobject_cast<CourseStore*>(store);
    if (s == m_store)
        return;
    // The old store's signal must be cut first, or a replaced store would go on rebuilding this
    // view.
    QObject::disconnect(m_storeConnection);
    m_store = s;
    if (s != nullptr)
        m_storeConnection = connect(s, &CourseStore::changed, this, &CourseViewBase::changed);
    Q_EMIT changed();
}

void CourseViewBase::setPortal(QObject* portal) {
    auto* p = qobject_cast<OisController*>(portal);
    if (p == m_portal)
        return;
    // The portal has a connection of its own, so swapping it leaves the store's link untouched.
    QObject::disconnect(m_portalConnection);
    m_portal = p;
    if (p != nullptr)
        m_portalConnection = connect(p, &OisController::changed, this, &CourseViewBase::changed);
    Q_EMIT changed();
}

// ---- courses section

void CoursesView::setSignedIn(bool on) {
    if (on == m_signedIn)
        return;
    m_signedIn = on;
    Q_EMIT changed();
}

void CoursesView::setPortalVisible(bool on) {
    if (on == m_portalVisible)
        return;
    m_portalVisible = on;
    Q_EMIT changed();
}

namespace {
// Only the presence of a schedule counts; one without any slots still is a timetable here.
bool holdsTimetable(const OisController* portal) {
    return portal && portal->schedule().has_value();
}
} // namespace

QString CoursesView::subtitle() const {
    return m_portalVisible && holdsTimetable(portal())
               ? QStringLiteral("OİS ders programından + elle eklediklerin")
               : QStringLiteral("Elle eklediğin dersler");
}

bool CoursesView::showFetch() const {
    return m_portalVisible && !holdsTimetable(portal());
}

bool CoursesView::showProgress() const {
    // Progress shows during the first load only. Once the store is loaded, a reload leaves the
    // list in place.
    return store() && store()->loading() && !store()->loaded();
}

bool CoursesView::showEmpty() const {
    // An empty list during loading is not yet reported as empty.
    return !loading() && courseList().isEmpty();
}

QList<CourseEntry> CoursesView::courseList() const {
    if (!store())
        return {};
    // The timetable takes part only while portal features are visible; otherwise the list is built
    // from the store alone. CourseDetailView::entry() follows the same rule, so both screens
    // describe a course alike.
    if (m_portalVisible && holdsTimetable(portal()))
        return courseEntries(*store(), portal()->schedule());
    return courseEntries(*store(), std::nullopt);
}

QVariantList CoursesView::entries() const {
    QVariantList out;
    if (!store())
        return out;
    for (const CourseEntry& e : courseList()) {
        QString badge;
        QString tooltip;
        // The credit wins over the manual mark: a manual course with a credit shows the credit,
        // one without it the pencil, and any other course "?".
        if (!e.credit.isEmpty()) {
            badge = e.credit;
            tooltip = QStringLiteral("Kredi");
        } else if (e.manual) {
            badge = QStringLiteral("✎");
            tooltip = QStringLiteral("Elle eklenen ders");
        } else {
            badge = QStringLiteral("?");
            tooltip = QStringLiteral("Kredi bilinmiyor");
        }
        QStringList parts{e.code};
        if (!e.credit.isEmpty())
            parts << e.credit + QStringLiteral(" kredi");
        if (!e.teacher.isEmpty())
            parts << e.teacher;
        // The PDF count is always shown, even as 0, whereas an absence of 0 is left out.
        parts << QString::number(store()->filesOf(e.code).size()) + QStringLiteral(" PDF");
        const int absence = store()->courseData(e.code).absence;
        if (absence > 0)
            parts << QString::number(absence) + QStringLiteral(" saat devamsızlık");
        out.append(QVariantMap{{QStringLiteral("code"), e.code},
                               {QStringLiteral("name"), e.name},
                               {QStringLiteral("teacher"), e.teacher},
                               {QStringLiteral("credit"), e.credit},
                               {QStringLiteral("manual"), e.manual},
                               {QStringLiteral("badge"), badge},
                               {QStringLiteral("tooltip"), tooltip},
                               {QStringLiteral("subtitle"), parts.join(QStringLiteral(" · "))}});
    }
    return out;
}

void CoursesView::firstFrame() {
    if (m_signedIn && store())
        refresh();
}

void CoursesView::refresh() {
    spawn(refreshTask());
}

QCoro::Task<void> CoursesView::refreshTask() {
    QPointer<CoursesView> self(this);
    if (CourseStore* s = store())
        co_await s->refresh();
    // Sent even when there is no store, so a listener waiting for the end of the refresh is not
    // left hanging.
    if (self)
        Q_EMIT self->refreshed();
}

void CoursesView::addCourse(const QString& code, const QString& name) {
    spawn(addCourseTask(code, name));
}

// The texts are taken by value because the coroutine outlives the references passed to
// addCourse().
QCoro::Task<void> CoursesView::addCourseTask(QString code, QString name) {
    QPointer<CoursesView> self(this);
    QPointer<CourseStore> s(store());
    if (!s)
        co_return;
    // Only chooses the message later on. The store is still called with blank input and gives the
    // verdict itself.
    const bool refused = code.trimmed().isEmpty() || name.trimmed().isEmpty();
    const bool added = co_await s->addCourse(code, name);
    // A successful add shows no message, and neither does one whose view has closed meanwhile.
    if (added || !self)
        co_return;
    // A refused input keeps an earlier failure's text in the store: the
    // input's own message comes first.
    if (refused)
        Q_EMIT self->snack(QStringLiteral("Ders kodu ve adı gerekli."));
    else if (s)
        Q_EMIT self->snack(s->errorText());
}

bool CoursesView::fetchFromPortal() {
    OisController* p = portal();
    if (!p || !p->connected())
        return false;
    spawn(p->sync());
    // True means that a sync was started, not that it has finished or succeeded.
    return true;
}

// ---- course detail

CourseDetailView::~CourseDetailView() {
    // A destructor cannot wait, so the flush is spawned on the store and does not involve this
    // view again. Without a course code there are no notes to flush.
    if (store() && !m_code.isEmpty())
        spawn(store()->flushNotes(m_code));
}

void CourseDetailView::setCourseCode(const QString& code) {
    if (code == m_code)
        return;
    m_code = code;
    // The cached entry belongs to the old code. It must go before changed() is sent, because
    // bindings read entry() again in response.
    m_entry.reset();
    Q_EMIT changed();
}

void CourseDetailView::setIsAdmin(bool on) {
    if (on == m_admin)
        return;
    m_admin = on;
    Q_EMIT changed();
}

void CourseDetailView::setPortalVisible(bool on) {
    if (on == m_portalVisible)
        return;
    m_portalVisible = on;
    // Visibility decides whether the timetable takes part in entry(), so the cached result no
    // longer holds.
    m_entry.reset();
    Q_EMIT changed();
}

CourseEntry CourseDetailView::entry() const {
    if (m_entry)
        return *m_entry;
    if (store()) {
        // As the courses screen lists it: with hidden portal features a manual
        // course that shares a timetable code stays a manual course.
        const std::optional<OisSchedule> timetable =
            portal() && m_portalVisible ? portal()->schedule() : std::nullopt;
        for (const CourseEntry& e : courseEntries(*store(), timetable)) {
            if (e.code == m_code) {
                // Fixed for the page's life, once the page has all it reads
                // (its bindings may hand over the store before the portal).
                if (portal())
                    m_entry = e;
                return e;
            }
        }
    }
    // Reached when the course is not in the list, for example before the store is set. The code
    // stands in for a missing name, teacher and credit stay empty, and nothing is cached, so a
    // later call can still find the real entry.
    const CourseData row = store() ? store()->courseData(m_code) : CourseData::defaultFor(m_code);
    return CourseEntry{m_code, row.name.value_or(m_code), {}, {}, row.manual};
}

QString CourseDetailView::detailLine() const {
    const CourseEntry e = entry();
    QStringList parts;
    if (!e.teacher.isEmpty())
        parts << e.teacher;
    if (!e.credit.isEmpty())
        parts << e.credit + QStringLiteral(" kredi");
    return parts.join(QStringLiteral(" · "));
}

int CourseDetailView::absence() const {
    return store() ? store()->courseData(m_code).absence : 0;
}

int CourseDetailView::limit() const {
    // Without a timetable, or with a code that is not in it, the weekly hours are 0;
    // absenceLimit() then assumes 3 hours and the limit is 12.
    return absenceLimit(weeklyHours(portal() ? portal()->schedule() : std::nullopt, m_code));
}

QString CourseDetailView::absenceText() const {
    return QStringLiteral("Devamsızlık: %1 / %2 saat").arg(absence()).arg(limit());
}

QString CourseDetailView::remainingText() const {
    // Can be negative when the absence exceeds the limit. Exactly 0 already counts as used up: 12
    // hours missed of 12 leave nothing.
    const int remaining = limit() - absence();
    if (remaining > 0)
        return QStringLiteral("Kalan hak: %1 saat").arg(remaining);
    return QStringLiteral("Devamsızlık hakkın doldu!");
}

QString CourseDetailView::remainingLevel() const {
    const int remaining = limit() - absence();
    // With a limit of 12, up to 9 missed hours are "ok", 10 and 11 are "low", and from 12 on it is
    // "none". The last step falls at the same point as in remainingText().
    if (remaining > 2)
        return QStringLiteral("ok");
    return remaining > 0 ? QStringLiteral("low") : QStringLiteral("none");
}

QString CourseDetailView::infoLine() const {
    // The wording must match addPdfTask(), which uses the same admin flag to choose between cloud
    // and device.
    return m_admin ? QStringLiteral(
                         "Eklediğin PDF'ler buluta yüklenir, bütün cihazlarında görünür (en fazla 20 MB).")
                   : QStringLiteral("PDF'ler şimdilik sadece bu cihazda saklanır. Notların ve analizlerin "
                                    "her cihazda görünür.");
}

QVariantList CourseDetailView::files() const {
    QVariantList out;
    if (!store())
        return out;
    for (const CourseFile& f : store()->filesOf(m_code)) {
        QStringList parts;
        // An unknown size is left out instead of being shown as 0 KB; the date and the storage
        // place are always present.
        if (f.size)
            parts << formatFileSize(*f.size);
        parts << formatDate(f.createdAt)
              << (f.cloud ? QStringLiteral("Bulutta") : QStringLiteral("Bu cihazda"));
        const QString meta = parts.join(QStringLiteral(" · "));
        out.append(QVariantMap{{QStringLiteral("id"), f.id},
                               {QStringLiteral("name"), f.name},
                               {QStringLiteral("cloud"), f.cloud},
                               {QStringLiteral("meta"), meta}});
    }
    return out;
}

QVariantList CourseDetailView::analyses() const {
    QVariantList out;
    if (!store())
        return out;
    for (const CourseAnalysis& a : store()->analysesOf(m_code)) {
        out.append(QVariantMap{{QStringLiteral("id"), a.id},
                               {QStringLiteral("fileName"), a.fileName},
                               {QStringLiteral("date"), formatDate(a.createdAt)}});
    }
    return out;
}

QVariantMap CourseDetailView::analysisResult(const QString& id) const {
    if (store()) {
        // Only this course's analyses are searched. An id of another course, or one already
        // deleted, gives an empty map.
        for (const CourseAnalysis& a : store()->analysesOf(m_code)) {
            if (a.id == id)
                return a.result.toVariantMap();
        }
    }
    return {};
}

QString CourseDetailView::initialNotes() const {
    return store() ? store()->courseData(m_code).notes : QString();
}

void CourseDetailView::editNotes(const QString& text) {
    if (store())
        store()->updateNotes(m_code, text);
}

void CourseDetailView::changeAbsence(int delta) {
    if (store())
        spawn(store()->changeAbsence(m_code, delta));
}

// Returns a copy, so a waiting task keeps its file data even if the store's list changes
// meanwhile.
std::optional<CourseFile> CourseDetailView::fileById(const QString& id) const {
    if (!store())
        return std::nullopt;
    for (const CourseFile& f : store()->filesOf(m_code)) {
        if (f.id == id)
            return f;
    }
    return std::nullopt;
}

void CourseDetailView::openFile(const QString& fileId) {
    spawn(openTask(fileId, false));
}

void CourseDetailView::analyseFile(const QString& fileId) {
    spawn(openTask(fileId, true));
}

QCoro::Task<void> CourseDetailView::openTask(QString fileId, bool analyse) {
    // Looked up before the first suspension, so an unknown id ends the task without any message.
    const std::optional<CourseFile> file = fileById(fileId);
    QPointer<CourseDetailView> self(this);
    QPointer<CourseStore> s(store());
    if (!file || !s)
        co_return;
    const std::optional<QString> path = co_await s->openPdf(*file);
    // Tested before the result: once the page is closed, neither a failure nor a path has anyone
    // to go to.
    if (!self)
        co_return;
    if (!path) {
        // The store may be gone by now or hold no text; the general message covers both cases.
        const QString text = s ? s->errorText() : QString();
        Q_EMIT self->snack(text.isEmpty() ? QStringLiteral("PDF açılamadı.") : text);
        co_return;
    }
    if (analyse)
        Q_EMIT self->analysisRequested(file->name, *path);
    else
        Q_EMIT self->viewerRequested(*path, file->name);
}

void CourseDetailView::deleteFile(const QString& fileId) {
    // fileById() yields a file only when there is a store, so store() needs no check of its own
    // here.
    if (const auto file = fileById(fileId))
        spawn(store()->deletePdf(*file));
}

void CourseDetailView::deleteAnalysis(const QString& id) {
    if (store())
        spawn(store()->deleteAnalysis(id));
}

void CourseDetailView::addPdf(const QVariant& picked) {
    const QUrl url = picked.toUrl();
    // A file URL is converted to a local path, anything else is taken as text: "/tmp/a.pdf" has no
    // file scheme and is used as it stands.
    const QString path = url.isLocalFile() ? url.toLocalFile() : picked.toString();
    if (!path.isEmpty())
        spawn(addPdfTask(path));
}

QCoro::Task<void> CourseDetailView::addPdfTask(QString path) {
    QPointer<CourseDetailView> self(this);
    QPointer<CourseStore> s(store());
    if (!s)
        co_return;
    // The platform's own path rules: "/" and "\" on Windows, "/" elsewhere.
    const QString name = QFileInfo(path).fileName();
    // Read once before the wait, so the closing message describes where this file was sent even if
    // the admin flag changes during the upload.
    const bool cloud = m_admin;
    co_await s->addPdf(m_code, path, name, cloud);
    if (!self || !s)
        co_return;
    // The outcome is read from the store's error text, so this relies on that text being empty
    // after a successful add.
    if (!s->errorText().isEmpty())
        Q_EMIT self->snack(s->errorText());
    else if (cloud)
        Q_EMIT self->snack(name + QStringLiteral(" eklendi, tüm cihazlarında görünecek ✔"));
    else
        Q_EMIT self->snack(name + QStringLiteral(" bu cihaza eklendi ✔"));
}

void CourseDetailView::removeCourse() {
    spawn(removeTask());
}

QCoro::Task<void> CourseDetailView::removeTask() {
    QPointer<CourseDetailView> self(this);
    if (CourseStore* s = store())
        co_await s->removeCourse(m_code);
    // The page is asked to close only after the store has finished, and also when there is no
    // store at all.
    if (self)
        Q_EMIT self->closeRequested();
}

} // namespace zv
