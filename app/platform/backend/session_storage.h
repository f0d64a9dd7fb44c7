#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace zv {

// Where the backend client keeps the signed-in session between runs. The
// client hands over and reads back its own session text; the store never
// parses it. Failures are logged by the client and never reach callers.
class BackendSessionStorage {
public:
    virtual ~BackendSessionStorage() = default;
    virtual QCoro::Task<void> initialize() = 0;
    virtual QCoro::Task<bool> hasAccessToken() = 0;
    virtual QCoro::Task<std::optional<QString>> accessToken() = 0;
    virtual QCoro::Task<void> persistSession(QString sessionText) = 0;
    virtual QCoro::Task<void> removePersistedSession() = 0;
};

} // namespace zv
