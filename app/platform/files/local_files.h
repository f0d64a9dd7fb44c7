#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace zv {

// The folder `name` below `root` (the system's temporary folder when empty),
// private to the user: made with only the user's rights, or, when it is
// there already, used only when it is a real folder (no link), owned by the
// user, and then closed to everybody else. One that is not ours is never
// written into: a fresh private folder beside it ("<name>-XXXXXX") is made
// instead. Empty on failure.
QString privateFolder(const QString& root, const QString& name);

// A new file at `path`, open for writing: never an earlier file or a link
// found there (the caller removes those first), readable by the user alone.
// Null on failure, with the reason in `error`.
std::unique_ptr<QFile> createNewFile(const QString& path, QString* error);

// The regular file at `path` (not a link), open for reading; on Windows
// nobody may write, rename or delete it while it stays open. Null on failure.
std::unique_ptr<QFile> openHeldFile(const QString& path, QString* error);

// The mark Windows puts on a file from the internet (the Zone.Identifier
// stream): SmartScreen and Office's protected view then apply to it.
QByteArray internetZoneMark();
// Marks the file at `path` as from the internet. True when marked, and where
// files carry no such mark (anything but Windows).
bool markAsFromInternet(const QString& path);

} // namespace zv
