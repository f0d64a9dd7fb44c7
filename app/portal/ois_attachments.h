#pragma once

#include "portal/ois_types.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace zv {

class OisController;

// A file name that is safe to create: no path separators or characters
// Windows refuses, no control characters, no "." / "..", no trailing dots or
// blanks, no reserved device name, at most 120 characters (the extension
// kept); "ek" when nothing is left.
QString sanitizeAttachmentName(const QString& name);

// Files that would run code (or change the system) when opened: the kinds
// Windows holds unsafe to open, and the programs and scripts of other systems.
bool isRunnableFileType(const QString& fileName);

// The folder "ois-ekler" below `tempRoot`, as privateFolder makes it: one that
// is not ours (another owner, a link, a file) is not used.
QString attachmentFolder(const QString& tempRoot);

// Hands a file or a folder to the operating system.
class FileOpener {
public:
    virtual ~FileOpener() = default;
    // Empty when done, else the opener's message.
    virtual QString openFile(const QString& path) = 0;
    virtual QString showFolder(const QString& path) = 0;
};

// The desktop's default applications.
class DesktopFileOpener : public FileOpener {
public:
    QString openFile(const QString& path) override;
    QString showFolder(const QString& path) override;
};

struct AttachmentOpenResult {
    QString path;   // where the file was written; empty when nothing was written
    QString notice; // snack-bar text, empty when there is nothing to say
};

// Downloads through the controller (its error text tells why when that
// fails), writes the file into the private folder, marks it as from the
// internet (on Windows) and opens it; a runnable file is not opened: its
// folder is shown with a note.
QCoro::Task<AttachmentOpenResult> openAttachment(OisController& controller, OisAttachment attachment,
                                                 FileOpener& opener, QString tempRoot = {});

} // namespace zv
