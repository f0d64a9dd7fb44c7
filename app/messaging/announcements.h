#pragma once

#include "account/announcement.h"

#include <QAbstractListModel>
#include <QList>

namespace zv {

// The active announcements as the home screen lists them, newest first.
class AnnouncementListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TitleRole = Qt::UserRole + 1, BodyRole, CreatedAtRole };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Takes over a fetched list; an equal list leaves the view alone.
    void setAnnouncements(const QList<Announcement>& items);
    const QList<Announcement>& announcements() const { return m_items; }

private:
    QList<Announcement> m_items;
};

} // namespace zv
