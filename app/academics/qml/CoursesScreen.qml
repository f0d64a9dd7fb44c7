import QtQuick
import QtQuick.Controls
import Zelvora.Ui
import Zelvora.Motion
import Zelvora.Portal
import Zelvora.Account
import Zelvora.Academics

// The courses section: the merged course list, adding a course, fetching the
// portal timetable and pulling to refresh.
Item {
    readonly property OisDialogs oisDialogs: OisDialogs {}
    readonly property AccountLinks accountLinks: AccountLinks {}
    id: screen
    objectName: "coursesScreen"

    property alias view: courses
    // Pages of the AI screens, which sit above this module: handed down by
    // whoever shows this screen and passed on to the course detail.
    property Component analysisScreen: null
    property Component savedAnalysisPage: null
    CoursesView {
        id: courses
        store: CourseScope
        portal: OisScope
        signedIn: SessionScope.signedIn === true
        // The portal features: for everyone when the flag says so, else admins.
        portalVisible: SessionScope.oisForEveryone === true
                       || (SessionScope.profileLoaded === true && SessionScope.isAdmin === true)
        onSnack: function (text) { SnackBar.show(text, 4000) }
        onRefreshed: pull.refreshing = false
    }

    // One refresh after the first frame of this screen, when signed in.
    Timer {
        interval: 0
        running: true
        onTriggered: courses.firstFrame()
    }

    function openDetail(entry) {
        Navigator.push(detailPage, {courseCode: entry.code, analysisScreen: screen.analysisScreen,
                                    savedAnalysisPage: screen.savedAnalysisPage})
    }

    function addCourse() {
        addDialog.openEmpty()
    }

    function fetchFromPortal() {
        if (courses.fetchFromPortal())
            return
        oisDialogs.showOisConnectDialog(screen)
    }

    Component { id: detailPage; CourseDetailScreen {} }

    // Signed out: nothing is read from the store.
    Column {
        objectName: "coursesSignedOut"
        visible: !courses.signedIn
        anchors.centerIn: parent
        width: Math.min(420, parent.width - 48)
        spacing: 16
        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "book"
            size: 56
            color: Style.colors.primary
        }
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Derslerin, notların ve PDF'lerin her cihazda aynı olsun diye giriş yapmalısın."
            textFormat: Text.PlainText
            font: Style.bodyLarge
            color: Style.colors.onSurface
        }
        FilledButton {
            objectName: "coursesSignIn"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Giriş yap"
            onClicked: screen.accountLinks.showSignInScreen()
        }
    }

    PageHeader {
        id: page
        objectName: "coursesList"
        anchors.fill: parent
        visible: courses.signedIn
        // Pull-to-refresh on the desktop: drag past the top and let go.
        boundsBehavior: Flickable.DragOverBounds
        onDragEnded: if (contentY < -72 && !pull.refreshing) pull.start()

        title: "Derslerim"
        subtitle: courses.subtitle
        actions: [
            TextButton {
                objectName: "coursesFetch"
                visible: courses.showFetch
                width: visible ? implicitWidth : 0
                iconName: "school"
                text: "OİS'ten getir"
                onClicked: screen.fetchFromPortal()
            },
            TextButton {
                objectName: "coursesAdd"
                iconName: "add"
                text: "Ders ekle"
                onClicked: screen.addCourse()
            },
            IconButton {
                objectName: "coursesRefresh"
                iconName: "refresh"
                tooltip: "Yenile"
                enabled: !pull.refreshing
                onClicked: pull.start()
            }
        ]

        Item {
            id: pull
            objectName: "coursesPull"
            property bool refreshing: false
            function start() {
                refreshing = true
                courses.refresh()
            }
            visible: refreshing || page.contentY < -8
            height: visible ? 40 : 0
            Spinner {
                anchors.centerIn: parent
                width: 32
                height: 32
                running: pull.visible
            }
        }

        Text {
            objectName: "coursesError"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            visible: courses.error.length > 0
            wrapMode: Text.Wrap
            text: courses.error
            textFormat: Text.PlainText
            font: Style.bodyMedium
            color: Style.colors.error
        }

        Item {
            objectName: "coursesProgress"
            visible: courses.showProgress
            height: visible ? 64 : 0
            Spinner { anchors.centerIn: parent; running: parent.visible }
        }

        Text {
            objectName: "coursesEmpty"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            visible: courses.showEmpty
            topPadding: 16
            bottomPadding: 16
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "Henüz ders yok. \"Ders ekle\" ile ekleyebilirsin."
            textFormat: Text.PlainText
            font: Style.bodyLarge
            color: Style.colors.onSurfaceVariant
        }

        Column {
            objectName: "coursesCards"
            spacing: 8
            Repeater {
                model: courses.entries
                delegate: FadeSlideIn {
                    id: fadeSlideInDelegate
                    required property var modelData
                    required property int index
                    width: parent.width
                    delay: 60 * index
                    CourseCard {
                        objectName: "courseCard_" + fadeSlideInDelegate.modelData.code
                        width: parent.width
                        entry: fadeSlideInDelegate.modelData
                        onClicked: screen.openDetail(modelData)
                    }
                }
            }
        }
    }

    AddCourseDialog {
        id: addDialog
        onAccepted: courses.addCourse(code, name)
    }
}
