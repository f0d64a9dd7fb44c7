#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QString>

namespace zv::test {

// Libraries built beside the test executables.
inline QString binLibrary(const QString& stem) {
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("lib%1.so").arg(stem));
}

// A private copy of a built library: a fresh load with its own state.
inline QString freshCopy(const QString& stem, const QString& folder) {
    const QString copy = QDir(folder).absoluteFilePath(QStringLiteral("lib%1.so").arg(stem));
    QFile::copy(binLibrary(stem), copy);
    return copy;
}

// Calls made into a stand-in core so far.
inline int fakeCoreCalls(const QString& libraryPath, const char* name) {
    QLibrary lib(libraryPath);
    auto fn = reinterpret_cast<int (*)(const char*)>(lib.resolve("zlv_fake_calls"));
    return fn ? fn(name) : -1;
}

} // namespace zv::test
