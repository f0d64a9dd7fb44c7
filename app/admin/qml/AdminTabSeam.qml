import QtQuick
import Zelvora.Ui

// Stands in for a tab whose page is not part of this build.
Item {
    Text {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "Bu bölüm bu sürümde yok."
        textFormat: Text.PlainText
        font: Style.bodyMedium
        color: Style.colors.onSurfaceVariant
    }
}
