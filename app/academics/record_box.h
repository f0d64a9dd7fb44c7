#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace zv {

// What a store needs of the encrypted record store: a synchronous read that
// gives none for an absent or unopenable record, and a write that never fails
// to its caller.
class RecordBox {
public:
    virtual ~RecordBox() = default;
    virtual std::optional<QString> read(const QString& key) = 0;
    virtual QCoro::Task<void> write(const QString& key, const QString& value) = 0;
};

} // namespace zv
