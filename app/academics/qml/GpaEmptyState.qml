import QtQuick
import Zelvora.Ui

// No term yet: an invitation to add the first one.
Card {
    id: empty
    objectName: "gpaEmpty"
    signal addTerm()
    padding: 24
    Column {
        width: parent.width
        spacing: 10
        Icon { anchors.horizontalCenter: parent.horizontalCenter; name: "school"; size: 48; color: Style.colors.primary }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Henüz dönem yok"
            font: Style.titleMedium
            color: Style.colors.onSurface
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "İlk dönemini ekle, derslerini ve notlarını gir."
            font: Style.bodyMedium
            color: Style.colors.onSurfaceVariant
        }
        FilledButton {
            objectName: "gpaFirstTerm"
            anchors.horizontalCenter: parent.horizontalCenter
            iconName: "add"
            text: "İlk dönemi ekle"
            onClicked: empty.addTerm()
        }
    }
}
