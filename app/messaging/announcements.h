#pragma once

#include <QAbstractListModel>
#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

namespace zv {

class BackendClient;

// One active announcement of the home screen's feed.
struct Announcement {
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString body MEMBER body CONSTANT)
    Q_PROPERTY(QDateTime createdAt MEMBER createdAt CONSTANT)

public:
    QString title;
    QString body;
    QDateTime createdAt; // local time

    // Throws RowFormatError unless id is a number and title, body and
    // created_at are texts (created_at a timestamp).
    static Announcement fromJson(const QJsonObject& row);
    bool operator==(const Announcement&) const = default;
};

inline constexpr int kAnnouncementLimit = 20;

// The newest 20 active announcements, newest first. Unmapped backend errors
// and RowFormatError pass through: the account service's runner maps them.
QCoro::Task<QList<Announcement>> fetchActiveAnnouncements(BackendClient* client);

// The announcements as the home screen lists them.
class AnnouncementListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TitleRole = Qt::UserRole + 1, BodyRole, CreatedAtRole };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void setAnnouncements(const QList<Announcement>& items);
    const QList<Announcement>& announcements() const { return m_items; }

private:
    QList<Announcement> m_items;
};

} // namespace zv

Q_DECLARE_METATYPE(zv::Announcement)
