// Every text/background pair of colour roles the shared pieces draw with must
// stay readable in every theme (WCAG 2.1 contrast of relative luminances):
// 4.5:1 for body text, 3:1 for large text, icons and component outlines.
#include "core/theme/theme.h"
#include "core/theme/theme_palette.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zv;

namespace {

// The order of the arguments does not matter, since the lighter colour always goes on top of the
// fraction. Results run from 1 for equal colours to 21 for black on white: 1.05 / 0.05.
double contrast(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The 0.05 also keeps the divisor above zero when one colour is black. For the grey #808080,
    // with a luminance of about 0.216, white gives 1.05 / 0.266, or 3.95: enough for kLarge but
    // not for kBody.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Both limits are inclusive, because the test compares with EXPECT_GE.
constexpr double kBody = 4.5;
constexpr double kLarge = 3.0; // large text, icons, outlines of controls

using Role = QColor (*)(const ThemeData&);

// Ties two colour roles to the least contrast they need. The roles are functions and not colours,
// so that one entry can be evaluated against each theme in turn; they are plain function pointers,
// so the lambdas in the table cannot capture anything. When a shared piece starts to draw on
// another ground, it needs an entry of its own, as the outlined button has for the page and for a
// card.
struct Pair {
    // Appears in the failure message, where it is the only hint to the piece concerned.
    const char* use;
    Role ink;
    Role ground;
    // One of the two limits above. An entry that serves both text and icons needs the stricter
    // one, as with the page subtitle and icon buttons.
    double minimum;
};

// Where the shared pieces put which ink on which ground.
const Pair kPairs[] = {
    {"page title and body", [](const ThemeData& t) { return t.colors.onSurface; },
     [](const ThemeData& t) { return t.pageBackground; }, kBody},
    {"page subtitle, icon buttons", [](const ThemeData& t) { return t.colors.onSurfaceVariant; },
     [](const ThemeData& t) { return t.pageBackground; }, kBody},
    {"card text", [](const ThemeData& t) { return t.colors.onSurface; },
     [](const ThemeData& t) { return t.card.color; }, kBody},
    {"card muted text", [](const ThemeData& t) { return t.colors.onSurfaceVariant; },
     [](const ThemeData& t) { return t.card.color; }, kBody},
    {"dialog text", [](const ThemeData& t) { return t.colors.onSurface; },
     [](const ThemeData& t) { return t.dialog.color; }, kBody},
    {"dialog message", [](const ThemeData& t) { return t.colors.onSurfaceVariant; },
     [](const ThemeData& t) { return t.dialog.color; }, kBody},
    {"text and outlined button on the page", [](const ThemeData& t) { return t.colors.primary; },
     [](const ThemeData& t) { return t.pageBackground; }, kBody},
    {"text and outlined button on a card", [](const ThemeData& t) { return t.colors.primary; },
     [](const ThemeData& t) { return t.card.color; }, kBody},
    {"text button in a dialog", [](const ThemeData& t) { return t.colors.primary; },
     [](const ThemeData& t) { return t.dialog.color; }, kBody},
    {"filled button", [](const ThemeData& t) { return t.colors.onPrimary; },
     [](const ThemeData& t) { return t.colors.primary; }, kBody},
    {"destructive filled button", [](const ThemeData& t) { return t.colors.onError; },
     [](const ThemeData& t) { return t.colors.error; }, kBody},
    {"tonal button, status banner, selected segment",
     [](const ThemeData& t) { return t.colors.onSecondaryContainer; },
     [](const ThemeData& t) { return t.colors.secondaryContainer; }, kBody},
    {"primary container", [](const ThemeData& t) { return t.colors.onPrimaryContainer; },
     [](const ThemeData& t) { return t.colors.primaryContainer; }, kBody},
    {"error banner and its text button", [](const ThemeData& t) { return t.colors.onErrorContainer; },
     [](const ThemeData& t) { return t.colors.errorContainer; }, kBody},
    {"error text on a card", [](const ThemeData& t) { return t.colors.error; },
     [](const ThemeData& t) { return t.card.color; }, kBody},
    {"chip", [](const ThemeData& t) { return t.chip.labelColor; },
     [](const ThemeData& t) { return t.chip.color; }, kBody},
    {"tooltip", [](const ThemeData& t) { return t.tooltip.textColor; },
     [](const ThemeData& t) { return t.tooltip.color; }, kBody},
    {"snack bar", [](const ThemeData& t) { return t.snackBar.textColor; },
     [](const ThemeData& t) { return t.snackBar.color; }, kBody},
    {"snack bar action", [](const ThemeData& t) { return t.snackBar.actionColor; },
     [](const ThemeData& t) { return t.snackBar.color; }, kBody},
    {"app bar title", [](const ThemeData& t) { return t.appBar.titleColor; },
     [](const ThemeData& t) { return t.appBar.color; }, kBody},
    {"rail label", [](const ThemeData& t) { return t.rail.labelColor; },
     [](const ThemeData& t) { return t.rail.color; }, kBody},
    {"rail selected label", [](const ThemeData& t) { return t.rail.selectedLabelColor; },
     [](const ThemeData& t) { return t.rail.color; }, kBody},
    {"rail selected icon", [](const ThemeData& t) { return t.rail.selectedIconColor; },
     [](const ThemeData& t) { return t.rail.indicatorColor; }, kLarge},
    {"navigation bar icon", [](const ThemeData& t) { return t.colors.onSurfaceVariant; },
     [](const ThemeData& t) { return t.navigationBar.color; }, kLarge},
    {"outlined button and segment outline on the page", [](const ThemeData& t) { return t.colors.outline; },
     [](const ThemeData& t) { return t.pageBackground; }, kLarge},
    {"outlined button outline on a card", [](const ThemeData& t) { return t.colors.outline; },
     [](const ThemeData& t) { return t.card.color; }, kLarge},
    {"focus ring on the page", [](const ThemeData& t) { return t.colors.secondary; },
     [](const ThemeData& t) { return t.pageBackground; }, kLarge},
    {"focus ring in a dialog", [](const ThemeData& t) { return t.colors.secondary; },
     [](const ThemeData& t) { return t.dialog.color; }, kLarge},
};

} // namespace

// The thirteen theme choices, each with the system in light and in dark mode
// ("system" follows it, a palette keeps its own brightness).
TEST(ThemeContrast, EveryRolePairOfTheSharedPiecesIsReadableInEveryTheme) {
    // "system" is a choice but not a palette, so themePalettes() does not contain it and it is
    // added by hand.
    QStringList ids{QStringLiteral("system")};
    for (const ThemePalette& p : themePalettes())
        ids << p.id;
    // Twelve palettes and "system". The assertion stops the test when the list is short or empty,
    // where the loops would pass without checking enough; a new palette means raising the number.
    ASSERT_EQ(ids.size(), 13);
    // One object serves all combinations, so every change begins from the colours of the previous
    // one.
    Theme theme(nullptr);
    // The mode makes a difference for "system", which resolves to indigo in light and to
    // indigo_dark in dark mode. For a palette both passes are expected to see the same colours.
    for (const bool systemDark : {false, true}) {
        for (const QString& id : ids) {
            theme.setThemeId(id);
            theme.setSystemDark(systemDark);
            // A change of theme fades in, and right after setThemeId the old colours still show.
            // Without this jump to the end the pairs would be measured on the previous theme, or
            // on a mixture, and reported under the wrong id.
            theme.finishTransition();
            // Taken afresh after each change and used only until the next one.
            const ThemeData& t = theme.current();
            for (const Pair& pair : kPairs) {
                // Both colours come from the same ThemeData, so ink and ground always belong to
                // one theme.
                const QColor ink = pair.ink(t);
                const QColor ground = pair.ground(t);
                // EXPECT and not ASSERT, so that a single run lists every pair that falls short in
                // every theme. The message carries the theme, the system mode, the use and both
                // colours, which is enough to find the role to adjust.
                EXPECT_GE(contrast(ink, ground), pair.minimum)
                    << id.toStdString() << (systemDark ? " (system dark)" : " (system light)") << ": "
                    << pair.use << ", " << ink.name().toStdString() << " on " << ground.name().toStdString();
            }
        }
    }
}
