// Looks at a running zelvora.exe from outside, as the desktop sees it.
//
//   win_probe window <seconds> <picture.png>
//       waits for the program's main window to be shown; prints its client
//       area and its child, fails (exit 1) unless the child is a visible
//       child window covering the client area and the screen shows something
//       there; writes the screen's pixels under the client area.
//   win_probe close [<seconds>]
//       the window's close request (as its close box sends), once it is shown
//   win_probe credential <text>
//       exit 0 when a stored credential of the current user names the text
//
// With ZV_PROBE_RECORD set it stands in for a program the application
// starts: it writes its own path and its arguments, one a line, to that file.
#include "screen_pixels.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QString>

#include <windows.h>

#include <shellapi.h>
#include <wincred.h>

#include <cstdio>
#include <string>

namespace {

constexpr wchar_t kHostClass[] = L"ENGINE_HOST_WINDOW";

HWND shownHost(int seconds) {
    for (int i = 0; i < seconds * 10; ++i) {
        HWND host = FindWindowW(kHostClass, nullptr);
        if (host != nullptr && IsWindowVisible(host))
            return host;
        Sleep(100);
    }
    return nullptr;
}

int window(int seconds, const QString& picture) {
    HWND host = shownHost(seconds);
    if (host == nullptr) {
        std::printf("no window shown within %d s\n", seconds);
        return 1;
    }
    // The first frames land a moment after the window shows.
    Sleep(3000);
    int failures = 0;
    RECT client{};
    GetClientRect(host, &client);
    std::printf("client %ld %ld\n", client.right - client.left, client.bottom - client.top);
    HWND child = GetWindow(host, GW_CHILD);
    if (child == nullptr) {
        std::printf("FAILED: the window has no child\n");
        return 1;
    }
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&rect), 2);
    std::printf("child %ld %ld %ld %ld child-style %d visible %d\n", rect.left, rect.top,
                rect.right - rect.left, rect.bottom - rect.top, (style & WS_CHILD) ? 1 : 0,
                IsWindowVisible(child) ? 1 : 0);
    if ((style & WS_CHILD) == 0 || !IsWindowVisible(child)) {
        std::printf("FAILED: the view is not a visible child window\n");
        ++failures;
    }
    if (rect.left != 0 || rect.top != 0 || rect.right != client.right || rect.bottom != client.bottom) {
        std::printf("FAILED: the view does not cover the client area\n");
        ++failures;
    }
    const QImage image = zv::walk::screenPixels(host);
    const int colours = zv::walk::distinctColours(image);
    std::printf("colours %d\n", colours);
    if (colours < 4) {
        std::printf("FAILED: the window shows nothing\n");
        ++failures;
    }
    QDir().mkpath(QFileInfo(picture).absolutePath());
    if (!image.save(picture)) {
        std::printf("FAILED: cannot write %s\n", qPrintable(picture));
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}

int close(int seconds) {
    HWND host = shownHost(seconds);
    if (host == nullptr) {
        std::printf("no window shown within %d s\n", seconds);
        return 1;
    }
    PostMessageW(host, WM_CLOSE, 0, 0);
    return 0;
}

int credential(const QString& text) {
    DWORD count = 0;
    PCREDENTIALW* credentials = nullptr;
    if (!CredEnumerateW(nullptr, 0, &count, &credentials)) {
        std::printf("no credentials\n");
        return 1;
    }
    int found = 1;
    for (DWORD i = 0; i < count; ++i) {
        const QString target = QString::fromWCharArray(credentials[i]->TargetName);
        std::printf("credential %s (%lu bytes)\n", qPrintable(target), credentials[i]->CredentialBlobSize);
        if (target.contains(text) && credentials[i]->CredentialBlobSize > 0)
            found = 0;
    }
    CredFree(credentials);
    return found;
}

} // namespace

int record(const QString& file) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    QString text = QString::fromWCharArray(self) + QLatin1Char('\n');
    for (int i = 1; i < count; ++i)
        text += QString::fromWCharArray(arguments[i]) + QLatin1Char('\n');
    LocalFree(arguments);
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(text.toUtf8()) > 0 ? 0 : 1;
}

int main(int argc, char** argv) {
    const QString recordFile = qEnvironmentVariable("ZV_PROBE_RECORD");
    if (!recordFile.isEmpty())
        return record(recordFile);
    const std::string verb = argc > 1 ? argv[1] : "";
    int code = 2;
    if (verb == "window" && argc > 3)
        code = window(std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]));
    else if (verb == "close")
        code = close(argc > 2 ? std::atoi(argv[2]) : 0);
    else if (verb == "credential" && argc > 2)
        code = credential(QString::fromLocal8Bit(argv[2]));
    else
        std::fprintf(stderr, "usage: win_probe window <s> <png> | close [<s>] | credential <text>\n");
    std::fflush(stdout);
    return code;
}
