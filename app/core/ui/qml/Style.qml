pragma Singleton
import QtQuick
import Zelvora.Theme

// The one place the shared pieces take colours and type from: the theme.
QtObject {
    readonly property bool dark: Theme.dark
    readonly property var colors: Theme.colors
    readonly property color pageBackground: Theme.pageBackground
    readonly property var brandGradient: Theme.brandGradient.length > 0 ? Theme.brandGradient : [colors.primary, colors.tertiary]

    readonly property font headlineSmall: Theme.text.headlineSmall
    readonly property font titleLarge: Theme.text.titleLarge
    readonly property font titleMedium: Theme.text.titleMedium
    readonly property font titleSmall: Theme.text.titleSmall
    readonly property font labelLarge: Theme.text.labelLarge
    readonly property font labelMedium: Theme.text.labelMedium
    readonly property font labelSmall: Theme.text.labelSmall
    readonly property font bodyLarge: Theme.text.bodyLarge
    readonly property font bodyMedium: Theme.text.bodyMedium
    readonly property font bodySmall: Theme.text.bodySmall

    // Component styles of the theme.
    readonly property var card: Theme.card
    readonly property var appBar: Theme.appBar
    readonly property var rail: Theme.rail
    readonly property var navigationBar: Theme.navigationBar
    readonly property var chip: Theme.chip
    readonly property var dialog: Theme.dialog
    readonly property var tooltip: Theme.tooltip

    function alpha(c, a) {
        var k = Qt.color(c)
        return Qt.rgba(k.r, k.g, k.b, a)
    }
}
