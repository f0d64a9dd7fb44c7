/*
 * Serves reads from a hash and logs each write in a list. Both are public and filled by write(),
 * so a value overwritten in the hash can still be found in the log.
 */
#pragma once

#include "academics/record_box.h"

#include <QHash>
#include <QList>
#include <QPair>

namespace zv::test {

// Plain in-memory record store that remembers every write in order.
class MemoryRecordBox : public RecordBox {
public:
    std::optional<QString> read(const QString& key) override {
        if (!values.contains(key))
            return std::nullopt;
        return values.value(key);
    }
    QCoro::Task<void> write(const QString& key, const QString& value) override {
        values.insert(key, value);
        writes.append({key, value});
        co_return;
    }
    QHash<QString, QString> values;
    QList<QPair<QString, QString>> writes;
};

} // namespace zv::test
