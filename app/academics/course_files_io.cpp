/*
 * Copies, reads and writes whole files and reports failure in the returned value, with ok set only
 * after the last step has succeeded. Both writing functions use QSaveFile, which replaces the
 * target only at commit, so a failed run leaves the earlier file as it was.
 */
#include "academics/course_files_io.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zv {

FileResult copyFileReplacing(QString source, QString target) {
    FileResult result;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        result.error = in.errorString();
        return result;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        result.error = out.errorString();
        return result;
    }
    // Copying in pieces of 64 KiB keeps memory use the same for any file size.
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            result.error = in.errorString();
            out.cancelWriting();
            return result;
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n) {
            result.error = out.errorString();
            out.cancelWriting();
            return result;
        }
    }
    if (!out.commit()) {
        result.error = out.errorString();
        return result;
    }
    result.ok = true;
    result.size = QFileInfo(target).size();
    return result;
}

FileResult readFileWithHash(QString path) {
    FileResult result;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        result.error = in.errorString();
        return result;
    }
    result.bytes = in.readAll();
    // readAll returns what it got even when reading breaks off, so only the error state tells a
    // partial read from a whole one.
    if (in.error() != QFileDevice::NoError) {
        result.error = in.errorString();
        result.bytes.clear();
        return result;
    }
    result.ok = true;
    result.size = result.bytes.size();
    result.sha256 =
        QString::fromLatin1(QCryptographicHash::hash(result.bytes, QCryptographicHash::Sha256).toHex());
    return result;
}

FileResult writeFileReplacing(QString path, QByteArray bytes) {
    FileResult result;
    QSaveFile out(path);
    // The steps stop at the first failure; without a commit, QSaveFile discards its temporary
    // file.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        result.error = out.errorString();
        return result;
    }
    result.ok = true;
    result.size = bytes.size();
    return result;
}

} // namespace zv
