import QtQuick
import QtQuick.Layouts
import Noxa

// A text button of the player's cards, in the program's theme: a quiet fill,
// an optional icon, and the focus highlight in TV mode.
TvFocusableButton {
    id: root
    property string text: ""
    property string iconName: ""
    property bool mobile: false
    property bool emphasis: false
    radius: 8
    desktopKeys: true
    minHeight: 36
    minWidth: 48
    implicitWidth: row.implicitWidth + 24
    implicitHeight: Math.max(minHeight, row.implicitHeight + 14)

    Rectangle {
        anchors.fill: parent
        radius: 8
        visible: !TvFocus.enabled
        color: root.emphasis ? Qt.rgba(0x52 / 255, 0xB5 / 255, 0x4B / 255, root.hovered ? 0.35 : 0.22)
                             : Qt.rgba(1, 1, 1, root.hovered ? 0.14 : 0.07)
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        PlayerIcon {
            visible: root.iconName.length > 0
            anchors.verticalCenter: parent.verticalCenter
            width: 16; height: 16
            name: root.iconName
            color: label.color
        }
        AppText {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            color: root.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : "white"
            font.pixelSize: root.mobile ? 13 : 14
            font.weight: root.emphasis ? Font.Medium : Font.Normal
        }
    }
}
