/*
 * Builds typed reads on the virtual value() and reduces a QVariant to the kinds a store keeps. The
 * getters compare exact type ids, so they count on values having been normalised first.
 */
#include "platform/prefs/preferences_store.h"

namespace zv {

std::optional<QString> PreferencesStore::getString(const QString& key) const {
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

std::optional<bool> PreferencesStore::getBool(const QString& key) const {
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::Bool)
        return std::nullopt;
    return v.toBool();
}

std::optional<qint64> PreferencesStore::getInt(const QString& key) const {
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::LongLong)
        return std::nullopt;
    return v.toLongLong();
}

QVariant normalisePreferenceValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QStringList:
        return value;
    // Whole numbers widen to the one type getInt accepts: an int 5 left as Int would read as
    // missing.
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
        return QVariant(value.toLongLong());
    case QMetaType::Float:
        return QVariant(value.toDouble());
    // Other kinds, unsigned 64-bit integers among them, come back invalid.
    default:
        return {};
    }
}

} // namespace zv
