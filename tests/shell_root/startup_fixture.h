#pragma once

#include "platform/prefs/settings_preferences_store.h"
#include "platform/securestore/secure_store.h"
#include "platform/tls/tls_trust.h"
#include "shell/frame/startup.h"
#include "storage/zlv_core_binding.h"
#include "support/backend/fake_backend.h"
#include "support/memory_secure_store.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QHash>
#include <QTest>
#include <QVariantHash>

namespace zv::test {

class PreferencesOpenError : public std::runtime_error {
public:
    PreferencesOpenError() : std::runtime_error("Ayar dosyası okunamadı") {}
};

// Opens the INI file and writes the seed records first (plain text: a box
// with a key reads them and seals them later).
inline QCoro::Task<std::unique_ptr<PreferencesStore>> openSeeded(QString path, QVariantHash seed) {
    std::unique_ptr<SettingsPreferencesStore> store = co_await SettingsPreferencesStore::open(path);
    for (auto it = seed.cbegin(); it != seed.cend(); ++it)
        co_await store->setValue(it.key(), it.value());
    co_await store->flush();
    std::unique_ptr<PreferencesStore> result = std::move(store);
    co_return result;
}

inline QCoro::Task<std::unique_ptr<PreferencesStore>> failToOpen() {
    throw PreferencesOpenError();
    co_return std::unique_ptr<PreferencesStore>();
}

// A real preferences file in a temp folder, the real native core, an
// in-memory OS secure store and the loopback backend.
struct StartupFixture {
    TempDir dir;
    FakeBackend backend;
    MemorySecureStore secureStore;
    ZlvCore core{ZlvCore::defaultLibraryPath()};
    QVariantHash seed;
    QString assets;

    StartupFixture() {
        assets = dir.path() + QStringLiteral("/assets");
        dir.write(QStringLiteral("assets/certs/cacert.pem"),
                  readFixture(QStringLiteral("support/tls/ca.pem")));
    }
    // The certificate list of this folder is read before the folder goes, so
    // no late line lands in the next case.
    ~StartupFixture() {
        tls_trust::start();
        test::waitUntil([] { return !tls_trust::pending(); });
    }

    QString preferencesPath() const { return dir.file(QStringLiteral("preferences.ini")); }

    StartupPlatform platform() {
        StartupPlatform p;
        p.assetsDir = assets;
        const QString path = preferencesPath();
        const QVariantHash values = seed;
        p.openPreferences = [path, values] { return openSeeded(path, values); };
        p.secureStore = &secureStore;
        p.core = &core;
        p.backend = backend.config();
        p.loginEmailDomain = QStringLiteral("zelvora.app");
        return p;
    }
};

} // namespace zv::test
