import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Admin
import Zelvora.Account

// "Hata bildir": a signed-in user writes what went wrong and follows the
// reports already sent, with the admins' notes.
Rectangle {
    readonly property AccountLinks accountLinks: AccountLinks {}
    id: screen
    objectName: "bugReportScreen"
    color: Style.colors.surface

    property alias form: vm
    BugReportForm {
        id: vm
        objectName: "bugReportForm"
        onSubmitted: { titleField.clear(); bodyField.clear() }
        onCleared: { titleField.clear(); bodyField.clear() }
    }

    // The top bar: back and the title.
    Item {
        id: bar
        width: parent.width
        height: 56
        IconButton {
            id: back
            objectName: "pageBack"
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            iconName: "back"
            tooltip: "Geri"
            onClicked: Navigator.pop()
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.left: back.right
            anchors.leftMargin: 8
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "Hata bildir"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Style.titleLarge
            color: Style.colors.onSurface
        }
    }

    ColumnLayout {
        objectName: "bugSignInPrompt"
        visible: !vm.signedIn
        anchors.centerIn: parent
        width: Math.min(420, screen.width - 32)
        spacing: 12
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Layout.fillWidth: true
            text: "Hata bildirmek için giriş yapmalısın."
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: Style.bodyLarge
            color: Style.colors.onSurface
        }
        FilledButton {
            objectName: "bugSignIn"
            Layout.alignment: Qt.AlignHCenter
            text: "Giriş yap"
            onClicked: screen.accountLinks.showSignInScreen()
        }
    }

    Flickable {
        id: flick
        visible: vm.signedIn
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: body.implicitHeight + 2 * margin
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: AppScrollBar {}
        readonly property real margin: width >= 600 ? 24 : 16

        Column {
            id: body
            x: (flick.width - width) / 2
            y: flick.margin / 2
            width: Math.min(720, flick.width - 2 * flick.margin)
            spacing: 12

            FadeSlideIn {
                width: parent.width
                implicitHeight: formCard.implicitHeight
                AdminCard {
                    id: formCard
                    width: parent.width
                    padding: 20
                    ColumnLayout {
                        width: parent.width
                        spacing: 8
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            text: "Ne oldu?"
                            textFormat: Text.PlainText
                            font: Style.titleMedium
                            color: Style.colors.onSurface
                        }
                        Text {
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            Layout.fillWidth: true
                            objectName: "bugVersionNote"
                            text: "Ne yaparken hata aldığını adım adım yazarsan daha hızlı çözeriz. Uygulama sürümün (v"
                                  + vm.appVersion + ") otomatik eklenir."
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font: Style.bodyMedium
                            color: Style.colors.onSurfaceVariant
                        }
                        OutlinedField {
                            id: titleField
                            objectName: "bugTitle"
                            Layout.fillWidth: true
                            Layout.topMargin: 8
                            label: "Başlık"
                            hint: "Örn: GNO sayfasında ders silinmiyor"
                            error: vm.titleError.length > 0
                            maximumLength: vm.titleLimit
                        }
                        Text {
                            objectName: "bugTitleError"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            Layout.leftMargin: 16
                            visible: vm.titleError.length > 0
                            text: vm.titleError
                            textFormat: Text.PlainText
                            font: Style.bodySmall
                            color: Style.colors.error
                        }
                        AppScrollView {
                            id: bodyScroll
                            Layout.fillWidth: true
                            // Five to twelve lines, growing with the text.
                            readonly property real lineHeight: bodyField.font.pixelSize * 1.45
                            Layout.preferredHeight: Math.max(5 * lineHeight + 32,
                                                             Math.min(12 * lineHeight + 32, bodyField.implicitHeight))
                            OutlinedTextArea {
                                id: bodyField
                                objectName: "bugBody"
                                label: "Açıklama"
                                error: vm.bodyError.length > 0
                                wrapMode: TextEdit.Wrap
                                // The limit cuts typing and pasting alike.
                                onTextChanged: if (length > vm.bodyLimit) remove(vm.bodyLimit, length)
                            }
                        }
                        Text {
                            objectName: "bugBodyError"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                            Layout.leftMargin: 16
                            visible: vm.bodyError.length > 0
                            text: vm.bodyError
                            textFormat: Text.PlainText
                            font: Style.bodySmall
                            color: Style.colors.error
                        }
                        FilledButton {
                            objectName: "bugSend"
                            Layout.alignment: Qt.AlignRight
                            Layout.topMargin: 4
                            enabled: !vm.busy
                            busy: vm.busy
                            iconName: "send"
                            text: "Gönder"
                            onClicked: vm.submit(titleField.text, bodyField.text)
                        }
                    }
                }
            }

            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                topPadding: 12
                text: "Raporlarım"
                textFormat: Text.PlainText
                font: Style.titleMedium
                color: Style.colors.onSurface
            }
            Text {
                objectName: "bugListError"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                visible: vm.error.length > 0
                width: parent.width
                text: vm.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Style.bodyMedium
                color: Style.colors.error
            }
            Spinner {
                visible: vm.error.length === 0 && !vm.reportsLoaded
                running: visible
                anchors.horizontalCenter: parent.horizontalCenter
            }
            Text {
                objectName: "bugListEmpty"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                visible: vm.error.length === 0 && vm.reportsLoaded && vm.reports.length === 0
                text: "Henüz rapor göndermedin."
                textFormat: Text.PlainText
                font: Style.bodyMedium
                color: Style.colors.onSurfaceVariant
            }
            Repeater {
                model: vm.error.length === 0 ? vm.reports : []
                delegate: FadeSlideIn {
                    id: fadeSlideInDelegate
                    required property var modelData
                    required property int index
                    width: body.width
                    implicitHeight: card.implicitHeight
                    delay: 60 * index
                    MyBugReportCard {
                        id: card
                        objectName: "myBugReport" + fadeSlideInDelegate.modelData.id
                        width: parent.width
                        report: fadeSlideInDelegate.modelData
                    }
                }
            }
        }
    }
}
