import QtQuick
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Ai

// The page the consent step opens: the consent card, then a way back.
Rectangle {
    id: page
    objectName: "aiConsentPage"
    color: Style.pageBackground

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        AiPageBar {
            Layout.fillWidth: true
            title: "Yapay zekâ izni"
            backName: "aiConsentPageBack"
        }
        AiConsentGate {
            Layout.fillWidth: true
            Layout.fillHeight: true
            FilledButton {
                objectName: "aiConsentDone"
                anchors.centerIn: parent
                text: "İzin verildi, geri dön"
                onClicked: Navigator.pop()
            }
        }
    }
}
