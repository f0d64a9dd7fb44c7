import QtQuick
import Zelvora.Ui
import Zelvora.Shell

// A miniature of the application in one theme's colours only: a rail with
// the brand square and three dots beside a panel with a banner, three cards
// and a bar. Rounded to 14 like the picker's preview box.
Rectangle {
    id: preview

    // A theme of Theme.themeFor(id).
    property var theme
    readonly property var roles: theme.colors
    readonly property var brand: theme.brand.gradient.length > 0 ? theme.brand.gradient : [roles.primary, roles.tertiary]
    readonly property color muted: Style.alpha(roles.onSurfaceVariant, 0.35)

    radius: 14
    antialiasing: true
    color: theme.pageBackground

    component Dot: Rectangle {
        width: 8
        height: 8
        radius: 3
        antialiasing: true
    }

    Item {
        id: body
        anchors.fill: parent
        anchors.margins: 6

        Column {
            id: rail
            width: 16
            height: body.height
            spacing: 0
            BrandBox {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 12
                height: 12
                radius: 4
                colors: preview.brand
            }
            Item { width: 1; height: 4 }
            Repeater {
                model: 3
                Item {
                    id: itemDelegate
                    required property int index
                    width: rail.width
                    height: 6 + 8
                    Dot {
                        y: 6
                        anchors.horizontalCenter: parent.horizontalCenter
                        color: itemDelegate.index === 0 ? preview.roles.primary : preview.muted
                    }
                }
            }
        }

        Rectangle {
            id: panel
            x: rail.width + 5
            width: body.width - x
            height: body.height
            radius: 8
            antialiasing: true
            color: preview.roles.surface
            border.width: 0.5
            border.color: Style.alpha(preview.roles.outlineVariant, 0.5)

            Item {
                id: panelBody
                anchors.fill: parent
                anchors.margins: 6
                // Banner and cards share what the gaps and the bar leave, 5 : 4.
                readonly property real share: Math.max(0, height - 5 - 5 - 5) / 9

                BrandBox {
                    width: panelBody.width
                    height: panelBody.share * 5
                    radius: 5
                    colors: preview.brand
                }
                Row {
                    y: panelBody.share * 5 + 5
                    width: panelBody.width
                    height: panelBody.share * 4
                    spacing: 4
                    Repeater {
                        model: [preview.roles.primary, preview.roles.tertiary, preview.roles.secondary]
                        Rectangle {
                            id: rectangleDelegate
                            required property var modelData
                            width: (panelBody.width - 2 * 4) / 3
                            height: parent.height
                            radius: 4
                            antialiasing: true
                            color: preview.roles.surfaceContainerHigh
                            Rectangle {
                                x: 3
                                y: 3
                                width: 7
                                height: 7
                                radius: 2
                                antialiasing: true
                                color: rectangleDelegate.modelData
                            }
                        }
                    }
                }
                Rectangle {
                    y: panelBody.share * 9 + 10
                    width: 28
                    height: 5
                    radius: 3
                    antialiasing: true
                    color: Style.alpha(preview.roles.onSurface, 0.25)
                }
            }
        }
    }
}
