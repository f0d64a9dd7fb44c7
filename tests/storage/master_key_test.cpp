/*
 * Checks how readMasterKey and createMasterKey treat the master key's entry in a secure store held
 * in memory. A missing entry leads to a new key only when the last argument says that no encrypted
 * records exist. An entry of the wrong form or a failing store gives no key and leaves the entry
 * as it was. The captured log lines are compared as well, because a plain absence stays silent
 * while an error is named.
 */
#include "storage/master_key.h"
#include "storage/record_cipher.h"
#include "storage/zlv_core_binding.h"

#include "fakes.h"
#include "support/debug_capture.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

using namespace zv;
using test::runTask;

namespace {

class MasterKeyTest : public ::testing::Test {
protected:
    ZlvCore core;
    test::FakeSecureStore store;
    test::DebugCapture debug;
};

TEST_F(MasterKeyTest, CleanInstallationGetsANewKey) {
    const auto key = runTask(readMasterKey(store, core, false));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 32);
    EXPECT_EQ(store.entries.value(masterKeyEntry), QString::fromLatin1(key->toBase64()));
    EXPECT_EQ(store.reads, 2); // the entry, then its read-back
    EXPECT_TRUE(debug.lines().isEmpty());
}

TEST_F(MasterKeyTest, AStoredKeyIsReturned) {
    const QByteArray stored = core.generateKey();
    store.entries.insert(masterKeyEntry, QString::fromLatin1(stored.toBase64()));
    EXPECT_EQ(runTask(readMasterKey(store, core, true)), stored);
    EXPECT_EQ(store.writes, 0);
}

TEST_F(MasterKeyTest, NoKeyIsMadeOverExistingRecords) {
    // The store is empty but records are said to exist. A new key could not open them, so nothing
    // is written, and this is no error to log.
    EXPECT_EQ(runTask(readMasterKey(store, core, true)), std::nullopt);
    EXPECT_EQ(store.writes, 0);
    EXPECT_TRUE(debug.lines().isEmpty());
}

TEST_F(MasterKeyTest, EntriesThatHoldNoKey) {
    struct Case {
        const char* what;
        QString entry;
        QStringList lines;
    };
    // The two lengths miss the required 32 bytes from either side. The empty entry is present, so
    // it must not be mistaken for a missing one and replaced.
    const Case cases[] = {
        {"16 bytes", QString::fromLatin1(QByteArray(16, 'k').toBase64()), {}},
        {"33 bytes", QString::fromLatin1(QByteArray(33, 'k').toBase64()), {}},
        {"empty", QString(), {}},
        {"not base64",
         QStringLiteral("bu bir anahtar değil"),
         {QStringLiteral("Anahtar kasası kullanılamıyor: FormatException")}},
    };
    for (const Case& c : cases) {
        debug.clear();
        store.entries.insert(masterKeyEntry, c.entry);
        EXPECT_EQ(runTask(readMasterKey(store, core, false)), std::nullopt) << c.what;
        EXPECT_EQ(store.entries.value(masterKeyEntry), c.entry) << c.what;
        EXPECT_EQ(debug.lines(), c.lines) << c.what;
    }
    EXPECT_EQ(store.writes, 0);
}

TEST_F(MasterKeyTest, AFailingStoreNeverLeadsToANewKey) {
    for (auto kind : {SecureStoreError::Kind::Unavailable, SecureStoreError::Kind::AccessDenied,
                      SecureStoreError::Kind::Other}) {
        debug.clear();
        store.failure = kind;
        // Only one read fails; a second attempt that went on to create a key would show in
        // store.writes below.
        store.failingReads = 1;
        EXPECT_EQ(runTask(readMasterKey(store, core, false)), std::nullopt);
        EXPECT_EQ(debug.lines(),
                  QStringList{QStringLiteral("Anahtar kasası kullanılamıyor: SecureStoreError")});
    }
    EXPECT_EQ(store.writes, 0);

    // A write that fails during creation is caught by the read as well.
    debug.clear();
    // Reads work again by now, so the missing entry leads to creation and the error comes from the
    // write.
    store.failWrites = true;
    EXPECT_EQ(runTask(readMasterKey(store, core, false)), std::nullopt);
    EXPECT_EQ(debug.lines(), QStringList{QStringLiteral("Anahtar kasası kullanılamıyor: SecureStoreError")});
    // createMasterKey passes the store's error on, while readMasterKey above turned the same error
    // into a log line and no key.
    EXPECT_THROW(runTask(createMasterKey(store, core)), SecureStoreError);
}

TEST_F(MasterKeyTest, ADifferentReadBackGivesNoKeyButKeepsTheEntry) {
    // The fake gives this answer only after a write, so the new entry is stored first and then
    // reads back differently.
    store.readBackOverride = QStringLiteral("başka");
    EXPECT_EQ(runTask(createMasterKey(store, core)), std::nullopt);
    EXPECT_EQ(store.entries.value(masterKeyEntry).size(), 44);
    EXPECT_TRUE(debug.lines().isEmpty());
}

} // namespace
