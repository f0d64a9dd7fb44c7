// Pictures of every backdrop style at a quarter of its cycle, light and dark.
#include "core/motion/backdrop_canvas.h"
#include "core/settings/backdrop_style.h"
#include "shell/frame/qml_modules.h"
#include "support/screen/screen_kit.h"

#include <gtest/gtest.h>

namespace zv {
namespace {

TEST(BackdropPictures, EveryStyleLightAndDark) {
    test::ScreenKit kit;
    kit.setMotion(false);
    const QString page =
        QUrl::fromLocalFile(QStringLiteral(ZV_TEST_SOURCE_DIR "/BackdropPage.qml")).toString();
    for (const QString& theme : {test::ScreenKit::lightTheme, test::ScreenKit::darkTheme}) {
        kit.setTheme(theme);
        for (int i = 0; i < kBackdropStyleCount; ++i) {
            QQuickItem* host = kit.load(page, {{QStringLiteral("backdrop"), i}});
            ASSERT_TRUE(host);
            BackdropCanvas* canvas = nullptr;
            ASSERT_TRUE(
                kit.waitFor([&] { return (canvas = host->findChild<BackdropCanvas*>()) != nullptr; }));
            canvas->setT(0.25);
            kit.settle();
            EXPECT_GT(canvas->paintCount(), 0);
            kit.picture(QStringLiteral("backdrop-") + backdropStyleName(BackdropStyle(i)));
        }
    }
}

} // namespace
} // namespace zv
