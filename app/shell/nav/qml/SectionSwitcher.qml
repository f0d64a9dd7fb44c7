import QtQuick
import Zelvora.Ui

// Shows one section body; a change brings the new one in (320 ms, ease-out)
// while the old one leaves (120 ms), fading, scaling from 0.985 and rising
// 1.5 % of its height, stacked at the top centre.
Item {
    id: switcher

    property int section: 0
    property bool oisVisible: false
    property var coreStatus: ({ ok: false, text: "" })
    property var selectSection: null
    // The narrow top bar already shows the section's name.
    property bool titledByBar: false
    property var current: null // the pageComponent shown last

    Component {
        id: pageComponent
        Item {
            id: page
            property real v: 0
            property alias section: body.section
            width: switcher.width
            height: switcher.height
            opacity: v
            scale: 0.985 + 0.015 * v
            transform: Translate { y: 0.015 * page.height * (1 - page.v) }
            SectionBody {
                id: body
                anchors.fill: parent
                oisVisible: switcher.oisVisible
                coreStatus: switcher.coreStatus
                selectSection: switcher.selectSection
                titledByBar: switcher.titledByBar
            }
            NumberAnimation {
                id: anim
                target: page
                property: "v"
                easing.type: Easing.BezierSpline
            }
            function enter() {
                var ms = Motion.duration(320)
                if (ms <= 0) { v = 1; return }
                anim.to = 1
                anim.duration = ms
                anim.easing.bezierCurve = [0.215, 0.61, 0.355, 1.0, 1.0, 1.0]
                anim.start()
            }
            // From wherever its entrance has got to: a running animation
            // ignores start(), so it is stopped first.
            function leave() {
                objectName = "leavingPage"
                anim.stop()
                var ms = Motion.duration(120)
                if (ms <= 0 || v <= 0) { retire(); return }
                anim.to = 0
                anim.duration = ms
                anim.easing.bezierCurve = [0.42, 0.0, 1.0, 1.0, 1.0, 1.0]
                anim.finished.connect(retire)
                anim.start()
            }
            function retire() {
                parent = null
                destroy()
            }
        }
    }

    function show() {
        if (current && current.section === section)
            return
        if (current)
            current.leave()
        current = pageComponent.createObject(switcher, { section: section })
        current.objectName = "sectionPage"
        current.enter()
    }
    onSectionChanged: show()
    Component.onCompleted: show()
}
