// The real secure store (qtkeychain over the Secret Service of a private
// gnome-keyring) and a real preferences file under SecureBox.
#include "platform/prefs/settings_preferences_store.h"
#include "platform/securestore/keychain_secure_store.h"
#include "storage/master_key.h"
#include "storage/secure_box.h"
#include "storage/zlv_core_binding.h"

#include "support/debug_capture.h"
#include "support/run_task.h"
#include "support/temp_dir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zv;
using test::runTask;

namespace {

// Both stores of the restart test use this name, so the second finds the master key that the first
// one wrote.
const QString kService = QStringLiteral("zelvora-tests");

TEST(KeychainSecureStore, ReadsWritesAndTellsAMissingEntryApart) {
    KeychainSecureStore store(kService);
    // A missing entry is an empty optional and not an exception; callers create a key only on the
    // strength of that difference.
    EXPECT_EQ(runTask(store.read(QStringLiteral("missing.entry"))), std::nullopt);
    runTask(store.write(QStringLiteral("entry"), QStringLiteral("değer 1")));
    EXPECT_EQ(runTask(store.read(QStringLiteral("entry"))), QStringLiteral("değer 1"));
    runTask(store.write(QStringLiteral("entry"), QStringLiteral("değer 2")));
    EXPECT_EQ(runTask(store.read(QStringLiteral("entry"))), QStringLiteral("değer 2"));
}

TEST(SecureBoxOnDisk, ARecordSurvivesARestart) {
    test::TempDir dir;
    const QString path = dir.file(QStringLiteral("preferences.ini"));
    const QString value = QStringLiteral("{\"terms\":[{\"ad\":\"Güz 2025\",\"ders\":\"İşletme\"}]}");
    {
        auto prefs = runTask(SettingsPreferencesStore::open(path));
        KeychainSecureStore keychain(kService);
        auto box = runTask(openSecureBox(*prefs, keychain, ZlvCore::instance()));
        ASSERT_TRUE(box->hasKey());
        runTask(box->write(QStringLiteral("gpa.terms.v1"), value));
        EXPECT_FALSE(box->writeFailed());
        // The flush comes before the raw file is read below, and the end of this scope destroys
        // box, keychain and preferences, so the second half starts from what was stored.
        runTask(prefs->flush());
        const auto entry = runTask(keychain.read(masterKeyEntry));
        ASSERT_TRUE(entry);
        // 32 key bytes make 44 Base64 characters: eleven groups of three, the last one padded, at
        // four characters each.
        EXPECT_EQ(entry->size(), 44);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    EXPECT_TRUE(raw.contains("enc1:"));
    // "ders" is a field name inside the sealed JSON; finding it would mean the value had reached
    // the disk in plain text.
    EXPECT_FALSE(raw.contains("ders"));

    // Capturing starts only now, so the silence checked at the end is that of the second start
    // alone.
    test::DebugCapture debug;
    auto prefs = runTask(SettingsPreferencesStore::open(path));
    KeychainSecureStore keychain(kService);
    auto box = runTask(openSecureBox(*prefs, keychain, ZlvCore::instance()));
    ASSERT_TRUE(box->hasKey());
    EXPECT_EQ(box->read(QStringLiteral("gpa.terms.v1")), value);
    EXPECT_EQ(box->status(), SecureBoxStatus::ok);
    EXPECT_TRUE(debug.lines().isEmpty()) << debug.lines().join(QLatin1Char('\n')).toStdString();
}

// Run without a session bus: the store is unavailable, which is not "no entry".
TEST(WithoutSecretService, ReadIsAnErrorAndNoKeyIsCreated) {
    KeychainSecureStore store(kService);
    EXPECT_THROW(runTask(store.read(masterKeyEntry)), SecureStoreError);
    test::DebugCapture debug;
    // With false as the last argument a missing entry would lead to a new key. The failed read
    // must not be taken for one, or a key already in the keychain could be replaced.
    EXPECT_EQ(runTask(readMasterKey(store, ZlvCore::instance(), false)), std::nullopt);
    EXPECT_EQ(debug.lines(), QStringList{QStringLiteral("Anahtar kasası kullanılamıyor: SecureStoreError")});
}

} // namespace
