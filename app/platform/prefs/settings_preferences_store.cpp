/*
 * Keeps preferences in an INI file behind an in-memory cache. open() reads the file on the store's
 * own one-thread pool and fills the cache; from then on reads touch only the cache, while setValue
 * and remove change the cache first and then queue a file job on that pool. Values travel to the
 * file as tagged text through encode and come back through decode.
 */
#include "platform/prefs/settings_preferences_store.h"

#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QtConcurrent>

namespace zv {
namespace {

// Carries the result from the worker to open(); values and order are filled only when ok is true.
struct Loaded {
    bool ok = false;
    std::shared_ptr<QSettings> file;
    QHash<QString, QVariant> values;
    QStringList order;
};

// Keys are stored percent-encoded so that "/" and "\" never become INI groups.
QString fileKey(const QString& key) {
    // A key "a/b" is stored as "a%2Fb". The encoded form is plain ASCII, so the Latin-1
    // conversions here and in cacheKey lose nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(key, "-._~"));
}
QString cacheKey(const QString& stored) {
    return QUrl::fromPercentEncoding(stored.toLatin1());
}

// The file jobs run on the writer thread. They are plain functions: lambdas
// that capture inside a coroutine are miscompiled by GCC 12.
bool writeEntry(std::shared_ptr<QSettings> file, QString key, QString stored) {
    file->setValue(key, stored);
    // Writes the change out now; without it, status() could not yet tell whether the file took it.
    file->sync();
    return file->status() == QSettings::NoError;
}

bool removeEntry(std::shared_ptr<QSettings> file, QString key) {
    file->remove(key);
    file->sync();
    return file->status() == QSettings::NoError;
}

// An empty job: with one thread it runs after the jobs queued before it, which is how flush()
// knows they are done.
void nothing() {}

Loaded loadFile(QString filePath) {
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    Loaded result;
    result.file = std::make_shared<QSettings>(filePath, QSettings::IniFormat);
    if (result.file->status() != QSettings::NoError)
        return result;
    result.ok = true;
    // After a reload the key order is the one allKeys() gives, not the order of the writes.
    const QStringList stored = result.file->allKeys();
    for (const QString& k : stored) {
        const QVariant v = SettingsPreferencesStore::decode(result.file->value(k).toString());
        // An entry that does not decode is left out of the cache but stays in the file.
        if (!v.isValid())
            continue;
        const QString key = cacheKey(k);
        result.order.append(key);
        result.values.insert(key, v);
    }
    return result;
}

} // namespace

SettingsPreferencesStore::SettingsPreferencesStore(QString path) : m_path(std::move(path)) {
    // A single thread runs the file jobs in the order they were queued; the negative expiry keeps
    // it alive between them.
    m_writer.setMaxThreadCount(1);
    m_writer.setExpiryTimeout(-1);
}

SettingsPreferencesStore::~SettingsPreferencesStore() {
    // Blocks until the queued file jobs are done, so closing does not drop writes already started.
    m_writer.waitForDone();
}

QString SettingsPreferencesStore::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/preferences.ini");
}

// Expects a normalised value: the number 42 becomes "i:42", and a list of a and b becomes
// l:["a","b"].
QString SettingsPreferencesStore::encode(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("b:true") : QStringLiteral("b:false");
    case QMetaType::LongLong:
        return QStringLiteral("i:") + QString::number(value.toLongLong());
    case QMetaType::Double:
        // 17 significant digits are enough to bring a double back exactly.
        return QStringLiteral("d:") + QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QStringList:
        return QStringLiteral("l:") +
               QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(value.toStringList()))
                                     .toJson(QJsonDocument::Compact));
    default:
        return QStringLiteral("s:") + value.toString();
    }
}

// An unknown tag or a body that does not parse, such as "i:x", gives an invalid QVariant.
QVariant SettingsPreferencesStore::decode(const QString& stored) {
    const QStringView tag = QStringView(stored).left(2);
    const QString body = stored.mid(2);
    if (tag == u"s:")
        return body;
    if (tag == u"b:") {
        if (body == u"true")
            return true;
        if (body == u"false")
            return false;
        return {};
    }
    if (tag == u"i:") {
        bool ok = false;
        const qint64 n = body.toLongLong(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    if (tag == u"d:") {
        bool ok = false;
        const double d = body.toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    if (tag == u"l:") {
        const QJsonDocument doc = QJsonDocument::fromJson(body.toUtf8());
        if (!doc.isArray())
            return {};
        QStringList list;
        for (const auto& item : doc.array())
            list.append(item.toString());
        return list;
    }
    return {};
}

QCoro::Task<std::unique_ptr<SettingsPreferencesStore>> SettingsPreferencesStore::open(QString filePath) {
    std::unique_ptr<SettingsPreferencesStore> store(new SettingsPreferencesStore(filePath));
    const Loaded loaded = co_await QtConcurrent::run(&store->m_writer, loadFile, filePath);
    if (!loaded.ok)
        throw PreferencesError(QStringLiteral("Ayarlar dosyası okunamadı."));
    store->m_values = loaded.values;
    store->m_order = loaded.order;
    store->m_file = loaded.file;
    co_return store;
}

QVariant SettingsPreferencesStore::value(const QString& key) const {
    return m_values.value(key);
}

QCoro::Task<bool> SettingsPreferencesStore::setValue(const QString& key, QVariant value) {
    const QVariant v = normalisePreferenceValue(value);
    if (!v.isValid())
        co_return false;
    if (!m_values.contains(key))
        m_order.append(key);
    m_values.insert(key, v);
    // The key is a reference that may not outlive the suspension, so what the job needs is copied
    // out before the await.
    auto file = m_file;
    const QString stored = encode(v);
    const QString k = fileKey(key);
    const bool ok = co_await QtConcurrent::run(&m_writer, writeEntry, file, k, stored);
    // False leaves the new value in the cache although the file did not take it.
    co_return ok;
}

QCoro::Task<void> SettingsPreferencesStore::remove(const QString& key) {
    m_values.remove(key);
    m_order.removeAll(key);
    auto file = m_file;
    const QString k = fileKey(key);
    const bool ok = co_await QtConcurrent::run(&m_writer, removeEntry, file, k);
    // The key has already left the cache when this is thrown.
    if (!ok)
        throw PreferencesError(QStringLiteral("Ayarlar dosyasına yazılamadı."));
}

QCoro::Task<void> SettingsPreferencesStore::flush() {
    co_await QtConcurrent::run(&m_writer, nothing);
}

} // namespace zv
