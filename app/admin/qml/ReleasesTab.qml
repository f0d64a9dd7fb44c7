import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Admin

// "Sürümler": upload an installer or APK (which fills the form), publish it
// for a channel, and switch published releases on or off.
Item {
    id: tab
    objectName: "releasesTab"

    ReleasesTabModel {
        id: vm
        objectName: "releasesModel"
        onPickRequested: picker.open()
    }

    FileDialog {
        id: picker
        title: "Kurulum dosyası seç"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Kurulum dosyası / APK (*.exe *.apk)"]
        onAccepted: vm.uploadPicked(selectedFile.toString())
    }

    function publish() {
        var problem = vm.validationError()
        if (problem.length > 0) {
            vm.showMessage(problem)
            return
        }
        AdminUi.askConfirmation(tab, vm.confirmTitle(), vm.confirmMessage(), "Yayınla", false)
            .then(function (ok) { if (ok && AdminUi.alive(vm)) vm.publish() })
    }

    AdminAsyncSection {
        anchors.fill: parent
        section: vm
        builder: Component {
            AdminTabPage {
                objectName: "releasesPage"

                AdminCard {
                    ColumnLayout {
                        width: parent.width
                        spacing: 10
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            text: "Yeni sürüm yayınla"
                            textFormat: Text.PlainText
                            font: Style.titleMedium
                            color: Style.colors.onSurface
                        }
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            Layout.fillWidth: true
                            text: "tools\\release.ps1 ile derle, dist klasöründeki kurulum dosyasını ya da APK'yı aşağıdan seç: yüklenir, adres ve SHA-256 kendiliğinden dolar. Her platform için ayrı yayınla. Ayrıntı: docs/yayin.md"
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Style.bodyMedium
                            color: Style.colors.onSurfaceVariant
                        }
                        TonalButton {
                            objectName: "releasePick"
                            visible: vm.uploadingName.length === 0
                            iconName: "upload"
                            text: "Dosya seç ve yükle"
                            onClicked: vm.pickAndUpload()
                        }
                        ColumnLayout {
                            objectName: "releaseUploading"
                            visible: vm.uploadingName.length > 0
                            Layout.fillWidth: true
                            spacing: 6
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                Layout.fillWidth: true
                                text: vm.uploadingName + " yükleniyor…"
                                textFormat: Text.PlainText
                                elide: Text.ElideMiddle
                                font: Style.bodyMedium
                                color: Style.colors.onSurface
                            }
                            ProgressLine { Layout.fillWidth: true; indeterminate: true }
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 12
                            OutlinedComboBox {
                                objectName: "releaseChannel"
                                label: "Kanal"
                                width: 260
                                model: vm.channelOptions
                                textRole: "label"
                                valueRole: "value"
                                // Always the state's channel.
                                currentIndex: vm.channel === "android" ? 1 : 0
                                onActivated: function (index) {
                                    vm.channel = vm.channelOptions[index].value
                                    currentIndex = Qt.binding(function () { return vm.channel === "android" ? 1 : 0 })
                                }
                            }
                            OutlinedField {
                                objectName: "releaseVersion"
                                width: 140
                                label: "Sürüm"
                                hint: "1.0.1"
                                text: vm.version
                                onTextEdited: vm.version = text
                            }
                            TickBox {
                                objectName: "releaseMandatory"
                                text: "Zorunlu"
                                font.capitalization: Font.MixedCase
                                checked: vm.mandatory
                                onToggled: vm.mandatory = checked
                            }
                        }
                        OutlinedField {
                            objectName: "releaseUrl"
                            Layout.fillWidth: true
                            label: "İndirme adresi (https://…)"
                            text: vm.url
                            onTextEdited: vm.url = text
                        }
                        OutlinedField {
                            objectName: "releaseSha"
                            Layout.fillWidth: true
                            label: "SHA-256"
                            font.family: "Consolas"
                            text: vm.sha256
                            onTextEdited: vm.sha256 = text
                        }
                        AppScrollView {
                            Layout.fillWidth: true
                            readonly property real lineHeight: notesField.font.pixelSize * 1.45
                            Layout.preferredHeight: Math.max(2 * lineHeight + 32,
                                                             Math.min(5 * lineHeight + 32, notesField.implicitHeight))
                            OutlinedTextArea {
                                id: notesField
                                objectName: "releaseNotes"
                                label: "Sürüm notları (kullanıcı görür)"
                                wrapMode: TextEdit.Wrap
                                text: vm.notes
                                onTextChanged: if (text !== vm.notes) vm.notes = text
                            }
                        }
                        FilledButton {
                            objectName: "releasePublish"
                            Layout.alignment: Qt.AlignRight
                            enabled: vm.uploadingName.length === 0
                            iconName: "send"
                            text: "Yayınla"
                            onClicked: tab.publish()
                        }
                    }
                }

                Text {
                    objectName: "releasesEmpty"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    visible: vm.rows.length === 0
                    topPadding: 24
                    horizontalAlignment: Text.AlignHCenter
                    text: "Henüz sürüm yok."
                    textFormat: Text.PlainText
                    font: Style.bodyLarge
                    color: Style.colors.onSurfaceVariant
                }
                Repeater {
                    model: vm.rows
                    delegate: Item {
                        id: row
                        required property var modelData
                        implicitHeight: card.implicitHeight + 12
                        AdminCard {
                            id: card
                            objectName: "release" + row.modelData.id
                            y: 12
                            width: parent.width
                            RowLayout {
                                width: parent.width
                                spacing: 12
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Text {
                                        objectName: "releaseTitle"
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: text
                                        Layout.fillWidth: true
                                        text: row.modelData.title
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font: Style.titleSmall
                                        color: Style.colors.onSurface
                                    }
                                    Text {
                                        objectName: "releaseSubtitle"
                                        Accessible.role: Accessible.StaticText
                                        Accessible.name: text
                                        Layout.fillWidth: true
                                        text: row.modelData.subtitle
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 2
                                        elide: Text.ElideRight
                                        font: Style.bodySmall
                                        color: Style.colors.onSurfaceVariant
                                    }
                                }
                                ToggleSwitch {
                                    id: releaseSwitch
                                    objectName: "releaseSwitch"
                                    Accessible.name: row.modelData.tooltip
                                    checkable: false
                                    checked: row.modelData.active
                                    Tip {
                                        visible: releaseSwitch.hovered
                                        text: row.modelData.tooltip
                                    }
                                    onClicked: vm.setActive(row.modelData.id, !row.modelData.active)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
