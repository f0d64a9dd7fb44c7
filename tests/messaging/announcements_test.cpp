/*
 * Checks that the announcement list model serves the fields of a fetched list and resets itself
 * only when a new list differs from the one it holds.
 */
#include "messaging/announcements.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace zv;

namespace {

TEST(AnnouncementListModel, ShowsTheFetchedListAndIgnoresAnUnchangedOne) {
    const Announcement a = Announcement::fromJson(QJsonObject{
        {"id", 1}, {"title", "Duyuru"}, {"body", "Metin"}, {"created_at", "2026-01-01T00:00:00Z"}});
    AnnouncementListModel model;
    model.setAnnouncements({a});
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0), AnnouncementListModel::TitleRole).toString(), "Duyuru");
    EXPECT_EQ(model.data(model.index(0), AnnouncementListModel::CreatedAtRole).toDateTime(), a.createdAt);
    // Created after the first list is set, so that reset is not counted and the total of 1 below
    // belongs to the empty list.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setAnnouncements({a}); // the home screen refetches every 60 s
    EXPECT_EQ(resets.count(), 0);
    model.setAnnouncements({});
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
