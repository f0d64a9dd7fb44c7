#pragma once

#include "platform/securestore/secure_store.h"

#include <QHash>

namespace zv::test {

// The OS credential store stands outside the app; tests keep it in memory.
class MemorySecureStore : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (!values.contains(key))
            co_return std::nullopt;
        co_return values.value(key);
    }
    QCoro::Task<void> write(QString key, QString value) override {
        values.insert(key, value);
        co_return;
    }

    QHash<QString, QString> values;
};

} // namespace zv::test
