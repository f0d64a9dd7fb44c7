pragma Singleton
import QtQuick
import Zelvora.Ui
import Zelvora.Admin

// The console's dialogs, each returning a Promise.
QtObject {
    id: ui

    readonly property Component inputComponent: Component { InputDialog {} }
    readonly property Component passwordResultComponent: Component { PasswordResultDialog {} }

    // Whether a QML object still exists (a tab may be gone when a dialog closes).
    function alive(obj) {
        try {
            return obj !== null && obj !== undefined && obj.objectName !== undefined
        } catch (e) {
            return false
        }
    }

    // true only when the admin pressed the confirm button; "Vazgeç", a tap
    // outside or Escape give false.
    function askConfirmation(item, title, message, confirmLabel, destructive) {
        return Dialogs.showConfirmDialog(item, title, message,
                                         confirmLabel === undefined ? "Evet" : confirmLabel, destructive === true)
    }

    // props: {title, warning, message, confirmLabel, destructive, fields, validator}.
    // Resolves with the texts when confirmed, undefined otherwise.
    function inputDialog(item, props) {
        return new Promise(function (resolve) {
            var d = inputComponent.createObject(Dialogs.overlayOf(item), props)
            d.finished.connect(function (result) {
                resolve(result)
                d.destroy()
            })
            d.open()
        })
    }

    function showPasswordResult(item, username, password) {
        return new Promise(function (resolve) {
            var d = passwordResultComponent.createObject(Dialogs.overlayOf(item),
                                                         {username: username, password: password})
            d.finished.connect(function () {
                resolve()
                d.destroy()
            })
            d.open()
        })
    }

    // The temporary-password flow of the users and the requests tab:
    // propose a password, set it through `section.resetPassword` (which
    // reloads the section on success) and show it with "Kopyala". A warning,
    // when given, stands above everything the admin confirms.
    function resetUserPassword(item, section, userId, username, warning) {
        return inputDialog(item, {
            title: "@" + username + " — şifreyi sıfırla",
            warning: warning === undefined || warning === null ? "" : String(warning),
            message: "Öğrencinin şifresi aşağıdaki geçici şifreyle değişecek. Eski şifresi artık çalışmaz.",
            confirmLabel: "Sıfırla",
            destructive: true,
            fields: [{label: "Geçici şifre", initialText: AdminRules.generateTemporaryPassword(),
                      footnote: "En az 8 karakter"}],
            validator: function (texts) { return AdminRules.temporaryPasswordAccepted(texts) }
        }).then(function (texts) {
            if (texts === undefined || !alive(section))
                return false
            var password = String(texts[0]).trim()
            return new Promise(function (resolve) {
                section.resetPassword(userId, password, function (ok) {
                    if (ok && alive(item))
                        showPasswordResult(item, username, password).then(function () { resolve(true) })
                    else
                        resolve(ok)
                })
            })
        })
    }
}
