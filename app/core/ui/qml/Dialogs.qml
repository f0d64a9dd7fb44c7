pragma Singleton
import QtQuick
import Zelvora.Ui

// Shared dialogs, each returning a Promise of its result.
QtObject {
    // Compiled when first asked for, not with every document importing us.
    property Component confirmCache: null
    function confirmDialogComponent() {
        if (!confirmCache)
            confirmCache = Qt.createComponent("ConfirmDialog.qml")
        return confirmCache
    }

    function overlayOf(item) {
        // Popups open over the whole window: the topmost item above `item`.
        var p = item
        while (p && p.parent)
            p = p.parent
        return p
    }

    // Resolves with the dialog's raw result: true, false or undefined.
    function open(item, title, message, confirmLabel, destructive) {
        return new Promise(function (resolve) {
            var d = confirmDialogComponent().createObject(overlayOf(item), {
                title: title, message: message,
                confirmLabel: confirmLabel === undefined ? "Evet" : confirmLabel,
                destructive: destructive === true
            })
            d.finished.connect(function (result) {
                resolve(result)
                d.destroy()
            })
            d.open()
        })
    }

    // The close actions dialogs put on their buttons. `dialog` is a dialog
    // reporting `outcome` when it closes (ConfirmDialog and the like), any
    // other popup, or nothing for the page on top of the page stack.
    function closeWith(dialog, result) {
        if (dialog && typeof dialog.finish === "function") {
            dialog.finish(result)
        } else if (dialog && typeof dialog.close === "function") {
            if ("outcome" in dialog)
                dialog.outcome = result
            dialog.close()
        } else {
            Navigator.pop()
        }
    }
    function closeWithTrue(dialog) { closeWith(dialog, true) }
    function closeWithFalse(dialog) { closeWith(dialog, false) }
    function closeWithoutResult(dialog) { closeWith(dialog, undefined) }

    // true or false; any close other than the two buttons gives false.
    function showConfirmDialog(item, title, message, confirmLabel, destructive) {
        return open(item, title, message, confirmLabel, destructive).then(function (r) { return r === true })
    }

    // Resolves with true ("Sil ve sıfırla"), false ("Vazgeç") or undefined.
    function secureBoxResetDialog(item) {
        var t = Ui.resetDialogTexts()
        return open(item, t.title, t.body, t.confirm, true)
    }

    // Resets only when the dialog closed with exactly true; resolves once the
    // reset has finished (the box notifies, so banners rebuild): true when it
    // did its work, false when it was not confirmed or failed.
    function confirmSecureBoxReset(item, box) {
        return secureBoxResetDialog(item).then(function (r) {
            if (r !== true || !box)
                return false
            return new Promise(function (resolve) {
                Ui.resetUnreadable(box, function (reset) { resolve(reset === true) })
            })
        })
    }
}
