import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Shell
import Zelvora.Ai

// The home section: greeting, storage and update banners, today's study
// tasks, the summary cards, the newest announcements and the encryption card.
Item {
    id: page
    objectName: "homePage"

    property var coreStatus: ({ ok: false, text: "" })
    property var selectSection: null
    readonly property real margin: width >= 600 ? 32 : 16

    HomeModel {
        id: vm
        objectName: "homeModel"
    }

    // One reload after the first frame, then every minute (in the model).
    Connections {
        target: page.Window.window
        enabled: !vm.refreshing
        function onFrameSwapped() { vm.firstFrameShown() }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * page.margin
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: AppScrollBar {}

        ColumnLayout {
            id: column
            x: page.margin + Math.max(0, (page.width - 2 * page.margin - width) / 2)
            y: page.margin
            width: Math.min(1100, page.width - 2 * page.margin)
            spacing: 0

            FadeSlideIn {
                Layout.fillWidth: true
                implicitHeight: sheen.implicitHeight
                Sheen {
                    id: sheen
                    width: parent.width
                    implicitHeight: greeting.implicitHeight
                    period: 8000
                    GreetingCard {
                        id: greeting
                        objectName: "greetingCard"
                        width: parent.width
                        dateLine: vm.dateLine
                        greeting: vm.greeting
                        showSchoolIcon: (page.Window.window ? page.Window.window.width : page.width) >= 560
                    }
                }
            }
            Item { implicitHeight: 32 }

            SecureBoxBanner {
                Layout.fillWidth: true
                Layout.bottomMargin: visible ? 16 : 0
            }
            UpdateBanner { Layout.fillWidth: true }

            FadeSlideIn {
                Layout.fillWidth: true
                delay: 80
                implicitHeight: study.implicitHeight
                visible: study.hasTasks
                // Apart from "Özet" as the other blocks are.
                Layout.bottomMargin: visible ? 32 : 0
                TodayStudyCard { id: study; width: parent.width }
            }

            FadeSlideIn {
                Layout.fillWidth: true
                delay: 120
                implicitHeight: summaryTitle.implicitHeight
                Text {
                    id: summaryTitle
                    objectName: "summaryTitle"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: "Özet"
                    textFormat: Text.PlainText
                    font: Style.titleLarge
                    color: Style.colors.onSurface
                }
            }
            Item { implicitHeight: 12 }
            SummaryCards {
                Layout.fillWidth: true
                cards: vm.cards
                selectSection: page.selectSection
            }
            Item { implicitHeight: 32 }

            FadeSlideIn {
                Layout.fillWidth: true
                Layout.bottomMargin: 16
                visible: vm.showSignInPrompt
                delay: 360
                implicitHeight: prompt.implicitHeight
                SignInPromptCard { id: prompt; width: parent.width }
            }

            FadeSlideIn {
                Layout.fillWidth: true
                visible: vm.announcements.length > 0
                delay: 360
                implicitHeight: newsTitle.implicitHeight
                Text {
                    id: newsTitle
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    text: "Duyurular"
                    textFormat: Text.PlainText
                    font: Style.titleLarge
                    color: Style.colors.onSurface
                }
            }
            Item { implicitHeight: 12; visible: vm.announcements.length > 0 }
            Repeater {
                model: vm.announcements
                FadeSlideIn {
                    id: news
                    required property var modelData
                    required property int index
                    objectName: "announcement" + index
                    Layout.fillWidth: true
                    Layout.bottomMargin: 12
                    delay: 380 + 60 * index
                    implicitHeight: newsCard.implicitHeight
                    AnnouncementCard {
                        id: newsCard
                        width: parent.width
                        announcement: news.modelData
                    }
                }
            }
            Item { implicitHeight: 20; visible: vm.announcements.length > 0 }

            FadeSlideIn {
                Layout.fillWidth: true
                delay: 420
                visible: encryption.visible
                implicitHeight: encryption.implicitHeight
                EncryptionStatusCard {
                    id: encryption
                    width: parent.width
                    status: page.coreStatus
                }
            }
        }
    }
}
