// Renders a card bound to Theme in a light and a dark palette and writes the
// pictures to the build tree (themed_card_<palette>.png) for a person to look at.
#include "core/theme/theme.h"
#include "core/theme/theme_palette.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

// The theme module is linked statically, so this reference keeps its plugin in the executable;
// without it, QML that imports the module would not find its types.
Q_IMPORT_QML_PLUGIN(Zelvora_ThemePlugin)

using namespace zv;

namespace {

class ThemedCard : public ::testing::TestWithParam<const char*> {
protected:
    // Runs once, before the first palette's view exists: Qt Quick Controls fixes its style when
    // its QML module is first loaded, so a later choice would have no effect.
    static void SetUpTestSuite() { Theme::useMaterialStyle(); }
};

} // namespace

TEST_P(ThemedCard, RendersInThePaletteAndConfiguresTheMaterialStyle) {
    const QString id = QString::fromLatin1(GetParam());
    QQuickView view;
    // Static QML modules keep their qmldir in resources under qrc:/<URI path>.
    view.engine()->addImportPath(QStringLiteral("qrc:/"));
    Theme* theme = Theme::of(view.engine());
    ASSERT_NE(theme, nullptr);
    theme->setThemeId(id);
    // The checks below compare exact palette colours, so a colour still on its way from one
    // palette to the next would fail them.
    theme->finishTransition();
    view.setSource(QUrl::fromLocalFile(test::fixturePath(QStringLiteral("core_theme/data/ThemedCard.qml"))));
    ASSERT_EQ(view.status(), QQuickView::Ready) << view.errors().value(0).toString().toStdString();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, int(test::kWaitLimit.count())));
    const QImage image = view.grabWindow();
    ASSERT_FALSE(image.isNull());
    const QString out = QStringLiteral(ZV_TEST_OUTPUT_DIR "/themed_card_%1.png").arg(id);
    EXPECT_TRUE(image.save(out)) << out.toStdString();

    const ThemeData& data = themeFor(id);
    const qreal dpr = image.devicePixelRatio();
    // The picture is in device pixels while the points are in logical ones: at a ratio of 2,
    // pixel(60, 240) reads the image at (120, 480).
    const auto pixel = [&](int x, int y) { return image.pixelColor(int(x * dpr), int(y * dpr)).rgb(); };
    EXPECT_EQ(pixel(5, 5), data.pageBackground.rgb()) << "page background";
    EXPECT_EQ(pixel(60, 240), data.card.color.rgb()) << "card";

    QObject* root = view.rootObject();
    EXPECT_EQ(root->property("seenAccent").value<QColor>(), data.colors.primary);
    EXPECT_EQ(root->property("seenBackground").value<QColor>(), data.pageBackground);
    EXPECT_EQ(root->property("seenTheme").toInt(), data.dark ? 1 : 0);
    // Ocean is neither of the tested palettes, so this value cannot be the active theme's own
    // colour under another name.
    EXPECT_EQ(root->property("oceanPrimary").value<QColor>(),
              themeFor(QStringLiteral("ocean")).colors.primary);
    EXPECT_EQ(root->property("thirdPaletteLabel").toString(), QStringLiteral("Gece Mavisi"));
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, ThemedCard, ::testing::Values("sakura", "midnight"));
