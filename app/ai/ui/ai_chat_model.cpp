/*
 * Runs the AI chat page: it holds the conversation, the question and course fields, the sending
 * and error state, and the credit line. A question goes from send() into sendTask(), which appends
 * it, asks the service with the whole conversation, repeats once after a retryable failure, and
 * then appends the answer or sets the error. Services come from setServices() or are looked up in
 * the surrounding scope. Requests are coroutines that can outlive the page or the signed-in
 * account, so after a wait they check a QPointer and an account ticket before touching state.
 */
#include "ai/ui/ai_chat_model.h"

#include "account/session_controller.h"
#include "ai/ai_scope.h"
#include "ai/ai_service.h"
#include "core/ai/ai_error.h"
#include "core/ui/scopes.h"
#include "core/ui/snack_bar.h"
#include "platform/async/spawn.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QTextBoundaryFinder>

namespace zv {

void AiChatMessageList::append(const AiChatMessage& message) {
    const int row = int(m_messages.size());
    beginInsertRows({}, row, row);
    m_messages.append(message);
    endInsertRows();
    Q_EMIT countChanged();
}

void AiChatMessageList::removeLast() {
    // An empty list would give row -1, which beginRemoveRows() does not accept.
    if (m_messages.isEmpty())
        return;
    const int row = int(m_messages.size()) - 1;
    beginRemoveRows({}, row, row);
    m_messages.removeLast();
    endRemoveRows();
    Q_EMIT countChanged();
}

void AiChatMessageList::clear() {
    if (m_messages.isEmpty())
        return;
    beginResetModel();
    m_messages.clear();
    endResetModel();
    Q_EMIT countChanged();
}

int AiChatMessageList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_messages.size());
}

QVariant AiChatMessageList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_messages.size())
        return {};
    const AiChatMessage& m = m_messages[index.row()];
    // Any role other than isUser yields the content, the standard display role included.
    return role == Qt::UserRole + 1 ? QVariant(m.isUser) : QVariant(m.content);
}

QHash<int, QByteArray> AiChatMessageList::roleNames() const {
    return {{Qt::UserRole + 1, "isUser"}, {Qt::UserRole + 2, "content"}};
}

AiChatModel::AiChatModel(QObject* parent) : QObject(parent) {
    // Forwards list changes, so properties that depend on the messages are re-read without a
    // separate signal.
    connect(&m_messages, &AiChatMessageList::countChanged, this, &AiChatModel::changed);
}

AiChatModel::~AiChatModel() = default;

void AiChatModel::setServices(AiChat* chat, AiChatCredits* credits, RetryWaiter* waiter) {
    m_chat = chat;
    m_credits = credits;
    m_waiter = waiter;
}

void AiChatModel::setSession(SessionController* session) {
    if (m_session)
        disconnect(m_session, nullptr, this, nullptr);
    // The old session was disconnected above; otherwise its changes would keep triggering account
    // checks here.
    m_session = session;
    if (m_session)
        connect(m_session, &SessionController::changed, this, &AiChatModel::userMaybeChanged);
    QPointer<SessionController> guard(session);
    setUserSource([guard] { return guard ? guard->userIdText() : QString(); });
}

void AiChatModel::setUserSource(std::function<QString()> currentUserId) {
    m_userSource = std::move(currentUserId);
    m_account.setUserSource(
        [this] { return std::optional<QString>(m_userSource ? m_userSource() : QString()); });
    Q_EMIT changed();
    userMaybeChanged();
}

void AiChatModel::componentComplete() {
    resolveServices();
    // A user source set before completion wins over the session found in the scope.
    if (!m_userSource)
        setSession(scopeFor<SessionController>(this, scope_names::session));
}

void AiChatModel::resolveServices() {
    // Services already set are kept. Sending and loading the quota call this again, so a service
    // that was not there at completion can still be picked up.
    if (m_chat)
        return;
    if (auto* holder = scopeFor<AiScopeHolder>(this, scope_names::ai); holder && holder->service()) {
        m_chat = holder->service();
        m_credits = holder->service();
    }
}

bool AiChatModel::signedIn() const {
    return m_account.currentUser().has_value();
}

void AiChatModel::userMaybeChanged() {
    if (m_account.accountChanged()) {
        // Another account: nothing of the last one may be shown or sent under it.
        m_messages.clear();
        m_error.reset();
        m_quota.reset();
        // A request of the previous account may still be running. Clearing the flag lets the new
        // user send at once; the old request stops at its ticket check.
        m_sending = false;
        m_quotaRequested = false;
        setQuestion(QString());
        setCourse(QString());
        Q_EMIT changed();
    }
    if (!m_quotaRequested && signedIn()) {
        // Set before loading, so repeated session signals ask for the quota only once per account.
        m_quotaRequested = true;
        loadQuota();
    }
}

void AiChatModel::setQuestion(const QString& text) {
    if (text == m_question)
        return;
    m_question = text;
    Q_EMIT questionChanged();
}

void AiChatModel::setCourse(const QString& text) {
    const QString cut = text.left(kMaxCourse);
    // Compares the cut text, so typing past the limit changes nothing and emits no signal.
    if (cut == m_course)
        return;
    m_course = cut;
    Q_EMIT courseChanged();
}

QString AiChatModel::creditText() const {
    if (!m_quota)
        return {};
    if (m_quota->unlimited)
        return QStringLiteral("Sınırsız");
    return QStringLiteral("Kalan: %1/%2").arg(m_quota->remaining()).arg(qMax(0, m_quota->limit));
}

QString AiChatModel::cutQuestion(const QString& text) {
    if (text.size() <= kMaxQuestion)
        return text;
    // The limit counts UTF-16 units. If the last kept unit is the first half of a surrogate pair,
    // it is dropped too, so the result can be one unit shorter than the limit but never ends in
    // half a character.
    int n = kMaxQuestion;
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

// Counts what a reader sees as characters: an "e" followed by a combining accent is one. The
// finder returns -1 past the end, which stops the loop, so empty text gives 0.
int AiChatModel::characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString AiChatModel::limitText(const QString& text, int maxCharacters) {
    // A visible character takes at least one UTF-16 unit, so text this short cannot exceed the
    // limit and needs no scan.
    if (text.size() <= maxCharacters)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype end = 0;
    while (count < maxCharacters) {
        const qsizetype next = finder.toNextBoundary();
        // The text ran out before the limit. With a limit of 3, two emoji of two units each give
        // boundaries 2 and 4, then -1, and the text is returned whole; "abcde" stops at 3 and
        // gives "abc".
        if (next < 0)
            return text;
        end = next;
        ++count;
    }
    return text.left(end);
}

void AiChatModel::send(const QVariant& text) {
    if (text.isValid() && !text.isNull())
        spawn(sendTask(text.toString()));
    else
        spawn(sendTask());
}

QCoro::Task<void> AiChatModel::sendTask(std::optional<QString> text) {
    const QString trimmed = text.value_or(m_question).trimmed();
    // These checks come before any state changes, so an ignored call leaves the typed question and
    // the messages as they were.
    if (trimmed.isEmpty() || m_sending)
        co_return;
    resolveServices();
    AiChat* chat = m_chat;
    if (!chat)
        co_return;
    QPointer<AiChatModel> self(this);
    // Taken before the first wait, so it stands for the account that asked the question.
    const AccountGuard::Ticket account = m_account.ticket();
    m_messages.append(AiChatMessage{true, cutQuestion(trimmed)});
    setQuestion(QString());
    m_sending = true;
    m_error.reset();
    Q_EMIT changed();
    Q_EMIT scrollToEndRequested();

    RetryWaiter* waiter = m_waiter;
    if (!waiter) {
        if (!m_ownWaiter)
            m_ownWaiter = std::make_unique<TimerRetryWaiter>();
        waiter = m_ownWaiter.get();
    }
    bool retried = false;
    std::optional<AiChatReply> reply;
    std::optional<QString> failure;
    while (true) {
        // Copied for each attempt, because the list can be cleared or changed while the request is
        // suspended.
        const QList<AiChatMessage> conversation = m_messages.messages();
        const QString course = m_course.trimmed();
        bool retry = false;
        try {
            reply.emplace(co_await chat->chat(conversation, course));
        } catch (const AiError& e) {
            if (e.retryable() && !retried)
                retry = true;
            else
                failure = e.message();
        } catch (...) {
            // An answer of an unexpected shape: the page must not stay busy.
            failure = genericError;
        }
        if (!self)
            co_return;
        if (!m_account.holds(account)) {
            // Runs the reset in case the session's own signal has not arrived yet. m_sending is
            // not touched here, as it may already belong to the next user's request.
            userMaybeChanged();
            co_return;
        }
        if (!retry)
            break;
        retried = true;
        co_await waiter->wait(kRetryDelay);
        if (!self)
            co_return;
        if (!m_account.holds(account)) {
            userMaybeChanged();
            co_return;
        }
    }
    // The loop ends with either a reply or a failure set. On failure the question stays as the
    // last message, which is what retryLastTask() looks for.
    if (reply) {
        m_messages.append(AiChatMessage{false, reply->reply});
        m_quota = reply->quota;
    } else {
        m_error = failure;
    }
    m_sending = false;
    Q_EMIT changed();
    Q_EMIT scrollToEndRequested();
    Q_EMIT focusRequested();
}

void AiChatModel::retryLast() {
    spawn(retryLastTask());
}

QCoro::Task<void> AiChatModel::retryLastTask() {
    const QList<AiChatMessage>& all = m_messages.messages();
    if (all.isEmpty() || !all.last().isUser || m_sending)
        co_return;
    // Copied before the removal, since all refers to the live list. The question is removed
    // because sendTask() appends it again and it would otherwise appear twice.
    const QString content = all.last().content;
    m_messages.removeLast();
    co_await sendTask(content);
}

void AiChatModel::newConversation() {
    if (!canStartOver())
        return;
    m_messages.clear();
    // The quota is kept, as it belongs to the account and not to the conversation.
    m_error.reset();
    Q_EMIT changed();
}

void AiChatModel::loadQuota() {
    spawn(loadQuotaTask());
}

QCoro::Task<void> AiChatModel::loadQuotaTask() {
    resolveServices();
    AiChatCredits* credits = m_credits;
    if (!credits)
        co_return;
    QPointer<AiChatModel> self(this);
    const AccountGuard::Ticket account = m_account.ticket();
    std::optional<AiQuota> quota;
    try {
        quota.emplace(co_await credits->chatQuota());
    } catch (const AiError&) {
        // The credit line simply stays hidden.
    } catch (...) {
    }
    // A quota that arrives after an account change is dropped, so one user's credits are not shown
    // to another.
    if (!self || !m_account.holds(account) || !quota)
        co_return;
    m_quota = quota;
    Q_EMIT changed();
}

void AiChatModel::copyAnswer(int index) {
    const QList<AiChatMessage>& all = m_messages.messages();
    if (index < 0 || index >= all.size())
        return;
    if (auto* clipboard = QGuiApplication::clipboard())
        clipboard->setText(all[index].content);
    // qmlEngine() is null for an object that was not created by a QML engine; the text is still
    // copied then, just without the message.
    if (QQmlEngine* engine = qmlEngine(this))
        SnackBar::of(engine)->show(QStringLiteral("Cevap kopyalandı."));
    Q_EMIT copied();
}

} // namespace zv
