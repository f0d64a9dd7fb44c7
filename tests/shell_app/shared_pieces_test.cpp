// Pictures of the shared pieces for a person to compare with their drawing
// rules: hover, tooltip and a sheen half-way through its sweep.
#include "support/screen/screen_kit.h"

#include "shell/root/qml_modules.h"

#include <QQuickItem>
#include <QUrl>

#include <gtest/gtest.h>

namespace zv {
namespace {

TEST(SharedPieces, Pictures) {
    test::ScreenKit kit;
    const QString gallery =
        QUrl::fromLocalFile(QStringLiteral(ZV_GALLERY_DIR "/SharedPieces.qml")).toString();
    ASSERT_NE(kit.load(gallery), nullptr);
    kit.pictures(QStringLiteral("shared-pieces"), [&] {
        kit.hover(kit.find(QStringLiteral("galleryButton")));
        kit.settle(700);
    });
    kit.pictures(QStringLiteral("shared-pieces-hover"), [&] {
        kit.hover(kit.find(QStringLiteral("hoveredCard")));
        kit.settle(300);
    });

    // The sweep runs only with motion on: a third of the way through.
    kit.resize(QSize(1280, 720));
    kit.setTheme(test::ScreenKit::lightTheme);
    kit.setMotion(true);
    ASSERT_NE(kit.load(gallery), nullptr);
    kit.settle(330);
    kit.picture(QStringLiteral("shared-pieces-sheen"));
}

} // namespace
} // namespace zv
