/*
 * Builds the user list's rows with their menus, sends the account actions and holds the state of
 * the badge editor. The search text doubles as the section's key, so a new query makes the base
 * class load afresh, and fetch turns each entry found into a map for QML. Actions capture their
 * arguments by value and go through startAction, which reloads the list after a success. The badge
 * editor changes only its own list and calls no service.
 */
#include "admin/ui/admin_users.h"

namespace zv {

namespace {

// These two ids sit in the same list as the free-text badges and are told apart from them by exact
// comparison.
const QString kFounder = QStringLiteral("kurucu");
const QString kDeveloper = QStringLiteral("gelistirici");

QVariantMap menuEntry(const QString& key, const QString& label, bool destructive = false) {
    return {{QStringLiteral("key"), key},
            {QStringLiteral("label"), label},
            {QStringLiteral("destructive"), destructive}};
}

} // namespace

// Sets both the choice and the order of the menu entries. An admin gets no password entry, so the
// menu then has four entries instead of five.
QStringList adminUserMenuKeys(const AdminUserEntry& entry) {
    QStringList keys{QStringLiteral("suspend"), QStringLiteral("admin"), QStringLiteral("badges")};
    if (!entry.profile.isAdmin)
        keys << QStringLiteral("password");
    keys << QStringLiteral("delete");
    return keys;
}

QVariantMap adminUserRow(const AdminUserEntry& entry) {
    const Profile& p = entry.profile;
    QString subtitle = QStringLiteral("@") + p.username;
    // A department of blanks only is left out, so no separator dangles: "@user1" alone, or "@user1
    // · Fizik" with one.
    if (p.department && !p.department->trimmed().isEmpty())
        subtitle += QStringLiteral(" · ") + *p.department;
    QString chip;
    QString chipLabel;
    // Admin wins over suspended for the single chip. A suspended admin shows "Admin", while the
    // row's suspended flag and the menu label still reflect the suspension.
    if (p.isAdmin) {
        chip = QStringLiteral("admin");
        chipLabel = QStringLiteral("Admin");
    } else if (entry.suspended) {
        chip = QStringLiteral("suspended");
        chipLabel = QStringLiteral("Askıda");
    }
    QVariantList menu;
    // The last branch takes every key not named above it and shows it as the destructive delete
    // entry, so a new key in adminUserMenuKeys() needs its own branch here.
    for (const QString& key : adminUserMenuKeys(entry)) {
        if (key == QLatin1String("suspend"))
            menu << menuEntry(key, entry.suspended ? QStringLiteral("Askıyı kaldır")
                                                   : QStringLiteral("Askıya al"));
        else if (key == QLatin1String("admin"))
            menu << menuEntry(key,
                              p.isAdmin ? QStringLiteral("Admin yetkisini al") : QStringLiteral("Admin yap"));
        else if (key == QLatin1String("badges"))
            menu << menuEntry(key, QStringLiteral("Rozetler"));
        else if (key == QLatin1String("password"))
            menu << menuEntry(key, QStringLiteral("Şifreyi sıfırla"));
        else
            menu << menuEntry(key, QStringLiteral("Kullanıcıyı sil"), true);
    }
    return {{QStringLiteral("id"), p.id},
            {QStringLiteral("username"), p.username},
            {QStringLiteral("displayName"), p.displayName()},
            {QStringLiteral("initials"), p.initials()},
            {QStringLiteral("badges"), p.badges},
            {QStringLiteral("isAdmin"), p.isAdmin},
            {QStringLiteral("suspended"), entry.suspended},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("chip"), chip},
            {QStringLiteral("chipLabel"), chipLabel},
            {QStringLiteral("menu"), menu}};
}

AdminUsersModel::AdminUsersModel(QObject* parent) : AdminSection(parent) {
    // The section has not started yet, so this stores the first key without loading.
    setKey(m_query);
}

void AdminUsersModel::setQuery(const QString& query) {
    if (query == m_query)
        return;
    // Stored before setKey(), because that call may start a load at once and fetch() reads
    // m_query, not the key.
    m_query = query;
    Q_EMIT queryChanged();
    setKey(query);
}

void AdminUsersModel::forgetAccount() {
    if (m_query.isEmpty())
        return;
    m_query.clear();
    Q_EMIT queryChanged();
    // The caller loads afresh right after this; setKey() would add a second load.
    replaceKey(m_query);
}

QCoro::Task<QVariant> AdminUsersModel::fetch(const AdminService& service) {
    const QString query = m_query; // read before the first await
    const QList<AdminUserEntry> entries = co_await service.searchUsers(query);
    QVariantList rows;
    for (const AdminUserEntry& e : entries)
        rows.append(adminUserRow(e));
    // A search without hits returns an empty list, which is still a valid value, so the section
    // counts as loaded rather than failed.
    co_return rows;
}

void AdminUsersModel::setSuspended(const QString& userId, bool suspended, const QJSValue& done) {
    startAction([userId, suspended](const AdminService& s) { return s.setSuspended(userId, suspended); },
                QStringLiteral("Güncellendi."), done);
}

void AdminUsersModel::setAdmin(const QString& userId, bool admin, const QJSValue& done) {
    startAction([userId, admin](const AdminService& s) { return s.setAdmin(userId, admin); },
                QStringLiteral("Güncellendi."), done);
}

void AdminUsersModel::setBadges(const QString& userId, const QStringList& badges, const QJSValue& done) {
    startAction([userId, badges](const AdminService& s) { return s.setBadges(userId, badges); },
                QStringLiteral("Rozetler güncellendi."), done);
}

// The request goes by id; the username serves only the success text.
void AdminUsersModel::deleteUser(const QString& userId, const QString& username, const QJSValue& done) {
    startAction([userId](const AdminService& s) { return s.deleteUser(userId); },
                QStringLiteral("@") + username + QStringLiteral(" silindi."), done);
}

// No success text is passed, so a success shows no snack bar message and the caller learns of it
// through done(true). The list is reloaded all the same.
void AdminUsersModel::resetPassword(const QString& userId, const QString& password, const QJSValue& done) {
    startAction([userId, password](const AdminService& s) { return s.resetPassword(userId, password); },
                std::nullopt, done);
}

void BadgeEditorModel::setBadges(const QStringList& badges) {
    // The comparison includes the order, so the same badges in another order count as a change.
    if (badges == m_badges)
        return;
    m_badges = badges;
    Q_EMIT changed();
}

void BadgeEditorModel::setCanGrantFounder(bool can) {
    if (can == m_canGrantFounder)
        return;
    m_canGrantFounder = can;
    Q_EMIT changed();
}

QStringList BadgeEditorModel::customBadges() const {
    QStringList out;
    for (const QString& b : m_badges)
        if (b != kFounder && b != kDeveloper)
            out << b;
    return out;
}

QString BadgeEditorModel::customHint() const {
    // The text carries its own 6, so a different limit behind canAddCustom() needs a new text here
    // too.
    return canAddCustom() ? QStringLiteral("Örn. Destekçi, Moderatör") : QStringLiteral("En fazla 6 rozet");
}

void BadgeEditorModel::toggle(const QString& badge, bool on) {
    // Asking for the state already present does nothing. This keeps a badge from being appended
    // twice and changed() from firing without a change.
    if (on == m_badges.contains(badge))
        return;
    if (on)
        m_badges.append(badge);
    else
        m_badges.removeOne(badge);
    Q_EMIT changed();
}

void BadgeEditorModel::setFounder(bool on) {
    // Without the right the call is ignored in both directions: the founder badge can be neither
    // added nor taken away.
    if (m_canGrantFounder)
        toggle(kFounder, on);
}

void BadgeEditorModel::setDeveloper(bool on) {
    toggle(kDeveloper, on);
}

void BadgeEditorModel::removeBadge(const QString& badge) {
    // Removing a badge by name follows the same rule as setFounder(), so a founder badge already
    // held stays in the list.
    if (badge == kFounder && !m_canGrantFounder)
        return;
    if (m_badges.removeOne(badge))
        Q_EMIT changed();
}

bool BadgeEditorModel::addCustomBadge(const QString& text) {
    const QString badge = text.trimmed();
    // Checks run on the trimmed text, so " Moderatör " is measured as 9 characters and rejected if
    // "Moderatör" is already there. A false return leaves the list untouched and emits nothing.
    if (badge.isEmpty() || badge.size() > kMaxLength || m_badges.contains(badge) || !canAddCustom())
        return false;
    // Typing the founder's id is no way around its locked box.
    if (badge == kFounder && !m_canGrantFounder)
        return false;
    m_badges.append(badge);
    Q_EMIT changed();
    return true;
}

// The right comes from the acting account's own founder badge, not from its admin flag; without a
// profile the answer is false.
bool BadgeEditorModel::canGrantFounderFor(const std::optional<Profile>& acting) {
    return acting && acting->badges.contains(kFounder);
}

} // namespace zv
