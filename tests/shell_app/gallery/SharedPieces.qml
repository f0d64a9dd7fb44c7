import QtQuick
import QtQuick.Controls
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Shell

// The shared pieces side by side, for pictures.
Rectangle {
    id: gallery
    color: Style.pageBackground
    property int textSize: 1

    PageHeader {
        anchors.fill: parent
        title: "Ortak parçalar"
        subtitle: "Başlık, düğmeler, kartlar ve durum göstergeleri"
        actions: [
            Chip { text: "Seçili"; checked: true },
            Chip { text: "Filtre"; iconName: "school" },
            IconButton { objectName: "galleryButton"; iconName: "settings"; tooltip: "Ayarlar" }
        ]

        StatusBanner { message: "Kaydedildi."; isError: false }
        Item { width: 1; height: 12 }
        StatusBanner { message: "Bağlantı kurulamadı."; isError: true }
        Item { width: 1; height: 12 }
        Flow {
            spacing: 24
            BrandHeader { extended: true }
            BrandHeader { extended: false }
            Column {
                spacing: 8
                CoreStatusChip { extended: true; status: ({ ok: true, text: "zlv 1.0" }) }
                CoreStatusChip { extended: true; status: ({ ok: false, text: "Çekirdek yüklenemedi: yok" }) }
            }
            AccountButton { extended: true; signedIn: false }
        }
        Item { width: 1; height: 12 }
        Flow {
            spacing: 16
            SegmentedButton {
                objectName: "gallerySegments"
                options: ["Küçük", "Normal", "Büyük"]
                currentIndex: gallery.textSize
                onActivated: function (i) { gallery.textSize = i }
            }
            SegmentedButton { options: ["Açık olanlar", "Hepsi"]; currentIndex: 0 }
            SegmentedButton { enabled: false; options: ["Kapalı", "Seçim"]; currentIndex: 1 }
        }
        Item { width: 1; height: 12 }
        Flow {
            spacing: 12
            FilledButton { text: "Güncelle" }
            FilledButton { text: "Yapay zekâyla plan oluştur"; iconName: "sparkle" }
            FilledButton { text: "Okudum, onaylıyorum"; busy: true }
            FilledButton { text: "Sil"; destructive: true }
            TonalButton { text: "Tekrar dene" }
            OutlinedButton { text: "Basit plan (yapay zekâsız)" }
            TextButton { text: "Sonra" }
            FilledButton { text: "Kaydet"; enabled: false }
        }
        Item { width: 1; height: 12 }
        Flow {
            spacing: 16
            HoverCard {
                objectName: "hoveredCard"
                width: 220
                height: 96
                property int taps: 0
                action: function () { taps++ }
                Row {
                    spacing: 12
                    IconTile { icon: "school"; size: 40 }
                    Text { anchors.verticalCenter: parent.verticalCenter; text: "Üzerinde"; font: Style.titleMedium; color: Style.colors.onSurface; textFormat: Text.PlainText }
                }
            }
            HoverCard {
                objectName: "plainCard"
                width: 220
                height: 96
                selected: true
                Text { text: "Seçili kart"; font: Style.titleMedium; color: Style.colors.onSurface; textFormat: Text.PlainText }
            }
            Sheen {
                objectName: "sheen"
                width: 220
                height: 96
                period: 2000
                Rectangle {
                    width: 220
                    height: 96
                    radius: 20
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: Style.brandGradient[0] }
                        GradientStop { position: 1; color: Style.brandGradient[1] }
                    }
                    Text { anchors.centerIn: parent; text: "Parıltı"; color: "white"; font: Style.titleMedium; textFormat: Text.PlainText }
                }
            }
        }
    }

    SnackBarHost { objectName: "gallerySnackHost" }
}
