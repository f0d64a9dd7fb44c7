import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Account

// "Şifremi unuttum": the username and a way to reach the user go to the
// administrators, who send a temporary password. Enter does not send.
PasswordDialogFrame {
    id: dialog
    objectName: "passwordResetDialog"

    property alias session: form.session
    property string initialUsername

    title: "Şifremi unuttum"
    confirmLabel: "Gönder"
    confirmEnabled: form.canSend
    busy: form.busy
    errorText: form.errorText
    onConfirmed: form.send()
    onCancelled: form.cancel()

    PasswordResetForm {
        id: form
        username: dialog.initialUsername
        onFinished: result => { if (result) dialog.finish(true) }
    }

    Label {
        Layout.fillWidth: true
        text: "Talebin yöneticiye gider; o da sana geçici bir şifre iletir. Girdikten sonra Ayarlar → Hesap → \"Şifreyi değiştir\" ile kendi şifreni koyarsın."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Style.bodyMedium
        color: Style.colors.onSurfaceVariant
    }
    TextField {
        objectName: "resetUsername"
        Layout.fillWidth: true
        placeholderText: "Kullanıcı adı"
        Accessible.name: placeholderText
        text: dialog.initialUsername
        onTextEdited: form.username = text
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        TextField {
            id: contact
            objectName: "resetContact"
            Layout.fillWidth: true
            placeholderText: "Sana nasıl ulaşalım?"
            Accessible.name: placeholderText
            maximumLength: form.maxContactLength
            onTextEdited: form.contact = text
        }
        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: "Örn. okul e-postan ya da telefon numaran"
                textFormat: Text.PlainText
                font: Style.bodySmall
                color: Style.colors.onSurfaceVariant
            }
            Label {
                objectName: "resetContactCounter"
                text: contact.length + "/" + form.maxContactLength
                textFormat: Text.PlainText
                font: Style.bodySmall
                color: Style.colors.onSurfaceVariant
            }
        }
    }
    Label {
        Layout.fillWidth: true
        text: "Bu bilgi sadece yöneticiye görünür ve talep kapanınca silinir."
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: Style.labelSmall
        color: Style.colors.onSurfaceVariant
    }
}
