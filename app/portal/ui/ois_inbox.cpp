/*
 * Holds the logic behind the inbox and the single message screen: filtering, labels, AI ratings,
 * summaries and attachments. Both views share a base that forwards the changed signals of the
 * controller and the settings as its own, and QML reads the properties again on each one. In the
 * inbox the same signal also rebuilds the row model, so a setter only has to store its value and
 * emit. Loads, ratings and summaries run as coroutines on the controller; ratings and summaries
 * stay in its maps and are looked up by message id, not copied into the views.
 */
#include "portal/ui/ois_inbox.h"

#include "core/settings/settings_controller.h"
#include "core/ui/date_format.h"
#include "core/ui/snack_bar.h"
#include "platform/async/spawn.h"
#include "platform/html/page_text.h"

#include <QQmlEngine>

namespace zv {

// ---- helpers

QString senderInitials(const QString& name) {
    const QStringList parts = name.split(u' ', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QStringLiteral("?");
    if (parts.size() == 1)
        return parts.first().left(1);
    return parts.first().left(1) + parts.last().left(1);
}

QString inboxDateLabel(const std::optional<QDateTime>& date, const QDateTime& now) {
    // A date can be present and still invalid, so both are tested before the calendar is asked.
    if (!date || !date->isValid())
        return {};
    if (isSameDay(*date, now))
        return formatClockTime(*date);
    // Compares calendar years, not elapsed time: seen on 2 January, a message from 31 December
    // already gets the full date.
    if (date->date().year() != now.date().year())
        return formatDate(*date);
    return QString::number(date->date().day()) + u' ' + turkishMonthName(date->date().month());
}

QString inboxSubtitle(bool connected, const std::optional<QList<OisMessage>>& messages) {
    if (!connected)
        return QStringLiteral("Mesajları görmek için OİS'e bağlan.");
    // Not loaded yet is kept apart from an empty inbox, which reads "0 mesaj".
    if (!messages)
        return QStringLiteral("Gelen kutun");
    int unread = 0;
    for (const OisMessage& m : *messages)
        unread += m.read ? 0 : 1;
    // Twelve messages with three unread give "12 mesaj, 3 okunmamış"; with none unread the second
    // part is left out.
    QString text = QString::number(messages->size()) + QStringLiteral(" mesaj");
    if (unread > 0)
        text += QStringLiteral(", ") + QString::number(unread) + QStringLiteral(" okunmamış");
    return text;
}

bool inboxMessagePasses(const OisMessage& message, const QString& query, bool onlyImportant, bool aiOn,
                        const QHash<qint64, OisTriage>& triages) {
    // Trimmed first, so a query of spaces counts as no search and lets the message through.
    const QString q = turkishLower(query.trimmed());
    if (!q.isEmpty()) {
        // The spaces keep the last word of one field from running into the first word of the next
        // and giving false matches.
        const QString haystack =
            turkishLower(message.subject + u' ' + message.sender + u' ' + message.recipients);
        if (!haystack.contains(q))
            return false;
    }
    // With the AI off the filter is ignored even if its switch is still on, so the list cannot
    // stay narrowed by ratings that are not shown. A message without a rating fails the filter.
    if (onlyImportant && aiOn) {
        const auto it = triages.constFind(message.id);
        if (it == triages.cend() || it->importance != OisImportance::high)
            return false;
    }
    return true;
}

QVariantMap triageMap(const OisTriage& triage) {
    return {{QStringLiteral("label"),
             oisImportanceLabel(triage.importance) + QStringLiteral(" · ") + oisTagLabel(triage.tag)},
            {QStringLiteral("importance"), oisImportanceName(triage.importance)},
            {QStringLiteral("reason"), triage.reason}};
}

// Must use the same keys as messageFromMap, which reads the map back on the message screen. A
// missing date becomes a null QVariant.
QVariantMap messageMap(const OisMessage& m) {
    return {{QStringLiteral("id"), m.id},
            {QStringLiteral("sender"), m.sender},
            {QStringLiteral("subject"), m.subject},
            {QStringLiteral("recipients"), m.recipients},
            {QStringLiteral("date"), m.date ? QVariant(*m.date) : QVariant()},
            {QStringLiteral("read"), m.read}};
}

OisMessage messageFromMap(const QVariantMap& map) {
    OisMessage m;
    m.id = map.value(QStringLiteral("id")).toLongLong();
    m.sender = map.value(QStringLiteral("sender")).toString();
    m.subject = map.value(QStringLiteral("subject")).toString();
    m.recipients = map.value(QStringLiteral("recipients")).toString();
    // A null or unreadable value converts to an invalid QDateTime, and the date then stays empty.
    const QDateTime date = map.value(QStringLiteral("date")).toDateTime();
    if (date.isValid())
        m.date = date;
    // The default makes a map without this key count as read; a plain toBool would make it unread.
    m.read = map.value(QStringLiteral("read"), true).toBool();
    return m;
}

// ---- shared base

QObject* OisMessagesBase::controllerObject() const {
    return m_controller.data();
}

void OisMessagesBase::setController(QObject* controller) {
    auto* ois = qobject_cast<OisController*>(controller);
    // Also ends the call when a foreign object casts to null and no controller was set.
    if (ois == m_controller)
        return;
    // Without this the previous controller, if it still lives, would go on triggering updates of
    // this view.
    QObject::disconnect(m_controllerConnection);
    m_controller = ois;
    if (ois)
        m_controllerConnection = connect(ois, &OisController::changed, this, &OisMessagesBase::changed);
    Q_EMIT changed();
}

QObject* OisMessagesBase::settingsObject() const {
    return m_settings.data();
}

void OisMessagesBase::setSettings(QObject* settings) {
    auto* s = qobject_cast<SettingsController*>(settings);
    if (s == m_settings)
        return;
    QObject::disconnect(m_settingsConnection);
    m_settings = s;
    if (s)
        m_settingsConnection = connect(s, &SettingsController::changed, this, &OisMessagesBase::changed);
    Q_EMIT changed();
}

// A time set through setNow wins over the injected clock, which wins over the system clock.
QDateTime OisMessagesBase::now() const {
    if (m_now.isValid())
        return m_now;
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

void OisMessagesBase::setNow(const QDateTime& now) {
    m_now = now;
    Q_EMIT changed();
}

bool OisMessagesBase::aiOn() const {
    return !m_settings || m_settings->oisAi();
}

std::optional<OisTriage> OisMessagesBase::triageOf(qint64 id) const {
    if (!m_controller)
        return std::nullopt;
    const auto it = m_controller->triages().constFind(id);
    if (it == m_controller->triages().cend())
        return std::nullopt;
    return *it;
}

void OisMessagesBase::showSnack(const QString& text) const {
    if (SnackBar* bar = SnackBar::of(qmlEngine(this)))
        bar->show(text);
}

// ---- inbox

OisInboxView::OisInboxView(QObject* parent)
    : OisMessagesBase(parent),
      m_rowModel({QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("senderLine"),
                  QStringLiteral("unread"), QStringLiteral("initials"), QStringLiteral("dateLabel"),
                  QStringLiteral("triage")}) {
    // Every change of the list, the filters, the ratings or the settings
    // notifies; the model then updates only the rows that differ.
    connect(this, &OisMessagesBase::changed, this, [this] { m_rowModel.setRows(rows()); });
}

void OisInboxView::setQuery(const QString& query) {
    // Each changed signal rebuilds the rows, so setting the same text again is dropped here.
    if (m_query == query)
        return;
    m_query = query;
    Q_EMIT changed();
}

void OisInboxView::setOnlyImportant(bool on) {
    if (m_onlyImportant == on)
        return;
    m_onlyImportant = on;
    Q_EMIT changed();
}

void OisInboxView::setMessages(QList<OisMessage> messages) {
    m_messages = std::move(messages);
    Q_EMIT changed();
}

// An inbox that is not loaded counts as empty, so this gives 0, as do highCount and unratedCount.
int OisInboxView::unreadCount() const {
    int n = 0;
    for (const OisMessage& m : m_messages.value_or(QList<OisMessage>()))
        n += m.read ? 0 : 1;
    return n;
}

int OisInboxView::highCount() const {
    int n = 0;
    for (const OisMessage& m : m_messages.value_or(QList<OisMessage>())) {
        const auto t = triageOf(m.id);
        n += t && t->importance == OisImportance::high ? 1 : 0;
    }
    return n;
}

int OisInboxView::unratedCount() const {
    int n = 0;
    for (const OisMessage& m : m_messages.value_or(QList<OisMessage>()))
        n += triageOf(m.id) ? 0 : 1;
    return n;
}

// Hidden once each loaded message has a rating; new unrated messages bring it back.
bool OisInboxView::showAiButton() const {
    return showSearch() && aiOn() && unratedCount() > 0;
}

QString OisInboxView::aiButtonLabel() const {
    const int unrated = unratedCount();
    // With 20 messages and no ratings the label offers a first run; with 15 of them rated it
    // offers to ask about the 5 new ones.
    if (m_messages && unrated == m_messages->size())
        return QStringLiteral("Yapay zekâyla önemlileri bul");
    return QStringLiteral("Yeni ") + QString::number(unrated) + QStringLiteral(" mesajı yapay zekâya sor");
}

bool OisInboxView::showChip() const {
    // Shown from the first rating on: 2 unrated of 3 messages show it, 3 of 3 do not. showSearch
    // must come first, as it proves that m_messages holds a list before it is dereferenced.
    return showSearch() && aiOn() && unratedCount() < m_messages->size();
}

QString OisInboxView::chipLabel() const {
    return QStringLiteral("Sadece çok önemliler (") + QString::number(highCount()) + u')';
}

bool OisInboxView::showNote() const {
    return showAiButton();
}

QList<OisMessage> OisInboxView::shownMessages() const {
    QList<OisMessage> out;
    // The ratings live in the controller, so without one nothing is shown, even if a list was set.
    if (!m_messages || !controller())
        return out;
    const bool ai = aiOn();
    for (const OisMessage& m : *m_messages)
        if (inboxMessagePasses(m, m_query, m_onlyImportant, ai, controller()->triages()))
            out.append(m);
    return out;
}

QString OisInboxView::emptyText() const {
    // No text before the first load, so the screen does not call an inbox empty that it has not
    // seen.
    if (!m_messages || !shownMessages().isEmpty())
        return {};
    if (m_messages->isEmpty())
        return QStringLiteral("Gelen kutun boş.");
    // The filter is named as the cause only when no search is active; with both in use the text
    // speaks of the search.
    if (m_onlyImportant && aiOn() && m_query.trimmed().isEmpty())
        return QStringLiteral("Önemli görünen mesaj yok.");
    return QStringLiteral("Aramana uyan mesaj yok.");
}

QVariantList OisInboxView::rows() const {
    QVariantList out;
    // Read once, so the rows of one build are labelled against the same moment, even around
    // midnight.
    const QDateTime at = now();
    const bool ai = aiOn();
    for (const OisMessage& m : shownMessages()) {
        // With the AI off the ratings stay stored but the rows carry a null triage, which shows no
        // chip.
        const auto t = ai ? triageOf(m.id) : std::nullopt;
        out.append(QVariantMap{
            {QStringLiteral("id"), m.id},
            {QStringLiteral("title"), m.subject.isEmpty() ? QStringLiteral("(Konusuz)") : m.subject},
            {QStringLiteral("senderLine"), m.sender + u'\n' + m.recipients},
            {QStringLiteral("unread"), !m.read},
            {QStringLiteral("initials"), senderInitials(m.sender)},
            {QStringLiteral("dateLabel"), inboxDateLabel(m.date, at)},
            {QStringLiteral("triage"), t ? QVariant(triageMap(*t)) : QVariant()}});
    }
    return out;
}

QCoro::Task<void> OisInboxView::loadTask() {
    // Made before the wait, as this may be destroyed while the controller loads; after the
    // co_await only self is used.
    QPointer<OisInboxView> self(this);
    if (!connected())
        co_return;
    auto load = controller()->loadMessages();
    const std::optional<QList<OisMessage>> result = co_await std::move(load);
    // An empty optional means the load gave no list, and the old one stays. An empty list is a
    // real result and replaces it.
    if (!self || !result)
        co_return;
    self->setMessages(*result);
}

void OisInboxView::load() {
    spawn(loadTask());
}

// An unknown id gives an empty map, which messageFromMap turns into a message with id 0.
QVariantMap OisInboxView::messageData(qint64 id) const {
    for (const OisMessage& m : m_messages.value_or(QList<OisMessage>()))
        if (m.id == id)
            return messageMap(m);
    return {};
}

void OisInboxView::markRead(qint64 id) {
    if (!m_messages)
        return;
    for (OisMessage& m : *m_messages) {
        // Signals only when a row really turns from unread to read, so closing a message that was
        // already read rebuilds nothing.
        if (m.id == id && !m.read) {
            m.read = true;
            Q_EMIT changed();
        }
    }
}

QCoro::Task<void> OisInboxView::rateTask() {
    QPointer<OisInboxView> self(this);
    if (!controller() || !m_messages)
        co_return;
    // The snack bar of this window, taken before the wait.
    QPointer<SnackBar> snack = SnackBar::of(qmlEngine(this));
    auto run = controller()->triage(*m_messages);
    const std::optional<int> rated = co_await std::move(run);
    if (!self || !rated)
        co_return;
    // Counted over the whole loaded list, so very important messages from earlier runs are
    // included.
    const int high = self->highCount();
    // Turns the filter on only if it would leave something to see; with no such message it is
    // switched off, so the run does not end in an empty list.
    self->setOnlyImportant(high > 0);
    if (snack)
        snack->show(QString::number(*rated) + QStringLiteral(" mesaj değerlendirildi, ") +
                    QString::number(high) + QStringLiteral(" tanesi çok önemli görünüyor."));
}

void OisInboxView::rateWithAi() {
    // The busy check sits here and not in rateTask, so code that calls the task directly must make
    // sure that no other run is active.
    if (busy())
        return;
    spawn(rateTask());
}

// ---- one message

namespace {
// Stateless and never destroyed: a download may outlive the screen.
FileOpener& desktopOpener() {
    static DesktopFileOpener opener;
    return opener;
}
} // namespace

OisMessageView::OisMessageView(QObject* parent) : OisMessagesBase(parent), m_opener(&desktopOpener()) {}

OisMessageView::~OisMessageView() = default;

void OisMessageView::setMessageData(const QVariantMap& map) {
    m_message = messageFromMap(map);
    Q_EMIT changed();
}

QString OisMessageView::title() const {
    return m_message.subject.isEmpty() ? QStringLiteral("Mesaj") : m_message.subject;
}

QString OisMessageView::dateLine() const {
    // The date text of the opened message wins; until it is loaded, the date from the inbox row
    // fills the line.
    if (m_detail && !m_detail->dateText.isEmpty())
        return m_detail->dateText;
    if (m_message.date && m_message.date->isValid())
        return formatDate(*m_message.date) + u' ' + formatClockTime(*m_message.date);
    return {};
}

QString OisMessageView::body() const {
    // Empty means not loaded yet, while a loaded message without text gets the placeholder, so the
    // two can be told apart.
    if (!m_detail)
        return {};
    return m_detail->body.isEmpty() ? QStringLiteral("(Mesaj metni boş)") : m_detail->body;
}

QStringList OisMessageView::attachmentNames() const {
    QStringList names;
    if (m_detail)
        for (const OisAttachment& a : m_detail->attachments)
            names.append(a.name.isEmpty() ? QStringLiteral("ek") : a.name); // saved under that name too
    return names;
}

QString OisMessageView::summary() const {
    if (!aiOn() || !controller())
        return {};
    // value() gives an empty string for an id without a summary, and showSummaryButton relies on
    // that.
    return controller()->summaries().value(m_message.id);
}

bool OisMessageView::showSummaryButton() const {
    // Needs a loaded body with text, and goes away once a summary is stored.
    return aiOn() && summary().isEmpty() && m_detail && !m_detail->body.isEmpty();
}

QVariant OisMessageView::triage() const {
    if (!aiOn())
        return {};
    const auto t = triageOf(m_message.id);
    return t ? QVariant(triageMap(*t)) : QVariant();
}

QCoro::Task<void> OisMessageView::loadTask() {
    QPointer<OisMessageView> self(this);
    if (!controller())
        co_return;
    auto open = controller()->openMessage(m_message.id);
    std::optional<OisMessageDetail> detail = co_await std::move(open);
    if (!self)
        co_return;
    // An empty result is stored too, so detailLoaded then turns false and the body and attachments
    // go blank.
    self->m_detail = std::move(detail);
    Q_EMIT self->changed();
}

void OisMessageView::loadDetail() {
    spawn(loadTask());
}

QCoro::Task<void> OisMessageView::summaryTask() {
    // Checked again here, since the task can also be called without summarizeWithAi. No QPointer
    // to the view is kept, as no member is read after the wait.
    if (!controller() || !m_detail)
        co_return;
    // The summary shows from the controller's map when it notifies.
    auto run = controller()->summarize(m_message, *m_detail);
    co_await std::move(run);
}

void OisMessageView::summarizeWithAi() {
    if (busy() || !m_detail)
        return;
    spawn(summaryTask());
}

QCoro::Task<void> OisMessageView::openTask(int index) {
    // The index comes from QML, so both bounds are checked before at(), which asserts on a bad
    // index. With two attachments only 0 and 1 pass.
    if (!controller() || !m_detail || index < 0 || index >= m_detail->attachments.size())
        co_return;
    QPointer<OisMessageView> self(this);
    QPointer<SnackBar> snack = SnackBar::of(qmlEngine(this));
    // A copy, because the detail may be replaced or the view closed while the download runs.
    const OisAttachment attachment = m_detail->attachments.at(index);
    // The zv:: is needed: inside the class the plain name finds the member openAttachment(int),
    // which hides the free function.
    auto open = zv::openAttachment(*controller(), attachment, *m_opener, m_tempRoot);
    const AttachmentOpenResult result = co_await std::move(open);
    // An empty notice means there is nothing to tell. The snack bar is tested separately, as its
    // window may have closed during the download.
    if (!result.notice.isEmpty() && snack)
        snack->show(result.notice);
}

void OisMessageView::openAttachment(int index) {
    // A press during another portal operation is dropped, not queued.
    if (busy())
        return;
    spawn(openTask(index));
}

} // namespace zv
