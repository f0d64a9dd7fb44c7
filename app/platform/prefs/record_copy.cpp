/*
 * Wraps a store's writes as a function, and replaces an unreadable record through such a function,
 * copy first.
 */
#include "platform/prefs/record_copy.h"

#include "platform/prefs/preferences_store.h"

namespace zv {

RecordWrite preferencesWrite(PreferencesStore* store) {
    return [store](QString key, QString value) -> QCoro::Task<bool> {
        const bool stored = co_await store->setString(key, value);
        co_return stored;
    };
}

QCoro::Task<bool> replaceAfterCopy(RecordWrite write, QString key, QString unreadableText,
                                   std::function<std::optional<QString>()> currentText) {
    const QString copyKey = key + QStringLiteral(".yedek");
    auto copying = write(copyKey, unreadableText);
    const bool copied = co_await std::move(copying);
    if (!copied)
        co_return false;
    // Asked after the copy's await, so it gives the text as it is now, not as it was at the call.
    const std::optional<QString> text = currentText();
    if (text) {
        auto writing = write(key, *text);
        co_await std::move(writing);
    }
    co_return true;
}

} // namespace zv
