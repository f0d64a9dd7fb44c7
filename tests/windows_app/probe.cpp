// Looks at a running zelvora.exe from outside, as the desktop sees it.
//
//   win_probe window <seconds> <picture.png>
//       waits for the program's main window to be shown; prints its client
//       area and its child, fails (exit 1) unless the child is a visible
//       child window covering the client area and the screen shows something
//       there; writes the screen's pixels under the client area.
//   win_probe close      the window's close request (as its close box sends)
//   win_probe credential <text>
//       exit 0 when a stored credential of the current user names the text
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QString>

#include <windows.h>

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

QImage screenPixels(HWND host) {
    RECT client{};
    GetClientRect(host, &client);
    POINT origin{0, 0};
    ClientToScreen(host, &origin);
    const int w = client.right - client.left, h = client.bottom - client.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY);
    SelectObject(memory, old);
    QImage image = QImage::fromHBITMAP(bitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return image;
}

int distinctColours(const QImage& image) {
    QList<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 16; y += 23)
        for (int x = 0; x < image.width() && colours.size() < 16; x += 29)
            if (!colours.contains(image.pixel(x, y)))
                colours << image.pixel(x, y);
    return colours.size();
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
    std::printf("child %ld %ld %ld %ld child-style %d visible %d\n", rect.left, rect.top, rect.right - rect.left,
                rect.bottom - rect.top, (style & WS_CHILD) ? 1 : 0, IsWindowVisible(child) ? 1 : 0);
    if ((style & WS_CHILD) == 0 || !IsWindowVisible(child)) {
        std::printf("FAILED: the view is not a visible child window\n");
        ++failures;
    }
    if (rect.left != 0 || rect.top != 0 || rect.right != client.right || rect.bottom != client.bottom) {
        std::printf("FAILED: the view does not cover the client area\n");
        ++failures;
    }
    const QImage image = screenPixels(host);
    const int colours = distinctColours(image);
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

int close() {
    HWND host = FindWindowW(kHostClass, nullptr);
    if (host == nullptr)
        return 1;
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

int main(int argc, char** argv) {
    const std::string verb = argc > 1 ? argv[1] : "";
    int code = 2;
    if (verb == "window" && argc > 3)
        code = window(std::atoi(argv[2]), QString::fromLocal8Bit(argv[3]));
    else if (verb == "close")
        code = close();
    else if (verb == "credential" && argc > 2)
        code = credential(QString::fromLocal8Bit(argv[2]));
    else
        std::fprintf(stderr, "usage: win_probe window <s> <png> | close | credential <text>\n");
    std::fflush(stdout);
    return code;
}
