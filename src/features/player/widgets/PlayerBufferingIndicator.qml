import QtQuick
import QtQuick.Controls

// Shown over playing video while the engine buffers.
Item {
    id: root
    property string text: ""
    layer.enabled: true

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
                text: root.text
                color: "white"
                font.pixelSize: 13
            }
        }
    }
}
