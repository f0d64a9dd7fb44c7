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
    OutlinedField {
        objectName: "resetUsername"
        Layout.fillWidth: true
        label: "Kullanıcı adı"
        text: dialog.initialUsername
        onTextEdited: form.username = text
    }
    OutlinedField {
        id: contact
        objectName: "resetContact"
        Layout.fillWidth: true
        label: "Sana nasıl ulaşalım?"
        supportingText: "Örn. okul e-postan ya da telefon numaran"
        showCounter: true
        maximumLength: form.maxContactLength
        onTextEdited: form.contact = text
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
