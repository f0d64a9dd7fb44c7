// The graphics warm-up on the xcb platform, in an X server of its own.
#include "graphics_warm_up.h"
#include "support/wait_until.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

#include <gtest/gtest.h>

#include <link.h>

#include <string>

namespace {

// Whether a GLX vendor library (libGLX_mesa, libGLX_nvidia, ...) is in the process.
bool glxVendorLoaded() {
    bool found = false;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            if (name.find("/libGLX_") != std::string::npos)
                *static_cast<bool*>(data) = true;
            return 0;
        },
        &found);
    return found;
}

// First: the graphics API can be chosen only before a window draws.
TEST(GraphicsWarmUp, NothingStartsWhereTheSceneGraphDrawsWithoutOpenGl) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    EXPECT_EQ(zv::engine::GraphicsWarmUp::start(), nullptr);
    QQuickWindow::setSceneGraphBackend(QString());
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
}

TEST(GraphicsWarmUp, SetsTheDriverUpBeforeAnyWindowAndTheWindowThenDraws) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_FALSE(glxVendorLoaded()) << "a window was made before the test";
    {
        auto warmUp = zv::engine::GraphicsWarmUp::start();
        ASSERT_NE(warmUp, nullptr);
    } // its end waits for the thread
    EXPECT_TRUE(glxVendorLoaded());
    EXPECT_TRUE(QGuiApplication::allWindows().isEmpty());

    QQuickWindow window;
    window.resize(200, 120);
    window.setColor(Qt::darkCyan);
    bool drawn = false;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] { drawn = true; });
    window.show();
    EXPECT_TRUE(zv::test::waitUntil([&] { return drawn; }));
    EXPECT_EQ(window.rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);
    EXPECT_EQ(window.grabWindow().pixelColor(100, 60), QColor(Qt::darkCyan));
}

} // namespace
