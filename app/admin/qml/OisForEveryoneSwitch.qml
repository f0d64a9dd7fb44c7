import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zelvora.Ui
import Zelvora.Admin

// "OİS herkese açık": shows the session's flag; opening it to everyone asks
// first, closing it does not. Disabled while a change is on its way.
AdminCard {
    id: card

    readonly property alias busy: model.busy

    function onChanged(value) {
        if (!value) {
            model.apply(false)
            return
        }
        AdminUi.askConfirmation(card, "OİS herkese açılsın mı?",
            "Ders programı, sınavlar ve OİS mesajları tüm kullanıcılara görünecek; herkes OİS'e kendi şifresiyle bağlanabilecek. Okulun bilgi işlem izni henüz yok. İstediğin zaman buradan tekrar kapatabilirsin.",
            "Herkese aç", false).then(function (ok) {
                if (ok && AdminUi.alive(model))
                    model.apply(true)
            })
    }

    OisForEveryoneSwitchModel { id: model; objectName: "oisSwitchModel" }

    Item {
        width: parent.width
        height: Math.max(texts.implicitHeight, toggle.implicitHeight)
        Icon {
            id: icon
            name: "school"
            size: 24
            color: Style.colors.primary
            anchors.verticalCenter: parent.verticalCenter
        }
        Column {
            id: texts
            anchors.left: icon.right
            anchors.leftMargin: 16
            anchors.right: toggle.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                text: "OİS herkese açık"
                textFormat: Text.PlainText
                font: Style.titleMedium
                color: Style.colors.onSurface
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                text: "Kapalıyken ders programı, sınavlar ve OİS mesajları sadece adminlere görünür. Değişiklik kullanıcılara uygulamayı açınca ya da giriş yapınca yansır (1.0.10 ve sonrası)."
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Style.bodyMedium
                color: Style.colors.onSurfaceVariant
            }
        }
        ToggleSwitch {
            id: toggle
            objectName: "oisSwitch"
            Accessible.name: "OİS herkese açık"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            checked: model.value
            enabled: !model.busy
            Material.accent: Style.colors.primary
            onToggled: {
                var wanted = checked
                // The switch always shows the session's value.
                checked = Qt.binding(function () { return model.value })
                card.onChanged(wanted)
            }
        }
    }
}
