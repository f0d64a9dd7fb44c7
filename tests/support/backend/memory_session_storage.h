#pragma once

#include "platform/backend/session_storage.h"

#include <QStringList>

#include <optional>
#include <stdexcept>

#include <ostream>

namespace zv::test {

// Session store in memory that records each call, so tests can check the
// order in which the client uses it.
class MemorySessionStorage : public BackendSessionStorage {
public:
    std::optional<QString> value;
    QStringList calls;
    bool failWrites = false;

    QCoro::Task<void> initialize() override {
        calls << QStringLiteral("initialize");
        co_return;
    }
    QCoro::Task<bool> hasAccessToken() override {
        calls << QStringLiteral("hasAccessToken");
        co_return value.has_value();
    }
    QCoro::Task<std::optional<QString>> accessToken() override {
        calls << QStringLiteral("accessToken");
        const std::optional<QString> copy = value; // co_return of a member would move it out
        co_return copy;
    }
    QCoro::Task<void> persistSession(QString text) override {
        calls << QStringLiteral("persistSession");
        if (failWrites)
            throw std::runtime_error("disk full");
        value = text;
        co_return;
    }
    QCoro::Task<void> removePersistedSession() override {
        calls << QStringLiteral("removePersistedSession");
        value.reset();
        co_return;
    }
};

} // namespace zv::test
