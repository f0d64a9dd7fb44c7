// The OS credential store is not part of what the benchmarks measure.
#pragma once

#include "platform/securestore/secure_store.h"

#include <QHash>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace zv::bench {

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

} // namespace zv::bench
