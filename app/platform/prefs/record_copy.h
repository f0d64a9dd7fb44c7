#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace zv {

class PreferencesStore;

// Stores one value; true when it was stored.
using RecordWrite = std::function<QCoro::Task<bool>(QString key, QString value)>;
// The writes of a preferences store that outlives them.
RecordWrite preferencesWrite(PreferencesStore* store);

// Replaces a record whose stored text could not be read: that text is kept under
// key + ".yedek" first, and the record gets currentText() only once the copy is stored
// (currentText answers none when its owner is gone). False when the copy could not be
// stored: the record is left as it was.
QCoro::Task<bool> replaceAfterCopy(RecordWrite write, QString key, QString unreadableText,
                                   std::function<std::optional<QString>()> currentText);

} // namespace zv
