import QtQuick
import QtQuick.Controls
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Shell
import Zelvora.Ai

// One of every kind of control the screens use, as the screens make them,
// on a page that scrolls: the motion test toggles, presses, hovers and
// scrolls each of them.
Rectangle {
    id: gallery
    color: Style.pageBackground

    Flickable {
        id: page
        objectName: "galleryPage"
        anchors.fill: parent
        contentHeight: column.implicitHeight + 1200
        ScrollBar.vertical: AppScrollBar { objectName: "galleryScrollBar" }

        Column {
            id: column
            x: 24
            y: 24
            width: 560
            spacing: 12

            Row {
                spacing: 16
                ToggleSwitch { objectName: "galleryToggle" }
                TickBox { objectName: "galleryTick"; text: "Zorunlu" }
                Spinner { objectName: "gallerySpinner"; running: true }
                ProgressLine {
                    objectName: "galleryProgress"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 160
                    indeterminate: true
                }
            }
            Row {
                spacing: 12
                SegmentedButton {
                    objectName: "gallerySegments"
                    options: ["Özet", "Deneme"]
                    hints: ["Sayfa sayfa özet", "Çoktan seçmeli sorular"]
                }
                IconButton { objectName: "galleryIconButton"; iconName: "settings"; tooltip: "Ayarlar" }
                FilledButton { objectName: "galleryFilled"; text: "Kaydet" }
                TonalButton { objectName: "galleryTonal"; text: "Tekrar dene" }
                OutlinedButton { objectName: "galleryOutlined"; text: "Vazgeç" }
                TextButton { objectName: "galleryText"; text: "Sonra" }
            }
            Row {
                spacing: 12
                Chip { objectName: "galleryChip"; text: "Filtre" }
                FilledButton { objectName: "galleryBusyButton"; text: "Gönderiliyor"; busy: true }
                AppMenu {
                    id: menu
                    objectName: "galleryMenu"
                    AppMenuItem { objectName: "galleryMenuEntry"; text: "Düzenle" }
                    AppMenuItem { text: "Sil" }
                }
                TextButton {
                    objectName: "galleryMenuButton"
                    text: "Menü"
                    onClicked: menu.open()
                }
            }
            OutlinedComboBox {
                objectName: "galleryCombo"
                width: 280
                label: "Kanal"
                model: ["windows", "beta", "deneme"]
            }
            HoverCard {
                objectName: "galleryCard"
                width: 280
                height: 88
                action: function () {}
                Text {
                    text: "Derslerim"
                    textFormat: Text.PlainText
                    font: Style.titleMedium
                    color: Style.colors.onSurface
                }
            }
            StudyTaskRow {
                objectName: "galleryTaskRow"
                width: 420
                task: ({ text: "Türev tekrarı", subtitle: "MAT101 · 30 dk", done: false })
            }
            SettingsRow {
                objectName: "gallerySettingsRow"
                width: 420
                symbol: "palette"
                title: "Tema"
                subtitle: "Renkler"
            }
        }
    }

    SnackBarHost { objectName: "gallerySnackHost" }
}
