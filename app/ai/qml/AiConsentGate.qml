import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Ai
import Zelvora.Account

// Wraps the body of an AI screen: the content while the signed-in user has
// consented, the consent card in its place otherwise. Follows the session, so
// the card gives way as soon as the consent is recorded and comes back when it
// is withdrawn elsewhere.
Item {
    readonly property AccountLinks accountLinks: AccountLinks {}
    id: gate

    default property alias content: body.data
    readonly property bool consented: SessionScope !== null && SessionScope.signedIn && SessionScope.aiConsent === true
    readonly property alias busy: model.busy

    function accept() { model.accept() }
    function openConsentText() { accountLinks.showLegalText("ai") }

    AiConsentGateModel { id: model }

    Item {
        id: body
        objectName: "aiConsentContent"
        anchors.fill: parent
        visible: gate.consented
    }

    Flickable {
        objectName: "aiConsentCard"
        anchors.fill: parent
        visible: !gate.consented
        contentWidth: width
        contentHeight: Math.max(height, card.height + 48)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: AppScrollBar {}

        FadeSlideIn {
            id: card
            x: (parent.width - width) / 2
            y: Math.max(24, (parent.height - height) / 2)
            width: Math.min(520, gate.width - 32)
            height: cardBox.implicitHeight
            duration: 500
            offset: Qt.point(0, 0.06)

            Rectangle {
                id: cardBox
                width: parent.width
                implicitHeight: column.implicitHeight + 48
                radius: 16
                color: Style.colors.surfaceContainerLow
                border.width: 1
                border.color: Style.colors.outlineVariant

                ColumnLayout {
                    id: column
                    x: 24
                    y: 24
                    width: parent.width - 48
                    spacing: 14

                    AiGradientBadge {
                        Layout.alignment: Qt.AlignHCenter
                        iconName: "privacy"
                        width: 52
                        height: 52
                        radius: 14
                        iconSize: 28
                    }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Layout.fillWidth: true
                        text: "Yapay zekâ için onayın gerekli"
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        font: Style.titleLarge
                        color: Style.colors.onSurface
                    }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        Layout.fillWidth: true
                        text: "Bu özellikte seçtiğin PDF'in metni ya da yazdığın mesajlar, cevap üretilmesi için yapay zekâ hizmetine (DeepSeek, Çin) gönderilir; sohbetler kötüye kullanımı önlemek için kaydedilir. KVKK gereği bunun için açık rızan gerekiyor. İstediğin zaman Ayarlar → Gizlilik'ten geri çekebilirsin."
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        lineHeight: 1.3
                        font: Style.bodyMedium
                        color: Style.colors.onSurfaceVariant
                    }
                    TextButton {
                        objectName: "aiConsentReadText"
                        Layout.alignment: Qt.AlignHCenter
                        iconName: "document"
                        text: "Açık Rıza Metni'ni oku"
                        onClicked: gate.openConsentText()
                    }
                    FilledButton {
                        id: acceptButton
                        objectName: "aiConsentAccept"
                        Layout.fillWidth: true
                        enabled: !model.busy
                        busy: model.busy
                        busyObjectName: "aiConsentProgress"
                        text: "Okudum, onaylıyorum"
                        onClicked: gate.accept()
                    }
                }
            }
        }
    }
}
