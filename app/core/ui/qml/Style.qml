pragma Singleton
import QtQuick

// The one place screens take colours and type from. Until the theme object
// drives it, an indigo light/dark pair stands in; `dark` picks the pair.
QtObject {
    id: style

    property bool dark: false
    property real textScale: 1.0

    readonly property var lightColors: ({
        primary: "#4f46e5", onPrimary: "#ffffff", primaryContainer: "#e2dfff", onPrimaryContainer: "#10005e",
        secondary: "#5d5c72", onSecondary: "#ffffff", secondaryContainer: "#e2e0f9", onSecondaryContainer: "#1a1a2c",
        tertiary: "#7b5266", onTertiary: "#ffffff", tertiaryContainer: "#ffd8e8", onTertiaryContainer: "#2f1122",
        error: "#ba1a1a", onError: "#ffffff", errorContainer: "#ffdad6", onErrorContainer: "#410002",
        surface: "#fcf8ff", onSurface: "#1b1b21", surfaceVariant: "#e4e1ec", onSurfaceVariant: "#47464f",
        surfaceContainerLow: "#f6f2fa", surfaceContainer: "#f0ecf4", surfaceContainerHigh: "#eae7ef",
        surfaceContainerHighest: "#e4e1e9", outline: "#777680", outlineVariant: "#c8c5d0", shadow: "#000000",
        inverseSurface: "#303036", inverseOnSurface: "#f3eff7"
    })
    readonly property var darkColors: ({
        primary: "#c3c0ff", onPrimary: "#21178a", primaryContainer: "#3a2fbf", onPrimaryContainer: "#e2dfff",
        secondary: "#c6c4dd", onSecondary: "#2f2f42", secondaryContainer: "#454559", onSecondaryContainer: "#e2e0f9",
        tertiary: "#ecb8cf", onTertiary: "#482537", tertiaryContainer: "#613b4e", onTertiaryContainer: "#ffd8e8",
        error: "#ffb4ab", onError: "#690005", errorContainer: "#93000a", onErrorContainer: "#ffdad6",
        surface: "#131318", onSurface: "#e4e1e9", surfaceVariant: "#47464f", onSurfaceVariant: "#c8c5d0",
        surfaceContainerLow: "#1b1b21", surfaceContainer: "#1f1f25", surfaceContainerHigh: "#2a292f",
        surfaceContainerHighest: "#35343a", outline: "#918f9a", outlineVariant: "#47464f", shadow: "#000000",
        inverseSurface: "#e4e1e9", inverseOnSurface: "#303036"
    })

    readonly property var colors: dark ? darkColors : lightColors
    readonly property color pageBackground: dark ? "#0f0f16" : "#f4f2fb"
    readonly property var brandGradient: dark ? ["#818cf8", "#c084fc"] : ["#4f46e5", "#9333ea"]

    function font(px, weight) {
        return Qt.font({ pixelSize: Math.round(px * textScale), weight: weight === undefined ? Font.Normal : weight })
    }
    readonly property font headlineSmall: font(24, Font.DemiBold)
    readonly property font titleLarge: font(22, Font.DemiBold)
    readonly property font titleMedium: font(16, Font.DemiBold)
    readonly property font titleSmall: font(14, Font.DemiBold)
    readonly property font labelLarge: font(14, Font.Medium)
    readonly property font labelMedium: font(12, Font.Medium)
    readonly property font labelSmall: font(11, Font.Medium)
    readonly property font bodyLarge: font(16)
    readonly property font bodyMedium: font(14)
    readonly property font bodySmall: font(12)
}
