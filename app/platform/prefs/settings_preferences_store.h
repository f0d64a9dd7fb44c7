#pragma once

#include "platform/prefs/preferences_store.h"

#include <QHash>
#include <QThreadPool>

#include <memory>

class QSettings;

namespace zv {

// The preferences store on disk: an INI file read once into the cache; writes
// go to the file on one background thread, in the order they were started.
class SettingsPreferencesStore : public PreferencesStore {
public:
    ~SettingsPreferencesStore() override;

    // Reads the file off the UI thread. A missing file is an empty store; an
    // unreadable one is an error.
    static QCoro::Task<std::unique_ptr<SettingsPreferencesStore>> open(QString filePath);
    // "preferences.ini" in the per-user application-data folder.
    static QString defaultFilePath();

    QVariant value(const QString& key) const override;
    QStringList keys() const override { return m_order; }
    QCoro::Task<bool> setValue(const QString& key, QVariant value) override;
    QCoro::Task<void> remove(const QString& key) override;
    QCoro::Task<void> flush() override;

    const QString& filePath() const { return m_path; }

    // Stored form of a value in the INI file: a kind tag, then the value.
    static QString encode(const QVariant& value);
    static QVariant decode(const QString& stored);

private:
    explicit SettingsPreferencesStore(QString path);
    QString m_path;
    QHash<QString, QVariant> m_values;
    QStringList m_order;
    QThreadPool m_writer;
    std::shared_ptr<QSettings> m_file; // used only on the writer thread
};

} // namespace zv
