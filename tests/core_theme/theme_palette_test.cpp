/*
 * Checks the fixed theme data: palette lookup, the ThemeData that themeFor builds from a palette,
 * the luminance functions and the blending of brand colours. Expected colours are mostly literal
 * hex values, so a change in the derivation shows up as a changed tone. Unknown ids lead to indigo
 * in both lookups. themeFor keeps what it has built and returns references to it, on which other
 * code can hold.
 */
#include "core/theme/theme_palette.h"

#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zv;

namespace {

// name() writes lower-case digits, so the result is raised to match the literals, which must be
// upper case. HexRgb leaves the alpha out.
QString hex(const QColor& c) {
    return c.name(QColor::HexRgb).toUpper();
}

// Listed from lowest to highest, so that one comparison covers all five tones and their order.
QStringList containerTones(const ThemeData& t) {
    return {hex(t.colors.surfaceContainerLowest), hex(t.colors.surfaceContainerLow),
            hex(t.colors.surfaceContainer), hex(t.colors.surfaceContainerHigh),
            hex(t.colors.surfaceContainerHighest)};
}

} // namespace

TEST(ThemePalettes, LookupFallsBackToIndigo) {
    EXPECT_EQ(paletteById(QStringLiteral("nord")).label, QStringLiteral("Kuzey"));
    EXPECT_EQ(paletteById(QStringLiteral("sunset")).label, QStringLiteral("Gün Batımı"));
    EXPECT_EQ(paletteById(QStringLiteral("no-such")).label, QStringLiteral("İndigo"));
    EXPECT_EQ(paletteById(QString()).id, QStringLiteral("indigo"));
    // "system" has to be resolved to a palette before a lookup; here it would count as unknown.
    EXPECT_FALSE(isPaletteId(QStringLiteral("system")));
    QSet<QString> ids;
    for (const ThemePalette& p : themePalettes()) {
        EXPECT_FALSE(ids.contains(p.id)) << p.id.toStdString();
        ids.insert(p.id);
        // Brand colours blend only between lists of equal length, so a palette with another number
        // of stops would switch abruptly in a transition.
        EXPECT_EQ(p.brandGradient.size(), 2);
    }
}

TEST(ThemeFor, BuildsEachThemeOnceAndUnknownIdsAsIndigo) {
    const ThemeData& first = themeFor(QStringLiteral("ocean"));
    // Compares addresses: the second call must return the same object, not an equal one. This
    // holds for an unknown id too, which is not built anew on each call.
    EXPECT_EQ(&themeFor(QStringLiteral("ocean")), &first);
    const ThemeData& unknown = themeFor(QStringLiteral("nope"));
    EXPECT_EQ(&themeFor(QStringLiteral("nope")), &unknown);
    EXPECT_EQ(unknown.id, QStringLiteral("indigo"));
    EXPECT_EQ(unknown.colors, themeFor(QStringLiteral("indigo")).colors);
}

TEST(ThemeFor, AmoledIsBuiltOnPureBlack) {
    const ThemeData& t = themeFor(QStringLiteral("amoled"));
    EXPECT_TRUE(t.dark);
    EXPECT_EQ(hex(t.colors.primary), "#22D3EE");
    EXPECT_EQ(hex(t.colors.onPrimary), "#0B0B0F");
    EXPECT_EQ(hex(t.colors.surface), "#000000");
    // In this dark theme the higher containers get lighter, while in sakura below they get darker.
    EXPECT_EQ(containerTones(t), (QStringList{"#000000", "#080808", "#0F0F0F", "#171717", "#212121"}));
    EXPECT_EQ(hex(t.pageBackground), "#000000");
    EXPECT_EQ(hex(t.rail.color), "#000000");
    EXPECT_EQ(t.brand.gradient, (QList<QColor>{QColor(0x08, 0x91, 0xB2), QColor(0x7C, 0x3A, 0xED)}));
}

TEST(ThemeFor, SakuraDarkensItsBackgroundForContainers) {
    const ThemeData& t = themeFor(QStringLiteral("sakura"));
    EXPECT_FALSE(t.dark);
    EXPECT_EQ(hex(t.colors.surface), "#FFFBFD");
    EXPECT_EQ(containerTones(t), (QStringList{"#FCEFF5", "#F4E7ED", "#EDE0E6", "#E5D9DE", "#DBD0D5"}));
    // The page takes the lowest container tone and not the surface, which is lighter. Cards then
    // stand out by one step and dialogs by three.
    EXPECT_EQ(hex(t.pageBackground), "#FCEFF5");
    // Cards and dialogs sit on the derived containers.
    EXPECT_EQ(hex(t.card.color), "#F4E7ED");
    EXPECT_EQ(hex(t.dialog.color), "#E5D9DE");
}

TEST(ThemeFor, IndigoUsesTheGeneratedScheme) {
    const ThemeData& t = themeFor(QStringLiteral("indigo"));
    // Reference value of the seed #6366F1, tonal spot, light.
    EXPECT_EQ(hex(t.colors.surfaceContainerLow), "#F6F2FA");
    // Unlike sakura, the generated scheme puts the page on the low container.
    EXPECT_EQ(t.pageBackground, t.colors.surfaceContainerLow);
    // Not the seed itself: the scheme derives its own tone from #6366F1.
    EXPECT_EQ(hex(t.colors.primary), "#575992");
    EXPECT_EQ(hex(t.colors.onPrimary), "#FFFFFF");
}

TEST(ThemeFor, OverriddenPrimariesGetADarkForeground) {
    // All five overrides are estimated light, so on-primary is near-black.
    for (const char* id : {"midnight", "sunset", "forest", "nord", "amoled"}) {
        const ThemePalette& p = paletteById(QString::fromLatin1(id));
        // Must come before the dereferences below; an assertion leaves the test, where an
        // expectation would go on and read an empty optional.
        ASSERT_TRUE(p.primaryOverride) << id;
        EXPECT_TRUE(estimatedLight(*p.primaryOverride)) << id;
        const ThemeData& t = themeFor(p.id);
        EXPECT_EQ(t.colors.primary, *p.primaryOverride) << id;
        EXPECT_EQ(hex(t.colors.onPrimary), "#0B0B0F") << id;
    }
}

// The limit lies at a luminance of about 0.337. Grey #9E9E9E has about 0.342, and 0.392 squared is
// 0.154, so it is light; #9B9B9B has about 0.328, and 0.378 squared is 0.143, so it is dark.
TEST(LuminanceEstimate, SplitsAtTheThreshold) {
    struct Case {
        QColor color;
        bool light;
    };
    // (L + 0.05)^2 = 0.15 falls between these two greys.
    for (const Case& c : {Case{QColor(0x9E, 0x9E, 0x9E), true}, Case{QColor(0x9B, 0x9B, 0x9B), false},
                          Case{Qt::white, true}, Case{Qt::black, false},
                          Case{QColor(0x1E, 0x3A, 0x8A), false}, Case{QColor(0xFF, 0xFF, 0x00), true}})
        EXPECT_EQ(estimatedLight(c.color), c.light) << hex(c.color).toStdString();
    // Luminance is linear light: a grey at half the channel range has about 0.22, not 0.5.
    EXPECT_NEAR(relativeLuminance(QColor(0x80, 0x80, 0x80)), 0.2158, 1e-4);
}

TEST(BrandColors, InterpolatesOnlyListsOfTheSameLength) {
    const BrandColors from{{QColor(0, 0, 0), QColor(200, 100, 0)}};
    const BrandColors sameLength{{QColor(100, 200, 50), QColor(0, 100, 200)}};
    const BrandColors longer{{QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)}};

    // Each stop blends with the one at the same position, channel by channel: 200, 100, 0 and 0,
    // 100, 200 meet at 100, 100, 100.
    EXPECT_EQ(from.lerp(sameLength, 0.5).gradient,
              (QList<QColor>{QColor(50, 100, 25), QColor(100, 100, 100)}));
    EXPECT_EQ(from.lerp(sameLength, 0.0), from);
    EXPECT_EQ(from.lerp(sameLength, 1.0), sameLength);

    // Lists of different length cannot be paired, so the result switches as a whole at the halfway
    // point, and 0.5 itself already belongs to the target.
    EXPECT_EQ(from.lerp(longer, 0.3), from);
    EXPECT_EQ(from.lerp(longer, 0.5), longer);
    // NaN must select the target for equal lengths as well, so that no channel is computed from
    // it.
    EXPECT_EQ(from.lerp(longer, std::numeric_limits<double>::quiet_NaN()), longer);
    EXPECT_EQ(from.lerp(sameLength, std::numeric_limits<double>::quiet_NaN()), sameLength);
    // Without a target the start colours stay, even past the halfway point.
    EXPECT_EQ(from.lerp(std::nullopt, 0.9), from);
}

TEST(ThemeFor, ComponentStylesFollowTheRoles) {
    const ThemeData& t = themeFor(QStringLiteral("midnight"));
    EXPECT_EQ(t.card.color, t.colors.surfaceContainerLow);
    // rgb() reports full opacity whatever the alpha, so this line compares the hue alone and the
    // next one the transparency: 0.6 × 255 = 153.
    EXPECT_EQ(t.card.borderColor.rgb(), t.colors.outlineVariant.rgb());
    EXPECT_EQ(t.card.borderColor.alpha(), 153); // 60 %
    EXPECT_EQ(t.appBar.color, t.colors.surface);
    EXPECT_EQ(t.appBar.titleFont.weight(), QFont::Bold);
    EXPECT_EQ(t.rail.color, t.pageBackground);
    EXPECT_EQ(t.rail.selectedLabelFont.weight(), QFont::Bold);
    EXPECT_EQ(t.navigationBar.color, t.colors.surfaceContainer);
    EXPECT_EQ(t.chip.color, t.colors.secondaryContainer);
    EXPECT_EQ(t.chip.labelFont.weight(), QFont::DemiBold);
    EXPECT_EQ(t.tooltip.color, t.colors.inverseSurface);
    EXPECT_EQ(t.tooltip.textColor, t.colors.inverseOnSurface);
    EXPECT_EQ(t.text.headlineMedium.weight(), QFont::Bold);
    // The tolerance is needed because QFont keeps letter spacing in coarse fixed-point steps, so
    // -0.3 does not come back exactly.
    EXPECT_NEAR(t.text.headlineMedium.letterSpacing(), -0.5, 0.02);
    EXPECT_NEAR(t.text.headlineSmall.letterSpacing(), -0.3, 0.02);
    EXPECT_EQ(t.text.titleMedium.weight(), QFont::DemiBold);
    EXPECT_EQ(t.text.bodyMedium.weight(), QFont::Normal);
}
