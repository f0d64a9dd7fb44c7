/*
 * Keeps preferences in a hash beside a list that holds the key order; put and remove change both,
 * so they hold the same keys.
 */
#include "platform/prefs/memory_preferences_store.h"

namespace zv {

QVariant MemoryPreferencesStore::value(const QString& key) const {
    return m_values.value(key);
}

void MemoryPreferencesStore::put(const QString& key, const QVariant& value) {
    // Overwriting keeps the key's old place; appending again would list it twice.
    if (!m_values.contains(key))
        m_order.append(key);
    m_values.insert(key, value);
}

void MemoryPreferencesStore::seed(const QString& key, const QVariant& value) {
    put(key, normalisePreferenceValue(value));
}

QCoro::Task<bool> MemoryPreferencesStore::setValue(const QString& key, QVariant value) {
    ++writeCount;
    const QVariant v = normalisePreferenceValue(value);
    if (!v.isValid())
        co_return false;
    put(key, v);
    co_return !(failWrite && failWrite(key));
}

QCoro::Task<void> MemoryPreferencesStore::remove(const QString& key) {
    ++removeCount;
    // Checked before anything is erased, so a refused removal leaves the key readable.
    if (failRemove && failRemove(key))
        throw PreferencesError(QStringLiteral("Ayar silinemedi."));
    m_values.remove(key);
    m_order.removeAll(key);
    co_return;
}

QCoro::Task<void> MemoryPreferencesStore::flush() {
    co_return;
}

} // namespace zv
