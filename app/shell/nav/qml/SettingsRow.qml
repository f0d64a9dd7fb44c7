import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui

// One row of a settings card: icon, title and subtitle, then its end pieces.
ItemDelegate {
    FocusRing { anchors.margins: 1; radius: 4 }
    id: row

    property string symbol: "info"
    property string title
    property string subtitle
    default property alias trailing: ends.data

    implicitHeight: Math.max(64, layout.implicitHeight + 24)
    Accessible.name: title
    Accessible.description: subtitle
    padding: 0
    contentItem: null
    background: Rectangle {
        color: row.hovered && row.enabled ? Style.alpha(Style.colors.onSurface, 0.05) : "transparent"
    }

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 16
        opacity: row.enabled ? 1 : 0.5
        Icon { name: row.symbol; color: Style.colors.onSurfaceVariant }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                font: Style.bodyLarge
                color: Style.colors.onSurface
                wrapMode: Text.Wrap
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Layout.fillWidth: true
                visible: row.subtitle.length > 0
                text: row.subtitle
                textFormat: Text.PlainText
                font: Style.bodyMedium
                color: Style.colors.onSurfaceVariant
                wrapMode: Text.Wrap
            }
        }
        Row { id: ends; spacing: 8; Layout.alignment: Qt.AlignVCenter }
    }
}
