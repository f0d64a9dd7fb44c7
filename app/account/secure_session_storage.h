#pragma once

#include "platform/backend/session_storage.h"

#include <QUrl>

namespace zv {

class SecureBox;

// Keeps the backend client's session text in SecureBox, encrypted; never in
// plain preferences. Without a master key nothing new is stored.
class SecureSessionStorage : public BackendSessionStorage {
public:
    SecureSessionStorage(SecureBox& box, const QUrl& backendUrl);

    // "sb-" + first label of the host + "-auth-token".
    static QString recordKeyFor(const QUrl& backendUrl);
    const QString& recordKey() const { return m_recordKey; }

    QCoro::Task<void> initialize() override;
    QCoro::Task<bool> hasAccessToken() override;
    QCoro::Task<std::optional<QString>> accessToken() override;
    QCoro::Task<void> persistSession(QString sessionText) override;
    QCoro::Task<void> removePersistedSession() override;

private:
    SecureBox& m_box;
    const QString m_recordKey;
};

} // namespace zv
