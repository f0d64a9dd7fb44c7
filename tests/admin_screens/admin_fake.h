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

struct AdminFakeState {
    QList<QJsonObject> profiles; // newest first
    QSet<QString> suspended;
    QList<QJsonObject> requests; // password_reset_requests rows, newest first
    QJsonObject stats{{"users", 0}};
    bool oisForEveryone = false;
    QHash<QString, QString> passwords; // set through admin-reset-password
    // Procedure or function names that answer with this refusal next.
    QHash<QString, FakeReply> failNext;
};

class AdminFake {
public:
    AdminFakeState& state() { return *m_state; }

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
    void addRequest(qint64 id, const QString& userId, const QJsonValue& contact, const QString& createdAt) {
        m_state->requests.append(QJsonObject{{"id", id},
                                             {"user_id", userId},
                                             {"contact", contact},
                                             {"status", "open"},
                                             {"created_at", createdAt}});
    }
    QJsonObject* profile(const QString& id) {
        for (QJsonObject& p : m_state->profiles)
            if (p.value("id").toString() == id)
                return &p;
        return nullptr;
    }

    void install(FakeBackend& b) {
        auto s = m_state;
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
                const QStringList ids = id.mid(4, id.size() - 5).split(',');
                for (const QJsonObject& p : s->profiles)
                    if (ids.contains(p.value("id").toString()))
                        out.append(QJsonObject{{"id", p.value("id")}, {"username", p.value("username")}});
                return FakeReply::json(out);
            }
            const QString needle = searchNeedle(r.queryValue("or"));
            for (const QJsonObject& p : s->profiles) {
                const QString hay = p.value("username").toString() + "\n" + p.value("first_name").toString() +
                                    "\n" + p.value("last_name").toString();
                if (needle.isEmpty() || hay.toLower().contains(needle.toLower()))
                    out.append(p);
            }
            return FakeReply::json(out);
        });
        b.route("GET", "/rest/v1/suspensions", [s](const RecordedRequest& r) {
            const QString in = r.queryValue("user_id");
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
                if (!open(q) || out.size() >= 100)
                    continue;
                // As the server computes it: over all open requests of the user.
                bool differ = false;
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
        b.route("GET", "/rest/v1/app_flags", [s](const RecordedRequest&) {
            return FakeReply::json(QJsonArray{QJsonObject{{"enabled", s->oisForEveryone}}});
        });
        rpc(b, "admin_stats",
            [](AdminFakeState& st, const QJsonObject&) { return FakeReply::json(st.stats); });
        rpc(b, "admin_set_flag", [](AdminFakeState& st, const QJsonObject& a) {
            st.oisForEveryone = a.value("v").toBool();
            return FakeReply::empty(204);
        });
        rpc(b, "admin_set_suspended", [](AdminFakeState& st, const QJsonObject& a) {
            if (a.value("flag").toBool())
                st.suspended.insert(a.value("target").toString());
            else
                st.suspended.remove(a.value("target").toString());
            return FakeReply::empty(204);
        });
        rpc(b, "admin_set_admin", [](AdminFakeState& st, const QJsonObject& a) {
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
            st.profiles.removeIf([&](const QJsonObject& p) { return p.value("id") == a.value("target"); });
            return FakeReply::empty(204);
        });
        rpc(b, "admin_dismiss_password_reset", [](AdminFakeState& st, const QJsonObject& a) {
            st.requests.removeIf([&](const QJsonObject& q) {
                return q.value("id").toInteger() == a.value("rid").toInteger();
            });
            return FakeReply::empty(204);
        });
        b.route("POST", "/functions/v1/admin-reset-password", [s](const RecordedRequest& r) {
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

private:
    using RpcHandler = std::function<FakeReply(AdminFakeState&, const QJsonObject&)>;
    void rpc(FakeBackend& b, const QString& name, RpcHandler handler) {
        auto s = m_state;
        b.route("POST", "/rest/v1/rpc/" + name, [s, name, handler](const RecordedRequest& r) {
            if (s->failNext.contains(name))
                return s->failNext.take(name);
            return handler(*s, r.json().toObject());
        });
    }
    // The searched text of `or=(username.ilike.%x%,...)`, unescaped.
    static QString searchNeedle(const QString& orFilter) {
        if (orFilter.isEmpty())
            return {};
        const int start = orFilter.indexOf("username.ilike.") + 15;
        const int end = orFilter.indexOf(",first_name.ilike.");
        QString s = orFilter.mid(start, end - start);
        if (s.startsWith('"'))
            s = s.mid(1, s.size() - 2).replace("\\\"", "\"");
        s = s.mid(1, s.size() - 2); // the % on each side
        return s.replace("\\\\", "\x01").remove('\\').replace("\x01", "\\");
    }

    std::shared_ptr<AdminFakeState> m_state = std::make_shared<AdminFakeState>();
};

} // namespace zv::test
