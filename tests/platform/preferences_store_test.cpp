/*
 * Checks a preferences store kept in a file and one kept in memory. The file tests write through
 * one store and read through a second one on the same path, so what they read has been through the
 * file. A setter changes the cached value and returns a task that tells whether the write
 * succeeded, and the tests look at these two results separately.
 */
#include "platform/prefs/memory_preferences_store.h"
#include "platform/prefs/settings_preferences_store.h"
#include "support/run_task.h"
#include "support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zv;
using zv::test::runTask;

TEST(SettingsPreferencesStore, ValuesKeepTheirKindAcrossAReopen) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("prefs/preferences.ini"));
    {
        // The inner scope destroys this store before the second one opens, so nothing can be read
        // from its cache.
        auto store = runTask(SettingsPreferencesStore::open(path));
        EXPECT_TRUE(store->keys().isEmpty());
        EXPECT_TRUE(runTask(store->setString(QStringLiteral("settings.theme"), QStringLiteral("sakura"))));
        EXPECT_TRUE(runTask(store->setBool(QStringLiteral("settings.animations"), false)));
        EXPECT_TRUE(runTask(store->setValue(QStringLiteral("count"), 42)));
        // Texts that look like other kinds, separators and non-ASCII stay texts.
        EXPECT_TRUE(
            runTask(store->setString(QStringLiteral("a/b\\c"), QStringLiteral("b:true = ; \"İğüş\"\n"))));
        // The comma inside "y,z" must not split the entry: a plain join and split on commas would
        // give three texts.
        EXPECT_TRUE(runTask(store->setValue(QStringLiteral("list"), QStringList{"x", "y,z"})));
        EXPECT_TRUE(runTask(store->setString(QStringLiteral("gone"), QStringLiteral("x"))));
        runTask(store->remove(QStringLiteral("gone")));
    }
    auto store = runTask(SettingsPreferencesStore::open(path));
    EXPECT_EQ(store->getString(QStringLiteral("settings.theme")), QStringLiteral("sakura"));
    // A missing value would be nullopt, which is not equal to false, so this also proves that the
    // key was stored.
    EXPECT_EQ(store->getBool(QStringLiteral("settings.animations")), false);
    EXPECT_EQ(store->getInt(QStringLiteral("count")), 42);
    EXPECT_EQ(store->getString(QStringLiteral("a/b\\c")), QStringLiteral("b:true = ; \"İğüş\"\n"));
    EXPECT_EQ(store->value(QStringLiteral("list")).toStringList(), (QStringList{"x", "y,z"}));
    EXPECT_FALSE(store->contains(QStringLiteral("gone")));
    // A value of another kind reads as missing through the typed getters.
    EXPECT_EQ(store->getString(QStringLiteral("settings.animations")), std::nullopt);
    EXPECT_EQ(store->getBool(QStringLiteral("settings.theme")), std::nullopt);
}

TEST(SettingsPreferencesStore, CacheChangesBeforeTheWriteCompletesAndLaterWritesWin) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("preferences.ini"));
    {
        auto store = runTask(SettingsPreferencesStore::open(path));
        // Not awaited: the cache has to change before the call returns.
        auto first = store->setString(QStringLiteral("k"), QStringLiteral("one"));
        EXPECT_EQ(store->getString(QStringLiteral("k")), QStringLiteral("one"));
        auto second = store->setString(QStringLiteral("k"), QStringLiteral("two"));
        EXPECT_EQ(store->getString(QStringLiteral("k")), QStringLiteral("two"));
        // Neither setter was awaited, so the flush has to finish both writes before the file is
        // opened again. If the older write landed last, the reopened store would give "one".
        runTask(store->flush());
    }
    auto store = runTask(SettingsPreferencesStore::open(path));
    EXPECT_EQ(store->getString(QStringLiteral("k")), QStringLiteral("two"));
}

TEST(SettingsPreferencesStore, AnUnwritableFileReportsNotStored) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("preferences.ini"));
    // Opened while the path is still free, so that it is the write that fails and not the opening.
    auto store = runTask(SettingsPreferencesStore::open(path));
    // A folder where the file should be makes every write fail.
    QDir().mkpath(path);
    EXPECT_FALSE(runTask(store->setString(QStringLiteral("k"), QStringLiteral("v"))));
    // A failed write is not rolled back: the new value stays readable in this store.
    EXPECT_EQ(store->getString(QStringLiteral("k")), QStringLiteral("v"));
}

TEST(MemoryPreferencesStore, KeepsInsertionOrderAndCanFailWrites) {
    MemoryPreferencesStore store;
    // Seeded as b, then a, so insertion order differs from sorted order.
    store.seed(QStringLiteral("b"), QStringLiteral("1"));
    store.seed(QStringLiteral("a"), true);
    store.failWrite = [](const QString& key) { return key == QLatin1String("c"); };
    // The refused write reports false, yet "c" keeps its place in the key list below.
    EXPECT_FALSE(runTask(store.setString(QStringLiteral("c"), QStringLiteral("x"))));
    EXPECT_TRUE(runTask(store.setString(QStringLiteral("d"), QStringLiteral("y"))));
    EXPECT_EQ(store.keys(), (QStringList{"b", "a", "c", "d"}));
    runTask(store.remove(QStringLiteral("b")));
    EXPECT_EQ(store.keys(), (QStringList{"a", "c", "d"}));
}
