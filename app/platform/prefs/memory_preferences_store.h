#pragma once

#include "platform/prefs/preferences_store.h"

#include <QHash>

#include <functional>

namespace zv {

// In-memory store for tests and as the fallback when no file can be used.
// Keys keep their insertion order. Writes can be told to fail.
class MemoryPreferencesStore : public PreferencesStore {
public:
    QVariant value(const QString& key) const override;
    QStringList keys() const override { return m_order; }
    QCoro::Task<bool> setValue(const QString& key, QVariant value) override;
    QCoro::Task<void> remove(const QString& key) override;
    QCoro::Task<void> flush() override;

    // Sets a value without going through a write (test fixtures).
    void seed(const QString& key, const QVariant& value);

    // When set, writes whose key makes it return true report "not stored"
    // (the cache still changes, as a real store's would).
    std::function<bool(const QString& key)> failWrite;
    // When set, remove throws PreferencesError for keys that make it return true.
    std::function<bool(const QString& key)> failRemove;
    int writeCount = 0;
    int removeCount = 0;

private:
    void put(const QString& key, const QVariant& value);
    QHash<QString, QVariant> m_values;
    QStringList m_order;
};

} // namespace zv
