#pragma once

#include <QByteArray>
#include <QString>

namespace zv {

// File work of the course PDFs, run on a worker thread. Each gives its
// outcome as a value (exceptions do not cross QtConcurrent).
struct FileResult {
    bool ok = false;
    QString error;
    qint64 size = 0;
    QByteArray bytes;
    QString sha256;
};

FileResult copyFileReplacing(QString source, QString target);
FileResult readFileWithHash(QString path);
FileResult writeFileReplacing(QString path, QByteArray bytes);

} // namespace zv
