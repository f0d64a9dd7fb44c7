import QtQuick
import QtQuick.Layouts
import Zelvora.Ui
import Zelvora.Admin

// "Kayıtlar": what admins did, newest first; read only.
Item {
    id: tab
    objectName: "auditLogTab"

    AuditLogModel { id: vm; objectName: "auditLogModel" }

    AdminAsyncSection {
        anchors.fill: parent
        section: vm
        builder: Component {
            AdminTabPage {
                objectName: "auditLogPage"
                Text {
                    objectName: "auditLogEmpty"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    visible: vm.rows.length === 0
                    topPadding: 24
                    horizontalAlignment: Text.AlignHCenter
                    text: "Henüz kayıt yok."
                    textFormat: Text.PlainText
                    font: Style.bodyLarge
                    color: Style.colors.onSurfaceVariant
                }
                Repeater {
                    model: vm.rows
                    delegate: Item {
                        id: itemDelegate
                        required property var modelData
                        required property int index
                        objectName: "auditRow" + index
                        implicitHeight: line.implicitHeight + 16
                        RowLayout {
                            id: line
                            y: 8
                            width: parent.width
                            spacing: 16
                            Icon { name: "history"; size: 20; color: Style.colors.onSurfaceVariant; Layout.alignment: Qt.AlignTop }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Text {
                                    objectName: "auditTitle"
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    Layout.fillWidth: true
                                    text: itemDelegate.modelData.title
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font: Style.bodyLarge
                                    color: Style.colors.onSurface
                                }
                                Text {
                                    objectName: "auditSubtitle"
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                    Layout.fillWidth: true
                                    text: itemDelegate.modelData.subtitle
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    font: Style.bodySmall
                                    color: Style.colors.onSurfaceVariant
                                }
                            }
                        }
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 1
                            color: Style.alpha(Style.colors.outlineVariant, 0.5)
                        }
                    }
                }
            }
        }
    }
}
