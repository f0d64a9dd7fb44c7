/*
 * Exercises the live theme object, which resolves a chosen id and the system's mode to a palette,
 * scales its fonts and fades between colours. Setting an id or the mode starts a transition, and
 * until it ends the colour getters return what is shown at that moment. Tests that want final
 * colours therefore call finishTransition first, while the transition tests sample on the way. The
 * free themeFor gives the fixed, unscaled data that they compare with.
 */
#include "core/theme/theme.h"
#include "core/theme/theme_palette.h"
#include "support/run_task.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace zv;
using namespace std::chrono_literals;

namespace {

// Whether every channel of c lies between those of a and b, and c is neither end.
bool strictlyBetween(const QColor& a, const QColor& b, const QColor& c) {
    // The ends are ruled out first because the range check below includes them.
    if (c == a || c == b)
        return false;
    // Takes the smaller end first since a channel may rise or fall. The limits are inclusive, so a
    // channel equal in both ends, say 50 and 50, passes with 50.
    const auto inside = [](int x, int y, int z) { return std::min(x, y) <= z && z <= std::max(x, y); };
    return inside(a.red(), b.red(), c.red()) && inside(a.green(), b.green(), c.green()) &&
           inside(a.blue(), b.blue(), c.blue());
}

} // namespace

TEST(ThemeObject, SystemFollowsTheOperatingSystemAndPalettesDoNot) {
    Theme theme(nullptr);
    // A new object starts on "system" in light mode.
    EXPECT_EQ(theme.paletteId(), QStringLiteral("indigo"));
    EXPECT_FALSE(theme.dark());
    theme.setSystemDark(true);
    theme.finishTransition();
    EXPECT_EQ(theme.paletteId(), QStringLiteral("indigo_dark"));
    EXPECT_TRUE(theme.dark());
    EXPECT_EQ(theme.colors(), themeFor(QStringLiteral("indigo_dark")).colors);

    theme.setThemeId(QStringLiteral("midnight"));
    theme.setSystemDark(false);
    theme.finishTransition();
    EXPECT_EQ(theme.paletteId(), QStringLiteral("midnight"));
    EXPECT_TRUE(theme.dark());
    // The values of Qt Quick Controls' Material theme: 0 is light, 1 is dark.
    EXPECT_EQ(theme.materialTheme(), 1);
    EXPECT_EQ(theme.materialBackground(), QColor(0x0A, 0x10, 0x20));

    theme.setThemeId(QStringLiteral("ocean"));
    theme.finishTransition();
    EXPECT_FALSE(theme.dark());
    EXPECT_EQ(theme.materialTheme(), 0);
    EXPECT_EQ(theme.materialAccent(), themeFor(QStringLiteral("ocean")).colors.primary);
}

TEST(ThemeObject, TextStylesCarryTheScale) {
    Theme theme(nullptr);
    EXPECT_EQ(theme.text().titleLarge.pixelSize(), 22);
    theme.setTextScale(1.15);
    // Sizes are rounded to whole pixels: 22 × 1.15 = 25.3 gives 25.
    EXPECT_EQ(theme.text().titleLarge.pixelSize(), 25);
    EXPECT_EQ(theme.text().bodyMedium.pixelSize(), 16);
    EXPECT_EQ(theme.appBar().titleFont.pixelSize(), 25);
    EXPECT_EQ(theme.tooltip().font.pixelSize(), 14);
    // A new scale replaces the old one. Title large becomes 22 × 0.9 = 19.8, rounded to 20; on top
    // of 1.15 it would be 23.
    theme.setTextScale(0.9);
    EXPECT_EQ(theme.text().bodySmall.pixelSize(), 11);
    // Previews of other palettes use the same scale.
    EXPECT_EQ(theme.themeFor(QStringLiteral("sakura")).text.titleLarge.pixelSize(), 20);
    // The shared theme data stays unscaled.
    EXPECT_EQ(themeFor(QStringLiteral("sakura")).text.titleLarge.pixelSize(), 22);
}

TEST(ThemeObject, ChangingThePaletteMovesEveryColourOverTheTransition) {
    Theme theme(nullptr);
    const ThemeData& from = themeFor(QStringLiteral("indigo"));
    const ThemeData& to = themeFor(QStringLiteral("sunset"));
    QSignalSpy spy(&theme, &Theme::changed);
    theme.setThemeId(QStringLiteral("sunset"));
    EXPECT_TRUE(theme.transitioning());
    // The change itself does not move the colours; the first step comes with a later frame.
    EXPECT_EQ(theme.colors(), from.colors);

    // Sampled at each notification on the way, so a slow machine that skips
    // frames still sees the colours between the two palettes.
    bool primaryBetween = false, backgroundBetween = false, brandBetween = false, cardBetween = false;
    QObject::connect(&theme, &Theme::changed, &theme, [&] {
        // The last notification arrives with the final colours, which are not between the two.
        if (!theme.transitioning())
            return;
        primaryBetween |= strictlyBetween(from.colors.primary, to.colors.primary, theme.colors().primary);
        backgroundBetween |= strictlyBetween(from.pageBackground, to.pageBackground, theme.pageBackground());
        // Equal first brand colours leave nothing in between, so they count as passed.
        brandBetween |= strictlyBetween(from.brand.first(), to.brand.first(), theme.brand().first()) ||
                        from.brand.first() == to.brand.first();
        cardBetween |= strictlyBetween(from.card.color, to.card.color, theme.card().color);
    });
    // Ends with the transition, or after about three seconds if it never finishes; the check of
    // transitioning() below then fails.
    for (int i = 0; i < 300 && theme.transitioning(); ++i)
        test::settle(10ms);
    EXPECT_TRUE(primaryBetween);
    EXPECT_TRUE(backgroundBetween);
    EXPECT_TRUE(brandBetween);
    EXPECT_TRUE(cardBetween);
    EXPECT_GT(spy.count(), 2); // notified on the way, not only at the end
    EXPECT_FALSE(theme.transitioning());
    EXPECT_EQ(theme.colors(), to.colors);
    EXPECT_EQ(theme.pageBackground(), to.pageBackground);
    EXPECT_EQ(theme.brand(), to.brand);
    EXPECT_TRUE(theme.dark());
}

TEST(ThemeObject, ARetargetMidTransitionStartsFromWhatIsShown) {
    Theme theme(nullptr);
    theme.setThemeId(QStringLiteral("amoled"));
    test::settle(200ms);
    // A copy, so that it keeps the colour of this moment while the theme moves on.
    const QColor shown = theme.colors().surface;
    theme.setThemeId(QStringLiteral("ocean"));
    // No jump: the new transition begins at the colours on screen.
    EXPECT_EQ(theme.colors().surface, shown);
    theme.finishTransition();
    EXPECT_EQ(theme.colors(), themeFor(QStringLiteral("ocean")).colors);
}
