/*
 * Stores the session text in a single SecureBox record whose key is fixed at construction from the
 * backend's host. Reading, writing and removing all use that record key, and persistSession alone
 * first asks whether the box has an encryption key.
 */
#include "account/secure_session_storage.h"

#include "storage/secure_box.h"

namespace zv {

SecureSessionStorage::SecureSessionStorage(SecureBox& box, const QUrl& backendUrl)
    : m_box(box), m_recordKey(recordKeyFor(backendUrl)) {}

// A host whose first label is abc gives "sb-abc-auth-token". Changing the pattern would leave
// sessions stored under the old key unread.
QString SecureSessionStorage::recordKeyFor(const QUrl& backendUrl) {
    const QString host = backendUrl.host();
    return QStringLiteral("sb-") + host.section(QLatin1Char('.'), 0, 0) + QStringLiteral("-auth-token");
}

QCoro::Task<void> SecureSessionStorage::initialize() {
    co_return;
}

QCoro::Task<bool> SecureSessionStorage::hasAccessToken() {
    co_return m_box.read(m_recordKey).has_value();
}

QCoro::Task<std::optional<QString>> SecureSessionStorage::accessToken() {
    co_return m_box.read(m_recordKey);
}

QCoro::Task<void> SecureSessionStorage::persistSession(QString sessionText) {
    if (m_box.hasKey())
        co_await m_box.write(m_recordKey, sessionText);
    else // no key: drop a plain copy, keep an encrypted one, store nothing new
        co_await m_box.removePlainValue(m_recordKey);
}

QCoro::Task<void> SecureSessionStorage::removePersistedSession() {
    co_await m_box.remove(m_recordKey);
}

} // namespace zv
