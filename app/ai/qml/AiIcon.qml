import QtQuick
import QtQuick.Shapes
import Zelvora.Ui

// Line icons of the AI screens, drawn like the shared ones (24×24 paths).
Item {
    id: icon

    property string name: "robot"
    property color color: Style.colors.onSurface
    property real size: 24

    readonly property var paths: ({
        "robot": "M7 8 H17 A3 3 0 0 1 20 11 V17 A3 3 0 0 1 17 20 H7 A3 3 0 0 1 4 17 V11 A3 3 0 0 1 7 8 Z M12 8 V4.5 M10.5 4 H13.5 M9 13 V14 M15 13 V14 M9.5 17 H14.5 M2 12.5 V15.5 M22 12.5 V15.5",
        "send": "M3.5 4 L21 12 L3.5 20 L6.5 12 Z M6.5 12 H13",
        "copy": "M8 8 H19 V20 H8 Z M5 16 V4 H16",
        "document": "M6 3 H14 L19 8 V21 H6 Z M14 3 V8 H19 M9 12.5 H16 M9 16 H16",
        "addComment": "M4 5 H20 V16 H9 L5 20 V16 H4 Z M12 7.5 V13.5 M9 10.5 H15",
        "bolt": "M13 2.5 L5 13.5 H11.5 L10.5 21.5 L19 10 H12.5 Z",
        "privacy": "M12 2.5 L20 5.5 V11 C20 16 16.5 19.5 12 21.5 C7.5 19.5 4 16 4 11 V5.5 Z M9 12 L11.5 14.5 L15.5 9.5",
        "upload": "M12 16 V4 M7 9 L12 4 L17 9 M4 15 V20 H20 V15",
        "refresh": "M19.5 12 A7.5 7.5 0 1 1 17 6.4 M17.5 2.5 V6.8 H13.2",
        "quiz": "M21 12 A9 9 0 1 1 3 12 A9 9 0 1 1 21 12 Z M9.3 9.3 A2.8 2.8 0 1 1 13 12 C12.2 12.4 12 13 12 14 M12 16.8 V17.2",
        "list": "M8 6 H20 M8 12 H20 M8 18 H20 M4 6 V6.5 M4 12 V12.5 M4 18 V18.5",
        "folder": "M3 5.5 H10 L12 8 H21 V19.5 H3 Z",
        "cloud": "M7 18.5 H17.5 A3.5 3.5 0 0 0 18.5 11.6 A6 6 0 0 0 8.2 8.3 A4.6 4.6 0 0 0 7 18.5 Z",
        "trophy": "M7 4 H17 V9 A5 5 0 0 1 7 9 Z M7 6 H4 V8 A3 3 0 0 0 7.5 11 M17 6 H20 V8 A3 3 0 0 1 16.5 11 M12 14 V18 M8 20.5 H16 M9.5 18 H14.5",
        "function": "M14.5 4 C12 4 11.5 5.5 11 8 L9 17.5 C8.5 20 7.5 20.5 5.5 20 M7.5 10 H14 M15 12.5 L20 18.5 M20 12.5 L15 18.5",
        "book": "M12 6.5 C9.5 4.5 6 4.5 3 5.5 V19.5 C6 18.5 9.5 18.5 12 20.5 C14.5 18.5 18 18.5 21 19.5 V5.5 C18 4.5 14.5 4.5 12 6.5 Z M12 6.5 V20.5",
        "key": "M14 10 A4 4 0 1 1 6 10 A4 4 0 1 1 14 10 Z M13 12.5 L20.5 20 M17 16.5 L19 14.5",
        "summary": "M5 4 H19 V20 H5 Z M8 8 H16 M8 12 H16 M8 16 H12",
        "calendar": "M4 6 H20 V20.5 H4 Z M4 10.5 H20 M8 3 V7.5 M16 3 V7.5",
        "add": "M12 5 V19 M5 12 H19",
        "delete": "M5 7 H19 M9.5 7 V4.5 H14.5 V7 M7 7 L8 20.5 H16 L17 7 M10.5 11 V17 M13.5 11 V17",
        "check": "M5 12.5 L10 17.5 L19.5 7",
        "sparkle": "M12 3 L14 10 L21 12 L14 14 L12 21 L10 14 L3 12 L10 10 Z",
        "school": "M1.5 9 L12 4 L22.5 9 L12 14 Z M6 11.2 V16 C8 18.5 16 18.5 18 16 V11.2 M22.5 9 V15",
        "back": "M20 12 H5 M11 6 L5 12 L11 18",
        "error": "M21 12 A9 9 0 1 1 3 12 A9 9 0 1 1 21 12 Z M12 7 V13 M12 16 V17",
        "close": "M6 6 L18 18 M18 6 L6 18",
        "chevronLeft": "M15 5 L8 12 L15 19",
        "chevronRight": "M9 5 L16 12 L9 19"
    })

    implicitWidth: size
    implicitHeight: size

    Shape {
        anchors.centerIn: parent
        width: 24
        height: 24
        scale: icon.size / 24
        antialiasing: true
        ShapePath {
            strokeColor: icon.color
            strokeWidth: 1.8
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: icon.paths[icon.name] !== undefined ? icon.paths[icon.name] : icon.paths["robot"] }
        }
    }
}
