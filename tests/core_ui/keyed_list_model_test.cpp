#include "core/ui/keyed_list_model.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zv {
namespace {

QList<QVariantMap> rowsOf(const QList<int>& ids, const QString& suffix = {}) {
    QList<QVariantMap> out;
    for (int id : ids)
        out << QVariantMap{{"id", id}, {"title", "Satır " + QString::number(id) + suffix}, {"flag", false}};
    return out;
}

QList<int> idsOf(const KeyedListModel& model) {
    QList<int> out;
    for (const QVariantMap& row : model.rows())
        out << row.value("id").toInt();
    return out;
}

int role(const KeyedListModel& model, const QByteArray& name) {
    return model.roleNames().key(name, -1);
}

// Filters, reloads and reorders: every row that stays keeps its place in the
// model (a persistent index follows it), and nothing is ever reset.
TEST(KeyedListModel, RowsThatStayKeepTheirIdentity) {
    const QList<QList<int>> steps{
        {1, 2, 3, 4, 5}, // first load
        {2, 4},          // a search keeps two
        {1, 2, 3, 4, 5}, // cleared again
        {6, 1, 2, 3, 4}, // a reload with one new and one gone
        {4, 3, 2, 1, 6}, // another order
        {},              // nothing passes
        {3},
        {3, 1, 3}, // an id twice is shown as given, and dropped again
        {3},
    };
    KeyedListModel model({"id", "title", "flag"});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QHash<int, QPersistentModelIndex> held;
    for (const QList<int>& ids : steps) {
        model.setRows(rowsOf(ids));
        EXPECT_EQ(idsOf(model), ids);
        EXPECT_EQ(model.count(), ids.size());
        for (auto it = held.begin(); it != held.end();) {
            if (ids.contains(it.key())) {
                ASSERT_TRUE(it->isValid()) << it.key();
                EXPECT_EQ(model.data(*it, role(model, "id")).toInt(), it.key()) << "a row changed its id";
                ++it;
            } else {
                EXPECT_FALSE(it->isValid()) << it.key();
                it = held.erase(it);
            }
        }
        for (int i = 0; i < model.count(); ++i)
            if (!held.contains(idsOf(model)[i]))
                held.insert(idsOf(model)[i], QPersistentModelIndex(model.index(i)));
    }
    EXPECT_EQ(resets.count(), 0);
}

TEST(KeyedListModel, OnlyTheChangedRolesOfTheChangedRowAreReported) {
    KeyedListModel model({"id", "title", "flag"});
    model.setRows(rowsOf({1, 2, 3}));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    model.setRows(rowsOf({1, 2, 3}));
    EXPECT_EQ(changed.count(), 0) << "the same rows again change nothing";

    QList<QVariantMap> rows = rowsOf({1, 2, 3});
    rows[1]["flag"] = true;
    model.setRows(rows);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 1);
    EXPECT_EQ(changed[0][1].value<QModelIndex>().row(), 1);
    EXPECT_EQ(changed[0][2].value<QList<int>>(), QList<int>{role(model, "flag")});
    EXPECT_EQ(inserted.count() + removed.count(), 0);
    EXPECT_TRUE(model.data(model.index(1), role(model, "flag")).toBool());
}

// The entrance belongs to an id's first appearance: a row the search brings
// back, or a reload keeps, does not enter again; a new id does.
TEST(KeyedListModel, FirstShowOnlyOnAnIdsFirstAppearance) {
    KeyedListModel model({"id", "title"});
    const auto fresh = [&] {
        QMap<int, bool> out;
        for (int i = 0; i < model.count(); ++i)
            out.insert(idsOf(model)[i], model.data(model.index(i), role(model, "firstShow")).toBool());
        return out;
    };
    model.setRows(rowsOf({1, 2}));
    EXPECT_EQ(fresh(), (QMap<int, bool>{{1, true}, {2, true}}));
    model.setRows(rowsOf({2}));
    model.setRows(rowsOf({1, 2, 3}, " (yeni)"));
    EXPECT_EQ(fresh(), (QMap<int, bool>{{1, false}, {2, true}, {3, true}}))
        << "1 came back, 2 never left, 3 is new";
    EXPECT_EQ(model.get(2).value("title"), "Satır 3 (yeni)");
    EXPECT_TRUE(model.get(7).isEmpty());
    EXPECT_EQ(model.indexOf(3), 2);
    EXPECT_EQ(model.indexOf(9), -1);
}

} // namespace
} // namespace zv
