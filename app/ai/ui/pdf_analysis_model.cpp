/*
 * Drives the page on which a PDF is picked, analysed and, if a course is known, saved into it, and
 * keeps the score of a quiz made of questions. componentComplete() collects the services from the
 * QML scopes, init() builds the controller, and the page's texts, progress and lists are then read
 * from that controller. A run goes through analyzeTask() into saveToCourse(), which writes through
 * an AnalysisSaveTarget. The state belongs to one account: when the user changes, the controller
 * is replaced and the page emptied, and a run or save still waiting finds its ticket outdated and
 * ends.
 */
#include "ai/ui/pdf_analysis_model.h"

#include "academics/course_store.h"
#include "account/session_controller.h"
#include "ai/ai_scope.h"
#include "ai/ai_service.h"
#include "ai/ui/analysis_items.h"
#include "core/ui/scopes.h"
#include "core/ui/snack_bar.h"
#include "platform/async/spawn.h"
#include "portal/ois_controller.h"

#include <QFileInfo>
#include <QQmlEngine>
#include <QTimer>

#include <algorithm>

namespace zv {

// ---- QuizState ------------------------------------------------------------

void QuizState::setQuestions(const QVariantList& questions) {
    // Answers stay with their positions while a run adds questions.
    m_questions = questions;
    Q_EMIT changed();
}

int QuizState::correct() const {
    int n = 0;
    for (auto it = m_answers.cbegin(); it != m_answers.cend(); ++it) {
        // Answers are kept by position and may point past the end after a shorter list was set;
        // those are not counted.
        if (it.key() < m_questions.size() &&
            m_questions[it.key()].toMap().value(QStringLiteral("answer")).toInt() == it.value())
            ++n;
    }
    return n;
}

QString QuizState::header() const {
    const int total = int(m_questions.size());
    if (finished()) {
        const int right = correct();
        // The text ends in a space for the emoji, which a full score alone gets: 7 right of 10
        // gives "Bitti! 7 / 10 doğru ".
        return QStringLiteral("Bitti! %1 / %2 doğru ").arg(right).arg(total) +
               (right == total ? QStringLiteral("🎉") : QString());
    }
    return QStringLiteral("Cevaplanan: %1 / %2 · Doğru: %3").arg(answered()).arg(total).arg(correct());
}

void QuizState::answer(int question, int option) {
    // The first answer counts: a second one for the same question is ignored until reset().
    // Options run from 0 to 3, shown as A to D in feedback().
    if (question < 0 || question >= m_questions.size() || option < 0 || option > 3 ||
        m_answers.contains(question))
        return;
    m_answers.insert(question, option);
    Q_EMIT changed();
}

void QuizState::reset() {
    m_answers.clear();
    Q_EMIT changed();
}

QString QuizState::feedback(int question) const {
    // A negative position needs no test of its own, because answer() never stores one. The upper
    // bound is tested because the list may have become shorter since the answer.
    if (!m_answers.contains(question) || question >= m_questions.size())
        return {};
    const QVariantMap q = m_questions[question].toMap();
    const QString explanation = q.value(QStringLiteral("explanation")).toString();
    if (explanation.isEmpty())
        return {};
    const int right = q.value(QStringLiteral("answer")).toInt();
    // The index becomes a letter by counting on from A: a right answer of 2 gives "Doğru cevap C.
    // ", then the explanation and, for page 5, " (s. 5)".
    const QString lead =
        m_answers.value(question) == right
            ? QStringLiteral("Doğru! ")
            : QStringLiteral("Doğru cevap %1. ").arg(QChar(QLatin1Char('A').unicode() + right));
    return lead + explanation + QStringLiteral(" (s. %1)").arg(q.value(QStringLiteral("page")).toInt());
}

// ---- the course store as a save target -----------------------------------

namespace {

// Adapts the course store to the save interface. The store may be destroyed at any time, so it is
// held weakly, and a store already gone is answered with an error text instead of a call.
class CourseStoreTarget : public AnalysisSaveTarget {
public:
    explicit CourseStoreTarget(CourseStore* store) : m_store(store) {}

    QCoro::Task<std::optional<QString>> addPdf(QString code, QString path, QString name,
                                               bool cloud) override {
        // Copied into the coroutine's frame, so that after the wait the store is checked without
        // reading a member of this target, which may itself be gone by then.
        QPointer<CourseStore> store = m_store;
        if (!store) {
            const std::optional<QString> missing = QStringLiteral("Dersler açılamadı.");
            co_return missing;
        }
        co_await store->addPdf(code, path, name, cloud);
        std::optional<QString> failure;
        if (store)
            failure = store->error();
        co_return failure;
    }
    QCoro::Task<std::optional<QString>> deleteAnalysis(QString id) override {
        QPointer<CourseStore> store = m_store;
        if (!store) {
            const std::optional<QString> missing = QStringLiteral("Dersler açılamadı.");
            co_return missing;
        }
        co_await store->deleteAnalysis(id);
        std::optional<QString> failure;
        if (store)
            failure = store->error();
        co_return failure;
    }
    QCoro::Task<Saved> saveAnalysis(QString code, QString fileName, AnalysisResult result) override {
        QPointer<CourseStore> store = m_store;
        Saved saved;
        if (!store) {
            saved.error = QStringLiteral("Dersler açılamadı.");
            co_return saved;
        }
        // The id comes from the returned row and the error from the store, each on its own, so a
        // caller must look at both.
        const std::optional<CourseAnalysis> row = co_await store->saveAnalysis(code, fileName, result);
        if (row)
            saved.id = row->id;
        if (store)
            saved.error = store->error();
        co_return saved;
    }

private:
    QPointer<CourseStore> m_store;
};

} // namespace

std::unique_ptr<AnalysisSaveTarget> courseStoreTarget(CourseStore* store) {
    return std::make_unique<CourseStoreTarget>(store);
}

// ---- PdfAnalysisModel ----------------------------------------------------

PdfAnalysisModel::PdfAnalysisModel(QObject* parent) : QObject(parent) {}
PdfAnalysisModel::~PdfAnalysisModel() = default;

void PdfAnalysisModel::setServices(Services services) {
    m_services = std::move(services);
    // The guard asks currentUser() each time, so it follows whichever user source is set. This has
    // to happen before init(), which takes the first ticket.
    m_account.setUserSource([this] { return std::optional<QString>(currentUser()); });
}

void PdfAnalysisModel::componentComplete() {
    Services s;
    if (auto* holder = scopeFor<AiScopeHolder>(this, scope_names::ai))
        s.analyzer = holder->service();
    s.courses = scopeFor<CourseStore>(this, scope_names::course);
    s.ois = scopeFor<OisController>(this, scope_names::ois);
    m_session = scopeFor<SessionController>(this, scope_names::session);
    // The callbacks below hold a guarded pointer: once the session is destroyed they answer as for
    // nobody signed in, with an empty id, no admin rights and no portal.
    QPointer<SessionController> session = m_session;
    s.userId = [session] { return session ? session->userIdText() : QString(); };
    s.isAdmin = [session] { return session && session->isAdmin(); };
    // The portal's features show for everyone when the flag says so, else for admins.
    s.portalVisible = [session] {
        return session && (session->oisForEveryone() || (session->profileLoaded() && session->isAdmin()));
    };
    QPointer<PdfAnalysisModel> self(this);
    s.notify = [self](const QString& text) {
        if (self)
            if (QQmlEngine* engine = qmlEngine(self))
                SnackBar::of(engine)->show(text);
    };
    if (s.courses) {
        // The model owns the target through m_ownTarget; the services carry a plain pointer to it,
        // as they do for a target supplied from outside.
        m_ownTarget = courseStoreTarget(s.courses);
        s.target = m_ownTarget.get();
        connect(s.courses, &CourseStore::changed, this, &PdfAnalysisModel::changed);
        connect(s.courses, &CourseStore::changed, this, &PdfAnalysisModel::sourcesChanged);
    }
    if (s.ois)
        connect(s.ois, &OisController::changed, this, &PdfAnalysisModel::sourcesChanged);
    // This is how a change of account is noticed: the session's signal leads to sourcesChanged(),
    // which compares accounts and starts over if needed.
    if (m_session) {
        connect(m_session, &SessionController::changed, this, &PdfAnalysisModel::changed);
        connect(m_session, &SessionController::changed, this, &PdfAnalysisModel::sourcesChanged);
    }
    setServices(std::move(s));
    init();
    // Bindings read the list before the services were set.
    sourcesChanged();
}

void PdfAnalysisModel::init() {
    // Without an analyzer the flag stays false, so init() can be called again once the services
    // are there. After a successful start further calls do nothing.
    if (m_initialized || !m_services.analyzer)
        return;
    m_initialized = true;
    // Remembers the account the page was opened for; courseParamFits() relies on it to decide
    // whether the course given on opening still applies.
    m_openedFor = m_account.ticket();
    makeController();
    m_courseText = m_courseParamName;
    if (CourseStore* store = m_services.courses; store && !store->loaded() && !currentUser().isEmpty()) {
        QPointer<CourseStore> guard(store);
        // The refresh waits for the next turn of the event loop, outside the set-up of the page.
        // The store is guarded because it may be gone by then, and the timer is dropped if this
        // model is destroyed first.
        QTimer::singleShot(0, this, [guard] {
            if (guard)
                guard->refreshItem();
        });
    }
    if (m_initialPath.isEmpty()) {
        if (!currentUser().isEmpty())
            spawn(m_controller->refreshQuota());
    } else {
        spawn(m_controller->load(m_initialPath, m_initialName));
    }
    Q_EMIT changed();
}

// Each controller is connected here, so one made after a change of account refreshes the page just
// as the first did.
void PdfAnalysisModel::makeController() {
    m_controller = std::make_unique<PdfAnalysisController>(*m_services.analyzer, nullptr, m_services.waiter);
    connect(m_controller.get(), &PdfAnalysisController::changed, this, &PdfAnalysisModel::changed);
}

void PdfAnalysisModel::startOverForAccount() {
    // The old run sends nothing more; what it still gets lands in its own state.
    if (m_controller)
        m_controller->abandon();
    makeController();
    m_picked.reset();
    m_savedAnalysisId.reset();
    m_pdfUploaded = false;
    // The opening file and its name belong to the last account and go. The opening course code
    // stays, because courseParamFits() tests it against the new account's own courses.
    m_initialName.clear();
    m_initialPath.clear();
    m_courseText.clear();
    m_selected.reset();
    m_selectedUser.clear();
    if (!currentUser().isEmpty())
        spawn(m_controller->refreshQuota());
    Q_EMIT selectionChanged();
    Q_EMIT changed();
}

// The course given on opening counts as long as the account that opened the page is still the
// current one. For another account it counts only if that account's own list has the same code;
// otherwise targetCourse() falls back to the selection.
bool PdfAnalysisModel::courseParamFits() const {
    if (m_courseCode.isEmpty())
        return false;
    if (m_account.holds(m_openedFor))
        return true;
    for (const CourseEntry& e : courseEntryList()) {
        if (e.code == m_courseCode)
            return true;
    }
    return false;
}

QString PdfAnalysisModel::currentUser() const {
    return m_services.userId ? m_services.userId() : QString();
}
bool PdfAnalysisModel::signedIn() const {
    return !currentUser().isEmpty();
}

void PdfAnalysisModel::setCourseText(const QString& text) {
    // The text is cut before it is compared: with 120 characters stored, typing a 121st gives the
    // same cut text, and no signal is sent.
    const QString cut = text.left(120);
    if (cut == m_courseText)
        return;
    m_courseText = cut;
    Q_EMIT changed();
}

void PdfAnalysisModel::setKindValue(int kind) {
    // The range is tested before the cast, so a number from QML that stands for none of the three
    // kinds never reaches m_kind.
    if (kind < 0 || kind > 2 || kind == int(m_kind))
        return;
    m_kind = CourseKind(kind);
    Q_EMIT changed();
}

QVariantList PdfAnalysisModel::kinds() {
    QVariantList list;
    for (CourseKind k : {CourseKind::sayisal, CourseKind::sozel, CourseKind::karma})
        list.append(QVariantMap{{QStringLiteral("value"), int(k)},
                                {QStringLiteral("label"), courseKindLabel(k)},
                                {QStringLiteral("hint"), courseKindHint(k)}});
    return list;
}

// Builds the list that the options, the selection and the check of the opening course share.
// Signed out it is empty, which also makes sourcesChanged() drop a selection. The portal's
// schedule is included only while portalVisible allows it.
QList<CourseEntry> PdfAnalysisModel::courseEntryList() const {
    if (!m_services.courses || !signedIn())
        return {};
    const bool portal = m_services.ois && m_services.portalVisible && m_services.portalVisible();
    if (portal)
        return courseEntries(*m_services.courses, m_services.ois->schedule());
    return courseEntries(*m_services.courses, std::nullopt);
}

QVariantList PdfAnalysisModel::courseOptions() const {
    return optionsOf(courseEntryList());
}

QVariantList PdfAnalysisModel::optionsOf(const QList<CourseEntry>& entries) {
    QVariantList list;
    for (const CourseEntry& e : entries)
        list.append(QVariantMap{{QStringLiteral("code"), e.code},
                                {QStringLiteral("name"), e.name},
                                {QStringLiteral("label"), e.code + QStringLiteral(" · ") + e.name}});
    return list;
}

QVariantList PdfAnalysisModel::courseChoices() const {
    QVariantList list;
    // The entry for not saving has an empty code, which selectCourse() takes as clearing the
    // selection.
    list.append(QVariantMap{{QStringLiteral("code"), QString()},
                            {QStringLiteral("label"), QStringLiteral("Derse kaydetme")}});
    // This overload of append joins the two lists, so the courses follow as single entries and not
    // as one nested list.
    list.append(courseOptions());
    return list;
}

// A selection belongs to the account it was made for; another never saves into it.
std::optional<CourseEntry> PdfAnalysisModel::validSelection() const {
    if (!m_selected || m_selectedUser.isEmpty() || m_selectedUser != currentUser())
        return std::nullopt;
    return m_selected;
}

QString PdfAnalysisModel::selectedCourse() const {
    const std::optional<CourseEntry> course = validSelection();
    return course ? course->code : QString();
}

void PdfAnalysisModel::sourcesChanged() {
    // The account is compared first, because the list and the selection below must already be
    // those of the new user. Before init() there is no controller to replace.
    if (m_initialized && m_account.accountChanged())
        startOverForAccount();
    const QList<CourseEntry> entries = courseEntryList();
    const QVariantList options = optionsOf(entries);
    // The stores signal for many reasons; comparing with the last options keeps the page's course
    // list from being rebuilt when the courses are the same.
    if (options != m_lastOptions) {
        m_lastOptions = options;
        Q_EMIT coursesChanged();
    }
    bool listed = false;
    if (m_selected)
        for (const CourseEntry& e : entries)
            listed = listed || e.code == m_selected->code;
    // A selection ends when its course leaves the list or its account is no longer the current
    // one. The course text goes only if it still equals the name: "Fizik" is cleared, but "Fizik
    // 2" typed over it stays.
    if (m_selected && (!listed || !validSelection())) {
        // The name came with the course; it goes with it.
        if (m_courseText == m_selected->name.left(120))
            m_courseText.clear();
        m_selected.reset();
        m_selectedUser.clear();
        Q_EMIT selectionChanged();
        Q_EMIT changed();
    }
}

// An empty code clears the selection but leaves the course text alone. A code that is not in the
// current list changes nothing, so the earlier selection stays.
void PdfAnalysisModel::selectCourse(const QString& code) {
    if (code.isEmpty()) {
        m_selected.reset();
        m_selectedUser.clear();
        Q_EMIT selectionChanged();
        Q_EMIT changed();
        return;
    }
    for (const CourseEntry& e : courseEntryList()) {
        if (e.code == code) {
            selectCourseEntry(e);
            return;
        }
    }
}

void PdfAnalysisModel::selectCourseEntry(const CourseEntry& entry) {
    m_selected = entry;
    // The user is stored with the course, since validSelection() compares the two. A selection
    // made while signed out has an empty user and never counts as valid.
    m_selectedUser = currentUser();
    m_courseText = entry.name.left(120);
    Q_EMIT selectionChanged();
    Q_EMIT changed();
}

int PdfAnalysisModel::stepValue() const {
    return m_controller ? int(m_controller->step()) : 0;
}

bool PdfAnalysisModel::busy() const {
    return m_controller &&
           (m_controller->step() == AnalysisStep::reading || m_controller->step() == AnalysisStep::running);
}

bool PdfAnalysisModel::running() const {
    return m_controller && m_controller->step() == AnalysisStep::running;
}

QString PdfAnalysisModel::fileTitle() const {
    if (m_controller && m_controller->fileName())
        return *m_controller->fileName();
    return QStringLiteral("Ders notu PDF'ini seç");
}

QString PdfAnalysisModel::fileSubtitle() const {
    if (m_controller && m_controller->step() == AnalysisStep::reading)
        return QStringLiteral("PDF okunuyor…");
    // No chunks means that there is no readable file yet, so the hint is shown. Otherwise the
    // chunk count is also the price: 14 pages in 3 chunks read "14 sayfa · 3 hak harcar".
    if (!m_controller || m_controller->chunkCount() == 0)
        return QStringLiteral("Metin içeren PDF (taranmış fotoğraf değil). Her 6 sayfa 1 hak harcar.");
    return QStringLiteral("%1 sayfa · %2 hak harcar")
        .arg(m_controller->pageCount())
        .arg(m_controller->chunkCount());
}

bool PdfAnalysisModel::quotaKnown() const {
    return m_controller && m_controller->quota().has_value();
}

QString PdfAnalysisModel::quotaText() const {
    // Covers a missing controller as well as an unknown quota, so both can be dereferenced below.
    if (!quotaKnown())
        return {};
    const AiQuota& q = *m_controller->quota();
    if (q.unlimited)
        return QStringLiteral("Sınırsız");
    return QStringLiteral("Kalan hak: %1/%2").arg(q.remaining()).arg(q.limit);
}

QString PdfAnalysisModel::creditWarning() const {
    // Without chunks there is no price to compare with, so no warning appears before a file is
    // loaded. Once one is, the same credit test also turns canAnalyze() off.
    if (!m_controller || m_controller->chunkCount() == 0 || m_controller->hasEnoughCredits())
        return {};
    return QStringLiteral("Bugünkü hakkın bu PDF için yetmiyor (%1 hak gerekli). Daha kısa bir PDF seç ya da "
                          "yarın dene.")
        .arg(m_controller->chunkCount());
}

bool PdfAnalysisModel::canAnalyze() const {
    return m_controller && m_controller->chunkCount() > 0 && !busy() && m_controller->hasEnoughCredits();
}

QString PdfAnalysisModel::analyzeLabel() const {
    return m_controller && m_controller->step() == AnalysisStep::done ? QStringLiteral("Tekrar analiz et")
                                                                      : QStringLiteral("Analiz et");
}

QString PdfAnalysisModel::errorText() const {
    return m_controller ? m_controller->error().value_or(QString()) : QString();
}

bool PdfAnalysisModel::showCompleteButton() const {
    return m_controller && m_controller->hasFailed() && !running();
}
bool PdfAnalysisModel::canComplete() const {
    // showCompleteButton() is false without a controller, so it has to come first for the last
    // test to dereference one. The button can thus be visible but disabled, when credits are
    // short.
    return showCompleteButton() && !busy() && m_controller->hasEnoughCredits();
}

QString PdfAnalysisModel::completeLabel() const {
    return QStringLiteral("Eksikleri tamamla (%1 parça)")
        .arg(m_controller ? m_controller->failedChunks().size() : 0);
}

QString PdfAnalysisModel::progressText() const {
    if (!m_controller)
        return {};
    const int chunks = m_controller->chunkCount();
    // Shows the part being worked on, not the number finished: 0 done of 5 gives 1, and 5 done
    // gives min(6, 5) = 5. With no chunks the result is 0; std::clamp would be undefined there,
    // its lower bound 1 being above its upper bound 0.
    const int part = std::min(std::max(m_controller->doneChunks() + 1, 1), chunks);
    return QStringLiteral("Yapay zekâ okuyor… Parça %1 / %2").arg(part).arg(chunks);
}

double PdfAnalysisModel::progress() const {
    if (!m_controller || m_controller->chunkCount() == 0)
        return 0;
    // The cast keeps the fraction, which integer division would lose: 3 of 4 chunks give 0.75.
    return std::min(1.0, double(m_controller->doneChunks()) / m_controller->chunkCount());
}

bool PdfAnalysisModel::hasResult() const {
    return m_controller && !m_controller->result().isEmpty();
}

QVariantList PdfAnalysisModel::summaries() const {
    return m_controller ? summaryItems(m_controller->result()) : QVariantList();
}

QVariantList PdfAnalysisModel::formulas() const {
    return m_controller ? formulaItems(m_controller->result()) : QVariantList();
}

QVariantList PdfAnalysisModel::terms() const {
    return m_controller ? termItems(m_controller->result()) : QVariantList();
}

QVariantList PdfAnalysisModel::questions() const {
    return m_controller ? questionItems(m_controller->result()) : QVariantList();
}

void PdfAnalysisModel::filePicked(const QString& name, const QString& path) {
    spawn(pickFile(name, path));
}

void PdfAnalysisModel::fileUrlPicked(const QUrl& file) {
    // A file that is not local, such as a content URL on Android, keeps its whole URL as the path,
    // because toLocalFile() would return an empty string for it.
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    if (!path.isEmpty())
        filePicked(QFileInfo(path).fileName(), path);
}

// The strings are taken by value: the coroutine keeps its own copies while it waits, when the
// caller's may be gone.
QCoro::Task<void> PdfAnalysisModel::pickFile(QString name, QString path) {
    if (!m_controller || busy() || path.isEmpty())
        co_return;
    m_picked = qMakePair(name, path);
    // A new file starts a new saved row and needs its own upload. With the old id kept, the next
    // save would delete the analysis of the previous file.
    m_savedAnalysisId.reset();
    m_pdfUploaded = false;
    Q_EMIT changed();
    co_await m_controller->load(path, name);
}

void PdfAnalysisModel::analyze(bool onlyFailed) {
    spawn(analyzeTask(onlyFailed));
}

// Runs the analysis, then saves it. User, ticket and course text are read before the wait, so what
// is changed on the page during the run does not alter whose run it is. The course to save into is
// looked up afterwards, in saveToCourse().
QCoro::Task<void> PdfAnalysisModel::analyzeTask(bool onlyFailed) {
    if (!m_controller)
        co_return;
    QPointer<PdfAnalysisModel> self(this);
    // The save belongs to whoever started the run.
    const QString runUser = currentUser();
    const AccountGuard::Ticket account = m_account.ticket();
    const QString course = m_courseText.trimmed();
    PdfAnalysisController* controller = m_controller.get();
    if (onlyFailed) {
        co_await controller->retryFailed(course, m_kind);
    } else {
        // A full run is stored as a row of its own. The retry above keeps the id, so that its
        // completed result replaces the partial row.
        m_savedAnalysisId.reset();
        co_await controller->analyzeAll(course, m_kind);
    }
    // The model is tested first, since the other tests read its members. A run that ended early
    // but has some result goes on to be saved; an empty one does not.
    if (!self || !m_account.holds(account) || !m_controller || m_controller->result().isEmpty())
        co_return;
    co_await saveToCourse(runUser);
}

void PdfAnalysisModel::stop() {
    if (m_controller)
        m_controller->stop();
}

std::optional<CourseEntry> PdfAnalysisModel::targetCourse() const {
    // The course given on opening wins over one selected on the page. Code and name are the fields
    // filled in here.
    if (courseParamFits())
        return CourseEntry{m_courseCode, m_courseParamName, {}, {}, false};
    return validSelection();
}

QCoro::Task<void> PdfAnalysisModel::saveToCourse(QString runUser) {
    AnalysisSaveTarget* target = m_services.target;
    const std::optional<CourseEntry> course = targetCourse();
    if (!target || !course || !m_controller)
        co_return;
    // Another account signed in meanwhile: its courses are not this run's.
    if (runUser.isEmpty() || currentUser() != runUser)
        co_return;
    QPointer<PdfAnalysisModel> self(this);
    const AccountGuard::Ticket account = m_account.ticket();
    const bool cloud = m_services.isAdmin && m_services.isAdmin();
    std::optional<QString> firstFailure;
    // The PDF is added only for a course selected on the page, and once per picked file. If adding
    // fails, the flag stays false: the analysis is still saved, and the next save tries the file
    // again.
    if (!courseParamFits() && !m_pdfUploaded && m_picked) {
        const QPair<QString, QString> picked = *m_picked;
        const std::optional<QString> failed =
            co_await target->addPdf(course->code, picked.second, picked.first, cloud);
        // When the account changed during the wait, the save ends without a message, because the
        // page now belongs to somebody else.
        if (!self || !m_account.holds(account))
            co_return;
        if (failed)
            firstFailure = failed;
        else
            m_pdfUploaded = true;
    }
    // With row 7 saved from a partial run, a retry stores row 8 and then deletes 7. If storing
    // fails, 7 stays in m_savedAnalysisId for the next attempt.
    const std::optional<QString> replaced = m_savedAnalysisId;
    const QString fileName = m_controller->fileName().value_or(QStringLiteral("PDF"));
    const AnalysisResult result = m_controller->result();
    // Read together with the result, before the wait, so the message below describes what was
    // stored.
    const bool partial = m_controller->hasFailed();
    const AnalysisSaveTarget::Saved saved = co_await target->saveAnalysis(course->code, fileName, result);
    if (!self || !m_account.holds(account))
        co_return;
    // A failed save leaves the earlier row in the course: it stays the one to replace.
    m_savedAnalysisId = saved.id ? saved.id : replaced;
    // The earliest failure is the one reported; later ones do not overwrite it.
    if (saved.error && !firstFailure)
        firstFailure = saved.error;
    // The earlier row goes only once its replacement is stored.
    if (saved.id && replaced) {
        const std::optional<QString> failed = co_await target->deleteAnalysis(*replaced);
        if (!self || !m_account.holds(account))
            co_return;
        if (failed && !firstFailure)
            firstFailure = failed;
    }
    Q_EMIT changed();
    // One message covers the whole save: a failure outranks the note on a partial result, which
    // outranks the plain success text.
    QString message;
    if (firstFailure)
        message = *firstFailure;
    else if (partial)
        message =
            QStringLiteral("Analizin tamamlanan kısmı derse kaydedildi. Eksikleri tamamlayınca güncellenir.");
    else
        message = QStringLiteral("Analiz derse kaydedildi ✔ (Derslerim)");
    if (m_services.notify)
        m_services.notify(message);
}

} // namespace zv
