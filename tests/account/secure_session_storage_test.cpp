/*
 * Checks that a saved session is written to the preferences in encrypted form and never newly
 * stored in plain text. SecureSessionStorage derives a record name from the backend URL and reads
 * and writes through a SecureBox, which needs a key to encrypt. The tests vary two things, whether
 * the box has a key and what is already stored, and look into the preferences directly to see the
 * real record. The last test runs the whole path with two clients sharing one storage.
 */
#include "account/secure_session_storage.h"
#include "platform/backend/backend_client.h"
#include "storage/fakes.h"
#include "storage/secure_box.h"
#include "storage/zlv_core_binding.h"
#include "support/backend/fake_backend.h"
#include "support/run_task.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace zv;
using namespace zv::test;

namespace {

// The first host label, "abcd", is what ends up in kRecord.
const QUrl kUrl(QStringLiteral("https://abcd.backend.example.co"));
const QString kRecord = QStringLiteral("sb-abcd-auth-token");

class SecureSessionStorageTest : public ::testing::Test {
protected:
    // The core has to be initialised before box() asks it for a key.
    void SetUp() override { core.ensureInitialized(); }
    // Builds a new box over the same preferences and keychain, so two boxes in one test see the
    // same records while the key is set per box.
    std::unique_ptr<SecureBox> box(bool withKey) {
        auto b = std::make_unique<SecureBox>(prefs, keychain, core);
        if (withKey)
            b->setKey(core.generateKey());
        return b;
    }
    ZlvCore core;
    MemoryPreferencesStore prefs;
    FakeSecureStore keychain;
};

TEST(SecureSessionStorageKey, FirstHostLabelNamesTheRecord) {
    // Only the first label of the host counts: domain, path and port have no influence, and a
    // numeric host is cut at its first dot.
    const QList<QPair<QString, QString>> cases = {
        {"https://abcd.backend.example.co", "sb-abcd-auth-token"},
        {"https://abcd.other.domain/path", "sb-abcd-auth-token"},
        {"http://127.0.0.1:5000", "sb-127-auth-token"},
        {"http://localhost:5000", "sb-localhost-auth-token"},
    };
    for (const auto& [url, key] : cases)
        EXPECT_EQ(SecureSessionStorage::recordKeyFor(QUrl(url)), key) << url.toStdString();
}

TEST_F(SecureSessionStorageTest, WithAKeyTheSessionIsStoredEncrypted) {
    auto b = box(true);
    SecureSessionStorage storage(*b, kUrl);
    runTask(storage.initialize());
    // Initialising must not write a record; otherwise the next check could find a session that
    // nobody saved.
    EXPECT_TRUE(prefs.keys().isEmpty());
    EXPECT_FALSE(runTask(storage.hasAccessToken()));

    runTask(storage.persistSession("{\"access_token\":\"t\"}"));
    EXPECT_TRUE(runTask(storage.hasAccessToken()));
    EXPECT_EQ(runTask(storage.accessToken()), QStringLiteral("{\"access_token\":\"t\"}"));
    // Read past the box on purpose, because a read through the storage would decrypt the record
    // and hide how it is kept.
    const QString stored = prefs.getString(kRecord).value_or(QString());
    EXPECT_TRUE(stored.startsWith("enc1:"));
    EXPECT_FALSE(stored.contains("access_token"));

    runTask(storage.removePersistedSession());
    EXPECT_FALSE(runTask(storage.hasAccessToken()));
    EXPECT_FALSE(runTask(storage.accessToken()));
}

TEST_F(SecureSessionStorageTest, WithoutAKeyAPlainRecordIsDeletedAndNothingStored) {
    runTask(prefs.setValue(kRecord, QStringLiteral("{\"plain\":1}")));
    auto b = box(false);
    SecureSessionStorage storage(*b, kUrl);
    EXPECT_TRUE(runTask(storage.hasAccessToken())); // a plain record still reads
    // Without a key the new session cannot be encrypted, so it is not stored at all. The old plain
    // record is removed as well, since it would otherwise come back as an outdated session.
    runTask(storage.persistSession("{\"new\":1}"));
    EXPECT_FALSE(runTask(storage.hasAccessToken()));
    EXPECT_FALSE(prefs.getString(kRecord));
}

TEST_F(SecureSessionStorageTest, WithoutAKeyAnEncryptedRecordIsKept) {
    {
        // This box has a key and is gone after the block. The next box shares the preferences but
        // not the key.
        auto keyed = box(true);
        runTask(keyed->write(kRecord, "secret session"));
    }
    const auto sealed = prefs.getString(kRecord);
    ASSERT_TRUE(sealed && sealed->startsWith("enc1:"));
    auto b = box(false);
    SecureSessionStorage storage(*b, kUrl);
    runTask(storage.persistSession("{\"new\":1}"));
    // The record must be unchanged. It is unreadable without its key, but deleting it would lose a
    // session that can be read again once the key is there.
    EXPECT_EQ(prefs.getString(kRecord), sealed);
}

TEST_F(SecureSessionStorageTest, TheClientRestoresItsSessionThroughTheBox) {
    FakeBackend fake;
    ASSERT_TRUE(fake.isListening());
    fake.addUser("ayse@zelvora.test", "gizli123");
    auto b = box(true);
    // The name comes from the fake's own URL here, so the checks below ask for recordKey() and do
    // not use kRecord.
    SecureSessionStorage storage(*b, fake.url());
    {
        // The first client goes away without signing out, so the session lives on only in the
        // stored record.
        BackendClient first(fake.config(), &storage);
        runTask(first.initialize());
        runTask(first.signInWithPassword("ayse@zelvora.test", "gizli123"));
    }
    EXPECT_TRUE(prefs.getString(storage.recordKey()).value_or(QString()).startsWith("enc1:"));
    // Starts with nothing in memory; a session after initialize() can only have come from the
    // encrypted record.
    BackendClient second(fake.config(), &storage);
    runTask(second.initialize());
    ASSERT_TRUE(second.currentSession());
    EXPECT_EQ(second.currentSession()->user.email, QStringLiteral("ayse@zelvora.test"));
    runTask(second.signOut());
    // Signing out has to delete the record too, or the next start would restore the ended session.
    EXPECT_FALSE(prefs.getString(storage.recordKey()));
}

} // namespace
