/*
 * Holds a finished theme as plain values that QML can read: colour roles, brand gradient, fonts
 * and one style struct per kind of component. ThemePalette::buildTheme fills the id, colours, page
 * background, brand and text first and then calls buildComponentStyles, which derives the
 * component styles from them, so that order has to hold. The styles store their own copies of
 * colours and fonts, so changing a role afterwards does not reach a style already built from it.
 * Blending two themes gives a third value and leaves both inputs as they were.
 */
#pragma once

#include "core/theme/theme_roles.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zv {

// The brand gradient of a theme, first colour to last.
struct BrandColors {
    // Q_GADGET ends in a private section, so the public: below is needed even in a struct; the
    // other gadgets here repeat it for the same reason. QML value type names start with a
    // lower-case letter, hence brandColors.
    Q_GADGET
    QML_VALUE_TYPE(brandColors)
    Q_PROPERTY(QList<QColor> gradient MEMBER gradient)
    Q_PROPERTY(QColor first READ first)
    Q_PROPERTY(QColor last READ last)

public:
    // buildTheme copies the palette's list, which has two colours in the built-in palettes; a
    // default-constructed value has none.
    QList<QColor> gradient;

    // An empty gradient gives an invalid QColor, because QList::first() must not be called on an
    // empty list. With a single colour, first and last return the same one.
    QColor first() const { return gradient.isEmpty() ? QColor() : gradient.first(); }
    QColor last() const { return gradient.isEmpty() ? QColor() : gradient.last(); }

    // Towards `other` at t: colour by colour when both lists have the same
    // length; otherwise whichever side t is nearer (the other one from 0.5 on,
    // or when t is not a number).
    BrandColors lerp(const std::optional<BrandColors>& other, double t) const;
    // Order counts: the same colours reversed make a different gradient.
    bool operator==(const BrandColors& other) const { return gradient == other.gradient; }
};

// Colours without an initialiser start out invalid, while the numbers start at the values given
// here. The other style structs follow the same pattern.
struct CardStyle {
    Q_GADGET
    QML_VALUE_TYPE(cardStyle)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QColor borderColor MEMBER borderColor)
    Q_PROPERTY(double borderWidth MEMBER borderWidth)
    Q_PROPERTY(double radius MEMBER radius)
    Q_PROPERTY(double elevation MEMBER elevation)
    Q_PROPERTY(double margin MEMBER margin)
public:
    QColor color;
    QColor borderColor; // drawn inside the edge
    double borderWidth = 1;
    double radius = 20;
    double elevation = 0;
    double margin = 0;

    // The defaulted comparison goes member by member, and QColor's own == also compares the colour
    // spec, so an HSV colour differs from the RGB colour it converts to.
    bool operator==(const CardStyle&) const = default;
};

struct AppBarStyle {
    Q_GADGET
    QML_VALUE_TYPE(appBarStyle)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QColor titleColor MEMBER titleColor)
    Q_PROPERTY(QFont titleFont MEMBER titleFont)
    Q_PROPERTY(bool centerTitle MEMBER centerTitle)
    Q_PROPERTY(double scrolledUnderElevation MEMBER scrolledUnderElevation)
    Q_PROPERTY(QColor surfaceTint MEMBER surfaceTint)
public:
    QColor color;
    QColor titleColor;
    QFont titleFont;
    bool centerTitle = false;
    double scrolledUnderElevation = 0; // stays flat when content scrolls under it
    // Alpha 0 makes the default tint fully transparent; a plain QColor() would be invalid and
    // report full alpha.
    QColor surfaceTint = QColor(0, 0, 0, 0);

    bool operator==(const AppBarStyle&) const = default;
};

struct NavigationRailStyle {
    Q_GADGET
    QML_VALUE_TYPE(navigationRailStyle)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QColor indicatorColor MEMBER indicatorColor)
    Q_PROPERTY(QFont labelFont MEMBER labelFont)
    Q_PROPERTY(QColor labelColor MEMBER labelColor)
    Q_PROPERTY(QFont selectedLabelFont MEMBER selectedLabelFont)
    Q_PROPERTY(QColor selectedLabelColor MEMBER selectedLabelColor)
    Q_PROPERTY(QColor selectedIconColor MEMBER selectedIconColor)
public:
    QColor color;
    QColor indicatorColor;
    QFont labelFont;
    QColor labelColor;
    // The selected entry has its own font as well as its own colours, so selection can change
    // weight or size too.
    QFont selectedLabelFont;
    QColor selectedLabelColor;
    QColor selectedIconColor;

    bool operator==(const NavigationRailStyle&) const = default;
};

struct NavigationBarStyle {
    Q_GADGET
    QML_VALUE_TYPE(navigationBarStyle)
    Q_PROPERTY(double height MEMBER height)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QColor indicatorColor MEMBER indicatorColor)
public:
    double height = 68;
    QColor color;
    QColor indicatorColor;

    bool operator==(const NavigationBarStyle&) const = default;
};

struct ChipStyle {
    Q_GADGET
    QML_VALUE_TYPE(chipStyle)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QFont labelFont MEMBER labelFont)
    Q_PROPERTY(QColor labelColor MEMBER labelColor)
    Q_PROPERTY(double borderWidth MEMBER borderWidth)
    Q_PROPERTY(bool stadium MEMBER stadium)
public:
    QColor color;
    QFont labelFont;
    QColor labelColor;
    double borderWidth = 0;
    // While this is true the radius follows the height: a chip 32 high gets corners of 16.
    bool stadium = true; // corner radius = half the height

    bool operator==(const ChipStyle&) const = default;
};

struct SnackBarStyle {
    Q_GADGET
    QML_VALUE_TYPE(snackBarStyle)
    Q_PROPERTY(bool floating MEMBER floating)
    Q_PROPERTY(double radius MEMBER radius)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QColor textColor MEMBER textColor)
    Q_PROPERTY(QColor actionColor MEMBER actionColor)
public:
    bool floating = true;
    double radius = 12;
    QColor color;
    QColor textColor;
    QColor actionColor;

    bool operator==(const SnackBarStyle&) const = default;
};

struct DialogStyle {
    Q_GADGET
    QML_VALUE_TYPE(dialogStyle)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(double radius MEMBER radius)
public:
    QColor color;
    double radius = 24;

    bool operator==(const DialogStyle&) const = default;
};

struct TooltipStyle {
    Q_GADGET
    QML_VALUE_TYPE(tooltipStyle)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QColor textColor MEMBER textColor)
    Q_PROPERTY(QFont font MEMBER font)
    Q_PROPERTY(double radius MEMBER radius)
    Q_PROPERTY(int delay MEMBER delay)
public:
    QColor color;
    QColor textColor;
    QFont font;
    double radius = 8;
    int delay = 400; // ms before it shows

    bool operator==(const TooltipStyle&) const = default;
};

// Everything screens draw a theme with. Built once per palette by themeFor;
// a value, so a preview can render any palette, not only the current one.
struct ThemeData {
    Q_GADGET
    QML_VALUE_TYPE(themeData)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(bool dark MEMBER dark)
    Q_PROPERTY(zv::ColorRoles colors MEMBER colors)
    Q_PROPERTY(QColor pageBackground MEMBER pageBackground)
    Q_PROPERTY(zv::BrandColors brand MEMBER brand)
    Q_PROPERTY(zv::TextStyles text MEMBER text)
    Q_PROPERTY(zv::CardStyle card MEMBER card)
    Q_PROPERTY(zv::AppBarStyle appBar MEMBER appBar)
    Q_PROPERTY(zv::NavigationRailStyle rail MEMBER rail)
    Q_PROPERTY(zv::NavigationBarStyle navigationBar MEMBER navigationBar)
    Q_PROPERTY(zv::ChipStyle chip MEMBER chip)
    Q_PROPERTY(zv::SnackBarStyle snackBar MEMBER snackBar)
    Q_PROPERTY(zv::DialogStyle dialog MEMBER dialog)
    Q_PROPERTY(zv::TooltipStyle tooltip MEMBER tooltip)

public:
    // The palette's own id, not the one asked for: themeFor with an unknown id returns a theme
    // whose id is "indigo".
    QString id;
    bool dark = false;
    // The generated scheme's roles after the palette's overrides have been written over them.
    ColorRoles colors;
    // The palette's background when it has one, otherwise the surfaceContainerLow role.
    QColor pageBackground;
    BrandColors brand;
    // Taken from baseTextStyles without scaling; TextStyles::scaled makes a resized copy.
    TextStyles text;
    CardStyle card;
    AppBarStyle appBar;
    NavigationRailStyle rail;
    NavigationBarStyle navigationBar;
    ChipStyle chip;
    SnackBarStyle snackBar;
    DialogStyle dialog;
    TooltipStyle tooltip;

    // Fills the component styles from the colours, page background and text.
    void buildComponentStyles();
    // Colours interpolated, everything else from the nearer side.
    static ThemeData lerp(const ThemeData& a, const ThemeData& b, double t);
};

// The Material type scale with this application's weights and spacing.
TextStyles baseTextStyles();

} // namespace zv
