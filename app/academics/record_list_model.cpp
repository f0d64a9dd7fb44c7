/*
 * Serves a flat list of maps to QML and updates it by comparing new rows with the held ones by id.
 * setRows issues fine-grained remove, insert, move and change notices, while the role methods map
 * role numbers to map keys.
 */
#include "academics/record_list_model.h"

namespace zv {

RecordListModel::RecordListModel(QStringList roles, QObject* parent)
    : QAbstractListModel(parent), m_roles(std::move(roles)) {}

static QVariant idOf(const QVariantMap& row) {
    return row.value(QStringLiteral("id"));
}

// Starting at `from` lets the caller skip rows that are already in their final place.
static qsizetype indexOfId(const QList<QVariantMap>& rows, const QVariant& id, qsizetype from) {
    for (qsizetype i = from; i < rows.size(); ++i) {
        if (idOf(rows[i]) == id)
            return i;
    }
    return -1;
}

void RecordListModel::setRows(QList<QVariantMap> rows) {
    // Rows keep their identity by id: the gone ones are removed, new ones
    // inserted, moved ones moved, and only rows whose values differ change.
    // The model never resets, so delegates (and a field being typed in) stay.
    const qsizetype before = m_rows.size();
    // Runs from the end so a removal does not shift the indexes still to be visited.
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        if (indexOfId(rows, idOf(m_rows[i]), 0) < 0) {
            beginRemoveRows({}, int(i), int(i));
            m_rows.removeAt(i);
            endRemoveRows();
        }
    }
    // Before each step, rows 0 to i-1 already match the target. From A, B, C to C, A, D: B was
    // removed above, C moves from 1 to 0, A stays, and D is inserted at 2.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const qsizetype at = indexOfId(m_rows, idOf(rows[i]), i);
        if (at < 0) {
            beginInsertRows({}, int(i), int(i));
            m_rows.insert(i, rows[i]);
            endInsertRows();
            continue;
        }
        // The search began at i, so a differing position lies further down and the move always
        // goes upwards, where the destination row equals the final index.
        if (at != i) {
            beginMoveRows({}, int(at), int(at), {}, int(i));
            m_rows.move(at, i);
            endMoveRows();
        }
        if (m_rows[i] != rows[i]) {
            m_rows[i] = rows[i];
            Q_EMIT dataChanged(index(int(i)), index(int(i)));
        }
    }
    // Compares the sizes before and after, so replacing one row by another sends no count signal.
    if (m_rows.size() != before)
        Q_EMIT countChanged();
}

int RecordListModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children, so a valid parent reports 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
    // Inverts the numbering of roleNames(), where the first role is Qt::UserRole + 1 and maps to
    // column 0; the built-in roles come out negative and yield an empty value.
    const int column = role - Qt::UserRole - 1;
    if (!index.isValid() || index.row() >= m_rows.size() || column < 0 || column >= m_roles.size())
        return {};
    return m_rows[index.row()].value(m_roles[column]);
}

QHash<int, QByteArray> RecordListModel::roleNames() const {
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + 1 + int(i), m_roles[i].toUtf8());
    return names;
}

QVariantMap RecordListModel::get(int row) const {
    return row >= 0 && row < m_rows.size() ? m_rows[row] : QVariantMap{};
}

} // namespace zv
