/*
 * Turns chat operations into table queries and remote calls on the backend client, and turns the
 * JSON answers into messages, profiles and presence sets. A request method builds its query first,
 * hands it by value to a small coroutine that awaits and parses it, and passes that task through
 * run. Message reads ask the server for the highest ids first, because a limit must keep the
 * newest rows; pages and catch-ups are then reversed to oldest first, while the recent direct
 * messages stay newest first. Live inserts take a separate path: a realtime channel whose records
 * go to the caller's handler until the returned function is called.
 */
#include "messaging/messaging_service.h"

#include "platform/backend/backend_client.h"
#include "platform/backend/realtime.h"
#include "platform/base/debug_line.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <functional>

namespace zv {

namespace messaging_detail {
// Rethrows the given exception as an AppError with a text for the user, so it does not return
// normally. The pointer must hold an exception, since rethrowing a null one is undefined. C++
// takes the first handler that matches, so the specific types have to stay above std::exception;
// below it, a rejected query would be reported as an unreachable server.
void rethrowMapped(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const AppError&) {
        // Already carries its final text; wrapping it again would put the connection prefix in
        // front of it.
        throw;
    } catch (const BackendNotConfiguredError& e) {
        throw AppError(e.message());
    } catch (const PostgrestError& e) {
        throw AppError(e.message());
    } catch (const FormatError&) {
        // a row of the wrong shape is the answer's fault, not the connection's
        throw AppError(unreadableAnswerText);
    } catch (const std::logic_error&) {
        throw; // a programming fault stays what it is
    } catch (const std::exception& e) {
        throw AppError(QStringLiteral("Sunucuya ulaşılamadı: ") + errorText(e));
    }
}
} // namespace messaging_detail

namespace {

const QString kProfileColumns =
    QStringLiteral("id, username, first_name, last_name, department, is_admin, badges");
const RestOrder kNewestFirst{false, RestOrder::Nulls::Last};

// An answer that is not an array gives an empty list, because toArray then returns an empty array.
// A row that fromJson rejects by throwing loses the whole list, not just that row.
QList<ChatMessage> parseMessages(const QJsonValue& rows) {
    QList<ChatMessage> out;
    for (const QJsonValue& row : rows.toArray())
        out << ChatMessage::fromJson(row.toObject());
    return out;
}

QList<ChatProfile> parseProfiles(const QJsonValue& rows) {
    QList<ChatProfile> out;
    for (const QJsonValue& row : rows.toArray())
        out << ChatProfile::fromJson(row.toObject());
    return out;
}

// Answers oldest first: rows that arrive as 9, 8, 7 are returned as 7, 8, 9. The query is taken by
// value so that it lives in the coroutine frame across the await; a reference could dangle once
// the caller has returned.
QCoro::Task<QList<ChatMessage>> fetchPage(RestQuery query) {
    QList<ChatMessage> page = parseMessages(co_await query.execute());
    std::reverse(page.begin(), page.end());
    co_return page;
}

// Keeps the server's order. fetchBackTo depends on this, as it reads the lowest id of a page from
// its last element.
QCoro::Task<QList<ChatMessage>> fetchNewestFirst(RestQuery query) {
    co_return parseMessages(co_await query.execute());
}

QCoro::Task<QList<ChatProfile>> fetchProfileRows(RestQuery query) {
    co_return parseProfiles(co_await query.execute());
}

// Expects a bare object rather than an array, so the query must have been built with single().
QCoro::Task<ChatMessage> fetchOneMessage(RestQuery query) {
    const QJsonValue row = co_await query.execute();
    co_return ChatMessage::fromJson(row.toObject());
}

// Drops the answer but still awaits the call, so a failure reaches the caller as an exception.
QCoro::Task<void> ignoreResult(QCoro::Task<QJsonValue> call) {
    co_await std::move(call);
}

// Collects the ids whose flag is true. A row with "u1" and true adds u1; a row with false, or
// without a string, adds nothing, so absence from the set means not reported online.
QCoro::Task<QSet<QString>> readPresence(QCoro::Task<QJsonValue> call) {
    const QJsonValue rows = co_await std::move(call);
    QSet<QString> online;
    for (const QJsonValue& row : rows.toArray()) {
        // A row is (id text, online flag). The JSON reader does not keep the
        // column order, so the two are told apart by their types.
        std::optional<QString> id;
        bool flag = false;
        for (const QJsonValue& v : row.toObject()) {
            if (v.isString() && !id)
                id = v.toString();
            else if (v.isBool())
                flag = v.toBool();
        }
        if (id && flag)
            online.insert(*id);
    }
    co_return online;
}

} // namespace

QCoro::Task<QList<ChatMessage>> MessagingService::fetchRoomPage(QString room,
                                                                std::optional<qint64> before) const {
    RestQuery q = m_client->from(QStringLiteral("messages"));
    q.select(QStringLiteral("*")).eq(QStringLiteral("room"), room);
    // The bound is strict, so passing the oldest loaded id does not bring that message again:
    // before = 120 gives ids up to 119.
    if (before)
        q.lt(QStringLiteral("id"), static_cast<double>(*before));
    q.order(QStringLiteral("id"), kNewestFirst).limit(kPageSize);
    return run(fetchPage(std::move(q)));
}

QCoro::Task<QList<ChatMessage>> MessagingService::fetchDirectPage(QString userId, QString peerId,
                                                                  std::optional<qint64> before) const {
    // Selects one conversation: the room must be null, and the pair must match in either
    // direction, since both sides' messages belong to the same thread.
    RestQuery q = m_client->from(QStringLiteral("messages"));
    q.select(QStringLiteral("*")).is(QStringLiteral("room"), QJsonValue::Null);
    // The builder quotes each id, so no id text can change the filter.
    q.orWhere({RestFilter::andGroup({RestFilter::eq(QStringLiteral("sender"), userId),
                                     RestFilter::eq(QStringLiteral("recipient"), peerId)}),
               RestFilter::andGroup({RestFilter::eq(QStringLiteral("sender"), peerId),
                                     RestFilter::eq(QStringLiteral("recipient"), userId)})});
    if (before)
        q.lt(QStringLiteral("id"), static_cast<double>(*before));
    q.order(QStringLiteral("id"), kNewestFirst).limit(kPageSize);
    return run(fetchPage(std::move(q)));
}

QCoro::Task<QList<ChatMessage>> MessagingService::fetchRecentDirect() const {
    RestQuery q = m_client->from(QStringLiteral("messages"));
    q.select(QStringLiteral("*"))
        .is(QStringLiteral("room"), QJsonValue::Null)
        .order(QStringLiteral("id"), kNewestFirst)
        .limit(kRecentDirectLimit);
    return run(fetchNewestFirst(std::move(q)));
}

namespace {

using PageQuery = std::function<RestQuery(std::optional<qint64> before)>;

// Walks backwards from the newest row, one query per page, until a page comes back short or
// kCatchUpPages pages are read. With a limit of 3, pages 9 8 7 and 6 5 end the walk at the second
// and give 5 6 7 8 9. Paging by id instead of by offset means that messages arriving meanwhile,
// having higher ids, do not shift the later pages.
QCoro::Task<MessagingService::CatchUp> fetchBackTo(PageQuery pageQuery) {
    MessagingService::CatchUp out;
    std::optional<qint64> before;
    for (int n = 0; n < MessagingService::kCatchUpPages; ++n) {
        RestQuery query = pageQuery(before);
        auto fetching = fetchNewestFirst(std::move(query));
        const QList<ChatMessage> page = co_await std::move(fetching);
        out.messages += page;
        // A short page is taken as the end of the range, so kCatchUpLimit must not exceed the
        // number of rows the server is willing to return; otherwise the walk would stop early with
        // cut unset.
        if (page.size() < MessagingService::kCatchUpLimit) {
            std::reverse(out.messages.begin(), out.messages.end());
            co_return out;
        }
        // The page is full here, so last() exists and holds its lowest id, which becomes the
        // exclusive upper bound of the next query.
        before = page.last().id;
    }
    // Every page was full, so older rows may remain between afterId and the oldest one returned.
    // It is also set when the last page happened to end exactly at the range's start.
    out.cut = true;
    std::reverse(out.messages.begin(), out.messages.end());
    co_return out;
}

} // namespace

QCoro::Task<MessagingService::CatchUp> MessagingService::fetchDirectSince(qint64 afterId,
                                                                          QString userId) const {
    BackendClient* client = m_client;
    // Later pages are built after this function has returned, so the lambda copies its values and
    // does not capture this. The client is a raw pointer and must outlive the read. Both id bounds
    // are exclusive: afterId 100 with before 180 covers 101 to 179.
    const PageQuery page = [client, afterId, userId](std::optional<qint64> before) {
        RestQuery q = client->from(QStringLiteral("messages"));
        q.select(QStringLiteral("*")).is(QStringLiteral("room"), QJsonValue::Null);
        q.gt(QStringLiteral("id"), static_cast<double>(afterId));
        if (before)
            q.lt(QStringLiteral("id"), static_cast<double>(*before));
        q.orWhere({RestFilter::eq(QStringLiteral("sender"), userId),
                   RestFilter::eq(QStringLiteral("recipient"), userId)});
        q.order(QStringLiteral("id"), kNewestFirst).limit(kCatchUpLimit);
        return q;
    };
    return run(fetchBackTo(page));
}

QCoro::Task<MessagingService::CatchUp> MessagingService::fetchRoomSince(qint64 afterId, QString room) const {
    BackendClient* client = m_client;
    // Captures by value for the same reason as the direct read, as it is called again for each
    // further page.
    const PageQuery page = [client, afterId, room](std::optional<qint64> before) {
        RestQuery q = client->from(QStringLiteral("messages"));
        q.select(QStringLiteral("*")).eq(QStringLiteral("room"), room);
        q.gt(QStringLiteral("id"), static_cast<double>(afterId));
        if (before)
            q.lt(QStringLiteral("id"), static_cast<double>(*before));
        q.order(QStringLiteral("id"), kNewestFirst).limit(kCatchUpLimit);
        return q;
    };
    return run(fetchBackTo(page));
}

QCoro::Task<QList<ChatProfile>> MessagingService::fetchProfiles(QSet<QString> ids) const {
    // Answers without a request when there is nothing to look up.
    if (ids.isEmpty())
        co_return QList<ChatProfile>{};
    QStringList list(ids.begin(), ids.end());
    // A QSet has no fixed order; sorting makes equal sets produce the same query.
    list.sort();
    RestQuery q = m_client->from(QStringLiteral("profiles"));
    q.select(kProfileColumns).in(QStringLiteral("id"), list);
    co_return co_await run(fetchProfileRows(std::move(q)));
}

// Returns an empty string for fewer than two UTF-16 units after trimming, which searchUsers takes
// as "do not search". " al " becomes "%al%". The outer percent signs are added after escapeLike so
// that they remain wildcards matching anywhere in the name.
QString MessagingService::searchPattern(const QString& query) {
    // No lower-casing here: the server's ilike already ignores case, and
    // plain lower-casing turns "İ" into "i" + a combining dot that never matches.
    const QString q = query.trimmed();
    if (q.size() < 2)
        return {};
    return QLatin1Char('%') + escapeLike(q) + QLatin1Char('%');
}

QCoro::Task<QList<ChatProfile>> MessagingService::searchUsers(QString query) const {
    const QString pattern = searchPattern(query);
    if (pattern.isEmpty())
        co_return QList<ChatProfile>{};
    RestQuery q = m_client->from(QStringLiteral("profiles"));
    q.select(kProfileColumns)
        .ilike(QStringLiteral("username"), pattern)
        .order(QStringLiteral("username"), kNewestFirst)
        .limit(kSearchLimit);
    co_return co_await run(fetchProfileRows(std::move(q)));
}

// Returns the stored row, including the id the server gave it, rather than the values sent.
// Whether recipient and room fit together is not checked here. A direct message needs its room
// left unset, because the direct reads select rows whose room is null.
QCoro::Task<ChatMessage> MessagingService::insertMessage(QString body, QString sender,
                                                         std::optional<QString> recipient,
                                                         std::optional<QString> room) const {
    QJsonObject row{
        {QStringLiteral("sender"), sender},
        {QStringLiteral("body"), body},
        {QStringLiteral("room"), room ? QJsonValue(*room) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("recipient"), recipient ? QJsonValue(*recipient) : QJsonValue(QJsonValue::Null)}};
    RestQuery q = m_client->from(QStringLiteral("messages"));
    q.insert(row).select(QStringLiteral("*")).single();
    return run(fetchOneMessage(std::move(q)));
}

QCoro::Task<void> MessagingService::touchPresence() const {
    return run(ignoreResult(m_client->rpc(QStringLiteral("touch_presence"))));
}

QCoro::Task<QSet<QString>> MessagingService::presenceOf(QStringList ids) const {
    ids.removeDuplicates(); // keeps the first of each
    if (ids.isEmpty())
        co_return QSet<QString>{};
    QJsonObject args;
    // The key has to match the parameter name of the server function, since rpc arguments are
    // passed by name.
    args.insert(QStringLiteral("p_ids"), QJsonArray::fromStringList(ids));
    co_return co_await run(readPresence(m_client->rpc(QStringLiteral("presence_of"), args)));
}

QCoro::Task<void> MessagingService::goOffline() const {
    return run(ignoreResult(m_client->rpc(QStringLiteral("go_offline"))));
}

QCoro::Task<void> MessagingService::reportMessage(qint64 messageId, QString reason) const {
    return run(ignoreResult(m_client->rpc(QStringLiteral("report_message"),
                                          QJsonObject{{QStringLiteral("mid"), static_cast<double>(messageId)},
                                                      {QStringLiteral("why"), reason}})));
}

// The caller must keep the returned function and call it to end the feed; merely dropping it
// leaves the channel subscribed. The handler is copied into the connection, so whatever it
// captures must stay valid as long as the channel can deliver.
MessagingService::Unsubscribe MessagingService::subscribeInserts(InsertHandler handler,
                                                                 std::function<void()> joined) const {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    // The time in microseconds gives successive subscriptions different channel names, so a new
    // feed does not share a name with an earlier one.
    const QString name = QStringLiteral("messages-") + QString::number(micros);
    QPointer<RealtimeChannel> channel = m_client->channel(name);
    channel->onInsert(QStringLiteral("public"), QStringLiteral("messages"));
    // Connected before subscribe() so that no early record or join is missed. The channel is also
    // the context object, so the connections end with it.
    QObject::connect(channel, &RealtimeChannel::inserted, channel,
                     [handler](const QString&, const QString& table, const QJsonObject& record) {
                         if (table != QLatin1String("messages"))
                             return;
                         // An unreadable record is logged and skipped, and the feed goes on. Other
                         // exception types from the handler are not caught here.
                         try {
                             handler(ChatMessage::fromJson(record));
                         } catch (const FormatError& e) {
                             debugLine(QStringLiteral("Canlı mesaj okunamadı: ") + e.typeName());
                         }
                     });
    // Calling an empty std::function would throw, so the signal is connected just when a callback
    // was given. It runs at every subscribed signal, not once.
    if (joined)
        QObject::connect(channel, &RealtimeChannel::subscribed, channel, joined);
    channel->subscribe();
    QPointer<BackendClient> client = m_client;
    // Holds guarded pointers, so calling it after the client or the channel was destroyed does
    // nothing.
    return [client, channel]() {
        if (client && channel)
            client->removeChannel(channel);
    };
}

} // namespace zv
