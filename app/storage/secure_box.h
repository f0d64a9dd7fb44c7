#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <coroutine>
#include <deque>
#include <memory>
#include <optional>

namespace zv {

class PreferencesStore;
class RecordCipher;
class SecureStore;
class ZlvCore;

// Declared in this order on purpose: the banner compares it.
enum class SecureBoxStatus {
    ok,          // a key is loaded and every encrypted record opens
    unavailable, // no key and no encrypted record: records are stored in plain text
    locked,      // no key but encrypted records exist: they read as absent
    damaged,     // a key is loaded but an encrypted record does not open
};

// The encrypted key-value store over the preferences store. With a master
// key, values are stored as "enc1:" + sealed text bound to the record key.
// Without one, encrypted records read as absent and are never overwritten,
// and other records are written in plain text. A record that does not open
// is kept aside under "<key>.okunamadi" when it is overwritten.
// Notifies through changed() when something the status banner shows may
// have changed. Everything runs on the UI thread.
class SecureBox : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasKey READ hasKey NOTIFY changed)
    Q_PROPERTY(bool writeFailed READ writeFailed NOTIFY changed)

public:
    static inline const QString encryptedPrefix = QStringLiteral("enc1:");
    static inline const QString unreadableSuffix = QStringLiteral(".okunamadi");
    static inline const QString lockedSuffix = QStringLiteral(".kilitliyken");

    SecureBox(PreferencesStore& preferences, SecureStore& secureStore, ZlvCore& core,
              QObject* parent = nullptr);
    ~SecureBox() override;

    bool hasKey() const { return m_cipher != nullptr; }
    // False when a write to the key would be refused: no key is loaded and the
    // record there is sealed.
    bool canWrite(const QString& key) const;
    bool writeFailed() const { return m_writeFailed; }
    // Loads the master key (once; a loaded key is never replaced).
    void setKey(const QByteArray& key);

    // The record's text, or none when it is absent or does not open. A plain
    // record is re-written encrypted in the background when a key is loaded.
    std::optional<QString> read(const QString& key);
    // Never throws; failures set writeFailed and log one line. Writes to one
    // key land in the order they were started. True when the value is stored.
    QCoro::Task<bool> write(QString key, QString value);
    // Completes once every write started before it has reached the preferences store
    // (writes to one key wait for each other; the store's flush sees only those that did).
    QCoro::Task<void> settle();
    // Removes the record with its ".okunamadi" and ".kilitliyken" companions
    // and notifies. The preferences store's errors reach the caller.
    QCoro::Task<void> remove(QString key);
    // Removes the record only when it holds plain text.
    QCoro::Task<void> removePlainValue(QString key);
    // Opens a stored "enc1:" text with associatedKey as associated data.
    std::optional<QString> decryptRecord(const QString& storedText, const QString& associatedKey);

    QStringList encryptedKeys() const;
    bool hasEncryptedRecords() const;
    // A record that did not open is not tried again (nor logged again) until
    // its stored text changes.
    SecureBoxStatus status();
    void setWriteFailed(bool failed);
    // After the user confirms: loads the key from the secure store again (or
    // makes one when there is still none) and removes every encrypted record
    // and copy that does not open. Notifies. False when no key could be had or
    // the native core does not work (it alone can tell a record that does not
    // open), so nothing was removed; the preferences store's errors reach the caller.
    QCoro::Task<bool> resetUnreadable();
    // Why the last reset did nothing, as the user reads it; empty after a reset that worked.
    const QString& resetFailure() const { return m_resetFailure; }
    // Start-up: puts back ".okunamadi" copies that open with today's key.
    QCoro::Task<void> restoreReadableCopies();

    static bool isUnreadableCopyKey(const QString& key);
    static QString baseRecordKey(const QString& key);

Q_SIGNALS:
    void changed();

private:
    struct KeyLock {
        bool busy = false;
        std::deque<std::coroutine_handle<>> waiters;
    };
    // Serialises the changes of one stored key.
    struct LockAwaiter {
        SecureBox* box;
        QString key;
        bool await_ready();
        void await_suspend(std::coroutine_handle<> waiter);
        void await_resume() {}
    };
    friend struct LockAwaiter;
    class KeyGuard;

    LockAwaiter lockKey(const QString& key) { return LockAwaiter{this, key}; }
    void unlockKey(const QString& key);

    // Opens the text stored under storedKey (with its base record key as
    // associated data) and marks that stored key verified.
    std::optional<QString> openStored(const QString& storedKey, const QString& storedText);
    // The same for the reset, which must tell a text that does not open from a
    // core that failed to look (its text kept in m_resetCoreFailure).
    enum class Opening { opens, doesNotOpen, cannotJudge };
    Opening judgeStored(const QString& storedKey, const QString& storedText);
    void startWrite(const QString& key, const QString& value);

    PreferencesStore& m_preferences;
    SecureStore& m_secureStore;
    ZlvCore& m_core;
    std::unique_ptr<RecordCipher> m_cipher;
    QSet<QString> m_verified;
    // Stored key → the stored text that did not open with the loaded key.
    QHash<QString, QString> m_unopened;
    bool m_writeFailed = false;
    QString m_resetFailure;
    QString m_resetCoreFailure;
    QHash<QString, std::shared_ptr<KeyLock>> m_locks;
};

// Start-up: builds the box over an opened preferences store, initialises the
// native core, reads (or creates) the master key, then puts back readable
// copies. A core or key failure leaves the box without a key and logs
// "Şifreleme çekirdeği kullanılamıyor: <type>"; errors of the copy pass reach
// the caller.
QCoro::Task<std::unique_ptr<SecureBox>> openSecureBox(PreferencesStore& preferences, SecureStore& secureStore,
                                                      ZlvCore& core);

} // namespace zv
