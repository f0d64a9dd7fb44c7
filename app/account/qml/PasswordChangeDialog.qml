import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Account

// "Şifreyi değiştir": the current password, the new one twice.
PasswordDialogFrame {
    id: dialog
    objectName: "passwordChangeDialog"

    property alias session: form.session

    title: "Şifreyi değiştir"
    confirmLabel: "Değiştir"
    busy: form.busy
    errorText: form.errorText
    onConfirmed: form.submit()
    onCancelled: form.cancel()

    PasswordChangeForm {
        id: form
        onFinished: result => { if (result) dialog.finish(true) }
    }

    component HiddenField: OutlinedField {
        Layout.fillWidth: true
        echoMode: TextInput.Password
        passwordCharacter: "•"
    }

    HiddenField {
        objectName: "currentPassword"
        label: "Mevcut şifre"
        onTextEdited: form.current = text
        Component.onCompleted: forceActiveFocus()
    }
    HiddenField {
        objectName: "newPassword"
        label: "Yeni şifre (en az 8 karakter)"
        onTextEdited: form.next = text
    }
    HiddenField {
        objectName: "newPasswordRepeat"
        label: "Yeni şifre (tekrar)"
        onTextEdited: form.repeat = text
        onAccepted: if (!form.busy) form.submit()
    }
}
