/*
 * Runs SecureBox over preferences and a secure store in memory, and checks what is stored, what a
 * read gives back and what status() reports. Opening a box fetches the master key first: with it
 * records are stored as "enc1:" text, without it they stay plain and encrypted ones are left
 * alone. Text that does not open is set aside under ".okunamadi" before an overwrite, and a record
 * displaced by a restored copy goes to ".kilitliyken". Writes of one key run in the order they
 * were asked for, and resetUnreadable() leads out of the locked and damaged states.
 */
#include "storage/master_key.h"
#include "storage/record_cipher.h"
#include "storage/secure_box.h"
#include "storage/zlv_core_binding.h"

#include "core_paths.h"
#include "fakes.h"
#include "support/debug_capture.h"
#include "support/run_task.h"
#include "support/temp_dir.h"

#include <QSignalSpy>

#include <vector>

#include <gtest/gtest.h>

using namespace zv;
using namespace std::chrono_literals;
using test::runTask;

namespace {

const QString K = QStringLiteral("gpa.terms.v1");
// Text is moved here as it stands, so it remains sealed for K and is opened with K as associated
// data.
const QString C = K + QStringLiteral(".okunamadi");
// Text kept here is sealed anew for this whole key and does not open with K.
const QString L = K + QStringLiteral(".kilitliyken");

// Each test gets its own stores and two keys, of which only the first is in the keychain. Records
// are prepared and inspected through RecordCipher directly, so the box under test does not vouch
// for itself.
class SecureBoxTest : public ::testing::Test {
protected:
    ZlvCore core;
    QByteArray key = core.generateKey();
    // Never put in the keychain: whatever is sealed with it stands for a record that the box
    // cannot open.
    QByteArray otherKey = core.generateKey();
    MemoryPreferencesStore prefs;
    test::FakeSecureStore keychain;
    test::DebugCapture debug;

    // By default a box finds its key. Tests of a first start or a lost key clear or replace this
    // entry before opening.
    void SetUp() override { keychain.entries.insert(masterKeyEntry, RecordCipher::encodeBase64(key)); }

    // The stored text of a value sealed for a key, as SecureBox writes it.
    QString sealed(const QString& value, const QString& recordKey, const QByteArray& with) {
        RecordCipher cipher(with, core);
        return SecureBox::encryptedPrefix + cipher.seal(value, recordKey);
    }
    // Gives nothing for a missing record, for plain text and for text that does not open with the
    // fixture's key, so a comparison with a value also proves that the record was encrypted.
    std::optional<QString> opened(const QString& storedKey, const QString& associated) {
        const std::optional<QString> text = prefs.getString(storedKey);
        if (!text || !text->startsWith(SecureBox::encryptedPrefix))
            return std::nullopt;
        try {
            return RecordCipher(key, core).open(text->mid(5), associated);
        } catch (...) {
            return std::nullopt;
        }
    }
    std::unique_ptr<SecureBox> open() { return runTask(openSecureBox(prefs, keychain, core)); }
    std::unique_ptr<SecureBox> keyless() {
        keychain.entries.clear();
        // Opening the box uses up this one failure; later reads get an answer again and find the
        // keychain empty.
        keychain.failingReads = 1; // a keychain that does not answer at start-up
        return open();
    }
};

TEST_F(SecureBoxTest, FirstStartCreatesAKeyAndStoresRecordsEncrypted) {
    keychain.entries.clear();
    auto box = open();
    ASSERT_TRUE(box->hasKey());
    const QString entry = keychain.entries.value(masterKeyEntry);
    EXPECT_EQ(entry.size(), 44);
    EXPECT_EQ(RecordCipher::decodeBase64(entry).size(), 32);
    // The box made its own key, so the fixture takes it over; otherwise opened() below would try
    // the old one and find nothing.
    key = RecordCipher::decodeBase64(entry);

    runTask(box->write(K, QStringLiteral("{\"terms\":[\"Güz\"]}")));
    EXPECT_TRUE(prefs.getString(K)->startsWith(QStringLiteral("enc1:")));
    EXPECT_EQ(opened(K, K), QStringLiteral("{\"terms\":[\"Güz\"]}"));
    EXPECT_EQ(box->read(K), QStringLiteral("{\"terms\":[\"Güz\"]}"));
    EXPECT_EQ(box->read(QStringLiteral("absent")), std::nullopt);
    EXPECT_EQ(box->status(), SecureBoxStatus::ok);
    EXPECT_TRUE(debug.lines().isEmpty());
}

TEST_F(SecureBoxTest, PlainRecordIsReturnedAndReEncryptedAfterARead) {
    prefs.seed(K, QStringLiteral("düz metin"));
    auto box = open();
    EXPECT_EQ(box->read(K), QStringLiteral("düz metin"));
    // read() returns the plain value at once and the encrypted text is stored afterwards, so the
    // store is looked at only after a pause.
    test::settle(10ms);
    EXPECT_TRUE(prefs.getString(K)->startsWith(QStringLiteral("enc1:")));
    EXPECT_EQ(opened(K, K), QStringLiteral("düz metin"));
    EXPECT_EQ(box->read(K), QStringLiteral("düz metin"));
}

TEST_F(SecureBoxTest, WithoutKeyEncryptedRecordsReadAsAbsentAndAreNeverOverwritten) {
    // Sealed with the real key: the record is only locked, and would open as soon as the keychain
    // answers. Overwriting it would lose good data.
    const QString stored = sealed(QStringLiteral("eski"), K, key);
    prefs.seed(K, stored);
    auto box = keyless();
    EXPECT_FALSE(box->hasKey());
    EXPECT_EQ(box->status(), SecureBoxStatus::locked);
    EXPECT_EQ(box->read(K), std::nullopt);

    QSignalSpy spy(box.get(), &SecureBox::changed);
    runTask(box->write(K, QStringLiteral("yeni")));
    EXPECT_EQ(prefs.getString(K), stored);
    EXPECT_TRUE(box->writeFailed());
    // The signal comes from writeFailed() turning true.
    EXPECT_EQ(spy.count(), 1);
    runTask(box->write(K, QStringLiteral("yeni")));
    EXPECT_EQ(spy.count(), 1); // the flag did not change again
    EXPECT_FALSE(prefs.contains(C));

    // Other records go in plain text.
    runTask(box->write(QStringLiteral("other"), QStringLiteral("açık")));
    EXPECT_EQ(prefs.getString(QStringLiteral("other")), QStringLiteral("açık"));
    EXPECT_FALSE(box->writeFailed());
    // A write that succeeds clears the flag, which is the second change and so the second signal.
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(SecureBoxTest, WithoutKeyAndWithoutEncryptedRecordsTheStoreIsPlain) {
    auto box = keyless();
    runTask(box->write(K, QStringLiteral("v")));
    EXPECT_EQ(prefs.getString(K), QStringLiteral("v"));
    EXPECT_EQ(box->read(K), QStringLiteral("v"));
    // Without a key the status depends on the records: locked when an encrypted one is stored,
    // unavailable when, as here, there is none.
    EXPECT_EQ(box->status(), SecureBoxStatus::unavailable);
}

TEST_F(SecureBoxTest, OverwritingARecordThatDoesNotOpenKeepsItsTextAside) {
    const QString foreign = sealed(QStringLiteral("başka anahtar"), K, otherKey);
    prefs.seed(K, foreign);
    auto box = open();
    EXPECT_EQ(box->read(K), std::nullopt);
    EXPECT_EQ(debug.count(QStringLiteral("Şifreli kayıt açılamadı: ") + K), 1);
    // Damaged, not locked: the box has a key, and the record fails to open with it.
    EXPECT_EQ(box->status(), SecureBoxStatus::damaged);

    runTask(box->write(K, QStringLiteral("yeni")));
    // The old text is set aside unchanged before the new value takes its place, so another key
    // could still open it later.
    EXPECT_EQ(prefs.getString(C), foreign);
    EXPECT_EQ(box->read(K), QStringLiteral("yeni"));
    EXPECT_FALSE(box->writeFailed());
    // The copy does not open either, so the box stays damaged.
    EXPECT_EQ(box->status(), SecureBoxStatus::damaged);

    // The record is known now: a further write makes no copy of it.
    runTask(box->write(K, QStringLiteral("daha yeni")));
    EXPECT_EQ(prefs.getString(C), foreign);
    EXPECT_EQ(box->read(K), QStringLiteral("daha yeni"));
}

// An unreadable copy gives way to the unreadable record. A readable copy is kept, and
// then the record's own text has nowhere to go: the write is refused, losing neither.
TEST_F(SecureBoxTest, AnUnreadableCopyIsReplacedButAReadableOneKeepsTheRecordToo) {
    struct Case {
        const char* what;
        bool copyOpens;
    };
    for (const Case c : {Case{"copy that opens", true}, Case{"copy that does not open", false}}) {
        // Each case needs an empty store, or the text left by the first case would decide the
        // second.
        prefs = MemoryPreferencesStore();
        const QString copy = sealed(QStringLiteral("okunur kopya"), K, c.copyOpens ? key : otherKey);
        const QString record = sealed(QStringLiteral("okunmaz kayıt"), K, otherKey);
        prefs.seed(C, copy);
        prefs.seed(K, record);
        auto box = open();
        // With a copy that opens, the expectations describe a refusal: false is returned, both
        // stored texts stay, the flag is set and the record still reads as absent. With one that
        // does not, the record's text replaces the copy and the new value is stored.
        EXPECT_EQ(runTask(box->write(K, QStringLiteral("yeni"))), !c.copyOpens) << c.what;
        EXPECT_EQ(prefs.getString(C), c.copyOpens ? copy : record) << c.what;
        EXPECT_EQ(prefs.getString(K) == record, c.copyOpens) << c.what;
        EXPECT_EQ(box->writeFailed(), c.copyOpens) << c.what;
        EXPECT_EQ(box->read(K), c.copyOpens ? std::nullopt : std::optional(QStringLiteral("yeni"))) << c.what;
    }
}

TEST_F(SecureBoxTest, WriteFailedFollowsTheLastWrite) {
    auto box = open();
    QSignalSpy spy(box.get(), &SecureBox::changed);
    // Here the store reports "not stored" for K without throwing, which sets the flag just as an
    // exception would.
    prefs.failWrite = [](const QString& k) { return k == K; };
    runTask(box->write(K, QStringLiteral("a")));
    EXPECT_TRUE(box->writeFailed());
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(debug.lines().isEmpty()); // a store that says "not stored" is no error line
    prefs.failWrite = nullptr;
    runTask(box->write(K, QStringLiteral("b")));
    EXPECT_FALSE(box->writeFailed());
    EXPECT_EQ(spy.count(), 2);
    runTask(box->write(K, QStringLiteral("c")));
    // A success after a success leaves the flag as it was, so no signal follows.
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(SecureBoxTest, AWriteThatRaisesIsLoggedAndNeverReachesTheCaller) {
    auto box = open();
    const QString broken = QStringLiteral("a") + QChar(0xDC00); // no UTF-8 form
    // The cipher refuses the lone surrogate. The caller learns of it through writeFailed() and the
    // log, and since sealing comes before storing, no entry is left under K.
    EXPECT_NO_THROW(runTask(box->write(K, broken)));
    EXPECT_EQ(debug.lines(), QStringList{QStringLiteral("Kayıt yazılamadı: gpa.terms.v1 (FormatException)")});
    EXPECT_TRUE(box->writeFailed());
    EXPECT_FALSE(prefs.contains(K));
}

TEST_F(SecureBoxTest, ACopyThatCannotBeStoredLeavesTheRecordAlone) {
    const QString record = sealed(QStringLiteral("okunmaz"), K, otherKey);
    prefs.seed(K, record);
    auto box = open();
    // Only the copy fails to be stored. Going on to overwrite the record would destroy the one
    // text that is left of it.
    prefs.failWrite = [](const QString& k) { return k == C; };
    runTask(box->write(K, QStringLiteral("yeni")));
    EXPECT_TRUE(box->writeFailed());
    EXPECT_EQ(prefs.getString(K), record);
}

TEST_F(SecureBoxTest, DeleteRemovesCompanionsAndNotifies) {
    auto box = open();
    runTask(box->write(K, QStringLiteral("v")));
    prefs.seed(C, QStringLiteral("enc1:eski"));
    prefs.seed(L, QStringLiteral("enc1:önceki"));
    // This neighbour begins with the whole of K, so a removal by bare prefix would take it along.
    prefs.seed(QStringLiteral("gpa.terms.v10"), QStringLiteral("komşu"));
    QSignalSpy spy(box.get(), &SecureBox::changed);
    runTask(box->remove(K));
    EXPECT_EQ(prefs.keys(), QStringList{QStringLiteral("gpa.terms.v10")});
    // Three stored keys go, yet listeners are told once.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(box->status(), SecureBoxStatus::ok);

    // The store's errors reach the caller.
    prefs.failRemove = [](const QString&) { return true; };
    EXPECT_THROW(runTask(box->remove(K)), PreferencesError);
}

TEST_F(SecureBoxTest, RemovePlainValueLeavesEncryptedRecords) {
    auto box = keyless();
    prefs.seed(QStringLiteral("session"), QStringLiteral("düz oturum"));
    prefs.seed(K, sealed(QStringLiteral("x"), K, key));
    runTask(box->removePlainValue(QStringLiteral("session")));
    // The stored text decides, not whether it opens: the box has no key here, and the "enc1:"
    // prefix alone protects the record.
    runTask(box->removePlainValue(K));
    EXPECT_FALSE(prefs.contains(QStringLiteral("session")));
    EXPECT_TRUE(prefs.contains(K));
}

TEST_F(SecureBoxTest, StatusJudgesEachStoredKeyByItsOwnText) {
    // A copy that opens, first in the key order, and a record that does not:
    // the copy vouches for nothing but itself.
    prefs.seed(C, sealed(QStringLiteral("kopya"), K, key));
    prefs.seed(K, sealed(QStringLiteral("kayıt"), K, otherKey));
    prefs.seed(QStringLiteral("plain"), QStringLiteral("açık"));
    // The start leaves this copy where it is: a copy is put back only when the record is absent,
    // plain or opens itself.
    auto box = open();
    EXPECT_EQ(box->status(), SecureBoxStatus::damaged);
    EXPECT_EQ(box->status(), SecureBoxStatus::damaged); // and again, with the copy verified
    EXPECT_TRUE(prefs.contains(C));
    // The record's text has nowhere to go while the readable copy stays: not overwritten.
    EXPECT_FALSE(runTask(box->write(K, QStringLiteral("yeni"))));
    EXPECT_TRUE(box->writeFailed());
    EXPECT_EQ(box->status(), SecureBoxStatus::damaged);
}

// A copy that opens is moved back to its record at the start and wins over the record's present
// value, which is kept under L. Where the record itself does not open, or the copy does not, both
// texts stay where they are.
TEST_F(SecureBoxTest, StartUpPutsBackCopiesThatOpen) {
    enum class Record { absent, opens, plain, doesNotOpen };
    struct Case {
        const char* what;
        Record record;
        bool copyOpens;
    };
    const Case cases[] = {
        {"record absent", Record::absent, true},      {"record opens", Record::opens, true},
        {"record plain", Record::plain, true},        {"record does not open", Record::doesNotOpen, true},
        {"copy does not open", Record::opens, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prefs = MemoryPreferencesStore();
        // Sealed for K although it is stored under C, just as an overwrite would have set it
        // aside.
        const QString copy = sealed(QStringLiteral("kurtarılan"), K, c.copyOpens ? key : otherKey);
        prefs.seed(C, copy);
        QString record;
        switch (c.record) {
        case Record::absent:
            break;
        case Record::opens:
            record = sealed(QStringLiteral("güncel"), K, key);
            break;
        case Record::plain:
            record = QStringLiteral("güncel");
            break;
        case Record::doesNotOpen:
            record = sealed(QStringLiteral("güncel"), K, otherKey);
            break;
        }
        // An empty text stands for the absent record, and then no entry is made.
        if (!record.isEmpty())
            prefs.seed(K, record);
        auto box = open();
        // Putting the copies back may still be under way when the box is handed out.
        test::settle(10ms);
        // Of the five cases the last two fail one condition each; the first three restore.
        const bool restores = c.copyOpens && c.record != Record::doesNotOpen;
        if (restores) {
            EXPECT_EQ(prefs.getString(K), copy); // moved back verbatim
            EXPECT_FALSE(prefs.contains(C));
            EXPECT_EQ(box->read(K), QStringLiteral("kurtarılan"));
            // The displaced value, sealed or plain before, must open with L as its associated
            // data. Where there was no record, nothing was displaced.
            if (c.record == Record::absent)
                EXPECT_FALSE(prefs.contains(L));
            else
                EXPECT_EQ(opened(L, L), QStringLiteral("güncel"));
            EXPECT_EQ(box->status(), SecureBoxStatus::ok);
        } else {
            EXPECT_EQ(prefs.getString(K), record);
            EXPECT_EQ(prefs.getString(C), copy);
            EXPECT_FALSE(prefs.contains(L));
            EXPECT_EQ(box->status(), SecureBoxStatus::damaged);
        }
    }
}

// The banner asks for the status at every rebuild: a record that does not
// open is tried (and logged) once, and again only when its text changes.
TEST_F(SecureBoxTest, StatusRemembersARecordThatDoesNotOpenUntilItChanges) {
    prefs.seed(K, sealed(QStringLiteral("eski"), K, otherKey));
    auto box = open();
    const QString line = QStringLiteral("Şifreli kayıt açılamadı: ") + K;
    // Counted from here, so that only the lines logged by the status() calls below matter.
    const int before = int(debug.lines().count(line));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(box->status(), SecureBoxStatus::damaged);
    EXPECT_EQ(debug.lines().count(line), before + 1);

    // Another text under the key (still not opening) is tried once more.
    prefs.seed(K, sealed(QStringLiteral("başka"), K, otherKey));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(box->status(), SecureBoxStatus::damaged);
    EXPECT_EQ(debug.lines().count(line), before + 2);

    // A text that opens ends it.
    prefs.seed(K, sealed(QStringLiteral("iyi"), K, key));
    EXPECT_EQ(box->status(), SecureBoxStatus::ok);
    EXPECT_EQ(debug.lines().count(line), before + 2);
}

TEST_F(SecureBoxTest, AResetTellsWhetherItHadAKey) {
    prefs.seed(K, sealed(QStringLiteral("eski"), K, otherKey));
    keychain.entries.clear();
    keychain.failingReads = 1;
    auto box = open();
    ASSERT_FALSE(box->hasKey());
    // Opening used up the first failure, so the reset needs one of its own. It ends without a key,
    // and the record must outlive that.
    keychain.failingReads = 1;
    keychain.failWrites = true;
    EXPECT_FALSE(runTask(box->resetUnreadable()));
    EXPECT_TRUE(prefs.contains(K));
    // The failed reset used up the failing read. The keychain now answers that it has no entry, a
    // key is created, and the old record, which does not open with it, can go.
    keychain.failWrites = false;
    EXPECT_TRUE(runTask(box->resetUnreadable()));
    EXPECT_FALSE(prefs.contains(K));
}

TEST_F(SecureBoxTest, ResetWithAKeyRemovesOnlyWhatDoesNotOpen) {
    prefs.seed(K, sealed(QStringLiteral("iyi"), K, key));
    prefs.seed(C, sealed(QStringLiteral("kötü kopya"), K, otherKey));
    prefs.seed(QStringLiteral("ois.cache.v1"),
               sealed(QStringLiteral("kötü"), QStringLiteral("ois.cache.v1"), otherKey));
    prefs.seed(QStringLiteral("settings.theme"), QStringLiteral("nord"));
    // Carries the prefix but no valid Base64, which counts as not opening just like a wrong key.
    prefs.seed(QStringLiteral("bad.base64"), QStringLiteral("enc1:???"));
    auto box = open();
    const QString entry = keychain.entries.value(masterKeyEntry);
    // Every write is refused for a moment, to set the flag that the reset must clear.
    prefs.failWrite = [](const QString&) { return true; };
    runTask(box->write(QStringLiteral("x"), QStringLiteral("y")));
    ASSERT_TRUE(box->writeFailed());
    prefs.failWrite = nullptr;

    QSignalSpy spy(box.get(), &SecureBox::changed);
    runTask(box->resetUnreadable());
    // The sealed record that opens and the plain ones stay. "x" is listed although its write was
    // reported as not stored, because the store's cache had already taken the value.
    EXPECT_EQ(prefs.keys(), (QStringList{K, QStringLiteral("settings.theme"), QStringLiteral("x")}));
    EXPECT_EQ(box->read(K), QStringLiteral("iyi"));
    // A box that has its key keeps it; replacing the entry would lock out the records just spared.
    EXPECT_EQ(keychain.entries.value(masterKeyEntry), entry);
    EXPECT_FALSE(box->writeFailed());
    EXPECT_GE(spy.count(), 1);
    EXPECT_EQ(box->status(), SecureBoxStatus::ok);
}

TEST_F(SecureBoxTest, ResetWithoutAKeyCreatesOneWhenTheEntryIsStillMissing) {
    prefs.seed(K, sealed(QStringLiteral("eski"), K, otherKey));
    prefs.seed(QStringLiteral("settings.theme"), QStringLiteral("nord"));
    keychain.entries.clear();
    auto box = open(); // entry missing while records exist: no key is made
    EXPECT_FALSE(box->hasKey());
    EXPECT_EQ(keychain.writes, 0);
    EXPECT_EQ(box->status(), SecureBoxStatus::locked);

    QSignalSpy spy(box.get(), &SecureBox::changed);
    // The keychain answers and has no entry, so the old key is gone for good. The reset makes a
    // new one and then drops the record that does not open with it.
    runTask(box->resetUnreadable());
    EXPECT_TRUE(box->hasKey());
    EXPECT_EQ(keychain.writes, 1);
    EXPECT_EQ(prefs.keys(), QStringList{QStringLiteral("settings.theme")});
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(box->status(), SecureBoxStatus::ok);
}

TEST_F(SecureBoxTest, ResetAfterAPassingKeychainFailureKeepsTheRecords) {
    // Sealed with the key that is still in the keychain, so the record is lost only if the reset
    // acts too early.
    prefs.seed(K, sealed(QStringLiteral("değerli"), K, key));
    keychain.failingReads = 1;
    auto box = open();
    EXPECT_FALSE(box->hasKey());
    EXPECT_EQ(debug.lines(),
              (QStringList{QStringLiteral("Anahtar kasası kullanılamıyor: SecureStoreError")}));
    EXPECT_EQ(box->status(), SecureBoxStatus::locked);

    // Still failing: nothing is created and nothing removed.
    keychain.failingReads = 1;
    // A keychain that fails says nothing about whether the key still exists, so this must not end
    // like the reset of a missing entry.
    runTask(box->resetUnreadable());
    EXPECT_FALSE(box->hasKey());
    EXPECT_TRUE(debug.lines().contains(QStringLiteral("Yeni anahtar üretilemedi: SecureStoreError")));
    EXPECT_TRUE(prefs.contains(K));
    EXPECT_EQ(keychain.writes, 0);

    // The keychain answers again: its key is used, the record survives.
    runTask(box->resetUnreadable());
    EXPECT_TRUE(box->hasKey());
    // No write: the reset takes the key it finds before it thinks of making one.
    EXPECT_EQ(keychain.writes, 0);
    EXPECT_EQ(box->read(K), QStringLiteral("değerli"));
    EXPECT_EQ(box->status(), SecureBoxStatus::ok);
}

TEST_F(SecureBoxTest, ResetReplacesAnEntryThatHoldsNoUsableKey) {
    prefs.seed(K, sealed(QStringLiteral("eski"), K, key));
    // This replaces the entry from SetUp, so the key that sealed K can no longer be had. The text
    // is valid Base64, only its 16 bytes are too few.
    keychain.entries.insert(masterKeyEntry, RecordCipher::encodeBase64(QByteArray(16, 'k')));
    auto box = open();
    EXPECT_FALSE(box->hasKey());
    // Opening leaves such an entry alone; it is the reset that may replace it and remove the
    // record it cannot open.
    runTask(box->resetUnreadable());
    EXPECT_TRUE(box->hasKey());
    EXPECT_EQ(RecordCipher::decodeBase64(keychain.entries.value(masterKeyEntry)).size(), 32);
    EXPECT_FALSE(prefs.contains(K));
}

TEST_F(SecureBoxTest, ALaterWriteOfAKeyAlwaysWins) {
    test::SlowPreferencesStore slow;
    // The first write (the copy of the unreadable record) is slow, the rest quick.
    slow.delayFor = [](int n) { return n == 1 ? 80ms : 0ms; };
    slow.seed(K, sealed(QStringLiteral("okunmaz"), K, otherKey));
    auto box = runTask(openSecureBox(slow, keychain, core));
    // A QCoro task starts running when it is called, so the second write is asked for while the
    // first still waits 80 ms for its copy. If it went ahead, the first would finish last and
    // leave "birinci" in the store.
    auto first = box->write(K, QStringLiteral("birinci"));
    auto second = box->write(K, QStringLiteral("ikinci"));
    runTask(std::move(first));
    runTask(std::move(second));
    // Leaves time for a straggling write to show itself.
    test::settle(100ms);
    EXPECT_EQ(box->read(K), QStringLiteral("ikinci"));

    // A plain record re-encrypted by a read does not undo a write made after it.
    slow.seed(QStringLiteral("plain"), QStringLiteral("eski"));
    slow.delayFor = [](int) { return 30ms; };
    // This read starts storing the encrypted "eski", which takes 30 ms, and the write below is
    // asked for in the meantime. It has to land after that, or the old value would come back.
    EXPECT_EQ(box->read(QStringLiteral("plain")), QStringLiteral("eski"));
    runTask(box->write(QStringLiteral("plain"), QStringLiteral("yeni")));
    test::settle(100ms);
    EXPECT_EQ(box->read(QStringLiteral("plain")), QStringLiteral("yeni"));
}

// What the program waits for before it ends: writes queued behind one another (typing
// fast on a slow disk) have all reached the store, the newest last.
TEST_F(SecureBoxTest, SettleWaitsForEveryQueuedWrite) {
    test::SlowPreferencesStore slow;
    slow.delayFor = [](int) { return 40ms; };
    auto box = runTask(openSecureBox(slow, keychain, core));
    runTask(box->settle()); // nothing queued: done at once
    // The tasks are kept but not awaited, so settle() alone has to see them through.
    std::vector<QCoro::Task<bool>> writes;
    for (int i = 1; i <= 5; ++i)
        writes.push_back(box->write(K, QString::number(i)));
    EXPECT_NE(box->read(K), QStringLiteral("5")) << "the later writes wait for the first";
    // Five writes of 40 ms run one after another, about 200 ms in all; waiting for the one under
    // way would not be enough.
    runTask(box->settle());
    EXPECT_EQ(box->read(K), QStringLiteral("5"));
    // Each queued write reached the store; none was skipped in favour of a newer one.
    EXPECT_EQ(slow.writeCount, 5);
}

TEST_F(SecureBoxTest, AMissingOrFailingCoreGivesABoxWithoutKey) {
    test::TempDir dir;
    struct Case {
        const char* what;
        QString library;
        QString line;
    };
    const Case cases[] = {
        {"library missing", dir.file(QStringLiteral("libzlv_core.so")),
         QStringLiteral("Şifreleme çekirdeği kullanılamıyor: NativeLibraryError")},
        {"init fails", test::freshCopy(QStringLiteral("zlv_core_init_fails_once"), dir.path()),
         QStringLiteral("Şifreleme çekirdeği kullanılamıyor: ZlvCoreException")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        debug.clear();
        keychain.reads = 0;
        // Sealed with the fixture's working core, not the broken one. This encrypted record is
        // what makes the status locked below.
        prefs.seed(K, sealed(QStringLiteral("v"), K, key));
        ZlvCore broken(c.library);
        auto box = runTask(openSecureBox(prefs, keychain, broken));
        ASSERT_TRUE(box);
        EXPECT_FALSE(box->hasKey());
        EXPECT_EQ(debug.lines(), QStringList{c.line});
        EXPECT_EQ(keychain.reads, 0); // the secure store is not read at all
        EXPECT_EQ(box->status(), SecureBoxStatus::locked);
    }
}

// Only a working core can tell a record that does not open. With the library missing
// (or a core that fails its self-test) the reset removes nothing, not even a copy that
// truly does not open, and says why; with the library back the records open again.
TEST_F(SecureBoxTest, AResetWithACoreThatDoesNotWorkRemovesNothing) {
    struct Case {
        const char* what;
        bool missing; // else a stand-in whose self-test fails and which opens nothing
    };
    for (const Case& c : {Case{"library missing", true}, Case{"self-test fails", false}}) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        MemoryPreferencesStore records;
        const QString session = QStringLiteral("sb-zelvora-auth-token");
        const QString cache = QStringLiteral("ois.cache.v1");
        records.seed(K, sealed(QStringLiteral("dönemler"), K, key));
        records.seed(cache, sealed(QStringLiteral("önbellek"), cache, key));
        records.seed(session, sealed(QStringLiteral("oturum"), session, key));
        records.seed(C, sealed(QStringLiteral("eski kopya"), K, otherKey));
        // Taken before the box is opened, so a key lost at the start would show as well as one
        // lost in the reset.
        const QStringList stored = records.keys();
        const QString library = c.missing
                                    ? dir.file(QStringLiteral("libzlv_core.so"))
                                    : test::freshCopy(QStringLiteral("zlv_core_selftest_fails"), dir.path());
        ZlvCore broken(library);
        auto box = runTask(openSecureBox(records, keychain, broken));
        ASSERT_TRUE(box);
        EXPECT_NE(box->status(), SecureBoxStatus::ok);

        QSignalSpy spy(box.get(), &SecureBox::changed);
        // To a core that does not work, each of the four records looks unreadable. A reset that
        // judged by it would delete three good ones along with the stale copy.
        EXPECT_FALSE(runTask(box->resetUnreadable()));
        EXPECT_EQ(records.keys(), stored);
        // The keys alone would not show a record rewritten in plain text, so the prefix is checked
        // too.
        for (const QString& k : stored)
            EXPECT_TRUE(records.getString(k).value_or(QString()).startsWith(SecureBox::encryptedPrefix))
                << k.toStdString();
        EXPECT_EQ(keychain.writes, 0);
        // Only the beginning is compared, as the text in brackets goes on with the cause.
        EXPECT_TRUE(box->resetFailure().startsWith(
            QStringLiteral("Sıfırlanamadı: şifreleme çekirdeği çalışmıyor, hiçbir kayıt silinmedi (")))
            << box->resetFailure().toStdString();
        EXPECT_GE(spy.count(), 1); // the banner learns why
    }

    // The library is back: the same records open and only the stale copy goes.
    test::TempDir dir;
    const QString library = dir.file(QStringLiteral("libzlv_core.so"));
    // Made for a path where no library lies yet. The same object is used after the file has
    // appeared, so a failed load must not be final.
    ZlvCore later(library);
    prefs.seed(K, sealed(QStringLiteral("dönemler"), K, key));
    prefs.seed(C, sealed(QStringLiteral("eski kopya"), K, otherKey));
    auto box = runTask(openSecureBox(prefs, keychain, later));
    ASSERT_FALSE(box->hasKey());
    EXPECT_FALSE(runTask(box->resetUnreadable()));
    // The copy lands on the very path that later was given; the comparison guards against the two
    // names drifting apart.
    ASSERT_EQ(test::freshCopy(QStringLiteral("zlv_core"), dir.path()), library);
    EXPECT_TRUE(runTask(box->resetUnreadable()));
    // A reset that succeeds also clears the reason left by the failed one.
    EXPECT_TRUE(box->resetFailure().isEmpty());
    EXPECT_EQ(prefs.keys(), QStringList{K});
    EXPECT_EQ(box->read(K), QStringLiteral("dönemler"));
    EXPECT_EQ(box->status(), SecureBoxStatus::ok);
}

// Only a key that ends in ".okunamadi" names a copy, and its base is what stands before that. A
// ".kilitliyken" key is its own base, because its text is sealed for the whole key. The suffix
// alone leaves an empty base.
TEST(SecureBoxKeys, CopyKeysAndTheirBase) {
    EXPECT_TRUE(SecureBox::isUnreadableCopyKey(QStringLiteral("a.okunamadi")));
    EXPECT_FALSE(SecureBox::isUnreadableCopyKey(QStringLiteral("a.okunamadi.kilitliyken")));
    EXPECT_EQ(SecureBox::baseRecordKey(QStringLiteral("a.okunamadi")), QStringLiteral("a"));
    EXPECT_EQ(SecureBox::baseRecordKey(QStringLiteral("a.kilitliyken")), QStringLiteral("a.kilitliyken"));
    EXPECT_EQ(SecureBox::baseRecordKey(QStringLiteral(".okunamadi")), QString());
}

} // namespace
