#pragma once

#include "platform/prefs/memory_preferences_store.h"
#include "platform/securestore/secure_store.h"

#include <QCoroTimer>
#include <QHash>
#include <QTimer>

#include <chrono>
#include <functional>
#include <ostream>

namespace zv::test {

// The OS secure store in memory: found / not found / failing / answering
// another text after a write.
class FakeSecureStore : public SecureStore {
public:
    QHash<QString, QString> entries;
    int failingReads = 0; // this many next reads throw
    bool failWrites = false;
    std::optional<QString> readBackOverride; // what a read answers after a write
    SecureStoreError::Kind failure = SecureStoreError::Kind::Unavailable;
    int reads = 0;
    int writes = 0;

    QCoro::Task<std::optional<QString>> read(QString key) override {
        ++reads;
        if (failingReads > 0) {
            --failingReads;
            throw SecureStoreError(failure, QStringLiteral("kasa kilitli"));
        }
        if (readBackOverride && writes > 0) {
            const QString answer = *readBackOverride; // co_return of a member would move it out
            co_return answer;
        }
        auto it = entries.constFind(key);
        if (it == entries.constEnd())
            co_return std::nullopt;
        co_return *it;
    }

    QCoro::Task<void> write(QString key, QString value) override {
        ++writes;
        if (failWrites)
            throw SecureStoreError(failure, QStringLiteral("yazılamadı"));
        entries.insert(key, value);
        co_return;
    }
};

// Preferences whose writes take a while to complete; the cache still changes
// at once. delayFor(n) gives the delay of the n-th write (from 1).
class SlowPreferencesStore : public MemoryPreferencesStore {
public:
    std::function<std::chrono::milliseconds(int)> delayFor;

    QCoro::Task<bool> setValue(const QString& key, QVariant value) override {
        const bool stored = co_await MemoryPreferencesStore::setValue(key, value);
        const std::chrono::milliseconds delay =
            delayFor ? delayFor(writeCount) : std::chrono::milliseconds(0);
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(delay);
        co_await timer;
        co_return stored;
    }
};

} // namespace zv::test
