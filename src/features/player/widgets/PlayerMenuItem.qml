import QtQuick
import QtQuick.Controls
import Noxa

// One entry of the player's pop-up menu: an icon and a text, 48 high.
MenuItem {
    id: root
    property string iconName: "settings"
    property color iconColor: "white"
    implicitHeight: 48
    // A keyboard stop: Tab goes along the entries as the arrows do.
    focusPolicy: Qt.StrongFocus
    leftPadding: 14
    contentItem: Row {
        spacing: 14
        PlayerIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 20; height: 20
            name: root.iconName
            color: root.iconColor
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            color: "white"
            font.pixelSize: 14
        }
    }
    background: Rectangle {
        radius: 6
        color: root.highlighted ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
        FocusRing {
            anchors.fill: parent
            radius: 6
            shown: root.activeFocus
        }
    }
}
