// Pictures of every backdrop style at a quarter of its cycle, light and dark.
#include "core/motion/backdrop_canvas.h"
#include "core/settings/backdrop_style.h"
#include "shell/frame/qml_modules.h"
#include "support/screen/screen_kit.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>

namespace zv {
namespace {

TEST(BackdropPictures, EveryStyleLightAndDark) {
    test::ScreenKit kit;
    kit.setMotion(false);
    const QString page =
        QUrl::fromLocalFile(QStringLiteral(ZV_TEST_SOURCE_DIR "/core_motion/BackdropPage.qml")).toString();
    // The share of sampled pixels in which two pictures differ.
    const auto differing = [](const QImage& a, const QImage& b) {
        if (a.size() != b.size())
            return 1.0;
        int differ = 0, samples = 0;
        for (int y = 0; y < a.height(); y += 6)
            for (int x = 0; x < a.width(); x += 6, ++samples)
                differ += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        return double(differ) / std::max(1, samples);
    };
    for (const QString& theme : {test::ScreenKit::lightTheme, test::ScreenKit::darkTheme}) {
        kit.setTheme(theme);
        // Each style draws its own layers over the palette's base: no two
        // pictures of one palette are alike.
        QList<QImage> shots;
        for (int i = 0; i < kBackdropStyleCount; ++i) {
            QQuickItem* host = kit.load(page, {{QStringLiteral("backdrop"), i}});
            ASSERT_TRUE(host);
            BackdropCanvas* canvas = nullptr;
            ASSERT_TRUE(
                kit.waitFor([&] { return (canvas = host->findChild<BackdropCanvas*>()) != nullptr; }));
            canvas->setT(0.25);
            kit.settle();
            EXPECT_GT(canvas->paintCount(), 0);
            const QImage shot(kit.picture(QStringLiteral("backdrop-") + backdropStyleName(BackdropStyle(i))));
            ASSERT_FALSE(shot.isNull());
            for (int j = 0; j < shots.size(); ++j)
                EXPECT_GT(differing(shot, shots[j]), 0.002)
                    << backdropStyleName(BackdropStyle(i)).toStdString() << " looks like "
                    << backdropStyleName(BackdropStyle(j)).toStdString() << " in " << theme.toStdString();
            shots << shot;
        }
    }
}

} // namespace
} // namespace zv
