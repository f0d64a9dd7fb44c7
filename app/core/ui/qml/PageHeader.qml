import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A scrolling section page: title and subtitle with actions beside them
// (wrapping under the title when narrow), then the children at full width.
Flickable {
    id: page

    property string title
    property string subtitle
    property alias actions: actionRow.children
    default property alias content: body.data

    readonly property real margin: width >= 600 ? 32 : 16
    readonly property real contentWidthLimit: Math.min(1100, width - 2 * margin)

    contentWidth: width
    contentHeight: column.implicitHeight + 2 * margin
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: AppScrollBar {}

    ColumnLayout {
        id: column
        objectName: "pageColumn"
        x: (page.width - width) / 2
        y: page.margin
        width: page.contentWidthLimit
        spacing: 20

        // Title block and actions at the two ends, centred on one line; when
        // both do not fit, the actions wrap under the title.
        Item {
            id: headerRow
            objectName: "headerRow"
            Layout.fillWidth: true
            // What the Flow lays out: hidden or empty actions take no room.
            readonly property real actionsWidth: {
                var w = 0
                var shown = 0
                for (var i = 0; i < page.actions.length; ++i) {
                    var a = page.actions[i]
                    if (!a.visible || a.width <= 0 || a.height <= 0)
                        continue
                    w += a.width + (shown > 0 ? 8 : 0)
                    ++shown
                }
                return w
            }
            readonly property bool hasActions: actionsWidth > 0
            // The texts' own widths: the block itself takes whatever it is given.
            readonly property real titleWidth: Math.max(titleText.implicitWidth, page.subtitle.length > 0 ? subtitleText.implicitWidth : 0)
            readonly property bool fits: !hasActions || titleWidth + actionsWidth + 12 <= width
            implicitHeight: fits ? Math.max(titleBlock.height, hasActions ? actionRow.height : 0)
                                 : titleBlock.height + 12 + actionRow.height
            Column {
                id: titleBlock
                objectName: "titleBlock"
                width: headerRow.fits ? headerRow.width - (headerRow.hasActions ? headerRow.actionsWidth + 12 : 0) : headerRow.width
                y: headerRow.fits ? (headerRow.height - height) / 2 : 0
                spacing: 4
                Text {
                    id: titleText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: parent.width
                    text: page.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Style.headlineSmall
                    color: Style.colors.onSurface
                }
                Text {
                    id: subtitleText
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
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
                objectName: "actionRow"
                width: headerRow.fits ? headerRow.actionsWidth : headerRow.width
                x: headerRow.fits ? headerRow.width - width : 0
                y: headerRow.fits ? (headerRow.height - height) / 2 : titleBlock.height + 12
                spacing: 8
            }
        }
        Column {
            id: body
            objectName: "pageBody"
            Layout.fillWidth: true
            spacing: 0
            onChildrenChanged: {
                for (var i = 0; i < children.length; ++i)
                    children[i].width = Qt.binding(function () { return body.width })
            }
        }
    }
}
