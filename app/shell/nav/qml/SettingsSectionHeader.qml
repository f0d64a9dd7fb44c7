import QtQuick
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Motion

// A group title of the settings page: icon, title and an optional subtitle.
FadeSlideIn {
    id: header

    property string icon: "info"
    property string title
    property string subtitle

    delay: 100
    implicitHeight: row.implicitHeight

    RowLayout {
        id: row
        width: header.width
        spacing: 0
        Icon { name: header.icon; size: 22; color: Style.colors.primary }
        Item { implicitWidth: 10 }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            text: header.title
            textFormat: Text.PlainText
            font: Style.titleLarge
            color: Style.colors.onSurface
            elide: Text.ElideRight
            Layout.maximumWidth: row.width - 32
        }
        Item { implicitWidth: 12; visible: header.subtitle.length > 0 }
        Item { Layout.fillWidth: true; visible: header.subtitle.length === 0 }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            visible: header.subtitle.length > 0
            Layout.fillWidth: true
            text: header.subtitle
            textFormat: Text.PlainText
            font: Style.bodyMedium
            color: Style.colors.onSurfaceVariant || Style.colors.onSurface
            wrapMode: Text.Wrap
        }
    }
}
