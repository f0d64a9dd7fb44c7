#pragma once

#include <QString>
#include <QTemporaryDir>

namespace zv::test {

// A fresh folder removed with its contents at the end of the test.
class TempDir {
public:
    TempDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    // Writes bytes to a file below the folder, creating sub-folders; returns its path.
    QString write(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir m_dir;
};

// Path of a committed fixture below tests/.
QString fixturePath(const QString& relative);
QByteArray readFixture(const QString& relative);

} // namespace zv::test
