/*
 * Declares the two sets a theme is made of, colours by role and fonts by text style, as QML value
 * types. Each keeps its fields in three matching places: the properties QML reads, the data
 * members, and a table of member pointers that the shared operations loop over. Colours are filled
 * by index from a generated scheme, so for them the order of the table carries meaning; for fonts
 * it only sets the order of the loops.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

namespace zv {

// Linear interpolation of every channel, alpha included.
QColor lerpColor(const QColor& a, const QColor& b, double t);

// The colour roles of one theme, named as screens use them (Theme.colors.primary).
struct ColorRoles {
    // Leaves the access private, so the public: after the properties is what makes the fields
    // reachable from C++.
    Q_GADGET
    QML_VALUE_TYPE(colorRoles)
    Q_PROPERTY(QColor primary MEMBER primary)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary)
    Q_PROPERTY(QColor primaryContainer MEMBER primaryContainer)
    Q_PROPERTY(QColor onPrimaryContainer MEMBER onPrimaryContainer)
    Q_PROPERTY(QColor secondary MEMBER secondary)
    Q_PROPERTY(QColor onSecondary MEMBER onSecondary)
    Q_PROPERTY(QColor secondaryContainer MEMBER secondaryContainer)
    Q_PROPERTY(QColor onSecondaryContainer MEMBER onSecondaryContainer)
    Q_PROPERTY(QColor tertiary MEMBER tertiary)
    Q_PROPERTY(QColor onTertiary MEMBER onTertiary)
    Q_PROPERTY(QColor tertiaryContainer MEMBER tertiaryContainer)
    Q_PROPERTY(QColor onTertiaryContainer MEMBER onTertiaryContainer)
    Q_PROPERTY(QColor error MEMBER error)
    Q_PROPERTY(QColor onError MEMBER onError)
    Q_PROPERTY(QColor errorContainer MEMBER errorContainer)
    Q_PROPERTY(QColor onErrorContainer MEMBER onErrorContainer)
    Q_PROPERTY(QColor surface MEMBER surface)
    Q_PROPERTY(QColor onSurface MEMBER onSurface)
    Q_PROPERTY(QColor surfaceVariant MEMBER surfaceVariant)
    Q_PROPERTY(QColor onSurfaceVariant MEMBER onSurfaceVariant)
    Q_PROPERTY(QColor surfaceDim MEMBER surfaceDim)
    Q_PROPERTY(QColor surfaceBright MEMBER surfaceBright)
    Q_PROPERTY(QColor surfaceContainerLowest MEMBER surfaceContainerLowest)
    Q_PROPERTY(QColor surfaceContainerLow MEMBER surfaceContainerLow)
    Q_PROPERTY(QColor surfaceContainer MEMBER surfaceContainer)
    Q_PROPERTY(QColor surfaceContainerHigh MEMBER surfaceContainerHigh)
    Q_PROPERTY(QColor surfaceContainerHighest MEMBER surfaceContainerHighest)
    Q_PROPERTY(QColor outline MEMBER outline)
    Q_PROPERTY(QColor outlineVariant MEMBER outlineVariant)
    Q_PROPERTY(QColor shadow MEMBER shadow)
    Q_PROPERTY(QColor scrim MEMBER scrim)
    Q_PROPERTY(QColor inverseSurface MEMBER inverseSurface)
    Q_PROPERTY(QColor inverseOnSurface MEMBER inverseOnSurface)
    Q_PROPERTY(QColor inversePrimary MEMBER inversePrimary)

public:
    // Each colour starts invalid until rolesOf fills it. A palette may then replace primary and
    // onPrimary, but not the rest of this group.
    QColor primary;
    // By the Material convention an "on" role colours the text and icons drawn over the role it is
    // named after, so the two should change together to keep the contrast.
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor secondary;
    QColor onSecondary;
    QColor secondaryContainer;
    QColor onSecondaryContainer;
    QColor tertiary;
    QColor onTertiary;
    QColor tertiaryContainer;
    QColor onTertiaryContainer;
    QColor error;
    QColor onError;
    QColor errorContainer;
    QColor onErrorContainer;
    // A palette can replace surface on its own; onSurface and the container roles do not follow
    // that override.
    QColor surface;
    QColor onSurface;
    QColor surfaceVariant;
    QColor onSurfaceVariant;
    QColor surfaceDim;
    QColor surfaceBright;
    // The five containers run from the least to the most emphasised step. When a palette sets a
    // background, this first one is exactly that background and the others are blended from it at
    // 3, 6, 9 and 13 percent.
    QColor surfaceContainerLowest;
    QColor surfaceContainerLow;
    QColor surfaceContainer;
    QColor surfaceContainerHigh;
    QColor surfaceContainerHighest;
    QColor outline;
    QColor outlineVariant;
    QColor shadow;
    QColor scrim;
    // The inverse roles are for elements that should stand out against the surface around them,
    // with inversePrimary as the accent on top of inverseSurface.
    QColor inverseSurface;
    QColor inverseOnSurface;
    QColor inversePrimary;

    // Adding a role takes a property, a field, an entry in members() and a higher count here. The
    // count must also equal material::kRoleCount, which a static_assert in theme_palette.cpp
    // checks, and the new entry has to sit at the scheme's position for that role.
    static constexpr int kCount = 34;
    // Every role, in the order of the properties above.
    static const std::array<QColor ColorRoles::*, kCount>& members();
    // Blends role by role with lerpColor: t = 0 gives the colours of a and t = 1 those of b.
    static ColorRoles lerp(const ColorRoles& a, const ColorRoles& b, double t);
    // Equal means the same 8-bit red, green, blue and alpha in every role.
    bool operator==(const ColorRoles& other) const;
    bool operator!=(const ColorRoles& other) const { return !(*this == other); }
};

// The Material type scale (Theme.text.titleLarge is a font).
struct TextStyles {
    // As with the colours, QML sees the properties while C++ code uses the fields below.
    Q_GADGET
    QML_VALUE_TYPE(textStyles)
    Q_PROPERTY(QFont displayLarge MEMBER displayLarge)
    Q_PROPERTY(QFont displayMedium MEMBER displayMedium)
    Q_PROPERTY(QFont displaySmall MEMBER displaySmall)
    Q_PROPERTY(QFont headlineLarge MEMBER headlineLarge)
    Q_PROPERTY(QFont headlineMedium MEMBER headlineMedium)
    Q_PROPERTY(QFont headlineSmall MEMBER headlineSmall)
    Q_PROPERTY(QFont titleLarge MEMBER titleLarge)
    Q_PROPERTY(QFont titleMedium MEMBER titleMedium)
    Q_PROPERTY(QFont titleSmall MEMBER titleSmall)
    Q_PROPERTY(QFont labelLarge MEMBER labelLarge)
    Q_PROPERTY(QFont labelMedium MEMBER labelMedium)
    Q_PROPERTY(QFont labelSmall MEMBER labelSmall)
    Q_PROPERTY(QFont bodyLarge MEMBER bodyLarge)
    Q_PROPERTY(QFont bodyMedium MEMBER bodyMedium)
    Q_PROPERTY(QFont bodySmall MEMBER bodySmall)

public:
    // Sizes have to be set in pixels, because scaled() reads and writes pixelSize.
    QFont displayLarge;
    QFont displayMedium;
    QFont displaySmall;
    QFont headlineLarge;
    QFont headlineMedium;
    QFont headlineSmall;
    QFont titleLarge;
    QFont titleMedium;
    QFont titleSmall;
    QFont labelLarge;
    QFont labelMedium;
    QFont labelSmall;
    QFont bodyLarge;
    QFont bodyMedium;
    QFont bodySmall;

    // Must match the number of entries in members(); a font left out there would be neither scaled
    // nor compared.
    static constexpr int kCount = 15;
    // Pointers to members rather than to fonts, so one table serves every instance.
    static const std::array<QFont TextStyles::*, kCount>& members();
    // Every size multiplied by the factor (letter spacing stays).
    TextStyles scaled(double factor) const;
    // Uses QFont's own comparison, so a difference in weight or letter spacing counts as well as
    // one in size.
    bool operator==(const TextStyles& other) const;
};

} // namespace zv
