import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Shell
import Zelvora.Theme
import Zelvora.Account
import Zelvora.Admin

// The settings section: account, admin console, theme and backdrop, text
// size and motion, support, privacy and the about card. Every option acts at
// once through the settings controller; the page keeps no state.
Item {
    id: page
    objectName: "settingsPage"

    property var coreStatus: ({ ok: false, text: "" })
    readonly property real margin: width >= 600 ? 32 : 16

    SettingsPageModel { id: vm; objectName: "settingsModel" }

    component Divider: Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        implicitHeight: 1
        color: Style.colors.outlineVariant
    }
    component Card: Rectangle {
        radius: 20
        // A hovered first or last row stays inside the rounded corners.
        clip: true
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: RoundedMask { radius: 20 }
        color: Style.colors.surfaceContainerLow
        border.color: Style.alpha(Style.colors.outlineVariant, 0.6)
    }
    Component { id: adminPanel; AdminPanelScreen {} }

    component Gap: Item { property real size: 0; implicitHeight: size; Layout.fillWidth: true }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * page.margin
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: AppScrollBar {}

        ColumnLayout {
            id: column
            x: page.margin + Math.max(0, (page.width - 2 * page.margin - width) / 2)
            y: page.margin
            width: Math.min(1000, page.width - 2 * page.margin)
            spacing: 0

            FadeSlideIn {
                Layout.fillWidth: true
                implicitHeight: title.implicitHeight
                Text {
                    id: title
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: "Ayarlar"
                    textFormat: Text.PlainText
                    font: Theme.text.headlineMedium
                    color: Style.colors.onSurface
                }
            }
            Gap { size: 4 }
            FadeSlideIn {
                Layout.fillWidth: true
                delay: 60
                implicitHeight: lead.implicitHeight
                Text {
                    id: lead
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: parent.width
                    text: "Uygulamayı kendine göre ayarla."
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Style.bodyLarge
                    color: Style.colors.onSurfaceVariant
                }
            }

            Gap { size: 28 }
            SettingsSectionHeader { Layout.fillWidth: true; icon: "person"; title: "Hesap" }
            Gap { size: 12 }
            FadeSlideIn {
                Layout.fillWidth: true
                delay: 120
                implicitHeight: account.implicitHeight
                AccountSwitcher { id: account; width: parent.width }
            }

            Gap { size: 12; visible: vm.adminEntry }
            FadeSlideIn {
                Layout.fillWidth: true
                visible: vm.adminEntry
                delay: 160
                implicitHeight: adminCard.implicitHeight
                HoverCard {
                    id: adminCard
                    objectName: "adminEntry"
                    width: parent.width
                    insets: 20
                    accessibleName: "Yönetim paneli"
                    action: function () { Navigator.push(adminPanel) }
                    RowLayout {
                        width: adminCard.width - 40
                        spacing: 16
                        IconTile { icon: "admin"; size: 44 }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                Layout.fillWidth: true
                                text: "Yönetim paneli"
                                textFormat: Text.PlainText
                                font: Style.titleMedium
                                color: Style.colors.onSurface
                            }
                            Text {
                                Accessible.role: Accessible.StaticText
                                Accessible.name: text
                                Layout.fillWidth: true
                                text: "Kullanıcılar, duyurular, hata bildirimleri ve sürümler"
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font: Style.bodySmall
                                color: Style.colors.onSurfaceVariant
                            }
                        }
                        Icon { name: "forward"; color: Style.colors.onSurfaceVariant }
                    }
                }
            }

            Gap { size: 32 }
            SettingsSectionHeader {
                objectName: "themeHeader"
                Layout.fillWidth: true
                icon: "palette"
                title: "Tema"
                subtitle: "Bir temaya tıkla, uygulama hemen değişsin."
            }
            Gap { size: 16 }
            ThemePicker { id: themePicker; Layout.fillWidth: true }

            Gap { size: 32 }
            SettingsSectionHeader {
                objectName: "backdropHeader"
                Layout.fillWidth: true
                icon: "motion"
                title: "Arka plan animasyonu"
                subtitle: "Uygulamanın arkasında ne dönsün?"
            }
            Gap { size: 16 }
            BackdropPicker { id: backdropPicker; Layout.fillWidth: true }

            Gap { size: 32 }
            SettingsSectionHeader { Layout.fillWidth: true; icon: "tune"; title: "Görünüm" }
            Gap { size: 12 }
            FadeSlideIn {
                Layout.fillWidth: true
                delay: 200
                implicitHeight: appearance.implicitHeight
                Card {
                    id: appearance
                    width: parent.width
                    implicitHeight: appearanceRows.implicitHeight
                    ColumnLayout {
                        id: appearanceRows
                        width: parent.width
                        spacing: 0
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.margins: 16
                            spacing: 16
                            Icon { Layout.alignment: Qt.AlignTop; name: "textsize"; color: Style.colors.onSurfaceVariant }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 0
                                Text {
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    text: "Yazı boyutu"
                                    textFormat: Text.PlainText
                                    font: Style.bodyLarge
                                    color: Style.colors.onSurface
                                }
                                Gap { size: 10 }
                                SegmentedButton {
                                    id: textSegments
                                    objectName: "textSizeSegments"
                                    options: SettingsScope.textSizeLabels || ["Küçük", "Normal", "Büyük"]
                                    currentIndex: vm.textSize
                                    onActivated: function (index) { vm.chooseTextSize(index) }
                                }
                                Gap { size: 4 }
                            }
                        }
                        Divider {}
                        SettingsRow {
                            objectName: "animationsRow"
                            Layout.fillWidth: true
                            symbol: "animation"
                            title: "Animasyonlar"
                            subtitle: "Kapatırsan geçişler ve kayan kartlar anında görünür."
                            onClicked: vm.setAnimations(!vm.animations)
                            ToggleSwitch {
                                objectName: "animationsSwitch"
                                Accessible.name: "Animasyonlar"
                                checked: vm.animations
                                onToggled: vm.setAnimations(checked)
                            }
                        }
                        Divider {}
                        SettingsRow {
                            objectName: "everywhereRow"
                            Layout.fillWidth: true
                            symbol: "motion"
                            title: "Arka plan her menüde oynasın"
                            subtitle: "Kapatırsan sadece Ana Sayfa'da oynar (bilgisayar kasarsa kapat)."
                            enabled: vm.backdropEverywhereEnabled
                            onClicked: vm.setBackdropEverywhere(!vm.backdropEverywhere)
                            ToggleSwitch {
                                objectName: "everywhereSwitch"
                                Accessible.name: "Arka plan her menüde oynasın"
                                checked: vm.backdropEverywhere
                                enabled: vm.backdropEverywhereEnabled
                                onToggled: vm.setBackdropEverywhere(checked)
                            }
                        }
                    }
                }
            }

            Gap { size: 32 }
            SettingsSectionHeader { Layout.fillWidth: true; icon: "support"; title: "Destek" }
            Gap { size: 12 }
            SecureBoxBanner {
                Layout.fillWidth: true
                Layout.bottomMargin: visible ? 16 : 0
            }
            UpdateBanner { Layout.fillWidth: true }
            FadeSlideIn {
                Layout.fillWidth: true
                delay: 230
                implicitHeight: support.implicitHeight
                SupportCard { id: support; width: parent.width }
            }

            Gap { size: 32 }
            SettingsSectionHeader { Layout.fillWidth: true; icon: "privacy"; title: "Gizlilik" }
            Gap { size: 12 }
            FadeSlideIn {
                Layout.fillWidth: true
                delay: 245
                implicitHeight: privacy.implicitHeight
                PrivacySection { id: privacy; width: parent.width }
            }

            Gap { size: 32 }
            SettingsSectionHeader { Layout.fillWidth: true; icon: "info"; title: "Hakkında" }
            Gap { size: 12 }
            FadeSlideIn {
                Layout.fillWidth: true
                delay: 260
                implicitHeight: about.implicitHeight
                Card {
                    id: about
                    width: parent.width
                    implicitHeight: aboutRows.implicitHeight
                    ColumnLayout {
                        id: aboutRows
                        width: parent.width
                        spacing: 0
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.margins: 16
                            spacing: 16
                            BrandBox {
                                Layout.alignment: Qt.AlignTop
                                implicitWidth: 40; implicitHeight: 40
                                radius: 12
                                Icon { anchors.centerIn: parent; name: "school"; size: 22; color: "white" }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Text {
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    text: "Zelvora"
                                    textFormat: Text.PlainText
                                    font: Style.bodyLarge
                                    color: Style.colors.onSurface
                                }
                                Text {
                                    objectName: "aboutText"
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    Layout.fillWidth: true
                                    text: vm.versionLine + "\n" + vm.disclaimer
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font: Style.bodyMedium
                                    color: Style.colors.onSurfaceVariant
                                }
                            }
                        }
                        Divider {}
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.margins: 16
                            spacing: 16
                            Icon {
                                objectName: "coreIcon"
                                name: page.coreStatus && page.coreStatus.ok ? "lock" : "error"
                                color: page.coreStatus && page.coreStatus.ok ? "#10B981" : Style.colors.error
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Text {
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    text: "Şifreleme çekirdeği"
                                    textFormat: Text.PlainText
                                    font: Style.bodyLarge
                                    color: Style.colors.onSurface
                                }
                                Text {
                                    objectName: "coreText"
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    Layout.fillWidth: true
                                    text: page.coreStatus ? page.coreStatus.text : ""
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font: Style.bodyMedium
                                    color: Style.colors.onSurfaceVariant
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
