#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

#include "platform/base/error.h"

namespace zv {

// Said when a record that could not be read was to be replaced but its copy could not
// be stored: the record stays as it was.
inline const QString unsavedOverUnreadableText =
    QStringLiteral("Değişiklik kaydedilemedi: okunamayan eski kayıt yedeklenemedi.");

// A preferences file that cannot be read or written.
class PreferencesError : public Error {
public:
    using Error::Error;
    QString typeName() const override { return QStringLiteral("PreferencesError"); }
};

// Plain key-value preferences with a synchronous in-memory cache.
// Values are texts, bools, integers, doubles or text lists. Writes change the
// cache at once and persist in the background, in the order they were started.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;

    // The cached value, or an invalid QVariant when the key is missing.
    virtual QVariant value(const QString& key) const = 0;
    // Every key, in the store's order.
    virtual QStringList keys() const = 0;
    // Completes with whether the value was stored.
    virtual QCoro::Task<bool> setValue(const QString& key, QVariant value) = 0;
    virtual QCoro::Task<void> remove(const QString& key) = 0;
    // Completes once every write started before it has finished.
    virtual QCoro::Task<void> flush() = 0;

    bool contains(const QString& key) const { return value(key).isValid(); }
    // Typed reads: a value of another type reads as missing.
    std::optional<QString> getString(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;

    QCoro::Task<bool> setString(const QString& key, const QString& text) { return setValue(key, text); }
    QCoro::Task<bool> setBool(const QString& key, bool flag) { return setValue(key, flag); }
};

// Normalises a value to one of the stored kinds; invalid when it has none.
QVariant normalisePreferenceValue(const QVariant& value);

} // namespace zv
