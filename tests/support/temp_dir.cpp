/*
 * Gives tests a scratch folder, reads committed fixtures from the source tree and runs the event
 * loop for a fixed time; file failures throw std::runtime_error, so a test stops there instead of
 * going on with missing data.
 */
#include "support/temp_dir.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace zv::test {

TempDir::TempDir() {
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

QString TempDir::write(const QString& name, const QByteArray& bytes) const {
    const QString path = file(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write counts as a failure too. The file is closed, and so flushed, when f goes out
    // of scope, before the caller can use the path.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a test file");
    return path;
}

QString fixturePath(const QString& relative) {
    return QStringLiteral(ZV_TEST_SOURCE_DIR) + QLatin1Char('/') + relative;
}

QByteArray readFixture(const QString& relative) {
    QFile f(fixturePath(relative));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing fixture: " + relative.toStdString());
    return f.readAll();
}

void settle(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::processEvents();
}

} // namespace zv::test
