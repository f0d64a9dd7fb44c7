#pragma once

#include "admin/ui/admin_section.h"

#include <QStringList>

namespace zv {

// One listed user as the row shows it: {id, username, displayName, initials,
// badges, isAdmin, suspended, subtitle, chip ("admin", "suspended" or ""),
// chipLabel, menu: [{key, label, destructive}]}.
QVariantMap adminUserRow(const AdminUserEntry& entry);
// The row's menu keys in order: suspend, admin, badges, password (not for admins), delete.
QStringList adminUserMenuKeys(const AdminUserEntry& entry);

// "Kullanıcılar": the user search keyed by the submitted text, and the
// actions of a row. Every action reloads the list on success.
class AdminUsersModel : public zv::AdminSection {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)

public:
    explicit AdminUsersModel(QObject* parent = nullptr);

    QString query() const { return m_query; }
    // A different text starts a fresh search; the same text again does nothing.
    void setQuery(const QString& query);

    Q_INVOKABLE void setSuspended(const QString& userId, bool suspended, const QJSValue& done = QJSValue());
    Q_INVOKABLE void setAdmin(const QString& userId, bool admin, const QJSValue& done = QJSValue());
    Q_INVOKABLE void setBadges(const QString& userId, const QStringList& badges,
                               const QJSValue& done = QJSValue());
    Q_INVOKABLE void deleteUser(const QString& userId, const QString& username,
                                const QJSValue& done = QJSValue());
    // No success text: the result dialog follows.
    Q_INVOKABLE void resetPassword(const QString& userId, const QString& password,
                                   const QJSValue& done = QJSValue());

Q_SIGNALS:
    void queryChanged();

protected:
    QCoro::Task<QVariant> fetch(const AdminService& service) override;
    void forgetAccount() override;

private:
    QString m_query;
};

// The badge editor's working copy. "kurucu" changes only for a holder of it;
// "gelistirici" always; custom badges up to 6 badges in all (the two boxes
// are not bound by that limit).
class BadgeEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList badges READ badges WRITE setBadges NOTIFY changed)
    Q_PROPERTY(bool canGrantFounder READ canGrantFounder WRITE setCanGrantFounder NOTIFY changed)
    Q_PROPERTY(bool founder READ founder NOTIFY changed)
    Q_PROPERTY(bool developer READ developer NOTIFY changed)
    Q_PROPERTY(QStringList customBadges READ customBadges NOTIFY changed)
    Q_PROPERTY(bool canAddCustom READ canAddCustom NOTIFY changed)
    Q_PROPERTY(QString customHint READ customHint NOTIFY changed)

public:
    static constexpr int kLimit = 6;
    static constexpr int kMaxLength = 20;

    using QObject::QObject;

    QStringList badges() const { return m_badges; }
    void setBadges(const QStringList& badges);
    bool canGrantFounder() const { return m_canGrantFounder; }
    void setCanGrantFounder(bool can);
    bool founder() const { return m_badges.contains(QStringLiteral("kurucu")); }
    bool developer() const { return m_badges.contains(QStringLiteral("gelistirici")); }
    QStringList customBadges() const;
    bool canAddCustom() const { return m_badges.size() < kLimit; }
    QString customHint() const;

    // Ticking appends at the end, clearing removes the first occurrence.
    Q_INVOKABLE void setFounder(bool on);
    Q_INVOKABLE void setDeveloper(bool on);
    Q_INVOKABLE void removeBadge(const QString& badge);
    // True when the trimmed text was added (the field is then cleared);
    // false for a blank, a duplicate or a full list.
    Q_INVOKABLE bool addCustomBadge(const QString& text);

    // Whether the acting admin holds "kurucu".
    static bool canGrantFounderFor(const std::optional<Profile>& acting);

Q_SIGNALS:
    void changed();

private:
    void toggle(const QString& badge, bool on);
    QStringList m_badges;
    bool m_canGrantFounder = false;
};

} // namespace zv
