import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Account

// The privacy card of the settings page: the three legal texts, the AI
// consent (signed in only) and AI help on portal messages. The consent
// switch shows the stored consent; it moves once the server accepted.
Pane {
    readonly property AccountLinks accountLinks: AccountLinks {}
    id: section
    objectName: "privacySection"

    width: parent ? parent.width : implicitWidth
    padding: 0
    // A hovered row stays inside the rounded corners.
    clip: true
    layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
    layer.effect: RoundedMask { radius: 16 }

    background: Rectangle {
        radius: 16
        color: Style.colors.surfaceContainerLow
        border.color: Style.alpha(Style.colors.outlineVariant, 0.6)
    }

    AccountActions { id: actions }

    component Row_: ItemDelegate {
        id: rowItem
        property string iconName
        property string title
        Layout.fillWidth: true
        Accessible.name: title
        contentItem: RowLayout {
            spacing: 16
            Icon { name: rowItem.iconName; color: Style.colors.onSurfaceVariant }
            Label {
                Layout.fillWidth: true
                text: rowItem.title
                textFormat: Text.PlainText
                font: Style.bodyLarge
                color: Style.colors.onSurface
                elide: Text.ElideRight
            }
            Icon { name: "chevron"; size: 20; color: Style.colors.onSurfaceVariant }
        }
    }

    component SwitchRow: ItemDelegate {
        id: switchRow
        property string iconName
        property string title
        property string subtitle
        property bool on: false
        signal switched(bool value)
        Layout.fillWidth: true
        Accessible.name: title
        Accessible.description: subtitle
        onClicked: switched(!on)
        contentItem: RowLayout {
            spacing: 16
            Icon {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 2
                name: switchRow.iconName
                color: Style.colors.onSurfaceVariant
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    Layout.fillWidth: true
                    text: switchRow.title
                    textFormat: Text.PlainText
                    font: Style.bodyLarge
                    color: Style.colors.onSurface
                    wrapMode: Text.Wrap
                }
                Label {
                    Layout.fillWidth: true
                    text: switchRow.subtitle
                    textFormat: Text.PlainText
                    font: Style.bodySmall
                    color: Style.colors.onSurfaceVariant
                    wrapMode: Text.Wrap
                }
            }
            ToggleSwitch {
                objectName: switchRow.objectName + "Switch"
                Accessible.name: switchRow.title
                // Shows the stored value; a click only asks for the change.
                checked: switchRow.on
                onToggled: {
                    checked = Qt.binding(function () { return switchRow.on })
                    switchRow.switched(!switchRow.on)
                }
            }
        }
    }

    contentItem: ColumnLayout {
        spacing: 0
        Repeater {
            model: LegalTexts.documentIds
            Row_ {
                required property string modelData
                objectName: "privacyDoc_" + modelData
                iconName: "document"
                title: LegalTexts.document(modelData).title
                onClicked: section.accountLinks.showLegalText(modelData)
            }
        }
        MenuSeparator { Layout.fillWidth: true; visible: SessionScope.signedIn }
        SwitchRow {
            objectName: "aiConsentRow"
            visible: SessionScope.signedIn
            iconName: "robot"
            title: "Yapay zekâ açık rızası"
            subtitle: "Kapatırsan yapay zekâ özelliklerinin hiçbiri çalışmaz: PDF analizi, deneme sınavı, sohbet, çalışma planı ve OİS mesajlarında önemliler/özet."
            on: SessionScope.aiConsent === true
            onSwitched: value => actions.setAiConsent(value)
        }
        MenuSeparator { Layout.fillWidth: true }
        SwitchRow {
            objectName: "oisAiRow"
            iconName: "mail"
            title: "OİS mesajlarında yapay zekâ"
            subtitle: "Kapatırsan \"önemlileri bul\", \"özet\" düğmeleri ve önem etiketleri hiç görünmez."
            on: SettingsScope.oisAi === true
            onSwitched: value => { SettingsScope.oisAi = value }
        }
    }
}
