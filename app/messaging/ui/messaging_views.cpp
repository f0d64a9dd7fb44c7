/*
 * Turns the messaging controller's conversations, messages and user search into list models and
 * values for the chat's UI. The conversation list and the thread are rebuilt whole from the
 * controller when it signals a change, is replaced, or the clock is set; rebuild() computes the
 * rows and hands them to a model's update(). The models compare old and new rows and announce
 * moves or insertions where they can, with a reset as the fallback. User actions run the other
 * way, some of them as coroutines that check after co_await whether the view still exists.
 */
#include "messaging/ui/messaging_views.h"

#include "core/errors/app_error.h"
#include "core/ui/date_format.h"
#include "platform/async/spawn.h"

#include <QClipboard>
#include <QGuiApplication>

namespace zv {

namespace {

// Compares calendar dates, not 24 hours: 23:59 counts as yesterday at 00:01. Each date is read in
// its value's own time zone, so both values should use the same one.
bool isYesterday(const QDateTime& time, const QDateTime& now) {
    return time.date() == now.date().addDays(-1);
}

QString kindName(ConversationKind kind) {
    return kind == ConversationKind::Room ? QStringLiteral("room") : QStringLiteral("dm");
}

QString initialsOf(const MessagingController& controller, const QString& userId) {
    const std::optional<ChatProfile> profile = controller.profileOf(userId);
    return profile ? profile->initials() : QStringLiteral("?");
}

// Builds one list row as a map. Its keys must match the names in ConversationRows::roleNames,
// because data() looks values up by role name and a missing key yields an invalid QVariant.
QVariantMap tileOf(const Conversation& c, const MessagingController& controller, const QDateTime& now) {
    QVariantMap row;
    row[QStringLiteral("key")] = c.key;
    row[QStringLiteral("kind")] = kindName(c.kind);
    row[QStringLiteral("conversationId")] = c.id;
    row[QStringLiteral("title")] = c.title;
    // For a direct conversation the id is the other user's id, so it serves for both the profile
    // and the presence lookup; a room gets neither initials nor an online mark.
    row[QStringLiteral("initials")] =
        c.kind == ConversationKind::Dm ? initialsOf(controller, c.id) : QString();
    row[QStringLiteral("preview")] = conversationPreview(c, controller);
    row[QStringLiteral("timeLabel")] =
        c.lastMessage ? relativeTimeLabel(c.lastMessage->createdAt, now) : QString();
    row[QStringLiteral("unread")] = c.unread;
    row[QStringLiteral("online")] = c.kind == ConversationKind::Dm && controller.isOnline(c.id);
    return row;
}

} // namespace

QString relativeTimeLabel(const QDateTime& time, const QDateTime& now) {
    if (isSameDay(time, now))
        return formatClockTime(time);
    if (isYesterday(time, now))
        return QStringLiteral("Dün");
    // The day is unpadded and the month has two digits, without a year: 5 March gives "5.03".
    // Dates after today end up here too.
    return QStringLiteral("%1.%2").arg(time.date().day()).arg(time.date().month(), 2, 10, QLatin1Char('0'));
}

QString daySeparatorLabel(const QDateTime& time, const QDateTime& now) {
    if (isSameDay(time, now))
        return QStringLiteral("Bugün");
    if (isYesterday(time, now))
        return QStringLiteral("Dün");
    return formatDate(time);
}

// The order of the checks decides the form: a placeholder without messages, then "Sen: " for the
// user's own message in either kind, then the bare text in a direct conversation. Only another
// person's message in a room carries a sender name, "Biri" when the profile is not known.
QString conversationPreview(const Conversation& c, const MessagingController& controller) {
    if (!c.lastMessage)
        return c.kind == ConversationKind::Room ? QStringLiteral("Henüz mesaj yok")
                                                : QStringLiteral("Sohbete başla");
    const ChatMessage& m = *c.lastMessage;
    if (controller.userId() && m.sender == *controller.userId())
        return QStringLiteral("Sen: ") + m.body;
    if (c.kind == ConversationKind::Dm)
        return m.body;
    const std::optional<ChatProfile> sender = controller.profileOf(m.sender);
    return (sender ? sender->displayName() : QStringLiteral("Biri")) + QStringLiteral(": ") + m.body;
}

// Takes messages oldest first and returns rows newest first, so index 0 is the latest message. A
// group is a run of messages by one sender within one day. For A1, A2, B3 on one day in a room,
// the rows are B3 with name and avatar, A2 as a continuation with the avatar, and A1 with the day
// label and name.
QList<MessageRow> groupMessages(const QList<ChatMessage>& messages, bool inRoom, const QString& userId) {
    QList<MessageRow> rows;
    rows.reserve(messages.size());
    for (qsizetype i = messages.size() - 1; i >= 0; --i) {
        const ChatMessage& m = messages.at(i);
        const ChatMessage* older = i > 0 ? &messages.at(i - 1) : nullptr;
        const ChatMessage* newer = i + 1 < messages.size() ? &messages.at(i + 1) : nullptr;
        MessageRow row;
        row.message = m;
        // The oldest loaded message has no neighbour to compare with, so it shows its day; once an
        // older page is loaded, this flag may turn off again.
        row.showDay = !older || !isSameDay(older->createdAt, m.createdAt);
        // showDay is true when older is null, so the short circuit also guards the dereference.
        const bool startsGroup = row.showDay || older->sender != m.sender;
        const bool endsGroup =
            !newer || newer->sender != m.sender || !isSameDay(newer->createdAt, m.createdAt);
        row.own = m.sender == userId;
        row.showName = inRoom && startsGroup;
        row.showAvatar = inRoom && endsGroup;
        row.continuation = !startsGroup;
        rows.append(row);
    }
    return rows;
}

// ---------------------------------------------------------------- ChatView

void ChatView::setController(QObject* controller) {
    // An object of another type casts to null and is treated like no controller at all.
    auto* c = qobject_cast<MessagingController*>(controller);
    if (c == m_controller)
        return;
    // Without this the previous controller would go on triggering rebuilds of a view that no
    // longer shows it.
    QObject::disconnect(m_connection);
    m_controller = c;
    if (c)
        m_connection = connect(c, &MessagingController::changed, this, [this] { rebuild(); });
    // Rows are rebuilt before the signal, so whoever reacts to controllerChanged already reads the
    // new controller's data.
    rebuild();
    Q_EMIT controllerChanged();
}

// A valid time set through setNow freezes the clock; an invalid one returns to the system time.
QDateTime ChatView::now() const {
    return m_now.isValid() ? m_now : QDateTime::currentDateTime();
}

void ChatView::setNow(const QDateTime& now) {
    if (now == m_now)
        return;
    m_now = now;
    rebuild();
    Q_EMIT controllerChanged();
}

// Answers true only the first time a key is passed, because the key is remembered in the same
// call. Asking therefore has an effect and cannot be repeated for the same answer.
bool ChatView::enter(const QString& key) {
    if (m_entered.contains(key))
        return false;
    m_entered.insert(key);
    return true;
}

// ---------------------------------------------------------------- conversations

int ConversationRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant ConversationRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    // Undoes the numbering of roleNames, which starts at UserRole + 1: role UserRole + 3 gives 2,
    // "conversationId". Built-in roles such as DisplayRole become negative and get no value.
    const int r = role - Qt::UserRole - 1;
    if (r < 0 || r >= m_roles.size())
        return {};
    return m_rows.at(index.row()).value(QString::fromLatin1(m_roles.at(r)));
}

QHash<int, QByteArray> ConversationRows::roleNames() const {
    static const QList<QByteArray> names = {"key",     "kind",      "conversationId", "title", "initials",
                                            "preview", "timeLabel", "unread",         "online"};
    QHash<int, QByteArray> out;
    for (int i = 0; i < names.size(); ++i)
        out.insert(Qt::UserRole + 1 + i, names.at(i));
    // data() translates roles through m_roles, so the list is stored here although the method is
    // const.
    const_cast<ConversationRows*>(this)->m_roles = names;
    return out;
}

// Brings the model to the new rows with the smallest change it recognises: same keys in the same
// order update changed tiles only, a single moved key is a move, and the rest is a reset.
void ConversationRows::update(const QList<QVariantMap>& rows) {
    // Until roleNames has run once, m_roles is empty and data() would answer nothing for every
    // role.
    if (m_roles.isEmpty())
        roleNames();
    auto keysOf = [](const QList<QVariantMap>& list) {
        QStringList keys;
        for (const QVariantMap& r : list)
            keys << r.value(QStringLiteral("key")).toString();
        return keys;
    };
    const QStringList oldKeys = keysOf(m_rows);
    const QStringList newKeys = keysOf(rows);
    if (oldKeys == newKeys) {
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i) != m_rows.at(i)) {
                m_rows[i] = rows.at(i);
                Q_EMIT dataChanged(index(i), index(i));
            }
        }
        return;
    }
    // One conversation moving up (a message arrived) is a move, so its tile
    // keeps its item; anything else is a fresh list.
    if (oldKeys.size() == newKeys.size()) {
        // Skips the matching prefix and tests the first differing position only. From A B C to C A
        // B, to is 0 and from is 2; moving C up gives exactly the new order. If one move does not
        // explain the difference, the loop ends and the model resets.
        for (int to = 0; to < newKeys.size(); ++to) {
            const int from = static_cast<int>(oldKeys.indexOf(newKeys.at(to)));
            if (from < 0)
                break;
            if (from == to)
                continue;
            QStringList moved = oldKeys;
            moved.move(from, to);
            if (moved != newKeys)
                break;
            // Qt counts the destination before the row is taken out, so a move down has to name
            // the place after the target.
            beginMoveRows({}, from, from, {}, from > to ? to : to + 1);
            m_rows.move(from, to);
            endMoveRows();
            // The moved tile usually has new content as well. The keys now agree, so this second
            // call takes the first branch, reports changed tiles and goes no deeper.
            update(rows);
            return;
        }
    }
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

ConversationsView::ConversationsView(QObject* parent) : ChatView(parent) {}

QString ConversationsView::selectedKey() const {
    return controller() ? controller()->selectedKey().value_or(QString()) : QString();
}

// Without a controller the view reports the signed-out state.
int ConversationsView::state() const {
    return static_cast<int>(controller() ? controller()->state() : ChatState::SignedOut);
}

// The fallback text is returned also when no error is stored, so a text here does not prove that
// something failed.
QString ConversationsView::error() const {
    const std::optional<QString> e = controller() ? controller()->error() : std::nullopt;
    return e.value_or(QStringLiteral("Bilinmeyen hata"));
}

void ConversationsView::select(const QString& key) {
    if (controller())
        controller()->startSelect(key);
}

void ConversationsView::reload() {
    if (controller())
        controller()->startReload();
}

void ConversationsView::rebuild() {
    QList<QVariantMap> rows;
    if (MessagingController* c = controller()) {
        // One time for all tiles, so that labels cannot disagree when midnight passes during the
        // loop.
        const QDateTime at = now();
        for (const Conversation& conversation : c->orderedConversations())
            rows.append(tileOf(conversation, *c, at));
    }
    m_rows.update(rows);
    Q_EMIT changed();
}

// ---------------------------------------------------------------- thread

int MessageRows::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant MessageRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const MessageRow& r = m_rows.at(index.row());
    // Looks in the profiles copied by the last update(), not in the controller, so a profile that
    // arrives later shows only after another update. The iterator may be dereferenced only when
    // known is true.
    const auto profile = m_profiles.constFind(r.message.sender);
    const bool known = profile != m_profiles.constEnd();
    switch (role) {
    case IdRole:
        return r.message.id;
    case SenderRole:
        return r.message.sender;
    case SenderNameRole:
        return known ? profile->displayName() : QStringLiteral("Kullanıcı");
    case SenderInitialsRole:
        return known ? profile->initials() : QStringLiteral("?");
    case SenderKnownRole:
        return known;
    case SenderBadgesRole:
        return known ? profile->badges : QStringList();
    case SenderIsAdminRole:
        return known && profile->isAdmin;
    case BodyRole:
        return r.message.body;
    case TimeRole:
        return formatClockTime(r.message.createdAt);
    case OwnRole:
        return r.own;
    case ShowDayRole:
        return r.showDay;
    case DayLabelRole:
        return daySeparatorLabel(r.message.createdAt, m_now);
    case ShowNameRole:
        return r.showName;
    case ShowAvatarRole:
        return r.showAvatar;
    case ContinuationRole:
        return r.continuation;
    default:
        return {};
    }
}

QHash<int, QByteArray> MessageRows::roleNames() const {
    return {{IdRole, "messageId"},
            {SenderRole, "sender"},
            {SenderNameRole, "senderName"},
            {SenderInitialsRole, "senderInitials"},
            {SenderKnownRole, "senderKnown"},
            {SenderBadgesRole, "senderBadges"},
            {SenderIsAdminRole, "senderIsAdmin"},
            {BodyRole, "body"},
            {TimeRole, "time"},
            {OwnRole, "own"},
            {ShowDayRole, "showDay"},
            {DayLabelRole, "dayLabel"},
            {ShowNameRole, "showName"},
            {ShowAvatarRole, "showAvatar"},
            {ContinuationRole, "continuation"}};
}

// Keeps the items of a growing thread: when the old rows appear unbroken inside the new ones, only
// the additions are inserted. Rows are newest first, so new messages go in at the front and older
// pages at the end. With ids 5 4 3 becoming 7 6 5 4 3 2, start is 2 and the tail is 1: rows 0 to 1
// are inserted, then row 5.
void MessageRows::update(QList<MessageRow> rows, const MessagingController* controller,
                         const QDateTime& now) {
    // The clock and profiles are replaced before any model signal, since views may call data() as
    // soon as they receive one.
    m_now = now;
    m_profiles.clear();
    if (controller) {
        for (const MessageRow& r : rows) {
            if (!m_profiles.contains(r.message.sender)) {
                if (const std::optional<ChatProfile> p = controller->profileOf(r.message.sender))
                    m_profiles.insert(r.message.sender, *p);
            }
        }
    }
    // The old rows as one run inside the new ones: insert what came before
    // (newer) and after (older) it.
    qsizetype start = -1;
    if (!m_rows.isEmpty()) {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows.at(i).message.id == m_rows.first().message.id) {
                start = i;
                break;
            }
        }
    }
    // The length check comes first, so the comparison below cannot read past the end of the new
    // rows. A removed or reordered message breaks the run and leads to a reset.
    bool run = start >= 0 && start + m_rows.size() <= rows.size();
    for (qsizetype i = 0; run && i < m_rows.size(); ++i)
        run = rows.at(start + i).message.id == m_rows.at(i).message.id;
    if (m_rows.isEmpty() || !run) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    const qsizetype oldSize = m_rows.size();
    if (start > 0) {
        beginInsertRows({}, 0, static_cast<int>(start - 1));
        // The old rows keep their old flags for now; between the begin and end calls only the
        // announced rows may be added.
        m_rows = rows.mid(0, start) + m_rows;
        endInsertRows();
    }
    const qsizetype tail = rows.size() - start - oldSize;
    if (tail > 0) {
        // Read after the front insertion, so the index already counts the newer rows.
        const int first = static_cast<int>(m_rows.size());
        beginInsertRows({}, first, first + static_cast<int>(tail) - 1);
        m_rows += rows.mid(start + oldSize);
        endInsertRows();
    }
    // Ids and row count are the same by now, but neighbours have changed: a former newest message
    // can lose its avatar, and the oldest its day label. Hence every row is replaced and reported
    // as changed.
    m_rows = std::move(rows);
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1));
}

void ChatThread::setKey(const QString& key) {
    if (key == m_key)
        return;
    m_key = key;
    rebuild();
}

// Reads the conversation stored by the last rebuild(); without one the answer is false, which
// alone does not mean a direct conversation.
bool ChatThread::isRoom() const {
    return m_conversation && m_conversation->kind == ConversationKind::Room;
}

QString ChatThread::roomId() const {
    return isRoom() ? m_conversation->id : QString();
}

QString ChatThread::title() const {
    return m_conversation ? m_conversation->title : QString();
}

QString ChatThread::initials() const {
    return m_conversation && controller() ? initialsOf(*controller(), m_conversation->id) : QString();
}

bool ChatThread::online() const {
    return m_conversation && !isRoom() && controller() && controller()->isOnline(m_conversation->id);
}

// Empty without a conversation. The room with id "genel" is described as open to everyone, any
// other room as a department room, and a direct conversation by the peer's presence.
QString ChatThread::status() const {
    if (!m_conversation)
        return {};
    if (isRoom())
        return m_conversation->id == QLatin1String("genel") ? QStringLiteral("Herkese açık oda")
                                                            : QStringLiteral("Bölüm odası");
    return online() ? QStringLiteral("Çevrimiçi") : QStringLiteral("Çevrimdışı");
}

QString ChatThread::threadError() const {
    return controller() ? controller()->threadErrorOf(m_key).value_or(QString()) : QString();
}

bool ChatThread::loaded() const {
    return controller() && controller()->isThreadLoaded(m_key);
}

// Needs both a controller that can load more and at least kOlderThreshold rows, so a short thread
// does not offer older messages.
bool ChatThread::showOlder() const {
    return controller() && controller()->canLoadOlder(m_key) && m_rows.rowCount() >= kOlderThreshold;
}

void ChatThread::reloadThread() {
    if (controller())
        controller()->startReloadThread(m_key);
}

void ChatThread::loadOlder() {
    if (controller())
        controller()->startLoadOlder(m_key);
}

// Ignores blank text and a second call while one message is under way. The flag is set before the
// coroutine is spawned, so a quick repeat is already refused.
void ChatThread::send(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || m_sending || !controller())
        return;
    m_sending = true;
    Q_EMIT changed();
    spawn(runSend(trimmed));
}

QCoro::Task<void> ChatThread::runSend(QString text) {
    // The view can be destroyed while the send is awaited; this pointer then turns null and the
    // members are left alone.
    QPointer<ChatThread> self(this);
    QPointer<MessagingController> c = controller();
    // Copied before the wait, because setKey may switch the thread while the coroutine still needs
    // the original one.
    const QString key = m_key;
    std::optional<QString> failure;
    try {
        co_await c->send(key, text);
    } catch (const Error& e) {
        failure = e.message();
    }
    if (!self)
        co_return;
    m_sending = false;
    Q_EMIT changed();
    // On success the second argument is empty, on failure it is the error's message. m_sending is
    // cleared first, so a handler may send again at once.
    Q_EMIT sendFinished(!failure, failure.value_or(QString()));
}

// Searches the rows of the current thread only and returns a copy, which stays valid when the rows
// change.
std::optional<ChatMessage> ChatThread::messageById(qint64 id) const {
    for (int i = 0; i < m_rows.rowCount(); ++i) {
        if (m_rows.at(i).message.id == id)
            return m_rows.at(i).message;
    }
    return std::nullopt;
}

void ChatThread::copy(qint64 messageId) {
    const std::optional<ChatMessage> message = messageById(messageId);
    if (!message)
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(message->body);
}

void ChatThread::report(qint64 messageId, const QString& reason) {
    const std::optional<ChatMessage> message = messageById(messageId);
    if (!message || !controller())
        return;
    // The coroutine takes the message by value, so a rebuild during the wait cannot pull it away.
    spawn(runReport(*message, reason));
}

QCoro::Task<void> ChatThread::runReport(ChatMessage message, QString reason) {
    QPointer<ChatThread> self(this);
    QPointer<MessagingController> c = controller();
    std::optional<QString> failure;
    try {
        co_await c->reportMessage(message, reason);
    } catch (const Error& e) {
        failure = e.message();
    }
    if (!self)
        co_return;
    // Unlike sendFinished, success carries a text as well, so the first argument must tell the
    // outcomes apart.
    Q_EMIT reportFinished(!failure, failure.value_or(QStringLiteral("Şikayetin yöneticilere iletildi.")));
}

void ChatThread::rebuild() {
    MessagingController* c = controller();
    // Must be set before the rows are grouped, since isRoom() reads it to decide on names and
    // avatars.
    m_conversation = c ? c->conversation(m_key) : std::nullopt;
    QList<MessageRow> rows;
    // An unknown conversation leaves the rows empty, which clears the model. Without a user id an
    // empty string is compared, so messages with a sender id do not count as own.
    if (c && m_conversation)
        rows = groupMessages(c->threadOf(m_key), isRoom(), c->userId().value_or(QString()));
    m_rows.update(std::move(rows), c, now());
    Q_EMIT changed();
}

// ---------------------------------------------------------------- search

UserSearch::UserSearch(QObject* parent) : ChatView(parent) {
    // Waits for a pause in typing: setQuery restarts the single-shot timer, so a search runs 300
    // ms after the last change unless setDebounce sets another delay.
    m_timer.setSingleShot(true);
    m_timer.setInterval(300);
    connect(&m_timer, &QTimer::timeout, this, [this] { spawn(search(m_query)); });
}

void UserSearch::setQuery(const QString& query) {
    if (query == m_query || m_closed)
        return;
    m_query = query;
    m_timer.start();
    Q_EMIT changed();
}

void UserSearch::setDebounce(int ms) {
    m_timer.setInterval(ms);
}

QVariantList UserSearch::results() const {
    QVariantList out;
    for (const ChatProfile& p : m_results) {
        // The detail line is "@name", or "@name · department" when the department holds more than
        // spaces.
        QString detail = QStringLiteral("@") + p.username;
        if (p.department && !p.department->trimmed().isEmpty())
            detail += QStringLiteral(" · ") + *p.department;
        out.append(QVariantMap{{QStringLiteral("id"), p.id},
                               {QStringLiteral("displayName"), p.displayName()},
                               {QStringLiteral("initials"), p.initials()},
                               {QStringLiteral("detail"), detail},
                               {QStringLiteral("badges"), p.badges},
                               {QStringLiteral("isAdmin"), p.isAdmin}});
    }
    return out;
}

bool UserSearch::nobodyFound() const {
    // A failed search found nobody only in the sense that it did not run: it says it failed.
    return m_results.isEmpty() && !m_busy && m_error.isEmpty() && m_query.trimmed().size() >= 2;
}

// Runs one search and publishes its outcome only if the view exists, is open and still holds the
// same text. The query is a copy, so it can be compared with m_query after the wait.
QCoro::Task<void> UserSearch::search(QString query) {
    QPointer<UserSearch> self(this);
    QPointer<MessagingController> c = controller();
    if (!c || m_closed)
        co_return;
    m_busy = true;
    m_error.clear();
    Q_EMIT changed();
    std::optional<QString> failure;
    QList<ChatProfile> found;
    try {
        found = co_await c->searchUsers(query);
    } catch (const Error& e) {
        failure = e.message();
    }
    if (!self || m_closed)
        co_return;
    // A newer search owns busy and results once the text has moved on.
    if (m_query != query)
        co_return;
    // A failure leaves the earlier results in place and adds the error text; m_error was cleared
    // when the search began, so a success shows none.
    if (failure)
        m_error = *failure;
    else
        m_results = found;
    m_busy = false;
    Q_EMIT changed();
}

void UserSearch::choose(int index) {
    if (index < 0 || index >= m_results.size() || !controller())
        return;
    // Copied before close() and the coroutine, so the choice does not depend on m_results any
    // longer.
    const ChatProfile profile = m_results.at(index);
    // Closing first stops a waiting search and makes a running one discard its answer while the
    // conversation opens.
    close();
    spawn(open(profile));
}

// Opens the direct conversation, then emits chosen with its "dm:" key on success and finished in
// both cases, chosen first. If the view is gone by then, neither is emitted.
QCoro::Task<void> UserSearch::open(ChatProfile profile) {
    QPointer<UserSearch> self(this);
    QPointer<MessagingController> c = controller();
    const QString key = QStringLiteral("dm:") + profile.id;
    bool opened = true;
    try {
        co_await c->openDirect(profile);
    } catch (const Error&) {
        opened = false; // the controller keeps the thread error of the selection
    }
    if (!self)
        co_return;
    if (opened)
        Q_EMIT chosen(key);
    Q_EMIT finished();
}

// Stopping the timer cancels only a search that has not started; the flag makes a running one end
// without results and setQuery ignore further text.
void UserSearch::close() {
    m_closed = true;
    m_timer.stop();
}

} // namespace zv
