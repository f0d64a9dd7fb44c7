// The rules behind the theme and backdrop pickers of the settings page.
#include "core/settings/backdrop_style.h"
#include "core/theme/theme_palette.h"
#include "shell/nav/pickers.h"

#include <QSet>

#include <gtest/gtest.h>

namespace zv {
namespace {

TEST(PickerLayout, ColumnsAndTileWidthAtTheBreakpoints) {
    // The widths sit on both sides of each step: 599 still gives two columns and 600 gives three,
    // 899 three and 900 four.
    const struct {
        double width;
        int columns;
    } cases[] = {{320, 2}, {599, 2}, {600, 3}, {899, 3}, {900, 4}, {1000, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(pickerColumns(c.width), c.columns) << c.width;
        // The tiles and their gaps fill the width exactly.
        EXPECT_DOUBLE_EQ(pickerTileWidth(c.width) * c.columns + (c.columns - 1) * 14, c.width) << c.width;
    }
    // Four columns leave three gaps of 14, so (900 - 42) / 4 = 214.5.
    EXPECT_DOUBLE_EQ(pickerTileWidth(900), 214.5);
}

TEST(ThemeChoices, SystemFirstThenThePalettesWithNameAndMode) {
    const QList<ThemeChoice> choices = themeChoices();
    // Fatal on a mismatch, because the code below indexes into the list.
    ASSERT_EQ(choices.size(), 13);
    // Entry 0 is the system choice, so palette i sits at i + 1.
    for (int i = 0; i < themePalettes().size(); ++i)
        EXPECT_EQ(choices[i + 1].id, themePalettes()[i].id);
    auto find = [&](const QString& id) {
        for (const ThemeChoice& c : choices)
            if (c.id == id)
                return c;
        // An unknown id yields a default-constructed choice, leaving the name and mode comparisons
        // to report it.
        return ThemeChoice{};
    };
    const struct {
        const char* id;
        const char* name;
        const char* mode;
    } cases[] = {{"system", "Sistem", "Otomatik"},
                 {"sunset", "Gün Batımı", "Koyu"},
                 {"coffee", "Kahve", "Açık"},
                 {"amoled", "AMOLED Siyah", "Koyu"}};
    for (const auto& c : cases) {
        const ThemeChoice choice = find(c.id);
        EXPECT_EQ(choice.name, QString::fromUtf8(c.name)) << c.id;
        EXPECT_EQ(choice.mode, QString::fromUtf8(c.mode)) << c.id;
    }
    EXPECT_EQ(choices.front().id, "system");
}

TEST(BackdropChoices, TwelveStylesInOrderEachWithItsOwnIcon) {
    const QList<BackdropChoice> choices = backdropChoices();
    ASSERT_EQ(choices.size(), kBackdropStyleCount);
    QSet<QString> icons;
    for (int i = 0; i < choices.size(); ++i) {
        // The style number must equal the list position, which is also cast to the enum for the
        // label.
        EXPECT_EQ(choices[i].style, i);
        EXPECT_EQ(choices[i].label, backdropStyleLabel(BackdropStyle(i)));
        EXPECT_FALSE(choices[i].icon.isEmpty());
        icons.insert(choices[i].icon);
    }
    // The set drops duplicates, so two styles sharing an icon would make it smaller than the style
    // count.
    EXPECT_EQ(icons.size(), kBackdropStyleCount);
    // The loop compares labels with backdropStyleLabel itself; these literals tie the actual text
    // to a position.
    EXPECT_EQ(choices[5].label, "Ateş böcekleri");
    EXPECT_EQ(choices[11].label, "Ağ");
}

} // namespace
} // namespace zv
