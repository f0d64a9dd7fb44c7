import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Account

// Sign-in and sign-up on one page; the typed values survive a mode switch.
// Opened with Navigator.push, closes itself once the user is signed in.
Page {
    id: page
    objectName: "signInScreen"

    readonly property alias form: form
    readonly property bool signUp: form.signUpMode

    background: Rectangle { color: Style.colors.surface }

    SignInForm {
        id: form
        onCloseRequested: Navigator.pop()
    }

    function errorOf(name) {
        var e = form.errors[name]
        return e === undefined ? "" : e
    }

    function openPasswordReset() {
        var d = resetDialog.createObject(page, { initialUsername: form.username.trim() })
        d.finished.connect(function (result) {
            if (result === true)
                form.resetRequested()
            d.destroy()
        })
        d.open()
    }

    Component {
        id: resetDialog
        PasswordResetDialog {}
    }

    header: ToolBar {
        background: Item {}
        IconButton {
            objectName: "signInBack"
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            iconName: "back"
            tooltip: "Geri"
            onClicked: Navigator.pop()
        }
    }

    // A text field with a leading icon and its message under it.
    component Field: ColumnLayout {
        id: fieldBox
        property alias field: input
        property alias text: input.text
        // Named here: qmllint cannot see through `field` of an inline component.
        property alias echoMode: input.echoMode
        property alias passwordCharacter: input.passwordCharacter
        property alias inputMethodHints: input.inputMethodHints
        property alias fieldRightPadding: input.rightPadding
        // Where an item put over the field centres on its box.
        readonly property real fieldCentreOffset: (input.topInset - input.bottomInset) / 2
        property string label
        property string iconName
        property string error
        property string help
        signal edited(string text)
        signal submitted()
        Layout.fillWidth: true
        spacing: 2
        OutlinedField {
            id: input
            objectName: fieldBox.objectName + "Input"
            Layout.fillWidth: true
            label: fieldBox.label
            iconName: fieldBox.iconName
            error: fieldBox.error.length > 0
            onTextEdited: fieldBox.edited(text)
            onAccepted: fieldBox.submitted()
        }
        Label {
            objectName: fieldBox.objectName + "Error"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            visible: text.length > 0
            text: fieldBox.error.length > 0 ? fieldBox.error : fieldBox.help
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Style.bodySmall
            color: fieldBox.error.length > 0 ? Style.colors.error : Style.colors.onSurfaceVariant
        }
    }

    component Choice: ColumnLayout {
        id: choiceBox
        property alias box: combo
        property string label
        property string iconName
        property string error
        property string help
        property var options: []
        property string value
        signal chosen(string value)
        Layout.fillWidth: true
        spacing: 2
        OutlinedComboBox {
            id: combo
            objectName: choiceBox.objectName + "Combo"
            Layout.fillWidth: true
            label: choiceBox.label
            iconName: choiceBox.iconName
            error: choiceBox.error.length > 0
            model: choiceBox.options
            currentIndex: choiceBox.options.indexOf(choiceBox.value)
            onActivated: index => choiceBox.chosen(choiceBox.options[index])
            delegate: ItemDelegate {
                id: choiceItem
                required property var modelData
                required property int index
                objectName: combo.objectName + "Item" + index
                width: combo.width
                text: modelData
                contentItem: Label {
                    text: choiceItem.modelData
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Style.bodyMedium
                    color: Style.colors.onSurface
                }
                highlighted: combo.highlightedIndex === index
            }
        }
        Label {
            objectName: choiceBox.objectName + "Error"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            visible: text.length > 0
            text: choiceBox.error.length > 0 ? choiceBox.error : choiceBox.help
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Style.bodySmall
            color: choiceBox.error.length > 0 ? Style.colors.error : Style.colors.onSurfaceVariant
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: holder.height + 48
        clip: true
        ScrollBar.vertical: AppScrollBar {}

        FadeSlideIn {
            id: holder
            duration: 500
            offset: Qt.point(0, 0.04)
            width: Math.min(480, flick.width - 32)
            height: card.implicitHeight
            x: (flick.width - width) / 2
            y: 8

            Pane {
                id: card
                width: holder.width
                padding: 24
                background: Rectangle {
                    radius: 24
                    color: Style.colors.surfaceContainerLow
                    border.color: Style.alpha(Style.colors.outlineVariant, 0.6)
                }

                contentItem: ColumnLayout {
                    spacing: 12

                    Rectangle {
                        Layout.alignment: Qt.AlignHCenter
                        width: 56; height: 56; radius: 18
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: Style.brandGradient[0] }
                            GradientStop { position: 1; color: Style.brandGradient[Style.brandGradient.length - 1] }
                        }
                        Icon { anchors.centerIn: parent; name: "school"; size: 30; color: "white" }
                    }
                    Label {
                        id: signInTitle
                        objectName: "signInTitle"
                        Layout.alignment: Qt.AlignHCenter
                        text: page.signUp ? "Hesap oluştur" : "Tekrar hoş geldin"
                        textFormat: Text.PlainText
                        font: Style.headlineSmall
                        color: Style.colors.onSurface
                        Behavior on text {
                            SequentialAnimation {
                                NumberAnimation { target: signInTitle; property: "opacity"; to: 0; duration: Motion.duration(125) }
                                PropertyAction {}
                                NumberAnimation { target: signInTitle; property: "opacity"; to: 1; duration: Motion.duration(125) }
                            }
                        }
                    }
                    Label {
                        Layout.alignment: Qt.AlignHCenter
                        text: "Zelvora hesabın"
                        textFormat: Text.PlainText
                        font: Style.bodyMedium
                        color: Style.colors.onSurfaceVariant
                    }
                    // Two segments, exactly one selected.
                    RowLayout {
                        objectName: "signInMode"
                        Layout.fillWidth: true
                        spacing: 0
                        enabled: !form.busy
                        Repeater {
                            model: ["Giriş yap", "Kayıt ol"]
                            AbstractButton {
                                id: seg
                                required property string modelData
                                required property int index
                                readonly property bool current: (index === 1) === page.signUp
                                objectName: "modeSegment" + index
                                Layout.fillWidth: true
                                // Equal halves, whatever the labels' lengths.
                                Layout.preferredWidth: 1
                                implicitHeight: 40
                                onClicked: form.signUpMode = (index === 1)
                                Accessible.name: modelData
                                Accessible.selectable: true
                                Accessible.selected: current
                                Keys.onReturnPressed: clicked()
                                Keys.onEnterPressed: clicked()
                                FocusRing { radius: 23 }
                                background: Rectangle {
                                    radius: 20
                                    color: seg.current ? Style.colors.secondaryContainer : "transparent"
                                    border.color: Style.colors.outline
                                }
                                contentItem: Label {
                                    text: seg.modelData
                                    textFormat: Text.PlainText
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    font: Style.labelLarge
                                    color: seg.current ? Style.colors.onSecondaryContainer : Style.colors.onSurface
                                    opacity: seg.enabled ? 1 : 0.38
                                }
                            }
                        }
                    }

                    Field {
                        objectName: "usernameField"
                        label: "Kullanıcı adı"
                        iconName: "at"
                        error: page.errorOf("username")
                        text: form.username
                        onEdited: t => form.username = t
                        onSubmitted: passwordField.field.forceActiveFocus()
                        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhPreferLowercase
                    }
                    Field {
                        id: passwordField
                        objectName: "passwordField"
                        label: "Şifre"
                        iconName: "lock"
                        error: page.errorOf("password")
                        text: form.password
                        echoMode: eye.hidden ? TextInput.Password : TextInput.Normal
                        passwordCharacter: "•"
                        fieldRightPadding: 44
                        onEdited: t => form.password = t
                        onSubmitted: {
                            if (page.signUp)
                                repeatField.field.forceActiveFocus()
                            else if (!form.busy)
                                form.submit()
                        }
                        IconButton {
                            id: eye
                            objectName: "passwordEye"
                            property bool hidden: true
                            parent: passwordField.field
                            anchors.right: parent.right
                            anchors.rightMargin: 4
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.verticalCenterOffset: passwordField.fieldCentreOffset
                            iconName: hidden ? "eye" : "eyeOff"
                            tooltip: hidden ? "Şifreyi göster" : "Şifreyi gizle"
                            onClicked: hidden = !hidden
                        }
                    }

                    // The sign-up block keeps its contents while hidden.
                    Item {
                        id: signUpBlock
                        objectName: "signUpBlock"
                        Layout.fillWidth: true
                        Layout.preferredHeight: page.signUp ? signUpColumn.implicitHeight : 0
                        visible: Layout.preferredHeight > 0
                        clip: true
                        Behavior on Layout.preferredHeight {
                            NumberAnimation { duration: Motion.duration(250); easing.type: Easing.OutCubic }
                        }
                        ColumnLayout {
                            id: signUpColumn
                            width: parent.width
                            spacing: 12

                            Field {
                                id: repeatField
                                objectName: "repeatField"
                                label: "Şifre (tekrar)"
                                iconName: "lock"
                                error: page.errorOf("passwordRepeat")
                                text: form.passwordRepeat
                                echoMode: eye.hidden ? TextInput.Password : TextInput.Normal
                                passwordCharacter: "•"
                                onEdited: t => form.passwordRepeat = t
                                onSubmitted: firstNameField.field.forceActiveFocus()
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 12
                                Field {
                                    id: firstNameField
                                    objectName: "firstNameField"
                                    Layout.alignment: Qt.AlignTop
                                    label: "Ad"
                                    iconName: "badge"
                                    error: page.errorOf("firstName")
                                    text: form.firstName
                                    onEdited: t => form.firstName = t
                                    onSubmitted: lastNameField.field.forceActiveFocus()
                                }
                                Field {
                                    id: lastNameField
                                    objectName: "lastNameField"
                                    Layout.alignment: Qt.AlignTop
                                    label: "Soyad"
                                    iconName: "badge"
                                    error: page.errorOf("lastName")
                                    text: form.lastName
                                    onEdited: t => form.lastName = t
                                }
                            }
                            Choice {
                                objectName: "facultyChoice"
                                label: "Fakülte"
                                iconName: "institution"
                                error: page.errorOf("faculty")
                                options: form.faculties
                                value: form.faculty
                                onChosen: v => form.faculty = v
                            }
                            Choice {
                                objectName: "departmentChoice"
                                label: "Bölüm"
                                iconName: "school"
                                enabled: form.faculty.length > 0
                                error: page.errorOf("department")
                                help: form.faculty.length > 0 ? "Kayıttan sonra sadece admin değiştirebilir." : "Önce fakülteni seç."
                                options: form.departments
                                value: form.department
                                onChosen: v => form.department = v
                            }
                            Field {
                                objectName: "departmentTextField"
                                visible: form.departmentNotListed
                                label: "Bölümünün adı"
                                iconName: "edit"
                                error: page.errorOf("departmentText")
                                text: form.departmentText
                                onEdited: t => form.departmentText = t
                                onSubmitted: if (!form.busy) form.submit()
                            }
                            ConsentCheckboxField {
                                objectName: "consentNotice"
                                Layout.fillWidth: true
                                required: true
                                linkText: "KVKK Aydınlatma Metni"
                                closing: "'ni okudum."
                                documentId: "kvkk"
                                checked: form.noticeRead
                                errorText: page.errorOf("notice")
                                onToggled: v => form.noticeRead = v
                            }
                            ConsentCheckboxField {
                                objectName: "consentTransfer"
                                Layout.fillWidth: true
                                required: true
                                leadIn: "Verilerimin yurt dışındaki sunucularda işlenmesine "
                                linkText: "Açık Rıza Metni"
                                closing: " kapsamında rıza veriyorum."
                                documentId: "transfer"
                                checked: form.transferConsent
                                errorText: page.errorOf("transfer")
                                onToggled: v => form.transferConsent = v
                            }
                            ConsentCheckboxField {
                                objectName: "consentAi"
                                Layout.fillWidth: true
                                leadIn: "(İsteğe bağlı) Yapay zekâ özellikleri için "
                                linkText: "Yapay Zekâ Açık Rıza Metni"
                                closing: "'ni onaylıyorum."
                                documentId: "ai"
                                checked: form.aiConsent
                                onToggled: v => form.aiConsent = v
                            }
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        TickBox {
                            objectName: "rememberMe"
                            Layout.alignment: Qt.AlignTop
                            enabled: !form.busy
                            checked: form.rememberMe
                            Accessible.name: "Beni hatırla"
                            Accessible.description: "İşaretlemezsen uygulamayı kapatınca oturumun kapanır."
                            onToggled: form.rememberMe = checked
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Label {
                                text: "Beni hatırla"
                                textFormat: Text.PlainText
                                font: Style.bodyLarge
                                color: Style.colors.onSurface
                            }
                            Label {
                                Layout.fillWidth: true
                                text: "İşaretlemezsen uygulamayı kapatınca oturumun kapanır."
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font: Style.bodySmall
                                color: Style.colors.onSurfaceVariant
                            }
                        }
                    }
                    TextButton {
                        objectName: "forgotPassword"
                        Layout.alignment: Qt.AlignRight
                        visible: !page.signUp
                        enabled: !form.busy
                        text: "Şifremi unuttum"
                        onClicked: page.openPasswordReset()
                    }

                    Item {
                        Layout.fillWidth: true
                        Layout.preferredHeight: banner.visible ? banner.implicitHeight : 0
                        Behavior on Layout.preferredHeight { NumberAnimation { duration: Motion.duration(250) } }
                        StatusBanner {
                            id: banner
                            objectName: "signInMessage"
                            width: parent.width
                            visible: message.length > 0
                            message: form.errorText.length > 0 ? form.errorText : form.infoText
                            isError: form.errorText.length > 0
                        }
                    }

                    FilledButton {
                        id: submit
                        objectName: "signInSubmit"
                        Layout.fillWidth: true
                        implicitHeight: 44
                        enabled: !form.busy
                        busy: form.busy
                        text: page.signUp ? "Kayıt ol" : "Giriş yap"
                        onClicked: form.submit()
                    }
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: "Zelvora bağımsız bir öğrenci projesidir; resmî bir " + LegalTexts.universityName
                              + " uygulaması değildir ve üniversite tarafından onaylanmamıştır."
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Style.bodySmall
                        color: Style.colors.onSurfaceVariant
                    }
                }
            }
        }
    }
}
