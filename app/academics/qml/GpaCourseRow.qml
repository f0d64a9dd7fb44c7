import QtQuick
import QtQuick.Controls
import Zelvora.Ui

// One course row: name, credit and grade save on every change; the fields
// are filled once and then belong to the user.
Item {
    objectName: "gpaCourseRow"
    id: row
    property string courseId
    property string courseName
    property real credit
    property string grade
    property string termId
    property var view
    property var store

    readonly property bool wide: width >= 520
    implicitHeight: (wide ? nameField.height : nameField.height + 8 + creditField.height) + 10

    OutlinedField {
        id: nameField
        objectName: "gpaCourseName"
        width: row.wide ? row.width - 8 - 84 - 8 - 104 - 40 - 4 : row.width
        dense: true
        radius: 12
        hint: "Ders adı"
        Component.onCompleted: text = row.courseName
        onTextEdited: row.store.setCourseName(row.courseId, text)
        KeyNavigation.tab: creditField
    }
    OutlinedField {
        id: creditField
        objectName: "gpaCourseCredit"
        dense: true
        radius: 12
        leftPadding: 8
        rightPadding: 8
        x: row.wide ? nameField.width + 8 : 0
        y: row.wide ? 0 : nameField.height + 8
        width: row.wide ? 84 : (row.width - 8 - 40 - 8) / 2
        hint: "Kredi"
        horizontalAlignment: TextInput.AlignHCenter
        maximumLength: 4
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        validator: RegularExpressionValidator { regularExpression: /[0-9.,]{0,4}/ }
        Component.onCompleted: text = row.view.creditText(row.credit)
        onTextEdited: row.view.setCredit(row.courseId, text)
    }
    OutlinedComboBox {
        id: gradeBox
        objectName: "gpaCourseGrade"
        Accessible.name: "Not"
        dense: true
        radius: 12
        leftPadding: 12
        x: creditField.x + creditField.width + 8
        y: creditField.y
        width: row.wide ? 104 : creditField.width
        height: creditField.height
        model: ["—"].concat(row.store.grades)
        currentIndex: Math.max(0, model.indexOf(row.grade))
        hint: currentIndex <= 0 && row.grade.length === 0 ? "Not" : ""
        onActivated: function (index) { row.store.setCourseGrade(row.courseId, index <= 0 ? "" : model[index]) }
    }
    IconButton {
        objectName: "gpaCourseDelete"
        x: gradeBox.x + gradeBox.width + 4
        y: creditField.y + (creditField.height - height) / 2
        iconName: "close"
        tooltip: "Dersi sil"
        onClicked: row.view.deleteCourse(row.termId, row.courseId)
    }
}
