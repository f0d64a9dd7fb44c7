#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zv {

// One entry of a file dialog's type list: "PDF" with pdf files, say.
struct FileTypeGroup {
    QString label;
    QStringList mimeTypes;
    QStringList extensions; // without the dot: "pdf"
};

struct SelectedFile {
    QString path;
    QString name; // the part of the path after its last separator
};

// The platform's file-open dialog for one file.
class FileSelector {
public:
    virtual ~FileSelector() = default;
    // The chosen file, or none when the user cancels.
    virtual QCoro::Task<std::optional<SelectedFile>> openFile(QString title, QList<FileTypeGroup> groups) = 0;
};

// Dialog name filters for the groups ("PDF (*.pdf)"); a group without
// extensions is left out.
QStringList fileDialogNameFilters(const QList<FileTypeGroup>& groups);

// The file name of a path, after its last "\" or "/".
QString fileNameOfPath(const QString& path);

} // namespace zv
