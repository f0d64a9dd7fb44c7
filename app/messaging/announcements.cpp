#include "messaging/announcements.h"

#include "messaging/chat_message.h"
#include "platform/backend/backend_client.h"

#include <QJsonArray>

namespace zv {

Announcement Announcement::fromJson(const QJsonObject& row) {
    if (!row.value(QLatin1String("id")).isDouble())
        throw RowFormatError(QStringLiteral("Duyuru satırı okunamadı (id)"));
    const QJsonValue title = row.value(QLatin1String("title"));
    const QJsonValue body = row.value(QLatin1String("body"));
    const QJsonValue created = row.value(QLatin1String("created_at"));
    if (!title.isString())
        throw RowFormatError(QStringLiteral("Duyuru satırı okunamadı (title)"));
    if (!body.isString())
        throw RowFormatError(QStringLiteral("Duyuru satırı okunamadı (body)"));
    Announcement a;
    a.title = title.toString();
    a.body = body.toString();
    a.createdAt = created.isString() ? parseRowTime(created.toString()) : QDateTime();
    if (!a.createdAt.isValid())
        throw RowFormatError(QStringLiteral("Duyuru satırı okunamadı (created_at)"));
    return a;
}

QCoro::Task<QList<Announcement>> fetchActiveAnnouncements(BackendClient* client) {
    RestQuery q = client->from(QStringLiteral("announcements"));
    q.select(QStringLiteral("id, title, body, created_at"))
        .eq(QStringLiteral("active"), true)
        .order(QStringLiteral("created_at"), RestOrder{false, RestOrder::Nulls::Last})
        .limit(kAnnouncementLimit);
    const QJsonValue rows = co_await q.execute();
    QList<Announcement> out;
    for (const QJsonValue& row : rows.toArray())
        out << Announcement::fromJson(row.toObject());
    co_return out;
}

int AnnouncementListModel::rowCount(const QModelIndex& parent) const {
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
    beginResetModel();
    m_items = items;
    endResetModel();
}

} // namespace zv
