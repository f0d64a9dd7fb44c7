/*
 * Answers the chat's HTTP requests from in-memory lists that a test fills directly or through
 * add() and addProfile(). install() registers the handlers on a FakeBackend; reads filter the
 * lists on each request, and a posted message is appended, so later reads return it. The handlers
 * capture this object by pointer, so it must stay alive and in place for as long as the fake can
 * call them.
 */
#pragma once

#include "support/backend/fake_backend.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <optional>

namespace zv::test {

// The messages and profiles tables behind the loopback fake, answering the
// filters the chat sends.
class ChatServer {
public:
    // Rows may be added in any order, since every read sorts its hits by id.
    QList<QJsonObject> messages;
    QList<QJsonObject> profiles;
    // Ids listed here are reported as online by presence_of; the touch_presence and go_offline
    // routes do not change the set.
    QSet<QString> online;
    qint64 nextId = 1000;
    // Requests of this kind ("recent", "thread", "profiles") answer slowly.
    QString slow;
    // Mutable because the const profile handler counts its own requests.
    mutable int profileRequests = 0;
    // The time stamped on sent rows; empty for the current time.
    QString insertTime = "2026-03-01T11:00:00Z";
    // Sent rows also go out on the realtime feed, after the answer, as the
    // server's insert feed delivers them to every signed-in reader.
    bool feedInserts = false;

    void install(FakeBackend& fake) {
        installMessages(fake);
        installProfiles(fake);
    }
    // The profiles route replaces any earlier one (a screen kit serves the
    // signed-in user's own profile until then).
    void installProfiles(FakeBackend& fake) {
        fake.route("GET", "/rest/v1/profiles",
                   [this](const RecordedRequest& r) { return answerProfiles(r); });
    }
    void installMessages(FakeBackend& fake) {
        fake.route("GET", "/rest/v1/messages",
                   [this](const RecordedRequest& r) { return answerMessages(r); });
        fake.route("POST", "/rest/v1/messages", [this, &fake](const RecordedRequest& r) {
            FakeReply reply = insert(r);
            if (feedInserts) {
                // The row is copied now, because another insert may have changed messages.last()
                // by the time the timer fires.
                const QJsonObject row = messages.last();
                // A zero timer fires on a later turn of the event loop, after this handler has
                // returned its reply. Using the fake as context drops the push if the fake is
                // destroyed first.
                QTimer::singleShot(0, &fake, [&fake, row] { fake.pushInsert("public", "messages", row); });
            }
            return reply;
        });
        // These calls are acknowledged with an empty 204 and leave no trace in the lists.
        for (const char* name : {"touch_presence", "go_offline", "report_message"})
            fake.route("POST", QString("/rest/v1/rpc/") + name,
                       [](const RecordedRequest&) { return FakeReply::empty(204); });
        // Gives one row per requested id, in request order; an id that is not in the online set
        // comes back as false, not left out.
        fake.route("POST", "/rest/v1/rpc/presence_of", [this](const RecordedRequest& r) {
            QJsonArray rows;
            for (const QJsonValue& id : r.json().toObject().value("p_ids").toArray())
                rows.append(QJsonObject{{"user_id", id}, {"online", online.contains(id.toString())}});
            return FakeReply::json(rows);
        });
    }

    // Recipient and room are JSON values so that a caller can pass null, which the "is.null" room
    // filter depends on. The creation time is the same for all rows added here, so only the ids
    // order them.
    QJsonObject add(const QString& sender, const QJsonValue& recipient, const QJsonValue& room,
                    const QString& body = "mesaj", std::optional<qint64> id = std::nullopt) {
        // The argument of value_or is evaluated even when an id is given, so nextId advances
        // either way: with nextId at 1000, adding id 5 makes the next automatic id 1001.
        const QJsonObject r{{"id", double(id.value_or(nextId++))},
                            {"sender", sender},
                            {"recipient", recipient},
                            {"room", room},
                            {"body", body},
                            {"created_at", "2026-03-01T10:00:00Z"}};
        messages.append(r);
        return r;
    }
    void addProfile(const QString& id, const QString& first, const QString& last,
                    const QString& username = {}) {
        profiles.append(QJsonObject{{"id", id},
                                    {"username", username.isEmpty() ? id : username},
                                    {"first_name", first},
                                    {"last_name", last}});
    }

private:
    FakeReply maybeSlow(const QString& kind, FakeReply reply) const {
        // Each caller passes a non-empty kind, so an empty slow delays nothing.
        if (kind == slow)
            reply.delayed(std::chrono::milliseconds(400));
        return reply;
    }

    // A row must pass every filter present in the query. The hits are then sorted newest first and
    // cut to the limit, so the limit keeps the highest ids.
    FakeReply answerMessages(const RecordedRequest& r) const {
        const QString room = r.queryValue("room");
        const QString orFilter = r.queryValue("or");
        QStringList idFilters; // "lt.5", "gt.2": a catch-up page sends both
        for (const auto& [name, value] : r.queryItems())
            if (name == "id")
                idFilters << value;
        // For a conversation between a and b the filter holds "and(sender.eq.a,recipient.eq.b)"
        // and its mirror image. Only the first group is captured, giving [a, b]; the comparison
        // below accepts both directions.
        QStringList pair;
        static const QRegularExpression party("and\\(sender\\.eq\\.([^,]+),recipient\\.eq\\.([^)]+)\\)");
        const QRegularExpressionMatch m = party.match(orFilter);
        if (m.hasMatch())
            pair << m.captured(1) << m.captured(2);
        // The direct catch-up: "(sender.eq.u,recipient.eq.u)".
        static const QRegularExpression either("^\\(sender\\.eq\\.([^,]+),recipient\\.eq\\.([^)]+)\\)$");
        // The anchors keep the two forms apart: the conversation filter has "and(" after its
        // opening bracket and cannot match here, and this flat form has no "and(" for the other
        // pattern.
        const QRegularExpressionMatch own = either.match(orFilter);
        QList<QJsonObject> hits;
        for (const QJsonObject& row : messages) {
            // A null room reads as an empty string, so direct messages do not match a named room.
            if (room.startsWith("eq.") && row.value("room").toString() != room.mid(3))
                continue;
            if (room == "is.null" && !row.value("room").isNull())
                continue;
            // The two conditions are alternatives, so a row is dropped only when neither its
            // sender nor its recipient matches.
            if (own.hasMatch() && row.value("sender").toString() != own.captured(1) &&
                row.value("recipient").toString() != own.captured(2))
                continue;
            if (!pair.isEmpty()) {
                const QStringList parties{row.value("sender").toString(), row.value("recipient").toString()};
                if (!(parties == pair || parties == QStringList{pair.at(1), pair.at(0)}))
                    continue;
            }
            const qint64 id = row.value("id").toInteger();
            bool inRange = true;
            // Bounds are exclusive and all must hold: "gt.2" with "lt.5" keeps ids 3 and 4.
            for (const QString& f : std::as_const(idFilters)) {
                if (f.startsWith("lt.") && id >= f.mid(3).toLongLong())
                    inRange = false;
                if (f.startsWith("gt.") && id <= f.mid(3).toLongLong())
                    inRange = false;
            }
            if (inRange)
                hits.append(row);
        }
        std::sort(hits.begin(), hits.end(), [](const QJsonObject& a, const QJsonObject& b) {
            return a.value("id").toInteger() > b.value("id").toInteger();
        });
        // Text that is not a number becomes 0, which yields an empty array, so a query has to
        // carry a limit to get rows.
        const int limit = r.queryValue("limit").toInt();
        QJsonArray out;
        for (const QJsonObject& row : hits.mid(0, limit))
            out.append(row);
        // Direct messages without a party filter count as "recent". Room reads, conversations and
        // the direct catch-up all count as "thread" when slow is compared.
        const bool recent = room == "is.null" && orFilter.isEmpty();
        return maybeSlow(recent ? "recent" : "thread", FakeReply::json(out));
    }

    // The id and time are set here and replace any the client sent; its other fields are stored as
    // they came. The row is appended before returning, which the POST route relies on when it
    // takes messages.last() for the feed. The answer is an array holding the one stored row.
    FakeReply insert(const RecordedRequest& r) {
        QJsonObject row = r.json().toObject();
        row.insert("id", double(nextId++));
        row.insert("created_at",
                   insertTime.isEmpty() ? QDateTime::currentDateTimeUtc().toString(Qt::ISODate) : insertTime);
        messages.append(row);
        return FakeReply::json(QJsonArray{row}, 201);
    }

    // By "id=in.(a,b)", "id=eq.a" or a "username=ilike.%text%" search.
    FakeReply answerProfiles(const RecordedRequest& r) const {
        const QString in = r.queryValue("id");
        const QString like = r.queryValue("username");
        QStringList wanted;
        // Cuts off "in.(" and the closing bracket: "in.(a,b)" has 8 characters, so 3 are taken
        // from position 4, leaving "a,b".
        if (in.startsWith("in."))
            wanted = in.mid(4, in.size() - 5).split(',');
        else if (in.startsWith("eq."))
            wanted << in.mid(3);
        // "ilike.%Al%" becomes "al"; backslashes go too, so an escaped character is compared as
        // itself. Without a username filter the result is not used.
        const QString needle = like.mid(6).remove('%').remove('\\').toLower();
        QJsonArray out;
        for (const QJsonObject& p : profiles) {
            // A username search takes precedence over an id filter. With neither, wanted is empty
            // and no profile is returned.
            const bool hit = like.startsWith("ilike.")
                                 ? p.value("username").toString().toLower().contains(needle)
                                 : wanted.contains(p.value("id").toString());
            if (hit)
                out.append(p);
        }
        // Counted when the request is handled, so a delayed answer is already included before it
        // arrives.
        ++profileRequests;
        return maybeSlow("profiles", FakeReply::json(out));
    }
};

} // namespace zv::test
