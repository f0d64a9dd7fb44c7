/*
 * Keeps preference values sealed with the master key, or in plain text while no key is loaded and
 * no sealed record would be overwritten. Writes and removals take a lock per stored key and
 * release it through a KeyGuard, so the changes of one key run one after another. m_verified
 * remembers the stored keys whose text opened with the loaded key, which spares write() and
 * status() a second decryption. A text that does not open is copied aside before it is
 * overwritten, put back at start-up if it opens by then, or deleted by the reset.
 */
#include "storage/secure_box.h"

#include "platform/base/debug_line.h"
#include "platform/base/error.h"
#include "platform/prefs/preferences_store.h"
#include "platform/securestore/secure_store.h"
#include "storage/core_status.h"
#include "storage/master_key.h"
#include "storage/record_cipher.h"
#include "storage/zlv_core_binding.h"
#include "storage/zlv_core_exception.h"

#include <QPointer>
#include <QTimer>

namespace zv {

// Holds the lock of one key until the end of the scope.
class SecureBox::KeyGuard {
public:
    // Built only after co_await lockKey(key) has returned: a guard made earlier could release a
    // lock that another coroutine holds.
    KeyGuard(SecureBox* box, QString key) : m_box(box), m_key(std::move(key)) {}
    KeyGuard(const KeyGuard&) = delete;
    KeyGuard& operator=(const KeyGuard&) = delete;
    ~KeyGuard() {
        // The QPointer reads null once the box is destroyed, so a coroutine that ends later leaves
        // the lock table alone.
        if (m_box)
            m_box->unlockKey(m_key);
    }

private:
    QPointer<SecureBox> m_box;
    QString m_key;
};

// m_locks has an entry only while its key is held: the first caller creates it, marks it busy and
// goes on without suspending.
bool SecureBox::LockAwaiter::await_ready() {
    std::shared_ptr<KeyLock>& lock = box->m_locks[key];
    if (!lock)
        lock = std::make_shared<KeyLock>();
    if (lock->busy)
        return false;
    lock->busy = true;
    return true;
}

// Runs only after await_ready() returned false, so the busy entry is there and operator[] finds
// it. Queueing at the back is what keeps writes to one key in their starting order.
void SecureBox::LockAwaiter::await_suspend(std::coroutine_handle<> waiter) {
    box->m_locks[key]->waiters.push_back(waiter);
}

void SecureBox::unlockKey(const QString& key) {
    auto it = m_locks.find(key);
    if (it == m_locks.end())
        return;
    std::shared_ptr<KeyLock> lock = *it;
    if (lock->waiters.empty()) {
        m_locks.erase(it);
        return;
    }
    // The lock passes straight to the next waiter, resumed from the event
    // loop rather than from inside the coroutine that is finishing.
    const std::coroutine_handle<> next = lock->waiters.front();
    // busy stays true during the hand-over. With A holding and B and C waiting, A's release
    // schedules B; a D that arrives before B resumes still finds the lock busy and queues behind
    // C. The timer is tied to this box, so no waiter is resumed after the box is destroyed.
    lock->waiters.pop_front();
    QTimer::singleShot(0, this, [next] { next.resume(); });
}

SecureBox::SecureBox(PreferencesStore& preferences, SecureStore& secureStore, ZlvCore& core, QObject* parent)
    : QObject(parent), m_preferences(preferences), m_secureStore(secureStore), m_core(core) {}

SecureBox::~SecureBox() = default;

// The verdicts in m_verified and m_unopened hold for the loaded key alone, so replacing the key
// would make them stale.
void SecureBox::setKey(const QByteArray& key) {
    if (!m_cipher)
        m_cipher = std::make_unique<RecordCipher>(key, m_core);
}

bool SecureBox::canWrite(const QString& key) const {
    if (m_cipher)
        return true;
    // Mirrors the refusal in write() when no key is loaded. With a key the answer is true, yet
    // write() can still refuse, for instance when an unreadable record has a copy that opens.
    const std::optional<QString> value = m_preferences.getString(key);
    return !value || !value->startsWith(encryptedPrefix);
}

bool SecureBox::isUnreadableCopyKey(const QString& key) {
    return key.endsWith(unreadableSuffix);
}

// A copy holds the record's sealed text unchanged, so it stays bound to the original name:
// "a.okunamadi" opens as "a". The record "a.kilitliyken" was sealed by write() under its full
// name, so that suffix is not cut off.
QString SecureBox::baseRecordKey(const QString& key) {
    return isUnreadableCopyKey(key) ? key.chopped(unreadableSuffix.size()) : key;
}

std::optional<QString> SecureBox::decryptRecord(const QString& storedText, const QString& associatedKey) {
    // A missing key gives none without a log line; only a text that was really tried is logged.
    if (!m_cipher)
        return std::nullopt;
    try {
        return m_cipher->open(storedText.mid(encryptedPrefix.size()), associatedKey);
    } catch (const std::exception&) {
        debugLine(QStringLiteral("Şifreli kayıt açılamadı: ") + associatedKey);
        return std::nullopt;
    }
}

std::optional<QString> SecureBox::openStored(const QString& storedKey, const QString& storedText) {
    std::optional<QString> text = decryptRecord(storedText, baseRecordKey(storedKey));
    // What opened is the text under storedKey: a copy that opens says nothing
    // about the record it was copied from.
    if (text)
        m_verified.insert(storedKey);
    return text;
}

QStringList SecureBox::encryptedKeys() const {
    QStringList result;
    const QStringList keys = m_preferences.keys();
    for (const QString& key : keys) {
        const std::optional<QString> value = m_preferences.getString(key);
        if (value && value->startsWith(encryptedPrefix))
            result.append(key);
    }
    return result;
}

bool SecureBox::hasEncryptedRecords() const {
    const QStringList keys = m_preferences.keys();
    for (const QString& key : keys) {
        const std::optional<QString> value = m_preferences.getString(key);
        if (value && value->startsWith(encryptedPrefix))
            return true;
    }
    return false;
}

std::optional<QString> SecureBox::read(const QString& key) {
    const std::optional<QString> value = m_preferences.getString(key);
    if (!value)
        return std::nullopt;
    if (value->startsWith(encryptedPrefix))
        return openStored(key, *value);
    if (m_cipher)
        startWrite(key, *value);
    return value;
}

void SecureBox::startWrite(const QString& key, const QString& value) {
    // Not awaited: the task finishes on its own.
    QCoro::Task<bool> task = write(key, value);
    Q_UNUSED(task);
}

QCoro::Task<bool> SecureBox::write(QString key, QString value) {
    QPointer<SecureBox> self(this);
    // A queued waiter is resumed by a timer that dies with the box, so self is tested after the
    // awaits on the store and not here.
    co_await lockKey(key);
    KeyGuard guard(this, key);

    bool stored = false;
    QString failure;
    try {
        // Read under the lock, since a write queued earlier may have replaced the text.
        const std::optional<QString> old = m_preferences.getString(key);
        if (old && old->startsWith(encryptedPrefix)) {
            if (!m_cipher) {
                // Never replace an encrypted record by a plain one.
                setWriteFailed(true);
                co_return false;
            }
            // A verified key skips the decryption. Otherwise openStored() tries the text and marks
            // it on success, so only a text that does not open goes on to be copied aside.
            if (!m_verified.contains(key) && !openStored(key, *old)) {
                const QString copyKey = key + unreadableSuffix;
                const std::optional<QString> copy = m_preferences.getString(copyKey);
                // A copy that opens may be the only readable text: keep it, and
                // with it the record's own text, which has nowhere else to go.
                const bool copyOpens =
                    copy && copy->startsWith(encryptedPrefix) && openStored(copyKey, *copy);
                if (copyOpens) {
                    debugLine(QStringLiteral("Kayıt yazılmadı: ") + key +
                              QStringLiteral(" açılmıyor ve açılan bir kopyası var"));
                    setWriteFailed(true);
                    co_return false;
                }
                const QString oldText = *old;
                const bool copied = co_await m_preferences.setValue(copyKey, oldText);
                if (!self)
                    co_return false;
                // The copy's name now stands for a text that did not open, so an earlier mark no
                // longer holds. If the store failed, losing the mark costs one more decryption.
                m_verified.remove(copyKey);
                if (!copied) {
                    // The old text would be lost on disk: leave the record as it is.
                    setWriteFailed(true);
                    co_return false;
                }
            }
        }
        QString text = value;
        if (m_cipher) {
            // The record key goes in as associated data, so a sealed text moved under another
            // record's name does not open there.
            text = encryptedPrefix + m_cipher->seal(value, key);
            m_verified.insert(key);
        }
        stored = co_await m_preferences.setValue(key, text);
        if (!self)
            co_return false;
    } catch (const std::exception& e) {
        failure = errorTypeName(e);
    } catch (...) {
        failure = QStringLiteral("Exception");
    }
    // An exception from the store skips the test inside the try, and the box may be gone by then;
    // the lines below use its members.
    if (!self)
        co_return false;
    if (!failure.isEmpty()) {
        debugLine(QStringLiteral("Kayıt yazılamadı: ") + key + QStringLiteral(" (") + failure +
                  QStringLiteral(")"));
        setWriteFailed(true);
        co_return false;
    }
    // One flag serves the whole box and shows the latest outcome: a write that succeeds clears the
    // failure of an earlier one.
    setWriteFailed(!stored);
    co_return stored;
}

QCoro::Task<void> SecureBox::settle() {
    QPointer<SecureBox> self(this);
    // Keys have entries only while locked, so an idle box completes at once. Writes to other keys
    // that start after this snapshot are not waited for.
    const QStringList keys = m_locks.keys();
    for (const QString& key : keys) {
        if (!self)
            co_return;
        // The lock comes to us after every write queued for the key before.
        co_await lockKey(key);
        // Released at the end of each turn, so one key at most is held here at a time.
        KeyGuard guard(this, key);
    }
}

QCoro::Task<void> SecureBox::remove(QString key) {
    QPointer<SecureBox> self(this);
    co_await lockKey(key);
    KeyGuard guard(this, key);
    const QString copyKey = key + unreadableSuffix;
    const QString lockedKey = key + lockedSuffix;
    // The marks go with the texts they vouch for: a text stored later under one of these names
    // must be judged anew.
    m_verified.remove(key);
    m_verified.remove(copyKey);
    m_verified.remove(lockedKey);
    co_await m_preferences.remove(key);
    if (!self)
        co_return;
    co_await m_preferences.remove(copyKey);
    if (!self)
        co_return;
    co_await m_preferences.remove(lockedKey);
    if (!self)
        co_return;
    Q_EMIT changed();
}

QCoro::Task<void> SecureBox::removePlainValue(QString key) {
    QPointer<SecureBox> self(this);
    co_await lockKey(key);
    KeyGuard guard(this, key);
    // Checked under the lock, because a queued write may have sealed the value in the meantime,
    // and a sealed record must stay.
    const std::optional<QString> value = m_preferences.getString(key);
    if (value && !value->startsWith(encryptedPrefix))
        co_await m_preferences.remove(key);
}

void SecureBox::setWriteFailed(bool failed) {
    if (failed == m_writeFailed)
        return;
    m_writeFailed = failed;
    Q_EMIT changed();
}

SecureBoxStatus SecureBox::status() {
    if (!m_cipher)
        return hasEncryptedRecords() ? SecureBoxStatus::locked : SecureBoxStatus::unavailable;
    // The banner asks at every rebuild: a text that did not open with this
    // key never will, so it is not opened (and logged) again until it changes.
    for (auto it = m_unopened.begin(); it != m_unopened.end();) {
        // A removed record reads as none, which also differs from the remembered text, so its
        // entry is dropped too.
        if (m_preferences.getString(it.key()) != it.value())
            it = m_unopened.erase(it);
        else
            ++it;
    }
    const QStringList keys = encryptedKeys();
    for (const QString& key : keys) {
        if (m_verified.contains(key))
            continue;
        // The first record that does not open decides the answer; those after it are left untried
        // until a later call gets past it.
        if (m_unopened.contains(key))
            return SecureBoxStatus::damaged;
        const QString stored = m_preferences.getString(key).value_or(QString());
        if (!openStored(key, stored)) {
            m_unopened.insert(key, stored);
            return SecureBoxStatus::damaged;
        }
    }
    return SecureBoxStatus::ok;
}

// Needs a loaded key: unlike decryptRecord() it uses m_cipher without a test. It logs nothing
// itself and leaves that to the reset.
SecureBox::Opening SecureBox::judgeStored(const QString& storedKey, const QString& storedText) {
    try {
        m_cipher->open(storedText.mid(encryptedPrefix.size()), baseRecordKey(storedKey));
        m_verified.insert(storedKey);
        return Opening::opens;
    } catch (const RecordFormatException&) {
        return Opening::doesNotOpen;
    } catch (const ZlvCoreException& e) {
        // -2: the tag does not match (another key, another record, changed bytes);
        // -3: a blob the core refuses to look at. Anything else is the core failing.
        if (e.code() == -2 || e.code() == -3)
            return Opening::doesNotOpen;
        m_resetCoreFailure = e.toString();
    } catch (const std::exception& e) {
        m_resetCoreFailure = errorText(e);
    } catch (...) {
        m_resetCoreFailure = QStringLiteral("bilinmeyen hata");
    }
    return Opening::cannotJudge;
}

namespace {

QString noKeyResetText(const QString& why) {
    // The reason is empty when the failure was not a SecureStoreError; the sentence then ends
    // without brackets.
    const QString text = QStringLiteral("Sıfırlanamadı: şifreleme anahtarı alınamadı");
    return why.isEmpty() ? text + QLatin1Char('.') : text + QStringLiteral(" (") + why + QStringLiteral(").");
}

QString coreResetText(const QString& why) {
    return QStringLiteral("Sıfırlanamadı: şifreleme çekirdeği çalışmıyor, hiçbir kayıt silinmedi (") + why +
           QStringLiteral(").");
}

} // namespace

QCoro::Task<bool> SecureBox::resetUnreadable() {
    QPointer<SecureBox> self(this);
    m_resetFailure.clear();
    m_resetCoreFailure.clear();
    // Only a core that works can tell a record that does not open: without the
    // library every open fails, and every sealed record would go.
    const CoreStatus core = CoreStatus::probe(m_core);
    if (!core.ok) {
        debugLine(QStringLiteral("Sıfırlama yapılmadı: şifreleme çekirdeği çalışmıyor"));
        m_resetFailure = coreResetText(core.text);
        Q_EMIT changed();
        co_return false;
    }
    if (!m_cipher) {
        QString failure;
        QString why;
        try {
            // Read the entry again first: a store that failed at start-up may
            // answer now, and a new key would end every existing record.
            const QString entry = masterKeyEntry;
            std::optional<QByteArray> key;
            const std::optional<QString> text = co_await m_secureStore.read(entry);
            if (!self)
                co_return false;
            if (text) {
                try {
                    key = decodeMasterKey(*text);
                } catch (const std::exception&) {
                    // An unusable entry is replaced, as a missing one is.
                }
            }
            if (!key) {
                // Writes over the entry, so this is reached only when the store answered and held
                // no usable key. An error from the read above jumps to the handlers instead.
                key = co_await createMasterKey(m_secureStore, m_core);
                if (!self)
                    co_return false;
            }
            if (key)
                setKey(*key);
            else
                why = QStringLiteral("anahtar deposu yazılan anahtarı geri vermedi");
        } catch (const SecureStoreError& e) {
            // The type name goes to the log, the message into the text the user reads.
            failure = e.typeName();
            why = e.message();
        } catch (const std::exception& e) {
            failure = errorTypeName(e);
        } catch (...) {
            failure = QStringLiteral("Exception");
        }
        if (!self)
            co_return false;
        if (!failure.isEmpty())
            debugLine(QStringLiteral("Yeni anahtar üretilemedi: ") + failure);
        if (!m_cipher)
            m_resetFailure = noKeyResetText(why);
    }
    if (m_cipher) {
        // Every record is judged before any goes: one the core could not judge
        // stops the reset with nothing removed.
        QList<QPair<QString, QString>> unopened; // stored key, the text that did not open
        bool judged = true;
        // After a new key was made above, records sealed with an earlier one count as not opening,
        // so all of them are removed below.
        const QStringList keys = encryptedKeys();
        for (const QString& key : keys) {
            const std::optional<QString> value = m_preferences.getString(key);
            if (!value || !value->startsWith(encryptedPrefix))
                continue;
            const Opening opening = judgeStored(key, *value);
            if (opening == Opening::cannotJudge) {
                judged = false;
                break;
            }
            if (opening == Opening::doesNotOpen) {
                debugLine(QStringLiteral("Şifreli kayıt açılamadı: ") + baseRecordKey(key));
                unopened.append({key, *value});
            }
        }
        if (!judged) {
            debugLine(QStringLiteral("Sıfırlama yapılmadı: şifreleme çekirdeği çalışmıyor"));
            m_resetFailure = coreResetText(m_resetCoreFailure);
            Q_EMIT changed();
            co_return false;
        }
        // Example: "a" was judged with text T1, and a write stores T2 while this loop waits for
        // the lock. T2 differs from T1, so "a" stays.
        for (const auto& [key, text] : std::as_const(unopened)) {
            co_await lockKey(key);
            KeyGuard guard(this, key);
            // A write that got in first replaced what was judged.
            if (m_preferences.getString(key) != text)
                continue;
            m_verified.remove(key);
            co_await m_preferences.remove(key);
            if (!self)
                co_return false;
        }
    }
    setWriteFailed(false);
    Q_EMIT changed();
    // False here means that no key could be loaded; the failures of the core have returned
    // earlier.
    co_return m_cipher != nullptr;
}

QCoro::Task<void> SecureBox::restoreReadableCopies() {
    QPointer<SecureBox> self(this);
    if (!m_cipher)
        co_return;
    // The names are collected first because the loop below adds and removes records while it
    // awaits.
    QStringList copies;
    const QStringList keys = m_preferences.keys();
    for (const QString& key : keys) {
        if (isUnreadableCopyKey(key))
            copies.append(key);
    }
    for (const QString& copyKey : copies) {
        const QString key = baseRecordKey(copyKey);
        const std::optional<QString> copyText = m_preferences.getString(copyKey);
        if (!copyText || !copyText->startsWith(encryptedPrefix))
            continue;
        if (!openStored(copyKey, *copyText))
            continue; // still does not open
        // Four cases: no record, and the copy simply moves back; a plain or an opening record,
        // whose text is set aside first; a sealed one that does not open, and both stay.
        const std::optional<QString> stored = m_preferences.getString(key);
        std::optional<QString> current;
        if (stored) {
            if (stored->startsWith(encryptedPrefix)) {
                current = openStored(key, *stored);
            } else {
                current = *stored;
                startWrite(key, *stored);
            }
            if (!current)
                continue; // the record is there but does not open: leave both
        }
        if (current) {
            // Example: "a" holds "new" and "a.okunamadi" opens as "old". Afterwards
            // "a.kilitliyken" holds "new", "a" holds "old" and the copy is gone.
            const QString keptKey = key + lockedSuffix;
            const QString keptText = *current;
            const bool kept = co_await write(keptKey, keptText);
            if (!self)
                co_return;
            // Without the set-aside text the restore would destroy the current value, so record
            // and copy both stay; write() has already raised writeFailed.
            if (!kept)
                continue;
        }
        // Also waits for the write started above for a plain record. Landing later, that write
        // would replace the restored text.
        co_await lockKey(key);
        KeyGuard guard(this, key);
        const QString restored = *copyText;
        // The sealed text moves back unchanged: it is bound to the base key already, so it needs
        // no new sealing.
        const bool put = co_await m_preferences.setValue(key, restored);
        if (!self)
            co_return;
        if (!put) {
            // Keep the copy while the record on disk is still the old one.
            setWriteFailed(true);
            continue;
        }
        // The same text has just opened as the copy, so the mark passes from one name to the
        // other. The copy is removed last, once the record is stored.
        m_verified.insert(key);
        m_verified.remove(copyKey);
        co_await m_preferences.remove(copyKey);
        if (!self)
            co_return;
    }
}

QCoro::Task<std::unique_ptr<SecureBox>> openSecureBox(PreferencesStore& preferences, SecureStore& secureStore,
                                                      ZlvCore& core) {
    // The box keeps references to both stores and the core, so they must outlive it.
    auto box = std::make_unique<SecureBox>(preferences, secureStore, core);
    QString failure;
    try {
        core.ensureInitialized();
        // Asked before the key is read: the answer decides whether a missing entry may be filled
        // with a new key.
        const bool hasRecords = box->hasEncryptedRecords();
        const std::optional<QByteArray> key = co_await readMasterKey(secureStore, core, hasRecords);
        if (key)
            box->setKey(*key);
    } catch (const std::exception& e) {
        failure = errorTypeName(e);
    } catch (...) {
        failure = QStringLiteral("Exception");
    }
    if (!failure.isEmpty())
        debugLine(QStringLiteral("Şifreleme çekirdeği kullanılamıyor: ") + failure);
    // Returns at once when no key was loaded. With one, the copies are back in place before the
    // caller receives the box.
    co_await box->restoreReadableCopies();
    co_return box;
}

} // namespace zv
