/*
 * Feeds a list view from an in-memory copy of the announcements: setAnnouncements swaps the copy
 * inside a model reset, and the view reads it back row by row through the named roles.
 */
#include "messaging/announcements.h"

namespace zv {

int AnnouncementListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is an item, and items have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant AnnouncementListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const Announcement& a = m_items.at(index.row());
    switch (role) {
    case TitleRole:
        return a.title;
    case BodyRole:
        return a.body;
    case CreatedAtRole:
        return a.createdAt;
    default:
        return {};
    }
}

QHash<int, QByteArray> AnnouncementListModel::roleNames() const {
    return {{TitleRole, "title"}, {BodyRole, "body"}, {CreatedAtRole, "createdAt"}};
}

void AnnouncementListModel::setAnnouncements(const QList<Announcement>& items) {
    if (items == m_items)
        return;
    beginResetModel();
    m_items = items;
    endResetModel();
}

} // namespace zv
