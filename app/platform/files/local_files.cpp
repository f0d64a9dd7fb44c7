/*
 * Creates and opens local files so that the object checked is the object used. A file is opened
 * first with flags that refuse or expose links, then inspected through its handle or descriptor,
 * and only then wrapped in a QFile that owns it. Folders are made outright or accepted after a
 * check of kind and owner. Windows and POSIX have separate branches that follow the same order.
 */
#include "platform/files/local_files.h"

#include <QDir>
#include <QTemporaryDir>

#ifdef Q_OS_WIN
#include <aclapi.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>
#include <vector>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace zv {

namespace {

#ifdef Q_OS_WIN

std::wstring nativePath(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}

QString lastErrorText() {
    return qt_error_string(int(GetLastError()));
}

// Compares the owner SID of the open object with the user SID in the process token; a failed query
// counts as not owned.
bool ownedByUser(HANDLE handle) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return false;
    bool same = false;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        DWORD size = 0;
        // The first call only asks for the size, since the record carries a SID of variable
        // length; the second one fills the buffer.
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::vector<char> user(size);
        if (size > 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size))
            same = EqualSid(owner, reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid) != 0;
        CloseHandle(token);
    }
    // The owner SID points into this descriptor, so it may be released only after the comparison.
    LocalFree(descriptor);
    return same;
}

// Made now (with the rights of the user's own temporary folder), or a real
// folder, no link or junction, that the user owns.
bool ourFolder(const QString& path) {
    const std::wstring native = nativePath(path);
    if (CreateDirectoryW(native.c_str(), nullptr))
        return true;
    if (GetLastError() != ERROR_ALREADY_EXISTS)
        return false;
    // Backup semantics are what let CreateFileW open a folder at all, and the reparse flag opens a
    // link itself instead of its target, so the attributes below describe what really stands at
    // the path.
    HANDLE handle = CreateFileW(
        native.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ours = GetFileInformationByHandle(handle, &info) &&
                      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 && ownedByUser(handle);
    CloseHandle(handle);
    return ours;
}

// Takes over the handle whatever happens: on success the QFile closes it, and on each failure path
// it is closed here, so callers must not close it again.
std::unique_ptr<QFile> fileOfHandle(HANDLE handle, int flags, QIODevice::OpenMode mode, QString* error) {
    const int fd = _open_osfhandle(intptr_t(handle), flags);
    if (fd < 0) {
        CloseHandle(handle);
        *error = QStringLiteral("dosya tanıtıcısı açılamadı");
        return nullptr;
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, mode, QFileDevice::AutoCloseHandle)) {
        // The descriptor has owned the handle since _open_osfhandle succeeded, so closing the
        // descriptor closes both; a CloseHandle here as well would be a double close.
        _close(fd);
        *error = file->errorString();
        return nullptr;
    }
    return file;
}

#else

// Made now with the user's rights alone, or a real folder, no link, that the
// user owns, closed to everybody else.
bool ourFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) == 0)
        return true;
    if (errno != EEXIST)
        return false;
    struct stat info {};
    // lstat looks at the entry itself, so a link to a folder fails the S_ISDIR test even when its
    // target is a folder of the user.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return false;
    // The mask 077 covers the group and other bits: 0700 passes as it is, while 0755 leaves 055
    // and has to be narrowed by chmod before the folder is accepted.
    return (info.st_mode & 077) == 0 || ::chmod(native.constData(), 0700) == 0;
}

// Owns the descriptor from the call on: the QFile closes it later, or it is closed here when
// wrapping fails.
std::unique_ptr<QFile> fileOfDescriptor(int fd, QIODevice::OpenMode mode, QString* error) {
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *error = file->errorString();
        return nullptr;
    }
    return file;
}

#endif

} // namespace

QString privateFolder(const QString& root, const QString& name) {
    const QString base = root.isEmpty() ? QDir::tempPath() : root;
    if (!QDir().mkpath(base))
        return {};
    const QString path = QDir(base).filePath(name);
    if (ourFolder(path))
        return path;
    // Someone else's folder, a link or a file: never written into.
    QTemporaryDir fresh(QDir(base).filePath(name + QStringLiteral("-XXXXXX")));
    if (!fresh.isValid())
        return {};
    // QTemporaryDir would delete the folder when it goes out of scope at the return, before the
    // caller could use the path.
    fresh.setAutoRemove(false);
    return fresh.path();
}

std::unique_ptr<QFile> createNewFile(const QString& path, QString* error) {
#ifdef Q_OS_WIN
    // CREATE_NEW fails when the name exists, and a share mode of 0 keeps others from opening the
    // file until it is closed.
    HANDLE handle = CreateFileW(nativePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        *error = lastErrorText();
        return nullptr;
    }
    return fileOfHandle(handle, 0, QIODevice::WriteOnly, error);
#else
    // O_EXCL together with O_CREAT makes the existence test and the creation one step, so an entry
    // that appears just before the call makes it fail instead of being opened.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    return fileOfDescriptor(fd, QIODevice::WriteOnly, error);
#endif
}

std::unique_ptr<QFile> openHeldFile(const QString& path, QString* error) {
#ifdef Q_OS_WIN
    // Shared for reading only: no writer, and no rename or delete, until it is closed.
    HANDLE handle =
        CreateFileW(nativePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        *error = lastErrorText();
        return nullptr;
    }
    // The reparse flag above lets a link open as itself, so links have to be turned away here,
    // along with folders.
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        CloseHandle(handle);
        *error = QStringLiteral("bir dosya değil");
        return nullptr;
    }
    return fileOfHandle(handle, _O_RDONLY, QIODevice::ReadOnly, error);
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    struct stat info {};
    // Asks about the open descriptor, not the path, so the answer stays true for the file being
    // read even if the name is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        *error = QStringLiteral("bir dosya değil");
        return nullptr;
    }
    return fileOfDescriptor(fd, QIODevice::ReadOnly, error);
#endif
}

QByteArray internetZoneMark() {
    return QByteArrayLiteral("[ZoneTransfer]\r\nZoneId=3\r\n");
}

bool markAsFromInternet(const QString& path) {
#ifdef Q_OS_WIN
    // A colon after the file name addresses an alternate data stream, so the mark is written
    // beside the content and leaves the file's own bytes alone.
    const std::wstring stream = nativePath(path) + L":Zone.Identifier";
    HANDLE handle =
        CreateFileW(stream.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const QByteArray mark = internetZoneMark();
    DWORD written = 0;
    // A short write counts as failure, since half a mark would not be read as one.
    const bool done = WriteFile(handle, mark.constData(), DWORD(mark.size()), &written, nullptr) &&
                      written == DWORD(mark.size());
    CloseHandle(handle);
    return done;
#else
    Q_UNUSED(path);
    return true;
#endif
}

} // namespace zv
