/*
 * Collects what the session, portal, GPA and chat controllers hold and turns it into ready-made
 * values for the home page. Whether the controllers come from the QML scopes or from the
 * constructor, they pass through one attach step, which subscribes to them and computes for the
 * first time. After that, a change in any of them rebuilds everything. Announcement reloads are
 * only started here; their result appears when the session next signals a change.
 */
#include "shell/nav/home_model.h"

#include "account/session_controller.h"
#include "core/ui/date_format.h"
#include "core/ui/scopes.h"
#include "portal/ois_controller.h"

namespace zv {

HomeModel::HomeModel(QObject* parent)
    : QObject(parent), m_clock([] { return QDateTime::currentDateTime(); }),
      m_ticker(std::make_unique<TimerTicker>()) {}

HomeModel::HomeModel(Sources sources, std::function<QDateTime()> clock, std::unique_ptr<Ticker> ticker,
                     QObject* parent)
    : QObject(parent), m_clock(std::move(clock)), m_ticker(std::move(ticker)) {
    attach(sources);
}

HomeModel::~HomeModel() {
    // The ticker's callback holds a bare pointer to this object, so it is stopped before the
    // members go away.
    m_ticker->stop();
}

void HomeModel::componentComplete() {
    attach({scopeFor<SessionController>(this, scope_names::session),
            scopeFor<OisController>(this, scope_names::ois), scopeFor<GpaStore>(this, scope_names::gpa),
            scopeFor<MessagingController>(this, scope_names::chat)});
}

// Any source may be null and is then skipped. Meant to run once per object: it adds connections
// and does not remove earlier ones.
void HomeModel::attach(Sources sources) {
    m_session = sources.session;
    m_ois = sources.ois;
    m_gpa = sources.gpa;
    m_chat = sources.chat;
    if (m_session)
        connect(m_session, &SessionController::changed, this, &HomeModel::recompute);
    if (m_ois)
        connect(m_ois, &OisController::changed, this, &HomeModel::recompute);
    if (m_gpa)
        connect(m_gpa, &GpaStore::changed, this, &HomeModel::recompute);
    if (m_chat)
        connect(m_chat, &MessagingController::changed, this, &HomeModel::recompute);
    recompute();
}

void HomeModel::firstFrameShown() {
    if (m_started)
        return;
    // Set before the timer starts, so a repeated call neither reloads nor starts it again.
    m_started = true;
    refreshAnnouncements();
    m_ticker->start(kRefreshMs, [this] { refreshAnnouncements(); });
    // The refreshing property reads the ticker, whose state has just changed.
    Q_EMIT changed();
}

void HomeModel::refreshAnnouncements() {
    if (m_session)
        m_session->startRefreshAnnouncements();
}

// One reading of the clock serves the greeting and all cards, so they agree with each other.
// Nothing calls this on a timer: after midnight the date line changes only with the next signal.
void HomeModel::recompute() {
    const QDateTime now = m_clock();
    const QString firstName = m_session ? m_session->firstName() : QString();
    m_dateLine = greetingDateLine(now);
    m_greeting = greetingLine(now, firstName);

    SummaryInputs in;
    in.now = now;
    if (m_session) {
        const bool admin = m_session->isAdmin();
        // Without a session this stays false, and the class and exam cards show their "soon"
        // texts.
        in.oisVisible = oisFeaturesVisible(m_session->oisForEveryone(), m_session->profileLoaded(), admin);
    }
    if (m_ois) {
        in.schedule = m_ois->schedule();
        in.plannedExams = m_ois->plannedExams();
        in.exams = m_ois->exams();
        in.calendarEvents = upcomingCalendarEvents(m_ois->calendar(), now);
    }
    if (m_gpa)
        in.gpa = m_gpa->overallAverage();
    if (m_chat) {
        in.chat = m_chat->state();
        in.unread = m_chat->totalUnread();
    }
    m_cardData = summaryCards(in);
    m_cards.clear();
    for (const SummaryCardData& c : m_cardData) {
        // An empty section becomes -1, which tells the page to look at the page name instead.
        m_cards.append(QVariantMap{{QStringLiteral("icon"), c.icon},
                                   {QStringLiteral("color"), c.color},
                                   {QStringLiteral("title"), c.title},
                                   {QStringLiteral("value"), c.value},
                                   {QStringLiteral("subtitle"), c.subtitle},
                                   {QStringLiteral("section"), c.section ? int(*c.section) : -1},
                                   {QStringLiteral("page"), c.page}});
    }

    m_announcements.clear();
    const QList<Announcement> list = m_session ? m_session->announcements() : QList<Announcement>();
    // Takes the first entries in the session's order; of 7 announcements, 5 are shown.
    for (qsizetype i = 0; i < list.size() && i < kShownAnnouncements; ++i) {
        m_announcements.append(QVariantMap{{QStringLiteral("title"), list[i].title},
                                           {QStringLiteral("body"), list[i].body},
                                           {QStringLiteral("date"), formatDate(list[i].createdAt)}});
    }
    // Judged on the full list: the prompt needs both no announcements and nobody signed in, and a
    // missing session counts as signed out.
    m_showSignInPrompt = list.isEmpty() && !(m_session && m_session->isSignedIn());
    Q_EMIT changed();
}

} // namespace zv
