// The desktop's pixels under a window's client area, as the screen shows
// them: a view drawn anywhere else, or not at all, shows there.
#pragma once

#include <QImage>
#include <QList>

#include <windows.h>

namespace zv::walk {

inline QImage screenPixels(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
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

// An empty window is one colour; the screens never are (a sample, up to 16).
inline int distinctColours(const QImage& image) {
    QList<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < 16; y += 23)
        for (int x = 0; x < image.width() && colours.size() < 16; x += 29)
            if (!colours.contains(image.pixel(x, y)))
                colours << image.pixel(x, y);
    return colours.size();
}

} // namespace zv::walk
