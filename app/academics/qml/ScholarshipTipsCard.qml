import QtQuick
import Zelvora.Ui

// "Başvuru ipuçları": six bulleted tips under an amber lightbulb.
Card {
    id: card
    objectName: "scholarshipTips"
    property var tips: []
    ScholarshipSection {
        width: parent.width
        icon: "lightbulb"
        title: "Başvuru ipuçları"
        lines: card.tips
        iconColor: "#F59E0B"
        bulleted: true
    }
}
