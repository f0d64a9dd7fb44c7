#pragma once

#include "platform/prefs/memory_preferences_store.h"
#include "platform/securestore/secure_store.h"
#include "storage/secure_box.h"
#include "storage/zlv_core_binding.h"
#include "support/memory_secure_store.h"

#include <QHash>

namespace zv::test {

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
