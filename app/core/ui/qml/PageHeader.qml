import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A scrolling section page: title and subtitle with actions beside them
// (wrapping under the title when narrow), then the children at full width.
Flickable {
    id: page

    property string title
    property string subtitle
    property list<Item> actions
    default property alias content: body.data

    readonly property real margin: width >= 600 ? 32 : 16
    readonly property real contentWidthLimit: Math.min(1100, width - 2 * margin)

    contentWidth: width
    contentHeight: column.implicitHeight + 2 * margin
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    ColumnLayout {
        id: column
        objectName: "pageColumn"
        x: (page.width - width) / 2
        y: page.margin
        width: page.contentWidthLimit
        spacing: 20

        Flow {
            id: headerRow
            Layout.fillWidth: true
            spacing: 12
            readonly property bool fits: titleBlock.implicitWidth + actionRow.implicitWidth + 12 <= width
            Column {
                id: titleBlock
                width: headerRow.fits ? headerRow.width - actionRow.implicitWidth - 12 : headerRow.width
                spacing: 4
                Text {
                    width: parent.width
                    text: page.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Style.headlineSmall
                    color: Style.colors.onSurface
                }
                Text {
                    width: parent.width
                    visible: page.subtitle.length > 0
                    text: page.subtitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Style.bodySmall
                    color: Style.colors.onSurfaceVariant
                }
            }
            Flow {
                id: actionRow
                spacing: 8
                children: page.actions
            }
        }
        Column {
            id: body
            Layout.fillWidth: true
            spacing: 12
            onChildrenChanged: {
                for (var i = 0; i < children.length; ++i)
                    children[i].width = Qt.binding(function () { return body.width })
            }
        }
    }
}
