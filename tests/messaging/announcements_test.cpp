#include "messaging/announcements.h"
#include "messaging/chat_message.h"
#include "signed_in_backend.h"

#include <gtest/gtest.h>

using namespace zv;
using namespace zv::test;

namespace {

QJsonObject announcement(int id, const QString& title, const QString& created) {
    return QJsonObject{{"id", id}, {"title", title}, {"body", "Metin " + title}, {"created_at", created}};
}

TEST(AnnouncementsFeed, ReadsActiveNewestTwentyInServerOrder) {
    SignedInBackend b;
    b.fake.enqueue("GET", "/rest/v1/announcements",
                   FakeReply::json(QJsonArray{announcement(3, "Sınav haftası", "2026-05-02T08:00:00+00:00"),
                                              announcement(1, "Hoş geldin", "2026-01-01T00:00:00Z")}));
    const QList<Announcement> list = runTask(fetchActiveAnnouncements(b.client.get()));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).title, "Sınav haftası");
    EXPECT_EQ(list.at(0).body, "Metin Sınav haftası");
    EXPECT_EQ(list.at(0).createdAt, QDateTime(QDate(2026, 5, 2), QTime(8, 0), Qt::UTC).toLocalTime());
    EXPECT_EQ(b.fake.lastRequestTo("GET", "/rest/v1/announcements").queryItems(),
              (QList<QPair<QString, QString>>{{"select", "id,title,body,created_at"},
                                              {"active", "eq.true"},
                                              {"limit", "20"},
                                              {"order", "created_at.desc.nullslast"}}));

    b.fake.enqueue("GET", "/rest/v1/announcements", FakeReply::json(QJsonArray()));
    EXPECT_TRUE(runTask(fetchActiveAnnouncements(b.client.get())).isEmpty());
}

TEST(AnnouncementsFeed, ABrokenRowFailsTheWholeRead) {
    const QList<QJsonObject> broken = {
        QJsonObject{{"id", "1"}, {"title", "a"}, {"body", "b"}, {"created_at", "2026-01-01T00:00:00Z"}},
        QJsonObject{{"id", 1}, {"body", "b"}, {"created_at", "2026-01-01T00:00:00Z"}},
        QJsonObject{{"id", 1}, {"title", "a"}, {"body", "b"}, {"created_at", QJsonValue::Null}},
        QJsonObject{{"id", 1}, {"title", "a"}, {"body", "b"}, {"created_at", "yarın"}},
    };
    for (const QJsonObject& r : broken)
        EXPECT_THROW(Announcement::fromJson(r), RowFormatError);
}

TEST(AnnouncementsFeed, ModelShowsTheList) {
    AnnouncementListModel model;
    model.setAnnouncements({Announcement::fromJson(announcement(1, "Duyuru", "2026-01-01T00:00:00Z"))});
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0), AnnouncementListModel::TitleRole).toString(), "Duyuru");
    EXPECT_TRUE(model.roleNames().values().contains("createdAt"));
}

} // namespace
