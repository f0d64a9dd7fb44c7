#pragma once

#include "platform/prefs/memory_preferences_store.h"
#include "platform/securestore/secure_store.h"
#include "storage/secure_box.h"
#include "storage/zlv_core_binding.h"

#include <QHash>

namespace zv::test {

// The OS credential store stands outside the app; tests keep it in memory.
class MemorySecureStore : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (!m_values.contains(key))
            co_return std::nullopt;
        co_return m_values.value(key);
    }
    QCoro::Task<void> write(QString key, QString value) override {
        m_values.insert(key, value);
        co_return;
    }

private:
    QHash<QString, QString> m_values;
};

// A real SecureBox with a fresh master key over in-memory preferences.
struct SecureBoxFixture {
    MemoryPreferencesStore prefs;
    MemorySecureStore secureStore;
    ZlvCore core;
    SecureBox box{prefs, secureStore, core};

    SecureBoxFixture() {
        core.ensureInitialized();
        box.setKey(core.generateKey());
    }
};

} // namespace zv::test
