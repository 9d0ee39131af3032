import QtQuick
import QtQuick.Controls

// Fills the player area while media opens: a green spinner in a rounded box,
// with the buffering text under it when asked.
Item {
    id: root
    property bool showText: false
    property string text: ""

    Rectangle {
        anchors.centerIn: parent
        width: Math.max(120, column.implicitWidth + 48)
        height: column.implicitHeight + 40
        radius: 12
        color: Qt.rgba(0, 0, 0, 0.5)
        Column {
            id: column
            anchors.centerIn: parent
            spacing: 12
            BusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                running: root.visible
                palette.dark: "#52B54B"
            }
            AppText {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.showText && root.text.length > 0
                text: root.text
                color: "white"
                font.pixelSize: 13
            }
        }
    }
}
