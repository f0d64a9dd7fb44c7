import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Portal

// Student number, portal password and the captcha word. The password lives
// only in its field while the dialog is open; a tap outside closes the
// dialog at any time, and a late result is dropped.
Dialog {
    id: dialog
    objectName: "oisConnectDialog"
    enter: PopupTransition {}
    exit: PopupTransition { entering: false }
    Overlay.modal: DialogScrim {}

    signal finished()

    property alias model: model
    OisConnectModel {
        id: model
        objectName: "oisConnectModel"
        controller: OisScope
        onWordCleared: wordField.text = ""
        onSucceeded: dialog.close()
    }

    modal: true
    dim: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(360 + 2 * padding, parent ? parent.width - 32 : 420)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    padding: 24
    topPadding: 8

    background: Rectangle {
        radius: 24
        color: Style.colors.surfaceContainerHigh
    }
    header: Column {
        topPadding: 24
        bottomPadding: 8
        spacing: 12
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "school"
            size: 28
            color: Style.colors.secondary
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "OİS'e bağlan"
            textFormat: Text.PlainText
            font: Style.headlineSmall
            color: Style.colors.onSurface
        }
    }

    contentItem: Flickable {
        implicitHeight: form.implicitHeight
        contentHeight: form.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: AppScrollBar {}

        ColumnLayout {
            id: form
            width: parent.width
            spacing: 12

            Label {
                Layout.fillWidth: true
                text: "Şifren hiçbir yere kaydedilmez ve sadece OİS'e gönderilir."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font: Style.bodySmall
                color: Style.colors.onSurfaceVariant
            }
            OutlinedField {
                id: numberField
                objectName: "oisNumberField"
                Layout.fillWidth: true
                iconName: "badge"
                label: "Öğrenci numarası"
                inputMethodHints: Qt.ImhDigitsOnly
                onAccepted: passwordField.forceActiveFocus()
            }
            OutlinedField {
                id: passwordField
                objectName: "oisPasswordField"
                Layout.fillWidth: true
                iconName: "lock"
                label: "OİS şifresi"
                echoMode: TextInput.Password
                passwordCharacter: "•"
                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                onAccepted: wordField.forceActiveFocus()
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Rectangle {
                    objectName: "captchaBox"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 64
                    radius: 12
                    color: Style.colors.surfaceContainerHighest
                    border.width: 1
                    border.color: Style.colors.outlineVariant

                    Spinner {
                        objectName: "captchaProgress"
                        anchors.centerIn: parent
                        width: 28
                        height: 28
                        visible: model.captchaState === "loading"
                        running: visible
                        Material.accent: Style.colors.primary
                    }
                    Label {
                        objectName: "captchaText"
                        anchors.centerIn: parent
                        visible: model.captchaState === "none" || model.captchaState === "bad"
                        text: model.captchaState === "none" ? "Resim yok" : "Resim açılamadı"
                        textFormat: Text.PlainText
                        font: Style.bodyMedium
                        color: Style.colors.onSurfaceVariant
                    }
                    RoundedImage {
                        objectName: "captchaImage"
                        anchors.fill: parent
                        anchors.margins: 4
                        radius: 8
                        visible: model.captchaState === "ok"
                        image: model.captcha
                    }
                }
                IconButton {
                    objectName: "newCaptcha"
                    iconName: "refresh"
                    tooltip: "Yeni kelime"
                    enabled: model.canSubmit
                    opacity: enabled ? 1 : 0.38
                    onClicked: model.reloadCaptcha()
                }
            }
            OutlinedField {
                id: wordField
                objectName: "oisWordField"
                Layout.fillWidth: true
                iconName: "textField"
                label: "Resimdeki kelime"
                inputMethodHints: Qt.ImhNoPredictiveText
                onAccepted: dialog.submit()
            }
            Label {
                objectName: "oisConnectError"
                Layout.fillWidth: true
                visible: model.errorText.length > 0
                text: model.errorText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Style.bodyMedium
                color: Style.colors.error
            }
        }
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        TextButton {
            objectName: "oisConnectCancel"
            text: "Vazgeç"
            enabled: !model.submitting
            Layout.bottomMargin: 16
            onClicked: dialog.close()
        }
        // Ends where the fields end; the spinner takes the label's place.
        FilledButton {
            objectName: "oisConnectSubmit"
            text: "Bağlan"
            enabled: model.canSubmit
            busy: model.submitting
            busyObjectName: "oisConnectProgress"
            Layout.rightMargin: dialog.rightPadding
            Layout.bottomMargin: 16
            onClicked: dialog.submit()
        }
    }

    function submit() {
        model.submit(numberField.text, passwordField.text, wordField.text)
    }

    // After the first frame: the last number, then a captcha.
    onOpened: {
        numberField.text = OisScope.studentNo
        model.reloadCaptcha()
        if (numberField.text.length > 0)
            passwordField.forceActiveFocus()
        else
            numberField.forceActiveFocus()
    }
    onClosed: {
        // A login still running finishes in the controller; its result is dropped here.
        model.open = false
        passwordField.text = ""
        wordField.text = ""
        finished()
    }
}
