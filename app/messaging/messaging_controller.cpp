/*
 * Keeps the chat state of one signed-in account: the conversation list, the loaded threads, unread
 * counts, cached profiles and who is online. A session change starts load, which builds the list,
 * joins the live feed and starts the timers. Live inserts, polling, catch-up reads and sent
 * messages then meet in onMessage, which drops repeats by id. Because most work is suspended at
 * network calls, teardown and dispose raise a generation number, and a coroutine stops after an
 * await when its own number is stale or the object is gone.
 */
#include "messaging/messaging_controller.h"

#include "platform/async/spawn.h"
#include "platform/base/debug_line.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace zv {

namespace {

const QString kPublicRoom = QStringLiteral("genel");
const QString kPublicRoomTitle = QStringLiteral("Genel sohbet");
const QString kRoomPrefix = QStringLiteral("room:");
const QString kDmPrefix = QStringLiteral("dm:");

bool byId(const ChatMessage& a, const ChatMessage& b) {
    return a.id < b.id;
}

// Merges messages into an id-sorted thread; an id already present is kept once.
void mergeInto(QList<ChatMessage>& thread, const QList<ChatMessage>& incoming) {
    for (const ChatMessage& m : incoming) {
        // Finds the first entry whose id is not smaller. With ids 3, 5, 9 an incoming 7 goes
        // before the 9, and an incoming 5 lands on its equal and is skipped.
        const auto at = std::lower_bound(thread.begin(), thread.end(), m, byId);
        if (at != thread.end() && at->id == m.id)
            continue;
        thread.insert(at, m);
    }
}

QSet<QString> sendersOf(const QList<ChatMessage>& messages) {
    QSet<QString> ids;
    for (const ChatMessage& m : messages)
        ids.insert(m.sender);
    return ids;
}

} // namespace

Conversation Conversation::room(const QString& id, const QString& title) {
    Conversation c;
    // The prefix keeps rooms and people apart in one map, even when their ids are equal: the
    // public room has the key "room:genel".
    c.key = kRoomPrefix + id;
    c.kind = ConversationKind::Room;
    c.id = id;
    c.title = title;
    return c;
}

Conversation Conversation::direct(const ChatProfile& profile) {
    Conversation c;
    c.key = kDmPrefix + profile.id;
    c.kind = ConversationKind::Dm;
    c.id = profile.id;
    c.title = profile.displayName();
    return c;
}

// ---------------------------------------------------------------- controller

MessagingController::MessagingController(const MessagingService* service, ChatSession* session,
                                         QObject* parent, std::chrono::milliseconds pollInterval,
                                         std::chrono::milliseconds presenceInterval)
    : QObject(parent), m_service(service), m_session(session), m_pollInterval(pollInterval),
      m_presenceInterval(presenceInterval) {
    m_pollTimer.setInterval(m_pollInterval);
    m_presenceTimer.setInterval(m_presenceInterval);
    connect(&m_pollTimer, &QTimer::timeout, this, &MessagingController::onPollTick);
    connect(&m_presenceTimer, &QTimer::timeout, this, &MessagingController::onPresenceTick);
    if (m_session) {
        m_sessionConnection =
            connect(m_session, &ChatSession::changed, this, &MessagingController::onSessionChanged);
    }
    // The signal reports later changes only, so an account that is already signed in is picked up
    // by this direct call.
    onSessionChanged();
}

MessagingController::~MessagingController() {
    dispose();
}

void MessagingController::notify() {
    if (m_disposed)
        return;
    Q_EMIT changed();
}

// A signed-in session whose profile is not loaded yet has no id; nothing happens then, and the
// next change is awaited. A change that leaves the id as it was does not reload the chat.
void MessagingController::onSessionChanged() {
    if (m_disposed || !m_session)
        return;
    if (!m_session->isSignedIn()) {
        teardown(ChatState::SignedOut);
        return;
    }
    const std::optional<QString> id = m_session->profileId();
    if (id && m_userId != id)
        spawn(load(*id), {}, QStringLiteral("Sohbet yüklenemedi"));
}

void MessagingController::teardown(ChatState newState) {
    // Already in this state with no user set, so there is nothing to clear and no reason to
    // notify.
    if (newState == m_state && !m_userId)
        return;
    // Raised before anything is cleared, so that coroutines waiting on an answer for the old
    // account find themselves stale and do not write into the new state. The profile cache is the
    // one store kept.
    ++m_generation;
    stopFeedAndTimers();
    m_userId.reset();
    m_order.clear();
    m_conversations.clear();
    m_threads.clear();
    m_exhausted.clear();
    m_threadErrors.clear();
    m_unreadIds.clear();
    m_feedSeenTo = 0;
    m_roomSeenTo.clear();
    m_online = QSet<QString>();
    m_selectedKey.reset();
    m_state = newState;
    notify();
}

void MessagingController::addConversation(const Conversation& conversation) {
    // The order gets a key once, while the map entry is replaced each time, so m_order lists each
    // conversation exactly once.
    if (!m_conversations.contains(conversation.key))
        m_order.append(conversation.key);
    m_conversations.insert(conversation.key, conversation);
}

bool MessagingController::involvesUser(const ChatMessage& message) const {
    // The first test is needed: without a user, an empty recipient would equal the empty user id
    // and a room message would count as ours.
    return m_userId && (message.sender == *m_userId || message.recipient == m_userId);
}

// Starts from a cleared state even for the same user. Rooms come first because they need no
// request; the recent direct messages then supply the people. A failure on the way is kept as text
// and handled at the end, after the check that this load is still the current one.
QCoro::Task<void> MessagingController::load(QString uid) {
    teardown(ChatState::Loading);
    m_userId = uid;
    // Read after teardown, which may raise the number; read earlier, this load would take itself
    // for stale.
    const quint64 gen = m_generation;
    // The object can be destroyed during an await, so self is tested before any member is touched
    // again.
    QPointer<MessagingController> self(this);

    addConversation(Conversation::room(kPublicRoom, kPublicRoomTitle));
    if (m_session) {
        const std::optional<QString> dept = m_session->profileDepartment();
        if (dept && !dept->trimmed().isEmpty())
            addConversation(Conversation::room(QStringLiteral("dept:") + *dept, *dept));
    }

    std::optional<QString> failure;
    try {
        const QList<ChatMessage> recent = co_await m_service->fetchRecentDirect();
        if (!self || self->isStale(gen))
            co_return;
        QSet<QString> people;
        for (const ChatMessage& m : recent) {
            // A direct message that is neither from nor to this user is not ours to show.
            if (m.room || !involvesUser(m))
                continue;
            // For a message this user sent the peer is the recipient, otherwise the sender. An
            // empty peer or the user's own id gives no conversation.
            const QString peer = m.sender == uid ? m.recipient.value_or(QString()) : m.sender;
            if (peer.isEmpty() || peer == uid)
                continue;
            const QString key = kDmPrefix + peer;
            if (!m_conversations.contains(key))
                addConversation(Conversation::direct(ChatProfile::placeholder(peer)));
            Conversation& c = m_conversations[key];
            // The first message met for a peer is kept as its last one, so the list has to come
            // newest first.
            if (!c.lastMessage)
                c.lastMessage = m;
            people.insert(m.sender);
            people.insert(peer);
        }
        // The people are collected first and asked for in one call instead of one per message.
        co_await fetchProfiles(people);
        if (!self || self->isStale(gen))
            co_return;
        for (const QString& key : std::as_const(m_order)) {
            Conversation& c = m_conversations[key];
            if (c.kind != ConversationKind::Dm || !m_profiles.contains(c.id))
                continue;
            // Rebuilt to replace the placeholder title with the real name. Only lastMessage has to
            // be carried over, since the feed that counts unread messages starts further down.
            Conversation fresh = Conversation::direct(m_profiles.value(c.id));
            fresh.lastMessage = c.lastMessage;
            c = fresh;
        }
        // The catch-up mark is the highest id among the last messages: with 40, 57 and 12 it
        // becomes 57, and the next direct catch-up asks for what came after 57.
        m_feedSeenTo = 0;
        for (const Conversation& c : std::as_const(m_conversations))
            if (c.lastMessage)
                m_feedSeenTo = std::max(m_feedSeenTo, c.lastMessage->id);
        startFeedAndTimers();
        spawn(refreshPresence(), {}, QStringLiteral("Çevrimiçi durumu alınamadı"));
        m_state = ChatState::Ready;
        // A conversation the user picked while the load was running stays selected.
        if (!m_selectedKey)
            m_selectedKey = kRoomPrefix + kPublicRoom;
        notify();

        // The selected thread is awaited first, so it is ready before the other rooms are asked
        // for.
        co_await select(*m_selectedKey);
        if (!self || self->isStale(gen))
            co_return;
        // A QCoro task starts running when it is called, so the room requests are under way side
        // by side and the second loop only waits for them. The keys are walked in a copy, apart
        // from changes to m_order.
        std::vector<QCoro::Task<void>> loads;
        for (const QString& key : QList<QString>(m_order)) {
            if (m_conversations.value(key).kind == ConversationKind::Room && !m_threads.contains(key))
                loads.push_back(loadThread(key));
        }
        for (QCoro::Task<void>& t : loads)
            co_await std::move(t);
    } catch (const AppError& e) {
        failure = e.message();
    }
    // An error that belongs to an earlier load is dropped here, so it cannot put the current one
    // into the error state.
    if (!failure || !self || self->isStale(gen))
        co_return;
    stopFeedAndTimers();
    m_state = ChatState::Error;
    m_error = failure;
    notify();
}

QCoro::Task<void> MessagingController::reload() {
    if (!m_session)
        co_return;
    const std::optional<QString> id = m_session->profileId();
    // Calls load directly, so the same account is read again, which onSessionChanged would not do.
    if (id)
        co_await load(*id);
}

QCoro::Task<void> MessagingController::select(QString key) {
    if (!m_conversations.contains(key))
        co_return;
    m_selectedKey = key;
    // Unread marks go as soon as the conversation is picked, without waiting for its thread or
    // depending on whether that loads.
    m_conversations[key].unread = 0;
    m_unreadIds.remove(key);
    notify();
    // A thread that is already loaded is shown as it is; the poll and the feed keep it current.
    if (!m_threads.contains(key))
        co_await loadThread(key);
}

// Hands the service's task on without awaiting it. Without `before` the newest page is asked for,
// otherwise the one older than that id.
QCoro::Task<QList<ChatMessage>> MessagingController::fetchPage(Conversation conversation,
                                                               std::optional<qint64> before) {
    if (conversation.kind == ConversationKind::Room)
        return m_service->fetchRoomPage(conversation.id, before);
    return m_service->fetchDirectPage(m_userId.value_or(QString()), conversation.id, before);
}

// Reads the newest page and puts it in place of the thread. Errors are not thrown on but stored
// for threadErrorOf, so one failing room does not end the load of the others.
QCoro::Task<void> MessagingController::loadThread(QString key) {
    if (!m_conversations.contains(key) || !m_userId)
        co_return;
    const quint64 gen = m_generation;
    // Compared at the end to notice a feed join that happened during the requests, when catchUp
    // may have skipped this room for having no thread.
    const quint64 joinsBefore = m_joins;
    QPointer<MessagingController> self(this);
    m_threadErrors.remove(key);
    std::optional<QString> failure;
    bool room = false;
    try {
        const Conversation conversation = m_conversations.value(key);
        room = conversation.kind == ConversationKind::Room;
        const QList<ChatMessage> page = co_await fetchPage(conversation, std::nullopt);
        if (!self || self->isStale(gen))
            co_return;
        const QSet<QString> senders = sendersOf(page);
        co_await fetchProfiles(senders);
        if (!self || self->isStale(gen))
            co_return;
        // Built through mergeInto, so the thread is sorted by id and free of repeats whatever the
        // order of the page. The binary searches elsewhere depend on that.
        QList<ChatMessage> thread;
        mergeInto(thread, page);
        m_threads.insert(key, thread);
        Conversation& c = m_conversations[key];
        // A live message may have arrived while the page was on its way.
        if (!thread.isEmpty() && (!c.lastMessage || c.lastMessage->id < thread.last().id))
            c.lastMessage = thread.last();
        // The newest page of a room holds all of it up to its newest id.
        if (room && !page.isEmpty())
            m_roomSeenTo[key] = std::max(m_roomSeenTo.value(key), page.last().id);
    } catch (const AppError& e) {
        failure = e.message();
    }
    // Reached after success and after a caught error alike, so the error of an abandoned account
    // is not stored either.
    if (!self || self->isStale(gen))
        co_return;
    if (failure)
        m_threadErrors.insert(key, *failure);
    notify();
    // The feed joined while the page was on its way, and its catch-up passed this room
    // by: what came between the page's read and the join arrives only this way.
    if (!failure && room && m_joins != joinsBefore)
        co_await catchUpRoom(key);
}

QCoro::Task<void> MessagingController::reloadThread(QString key) {
    // Unlike select, this reads the page again even when the thread is loaded, which is how a
    // failed or old thread is renewed.
    if (m_conversations.contains(key))
        co_await loadThread(key);
}

QCoro::Task<void> MessagingController::loadOlder(QString key) {
    // An unloaded or empty thread has no oldest id to page back from, and an exhausted one has
    // nothing older.
    if (!m_conversations.contains(key) || m_threads.value(key).isEmpty() || m_exhausted.contains(key))
        co_return;
    const quint64 gen = m_generation;
    QPointer<MessagingController> self(this);
    try {
        const Conversation conversation = m_conversations.value(key);
        // The thread is sorted, so its first id is the smallest. With 120 to 169 loaded, the next
        // page is asked for before 120.
        const std::optional<qint64> before = m_threads.value(key).first().id;
        const QList<ChatMessage> page = co_await fetchPage(conversation, before);
        if (!self || self->isStale(gen))
            co_return;
        // Only an empty page marks the end. A short last page does not, so reaching the end takes
        // one more request.
        if (page.isEmpty())
            m_exhausted.insert(key);
        const QSet<QString> senders = sendersOf(page);
        co_await fetchProfiles(senders);
        if (!self || self->isStale(gen))
            co_return;
        mergeInto(m_threads[key], page);
        notify();
    } catch (const AppError&) {
        // The thread stays as it was; the user can press again.
    }
}

// Asks only for ids that are not cached, and without a request when none is left. The user's own
// id is left out here and again when storing. Errors pass to the caller, which decides whether the
// message or page is given up.
QCoro::Task<void> MessagingController::fetchProfiles(QSet<QString> ids) {
    QSet<QString> wanted;
    for (const QString& id : std::as_const(ids)) {
        if (id != m_userId && !m_profiles.contains(id))
            wanted.insert(id);
    }
    if (wanted.isEmpty())
        co_return;
    QPointer<MessagingController> self(this);
    const QList<ChatProfile> found = co_await m_service->fetchProfiles(wanted);
    // Only the object's life is checked, not the generation: profiles are stored by id and outlive
    // a change of account.
    if (!self)
        co_return;
    for (const ChatProfile& p : found) {
        if (p.id != m_userId)
            m_profiles.insert(p.id, p);
    }
}

QString MessagingController::messageKey(const ChatMessage& message) const {
    if (message.room)
        return kRoomPrefix + *message.room;
    // A direct message belongs to the other person's conversation: one sent by this user to u7 and
    // one from u7 both give "dm:u7".
    const QString other = message.sender == m_userId ? message.recipient.value_or(QString()) : message.sender;
    return kDmPrefix + other;
}

// Fetches the sender's profile before showing the message, so that a new conversation can start
// with a real name. When that fails, the marks are not moved and the message can still be read
// later.
QCoro::Task<void> MessagingController::onInsert(ChatMessage message) {
    if (!m_userId)
        co_return;
    const quint64 gen = m_generation;
    QPointer<MessagingController> self(this);
    QSet<QString> sender;
    sender.insert(message.sender);
    try {
        co_await fetchProfiles(sender);
    } catch (const AppError&) {
        // Dropped; the next poll or load brings it in.
        co_return;
    }
    if (!self || self->isStale(gen))
        co_return;
    m_feedSeenTo = std::max(m_feedSeenTo, message.id);
    if (message.room) {
        const QString key = kRoomPrefix + *message.room;
        // A room without a loaded thread gets no mark. Moving it would make a later catch-up start
        // after messages that were not shown.
        if (m_threads.contains(key))
            m_roomSeenTo[key] = std::max(m_roomSeenTo.value(key), message.id);
    }
    onMessage(message, message.sender == m_userId);
}

// May be given the same message several times, from the feed, a poll, a catch-up or a send. Only
// the first time changes the thread, the last message or the unread count.
void MessagingController::onMessage(const ChatMessage& message, bool own) {
    if (!m_userId)
        return;
    if (!message.room && !involvesUser(message))
        return;
    const QString key = messageKey(message);
    if (!m_conversations.contains(key)) {
        if (message.room)
            return; // a room that is not in the list
        // Cuts the prefix off again: "dm:u7" gives u7, the id under which the profile is cached.
        const QString peer = key.mid(kDmPrefix.size());
        if (peer.isEmpty() || peer == *m_userId)
            return;
        addConversation(Conversation::direct(m_profiles.value(peer, ChatProfile::placeholder(peer))));
    }
    Conversation& c = m_conversations[key];
    auto thread = m_threads.find(key);
    if (thread != m_threads.end()) {
        // The search needs the thread sorted by id; an equal id means that the message is already
        // there.
        const auto at = std::lower_bound(thread->begin(), thread->end(), message, byId);
        if (at != thread->end() && at->id == message.id)
            return;
        // Ids are assigned before commit, so a later id can arrive first: keep id order.
        thread->insert(at, message);
    } else if ((c.lastMessage && c.lastMessage->id == message.id) ||
               m_unreadIds.value(key).contains(message.id)) {
        return; // seen before
    }
    // A smaller id that arrives late enters the thread but does not replace a newer last message.
    if (!c.lastMessage || c.lastMessage->id < message.id)
        c.lastMessage = message;
    // Own messages and those in the open conversation do not count as unread. The id is remembered
    // because, without a loaded thread, a repeat could not be told from a new message and would be
    // counted twice.
    if (!own && key != m_selectedKey) {
        c.unread += 1;
        m_unreadIds[key].insert(message.id);
    }
    notify();
}

QCoro::Task<void> MessagingController::catchUp() {
    // Joins that come before load has reached Ready, or after it failed, do not start a catch-up.
    if (!m_userId || m_state != ChatState::Ready)
        co_return;
    const CatchUpMark mark(this);
    const quint64 gen = m_generation;
    QPointer<MessagingController> self(this);
    co_await catchUpDirect();
    if (!self || self->isStale(gen))
        co_return;
    // A room whose thread is not loaded yet brings its messages with its page.
    QStringList rooms;
    // The keys are collected before the first await of the loop, since m_order may change while a
    // room is being read.
    for (const QString& key : std::as_const(m_order))
        if (m_conversations.value(key).kind == ConversationKind::Room && m_threads.contains(key))
            rooms.append(key);
    for (const QString& key : std::as_const(rooms)) {
        co_await catchUpRoom(key);
        if (!self || self->isStale(gen))
            co_return;
    }
}

// Awaits a catch-up read and then the senders' profiles. An empty result covers a failed request,
// a stale generation and a destroyed object alike; the caller then stops without moving its mark,
// so the same stretch can be asked for again.
QCoro::Task<std::optional<MessagingService::CatchUp>>
MessagingController::missedWithSenders(QCoro::Task<MessagingService::CatchUp> read, quint64 generation) {
    QPointer<MessagingController> self(this);
    std::optional<MessagingService::CatchUp> missed;
    try {
        MessagingService::CatchUp got = co_await std::move(read);
        if (!self || self->isStale(generation))
            co_return std::nullopt;
        const QSet<QString> senders = sendersOf(got.messages);
        co_await fetchProfiles(senders);
        // Set only after the profiles have arrived, so messages are not handed over when their
        // senders could not be fetched.
        missed = std::move(got);
    } catch (const AppError&) {
        co_return std::nullopt;
    }
    if (!self || self->isStale(generation))
        co_return std::nullopt;
    co_return missed;
}

// Asks for direct messages above the feed's mark and passes them through onMessage. When the
// answer was cut at its limit, it also renews the loaded direct threads.
QCoro::Task<void> MessagingController::catchUpDirect() {
    if (!m_userId)
        co_return;
    const CatchUpMark mark(this);
    const QString uid = *m_userId;
    const qint64 after = m_feedSeenTo;
    const quint64 gen = m_generation;
    QPointer<MessagingController> self(this);
    QCoro::Task<MessagingService::CatchUp> read = m_service->fetchDirectSince(after, uid);
    const std::optional<MessagingService::CatchUp> found = co_await missedWithSenders(std::move(read), gen);
    if (!found || !self || self->isStale(gen))
        co_return;
    const MessagingService::CatchUp& missed = *found;
    for (const ChatMessage& m : std::as_const(missed.messages)) {
        // No await lies between the messages, so the mark and the threads move together before
        // other code can run.
        m_feedSeenTo = std::max(m_feedSeenTo, m.id);
        onMessage(m, m.sender == uid);
    }
    if (!missed.cut)
        co_return;
    // Older direct messages were left unread: a loaded thread would hide the gap, so
    // each is read afresh (the open one now, the others when they are opened).
    debugLine(QStringLiteral("Kaçırılan mesajların sınırına gelindi: özel mesajlar"));
    // A copy of the keys, because the loop removes threads and loadThread inserts them.
    const QStringList keys = m_threads.keys();
    for (const QString& key : keys) {
        if (!key.startsWith(kDmPrefix))
            continue;
        // The thread starts again from its newest page, so having reached its oldest message
        // before no longer counts.
        m_exhausted.remove(key);
        if (key == m_selectedKey) {
            co_await loadThread(key);
            if (!self || self->isStale(gen))
                co_return;
        } else {
            // Dropping the thread is enough: select loads a conversation that has none.
            m_threads.remove(key);
        }
    }
    notify();
}

QCoro::Task<void> MessagingController::catchUpRoom(QString key) {
    const Conversation conversation = m_conversations.value(key);
    // A room needs its thread loaded, because the mark used below is kept for loaded rooms only.
    if (!m_userId || conversation.kind != ConversationKind::Room || !m_threads.contains(key))
        co_return;
    const CatchUpMark mark(this);
    const QString uid = *m_userId;
    const QString room = conversation.id;
    // Each room has its own mark, so a message in one room cannot hide a gap in another.
    const qint64 after = m_roomSeenTo.value(key);
    const quint64 gen = m_generation;
    QPointer<MessagingController> self(this);
    QCoro::Task<MessagingService::CatchUp> read = m_service->fetchRoomSince(after, room);
    const std::optional<MessagingService::CatchUp> found = co_await missedWithSenders(std::move(read), gen);
    if (!found || !self || self->isStale(gen) || !m_threads.contains(key))
        co_return;
    const MessagingService::CatchUp& missed = *found;
    for (const ChatMessage& m : std::as_const(missed.messages)) {
        m_roomSeenTo[key] = std::max(m_roomSeenTo.value(key), m.id);
        onMessage(m, m.sender == uid);
    }
    if (!missed.cut)
        co_return;
    // Older messages of the room were left unread: the thread starts again from the
    // newest page, and the older ones load page by page as usual.
    debugLine(QStringLiteral("Kaçırılan mesajların sınırına gelindi: ") + key);
    m_exhausted.remove(key);
    co_await loadThread(key);
}

QCoro::Task<void> MessagingController::poll() {
    // Only the open conversation is polled, and only once its first page is there; before that,
    // loadThread is responsible for it.
    if (!m_selectedKey || !m_conversations.contains(*m_selectedKey) || !m_threads.contains(*m_selectedKey))
        co_return;
    const QString key = *m_selectedKey;
    const quint64 gen = m_generation;
    QPointer<MessagingController> self(this);
    try {
        const Conversation conversation = m_conversations.value(key);
        // Reads the newest page like loadThread, but adds to the thread instead of replacing it,
        // so older pages the user has loaded stay.
        const QList<ChatMessage> page = co_await fetchPage(conversation, std::nullopt);
        if (!self || self->isStale(gen))
            co_return;
        const QSet<QString> senders = sendersOf(page);
        co_await fetchProfiles(senders);
        if (!self || self->isStale(gen))
            co_return;
        // Every message not yet in the thread, not only those above its last id:
        // a smaller id committed late would otherwise be lost.
        for (const ChatMessage& m : page)
            onMessage(m, m.sender == m_userId);
    } catch (const AppError&) {
        // Tried again at the next tick.
    }
}

QCoro::Task<void> MessagingController::refreshPresence() {
    if (!m_userId)
        co_return;
    const quint64 gen = m_generation;
    QPointer<MessagingController> self(this);
    try {
        // Reports this user as present first, then asks about the others; when the first call
        // fails, the second is not made.
        co_await m_service->touchPresence();
        if (!self || self->isStale(gen))
            co_return;
        // Collected after the await, so conversations that appeared in the meantime are included.
        QStringList peers;
        for (const QString& key : std::as_const(m_order)) {
            const Conversation& c = m_conversations[key];
            if (c.kind == ConversationKind::Dm)
                peers << c.id;
        }
        const QSet<QString> online = co_await m_service->presenceOf(peers);
        if (!self || self->isStale(gen))
            co_return;
        m_online = online;
        notify();
    } catch (const AppError&) {
        // The old set stays.
    }
}

// A blank text, an unknown key or a missing user sends nothing. Errors are deliberately not caught
// here: they reach the handler in startSend, or whoever awaits the task.
QCoro::Task<void> MessagingController::send(QString key, QString text) {
    const QString trimmed = text.trimmed();
    if (!m_conversations.contains(key) || trimmed.isEmpty() || !m_userId)
        co_return;
    // Trimmed before the cut, so surrounding spaces do not use up the permitted length.
    const QString body = cutToUnits(trimmed, kMaxBodyUnits);
    const Conversation c = m_conversations.value(key);
    const bool direct = c.kind == ConversationKind::Dm;
    const quint64 gen = m_generation;
    QPointer<MessagingController> self(this);
    // Arguments as named locals: GCC 12 mishandles temporaries inside co_await expressions.
    const QString sender = *m_userId;
    // Exactly one of the two is filled, by the kind of conversation; the other stays empty.
    std::optional<QString> recipient;
    std::optional<QString> room;
    (direct ? recipient : room) = c.id;
    const ChatMessage row = co_await m_service->insertMessage(body, sender, recipient, room);
    if (!self || self->isStale(gen))
        co_return;
    // Shows the stored row at once, without waiting for the feed. When the feed brings it too,
    // onMessage knows its id.
    onMessage(row, true);
}

QCoro::Task<void> MessagingController::openDirect(ChatProfile profile) {
    if (!m_userId || profile.id.isEmpty() || profile.id == *m_userId)
        co_return;
    // Stored before the conversation is made, so later lookups find this profile instead of a
    // placeholder. An existing conversation is kept with its last message.
    m_profiles.insert(profile.id, profile);
    const QString key = kDmPrefix + profile.id;
    if (!m_conversations.contains(key))
        addConversation(Conversation::direct(profile));
    co_await select(key);
}

QCoro::Task<QList<ChatProfile>> MessagingController::searchUsers(QString query) {
    QPointer<MessagingController> self(this);
    const QList<ChatProfile> found = co_await m_service->searchUsers(query);
    // Without a signed-in user there is no own id to leave out, so the result is returned as
    // found.
    if (!self || !m_userId)
        co_return found;
    QList<ChatProfile> others;
    for (const ChatProfile& p : found) {
        if (p.id != *m_userId)
            others.append(p);
    }
    co_return others;
}

QCoro::Task<void> MessagingController::reportMessage(ChatMessage message, QString reason) {
    co_await m_service->reportMessage(message.id, reason);
}

QCoro::Task<void> MessagingController::leavePresence() {
    try {
        co_await m_service->goOffline();
    } catch (const AppError&) {
        // Sign-out goes on.
    }
}

void MessagingController::startLeavePresence() {
    // Started without waiting, so the caller can go on while the request runs.
    spawn(leavePresence(), {}, QStringLiteral("Çevrimdışı bildirimi gönderilemedi"));
}

void MessagingController::dispose() {
    // The destructor calls this too, so a second call has to do nothing.
    if (m_disposed)
        return;
    if (m_sessionConnection)
        disconnect(m_sessionConnection);
    stopFeedAndTimers();
    // The object may live on after this. Suspended coroutines find themselves stale, and notify
    // stays silent.
    ++m_generation;
    m_disposed = true;
}

MessagingService::InsertHandler MessagingController::insertHandler() {
    // The subscription may call back after the controller has gone, so the handler holds a guarded
    // pointer instead of a bare this.
    QPointer<MessagingController> self(this);
    return [self](const ChatMessage& message) {
        if (self && !self->m_disposed)
            spawn(self->onInsert(message), {}, QStringLiteral("Canlı mesaj işlenemedi"));
    };
}

void MessagingController::startFeedAndTimers() {
    // Leaves an earlier subscription first, so there are never two feeds delivering the same
    // inserts.
    stopFeedAndTimers();
    QPointer<MessagingController> self(this);
    // Every join, the first too, is followed by a catch-up: what came after the load's
    // reads (or while the feed was away) before the feed joined arrives no other way.
    const auto joined = [self] {
        if (!self || self->m_disposed)
            return;
        // Counted before the catch-up starts, so a loadThread that is waiting sees the join even
        // if the catch-up ends early.
        ++self->m_joins;
        spawn(self->catchUp(), {}, QStringLiteral("Kaçırılan mesajlar alınamadı"));
    };
    m_unsubscribe = m_service->subscribeInserts(insertHandler(), joined);
    m_pollTimer.start();
    m_presenceTimer.start();
}

void MessagingController::stopFeedAndTimers() {
    if (m_unsubscribe) {
        // Moved out and cleared before the call, so a nested stop finds nothing to leave a second
        // time.
        const MessagingService::Unsubscribe leave = std::move(m_unsubscribe);
        m_unsubscribe = nullptr;
        leave();
    }
    m_pollTimer.stop();
    m_presenceTimer.stop();
}

void MessagingController::onPollTick() {
    spawn(poll(), {}, QStringLiteral("Sohbet yenilenemedi"));
}

void MessagingController::onPresenceTick() {
    spawn(refreshPresence(), {}, QStringLiteral("Çevrimiçi durumu alınamadı"));
}

// ---------------------------------------------------------------- reads

QList<Conversation> MessagingController::orderedConversations() const {
    // Rooms come first, in the order they were added. Direct conversations follow by the id of
    // their last message, so 57 stands before 40, and one without a message counts as 0 and goes
    // last.
    QList<Conversation> rooms;
    QList<Conversation> direct;
    for (const QString& key : m_order) {
        const Conversation& c = m_conversations[key];
        (c.kind == ConversationKind::Room ? rooms : direct).append(c);
    }
    // Stable, so conversations with equal ids, such as several without a message, do not change
    // places between calls.
    std::stable_sort(direct.begin(), direct.end(), [](const Conversation& a, const Conversation& b) {
        const qint64 x = a.lastMessage ? a.lastMessage->id : 0;
        const qint64 y = b.lastMessage ? b.lastMessage->id : 0;
        return x > y;
    });
    return rooms + direct;
}

std::optional<Conversation> MessagingController::conversation(const QString& key) const {
    const auto it = m_conversations.constFind(key);
    if (it == m_conversations.constEnd())
        return std::nullopt;
    return *it;
}

int MessagingController::totalUnread() const {
    int sum = 0;
    for (const Conversation& c : m_conversations)
        sum += c.unread;
    return sum;
}

std::optional<ChatProfile> MessagingController::profileOf(const QString& userId) const {
    const auto it = m_profiles.constFind(userId);
    if (it == m_profiles.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<QString> MessagingController::threadErrorOf(const QString& key) const {
    // An entry exists only after a failed load of that thread; loadThread removes it when the next
    // attempt starts.
    const auto it = m_threadErrors.constFind(key);
    if (it == m_threadErrors.constEnd())
        return std::nullopt;
    return *it;
}

// ---------------------------------------------------------------- from QML

void MessagingController::startSelect(const QString& key) {
    spawn(select(key), {}, QStringLiteral("Sohbet açılamadı"));
}

void MessagingController::startReload() {
    spawn(reload(), {}, QStringLiteral("Sohbet yüklenemedi"));
}

void MessagingController::startReloadThread(const QString& key) {
    spawn(reloadThread(key), {}, QStringLiteral("Sohbet yüklenemedi"));
}

void MessagingController::startLoadOlder(const QString& key) {
    spawn(loadOlder(key), {}, QStringLiteral("Eski mesajlar yüklenemedi"));
}

void MessagingController::startSend(const QString& key, const QString& text) {
    QPointer<MessagingController> self(this);
    // A failed send is the user's own action, so its text goes to the interface through
    // actionFailed. The guarded pointer covers a controller destroyed before the answer arrives.
    spawn(send(key, text), [self](const Error& e) {
        if (self)
            Q_EMIT self->actionFailed(e.message());
    });
}

} // namespace zv
