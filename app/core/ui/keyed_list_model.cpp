/*
 * Keeps the held rows in step with a new list by id, using the smallest removes, inserts, moves
 * and role updates, so that views keep their delegates. The row list and the list of first-show
 * flags run in parallel: whatever inserts, moves or removes in one does the same in the other,
 * between the matching begin and end calls. The set of seen ids only grows, which is how a
 * returning row is told from a new one. The child models at the end keep one such model per parent
 * id.
 */
#include "core/ui/keyed_list_model.h"

namespace zv {

namespace {

const QString kId = QStringLiteral("id");

QString keyOf(const QVariantMap& row) {
    return row.value(kId).toString();
}

} // namespace

KeyedListModel::KeyedListModel(QStringList roles, QObject* parent)
    : QAbstractListModel(parent), m_roles(std::move(roles)) {
    // The number after the last listed role belongs to firstShow, so a key of that name must not
    // take a second one.
    m_roles.removeAll(QStringLiteral("firstShow"));
}

int KeyedListModel::roleOf(const QString& name) const {
    const qsizetype at = m_roles.indexOf(name);
    // With the roles id and title, title is UserRole + 2 and firstShow is UserRole + 3; data() and
    // roleNames() count the same way.
    return at < 0 ? -1 : Qt::UserRole + 1 + int(at);
}

int KeyedListModel::indexOf(const QVariant& id) const {
    // Ids are compared as strings, so the number 7 finds the row whose id is "7".
    const QString key = id.toString();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (keyOf(m_rows[i]) == key)
            return int(i);
    }
    return -1;
}

void KeyedListModel::insertRow(int at, const QVariantMap& row) {
    const QString key = keyOf(row);
    beginInsertRows({}, at, at);
    m_rows.insert(at, row);
    // Must come before the id is added to the seen set, or no row would ever count as fresh.
    m_fresh.insert(at, !m_seen.contains(key));
    m_seen.insert(key);
    endInsertRows();
}

void KeyedListModel::setRows(const QVariantList& rows) {
    QList<QVariantMap> maps;
    maps.reserve(rows.size());
    for (const QVariant& row : rows)
        maps.append(row.toMap());
    setRows(maps);
}

// Old rows A B C and new rows C A D: B is removed, C moves from 1 to 0, A is already in place and
// D is inserted at 2.
void KeyedListModel::setRows(const QList<QVariantMap>& rows) {
    const qsizetype before = m_rows.size();
    QHash<QString, qsizetype> wanted;
    for (qsizetype i = 0; i < rows.size(); ++i)
        wanted.insert(keyOf(rows[i]), i);
    // Runs backwards so that a removal doesn't shift the rows still to be checked.
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        if (!wanted.contains(keyOf(m_rows[i]))) {
            beginRemoveRows({}, int(i), int(i));
            m_rows.removeAt(i);
            m_fresh.removeAt(i);
            endRemoveRows();
        }
    }
    // Rows before i are in place; the one wanted at i is further down or new.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString key = keyOf(rows[i]);
        qsizetype at = -1;
        for (qsizetype j = i; j < m_rows.size(); ++j) {
            if (keyOf(m_rows[j]) == key) {
                at = j;
                break;
            }
        }
        if (at < 0) {
            insertRow(int(i), rows[i]);
            continue;
        }
        if (at != i) {
            // The search starts at i, so the source lies below the target here and beginMoveRows
            // accepts the move.
            beginMoveRows({}, int(at), int(at), {}, int(i));
            m_rows.move(at, i);
            m_fresh.move(at, i);
            endMoveRows();
        }
        if (m_rows[i] == rows[i])
            continue;
        QList<int> changed;
        for (const QString& name : m_roles) {
            if (m_rows[i].value(name) != rows[i].value(name))
                changed.append(roleOf(name));
        }
        // Stored before the signal, since delegates read the new values while it is delivered.
        // Keys outside the role list are stored too, but not reported.
        m_rows[i] = rows[i];
        if (!changed.isEmpty())
            Q_EMIT dataChanged(index(int(i)), index(int(i)), changed);
    }
    // Left over only when the old rows held an id twice.
    if (m_rows.size() > rows.size()) {
        beginRemoveRows({}, int(rows.size()), int(m_rows.size() - 1));
        m_rows.resize(rows.size());
        m_fresh.resize(rows.size());
        endRemoveRows();
    }
    if (m_rows.size() != before)
        Q_EMIT countChanged();
}

int KeyedListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant KeyedListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    // Built-in roles such as DisplayRole give a negative column and end up with an empty value.
    const int column = role - Qt::UserRole - 1;
    if (column == m_roles.size())
        return bool(m_fresh[index.row()]);
    if (column < 0 || column > m_roles.size())
        return {};
    return m_rows[index.row()].value(m_roles[column]);
}

QHash<int, QByteArray> KeyedListModel::roleNames() const {
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + 1 + int(i), m_roles[i].toUtf8());
    names.insert(Qt::UserRole + 1 + int(m_roles.size()), QByteArrayLiteral("firstShow"));
    return names;
}

QVariantMap KeyedListModel::get(int row) const {
    return row >= 0 && row < m_rows.size() ? m_rows[row] : QVariantMap{};
}

KeyedListModel* KeyedChildModels::of(const QString& parentId) {
    // A reference into the hash: an unknown parent gets a null entry, which the new model then
    // fills.
    KeyedListModel*& model = m_models[parentId];
    if (model == nullptr)
        model = new KeyedListModel(m_roles, m_owner);
    return model;
}

void KeyedChildModels::keepOnly(const QSet<QString>& parentIds) {
    for (auto it = m_models.begin(); it != m_models.end();) {
        if (parentIds.contains(it.key())) {
            ++it;
            continue;
        }
        // Deleted from the event loop, as delegates may still use it. A parent that returns later
        // gets a new model, whose rows are all first shows again.
        it.value()->deleteLater();
        it = m_models.erase(it);
    }
}

} // namespace zv
