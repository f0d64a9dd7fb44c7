/*
 * Answers the admin console's requests from one AdminFakeState, which tests fill beforehand and
 * inspect afterwards. AdminFake registers handlers on a FakeBackend: GET routes build JSON from
 * the state at request time, and POST routes change it, so the next read shows the change. Every
 * handler holds the state through a shared pointer. Procedures go through rpc(), which first
 * checks for a planned refusal, and the content changes also add an audit row. The handlers do not
 * sort, so rows come back in the order they are stored.
 */
#pragma once

// An in-memory admin side of the backend for the console's screen tests:
// profiles with suspensions, open password requests, statistics, the portal
// flag and the procedures and edge function that change them. Install it
// after kit.signIn (its profiles route replaces the kit's) and add the
// signed-in admin with addProfile.
#include "support/backend/fake_backend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>

#include <memory>

namespace zv::test {

// Plain data with no checks of its own: tests write to it directly, and whatever they put in is
// what the routes answer.
struct AdminFakeState {
    QList<QJsonObject> profiles; // newest first
    // Holds user ids, not usernames: "u-ayse" rather than "ayse".
    QSet<QString> suspended;
    // Only rows whose status is "open" are answered; rows with another status may be stored but
    // stay out of the list.
    QList<QJsonObject> requests; // password_reset_requests rows, newest first
    QJsonObject stats{{"users", 0}};
    bool oisForEveryone = false;
    // Keyed by user id; a second reset for the same user replaces the first password.
    QHash<QString, QString> passwords; // set through admin-reset-password
    // Procedure or function names that answer with this refusal next.
    QHash<QString, FakeReply> failNext;

    // The content tabs' rows (installContent), newest first.
    QList<QJsonObject> announcements;
    QList<QJsonObject> bugs;
    QList<QJsonObject> complaints;
    // Keep the ids unique: admin_set_release_active changes every row whose id matches.
    QList<QJsonObject> releases;
    // Written by the content procedures, as the server writes its audit_log.
    QList<QJsonObject> audit;
    // Copied into audit rows as they are written; while it is empty, they get a null actor_name.
    QString actorName;
};

class AdminFake {
public:
    // A live reference: edits made after install or installContent are seen by the next request.
    AdminFakeState& state() { return *m_state; }

    // Empty names are stored as JSON null, as for a user who has not filled them in. The returned
    // reference lets a test adjust the row, but use it at once: adding another profile may move
    // the list's storage and leave it dangling.
    QJsonObject& addProfile(const QString& id, const QString& username, const QString& first = {},
                            const QString& last = {}, const QJsonValue& department = QJsonValue(),
                            bool admin = false, const QStringList& badges = {}) {
        QJsonObject row{{"id", id},
                        {"username", username},
                        {"first_name", first.isEmpty() ? QJsonValue() : QJsonValue(first)},
                        {"last_name", last.isEmpty() ? QJsonValue() : QJsonValue(last)},
                        {"department", department},
                        {"faculty", QJsonValue()},
                        {"is_admin", admin},
                        {"badges", QJsonArray::fromStringList(badges)},
                        {"created_at", "2026-01-01T10:00:00+00:00"}};
        m_state->profiles.append(row);
        return m_state->profiles.last();
    }
    // The request is always stored as open and goes to the end of the list, so add several in the
    // order they should be listed.
    void addRequest(qint64 id, const QString& userId, const QJsonValue& contact, const QString& createdAt) {
        m_state->requests.append(QJsonObject{{"id", id},
                                             {"user_id", userId},
                                             {"contact", contact},
                                             {"status", "open"},
                                             {"created_at", createdAt}});
    }
    // Points into the stored list, so writing through it changes what the routes answer. Null when
    // the id is unknown; do not keep it across a change to the list.
    QJsonObject* profile(const QString& id) {
        for (QJsonObject& p : m_state->profiles)
            if (p.value("id").toString() == id)
                return &p;
        return nullptr;
    }

    void install(FakeBackend& b) {
        // Captured by value in each handler, so the state lives as long as the routes do. In
        // AdminScreenTest the fake is destroyed before the kit that owns the backend, and a
        // captured `this` or plain reference would then dangle.
        auto s = m_state;
        // Serves three kinds of query: one id (eq.), a set of ids (in.) and, with neither, the
        // name search.
        b.route("GET", "/rest/v1/profiles", [s](const RecordedRequest& r) {
            const QString id = r.queryValue("id");
            QJsonArray out;
            if (id.startsWith("eq.")) {
                for (const QJsonObject& p : s->profiles)
                    if (p.value("id").toString() == id.mid(3))
                        out.append(p);
                return FakeReply::json(out);
            }
            if (id.startsWith("in.(")) {
                // Cuts off the leading "in.(" (4 characters) and the closing ")": "in.(u1,u2)" has
                // 10 characters, so mid(4, 5) gives "u1,u2".
                const QStringList ids = id.mid(4, id.size() - 5).split(',');
                // The set query answers id and username only, while the other two return whole
                // rows.
                for (const QJsonObject& p : s->profiles)
                    if (ids.contains(p.value("id").toString()))
                        out.append(QJsonObject{{"id", p.value("id")}, {"username", p.value("username")}});
                return FakeReply::json(out);
            }
            // Without an `or` filter the needle is empty and every profile is returned.
            const QString needle = searchNeedle(r.queryValue("or"));
            for (const QJsonObject& p : s->profiles) {
                // The line breaks keep the fields apart, so a needle cannot match across the end
                // of one name and the start of the next. Null names count as empty text.
                const QString hay = p.value("username").toString() + "\n" + p.value("first_name").toString() +
                                    "\n" + p.value("last_name").toString();
                if (needle.isEmpty() || hay.toLower().contains(needle.toLower()))
                    out.append(p);
            }
            return FakeReply::json(out);
        });
        b.route("GET", "/rest/v1/suspensions", [s](const RecordedRequest& r) {
            const QString in = r.queryValue("user_id");
            // Expects the same in.(...) form as the profiles route. Only suspended ids get a row,
            // so a missing row means not suspended.
            const QStringList ids = in.mid(4, in.size() - 5).split(',');
            QJsonArray out;
            for (const QString& id : ids)
                if (s->suspended.contains(id))
                    out.append(QJsonObject{{"user_id", id}});
            return FakeReply::json(out);
        });
        b.route("GET", "/rest/v1/password_reset_requests", [s](const RecordedRequest&) {
            const auto open = [](const QJsonObject& q) { return q.value("status").toString() == "open"; };
            QJsonArray out;
            for (const QJsonObject& q : s->requests) {
                // Stops adding at 100 rows; the inner loop still looks at the whole list, so a
                // request beyond the limit can set contacts_differ on one within it.
                if (!open(q) || out.size() >= 100)
                    continue;
                // As the server computes it: over all open requests of the user.
                bool differ = false;
                // Two open requests of one user with contacts A and B are both marked as
                // differing; if B's request is not open, A's is not marked. A null contact against
                // a text one also counts as different.
                for (const QJsonObject& o : s->requests)
                    differ = differ || (open(o) && o.value("user_id") == q.value("user_id") &&
                                        o.value("contact") != q.value("contact"));
                out.append(QJsonObject{{"id", q.value("id")},
                                       {"user_id", q.value("user_id")},
                                       {"contact", q.value("contact")},
                                       {"created_at", q.value("created_at")},
                                       {"contacts_differ", differ}});
            }
            return FakeReply::json(out);
        });
        // The query is not examined: whichever flag is asked for, the answer is the portal's.
        b.route("GET", "/rest/v1/app_flags", [s](const RecordedRequest&) {
            return FakeReply::json(QJsonArray{QJsonObject{{"enabled", s->oisForEveryone}}});
        });
        rpc(b, "admin_stats",
            [](AdminFakeState& st, const QJsonObject&) { return FakeReply::json(st.stats); });
        // Only the value "v" is read; the flag's name is ignored, so any flag set through this
        // procedure changes the portal one.
        rpc(b, "admin_set_flag", [](AdminFakeState& st, const QJsonObject& a) {
            st.oisForEveryone = a.value("v").toBool();
            return FakeReply::empty(204);
        });
        // Suspending twice or lifting a suspension that is not there changes nothing and still
        // answers 204. A missing flag reads as false and so lifts the suspension.
        rpc(b, "admin_set_suspended", [](AdminFakeState& st, const QJsonObject& a) {
            if (a.value("flag").toBool())
                st.suspended.insert(a.value("target").toString());
            else
                st.suspended.remove(a.value("target").toString());
            return FakeReply::empty(204);
        });
        rpc(b, "admin_set_admin", [](AdminFakeState& st, const QJsonObject& a) {
            // Iterates by non-const reference so that the insert changes the stored row, not a
            // copy. An unknown target changes nothing yet still answers 204.
            for (QJsonObject& p : st.profiles)
                if (p.value("id") == a.value("target"))
                    p.insert("is_admin", a.value("flag").toBool());
            return FakeReply::empty(204);
        });
        rpc(b, "admin_set_badges", [](AdminFakeState& st, const QJsonObject& a) {
            for (QJsonObject& p : st.profiles)
                if (p.value("id") == a.value("target"))
                    p.insert("badges", a.value("p_badges"));
            return FakeReply::empty(204);
        });
        rpc(b, "admin_delete_user", [](AdminFakeState& st, const QJsonObject& a) {
            // Removes the profile only; the user's suspension and password requests remain in the
            // state.
            st.profiles.removeIf([&](const QJsonObject& p) { return p.value("id") == a.value("target"); });
            return FakeReply::empty(204);
        });
        rpc(b, "admin_dismiss_password_reset", [](AdminFakeState& st, const QJsonObject& a) {
            // The row is deleted rather than given another status, so a test can check for the
            // dismissal by its absence.
            st.requests.removeIf([&](const QJsonObject& q) {
                return q.value("id").toInteger() == a.value("rid").toInteger();
            });
            return FakeReply::empty(204);
        });
        b.route("POST", "/functions/v1/admin-reset-password", [s](const RecordedRequest& r) {
            // An edge function has a path outside /rest/v1/rpc/, so rpc() cannot register it and
            // the refusal check is repeated here. It comes before any change: a refused reset
            // stores no password and leaves the requests open.
            if (s->failNext.contains("admin-reset-password"))
                return s->failNext.take("admin-reset-password");
            const QJsonObject a = r.json().toObject();
            const QString user = a.value("user_id").toString();
            s->passwords.insert(user, a.value("password").toString());
            // As the server does: the user's open requests close with the reset.
            s->requests.removeIf([&](const QJsonObject& q) { return q.value("user_id").toString() == user; });
            return FakeReply::json(QJsonObject{{"ok", true}});
        });
    }

    // The content tabs over rows in memory: announcements, bug reports,
    // complaints, releases and the audit log their changes write.
    void installContent(FakeBackend& b) {
        // Same shared state as install, so rows can be seeded before or after this call.
        auto s = m_state;
        const auto list = [](const QList<QJsonObject>& rows) {
            QJsonArray out;
            for (const QJsonObject& row : rows)
                out.append(row);
            return FakeReply::json(out);
        };
        b.route("GET", "/rest/v1/announcements", [s, list](const RecordedRequest& r) {
            // The home feed asks for the active ones only.
            if (r.queryValue("active").isEmpty())
                return list(s->announcements);
            // Any non-empty `active` filter is taken to mean active rows only; its value is not
            // read.
            QList<QJsonObject> active;
            for (const QJsonObject& a : s->announcements)
                if (a.value("active").toBool())
                    active.append(a);
            return list(active);
        });
        b.route("POST", "/rest/v1/announcements", [s](const RecordedRequest& r) {
            QJsonObject row = r.json().toObject();
            // One more than the id of the first row, so a seeded list must start with its highest
            // id: with 4 in front the new row gets 5. An empty list starts at 1.
            const qint64 id =
                s->announcements.isEmpty() ? 1 : s->announcements.first().value("id").toInteger() + 1;
            row.insert("id", id);
            // A fixed time keeps what the screen shows independent of the day the test runs.
            row.insert("created_at", "2026-03-10T09:00:00+00:00");
            s->announcements.prepend(row);
            audit(*s, "publish_announcement", QString::number(id), row.value("title").toString());
            return FakeReply::empty(201);
        });
        // This and the three reads below ignore filters, order and limits in the query and return
        // every stored row.
        b.route("GET", "/rest/v1/bug_reports", [s, list](const RecordedRequest&) { return list(s->bugs); });
        b.route("GET", "/rest/v1/message_reports",
                [s, list](const RecordedRequest&) { return list(s->complaints); });
        b.route("GET", "/rest/v1/app_releases",
                [s, list](const RecordedRequest&) { return list(s->releases); });
        b.route("GET", "/rest/v1/audit_log", [s, list](const RecordedRequest&) { return list(s->audit); });
        rpc(b, "admin_set_bug", [](AdminFakeState& st, const QJsonObject& a) {
            for (QJsonObject& bug : st.bugs)
                if (bug.value("id").toInteger() == a.value("bid").toInteger()) {
                    bug.insert("status", a.value("st"));
                    // Stored as sent. A call with no note at all removes the key, because
                    // QJsonObject drops a key when an undefined value is inserted.
                    bug.insert("admin_note", a.value("note"));
                }
            // Written even when no report has that id, since the loop does not record whether it
            // found one.
            audit(st, "set_bug", QString::number(a.value("bid").toInteger()), a.value("st").toString());
            return FakeReply::empty(204);
        });
        rpc(b, "admin_resolve_report", [](AdminFakeState& st, const QJsonObject& a) {
            // Changes the status in place and keeps the complaint in the list, so a resolved one
            // is still answered.
            for (QJsonObject& c : st.complaints)
                if (c.value("id").toInteger() == a.value("rid").toInteger())
                    c.insert("status", a.value("st"));
            audit(st, "resolve_report", QString::number(a.value("rid").toInteger()),
                  a.value("st").toString());
            return FakeReply::empty(204);
        });
        rpc(b, "admin_set_release_active", [](AdminFakeState& st, const QJsonObject& a) {
            for (QJsonObject& r : st.releases)
                if (r.value("id").toInteger() == a.value("rid").toInteger())
                    r.insert("active", a.value("flag"));
            // The detail is the text "true" or "false", not a JSON boolean; the audit tab turns it
            // into its own wording.
            audit(st, "set_release_active", QString::number(a.value("rid").toInteger()),
                  a.value("flag").toBool() ? "true" : "false");
            return FakeReply::empty(204);
        });
    }

private:
    static void audit(AdminFakeState& st, const QString& action, const QString& target,
                      const QString& detail) {
        // Ids grow by one from the newest row at the front: 1, 2, 3. All rows share one
        // created_at, so only position and id tell their order.
        const qint64 id = st.audit.isEmpty() ? 1 : st.audit.first().value("id").toInteger() + 1;
        st.audit.prepend(
            QJsonObject{{"id", id},
                        {"actor_name", st.actorName.isEmpty() ? QJsonValue() : QJsonValue(st.actorName)},
                        {"action", action},
                        {"target", target},
                        {"detail", detail},
                        {"created_at", "2026-03-10T09:00:00+00:00"}});
    }

    using RpcHandler = std::function<FakeReply(AdminFakeState&, const QJsonObject&)>;
    // Registers a procedure under its bare name, the same key failNext uses. The handler gets the
    // state and the request body as an object, which is empty if the body is not a JSON object.
    void rpc(FakeBackend& b, const QString& name, RpcHandler handler) {
        auto s = m_state;
        b.route("POST", "/rest/v1/rpc/" + name, [s, name, handler](const RecordedRequest& r) {
            // take() removes the entry, so a refusal is given once and the next call succeeds. The
            // handler does not run for a refused call, leaving state and audit log untouched.
            if (s->failNext.contains(name))
                return s->failNext.take(name);
            return handler(*s, r.json().toObject());
        });
    }
    // The searched text of `or=(username.ilike.%x%,...)`, unescaped.
    static QString searchNeedle(const QString& orFilter) {
        if (orFilter.isEmpty())
            return {};
        // 15 is the length of "username.ilike.", so the cut starts at the pattern itself. The
        // filter must name username first and first_name right after it, because the text between
        // the two is what gets returned.
        const int start = orFilter.indexOf("username.ilike.") + 15;
        const int end = orFilter.indexOf(",first_name.ilike.");
        QString s = orFilter.mid(start, end - start);
        // A quoted pattern loses its outer quotes and its \" become plain quotes. This must happen
        // before the next step, which expects a % at each end.
        if (s.startsWith('"'))
            s = s.mid(1, s.size() - 2).replace("\\\"", "\"");
        s = s.mid(1, s.size() - 2); // the % on each side
        // Doubled backslashes are parked as \x01 first, so removing the single escape backslashes
        // cannot eat real ones: 50\% becomes 50%, and a\\b becomes a\b.
        return s.replace("\\\\", "\x01").remove('\\').replace("\x01", "\\");
    }

    // Created with the object, so state() is valid from the start, even before install.
    std::shared_ptr<AdminFakeState> m_state = std::make_shared<AdminFakeState>();
};

} // namespace zv::test
