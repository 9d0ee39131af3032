import QtQuick
import Noxa

// Draws the window's toast queue: the visible toast at the bottom centre,
// 24 px above the edge, sliding up and fading in over 200 ms.
Item {
    id: host

    anchors.fill: parent
    z: 10000

    Rectangle {
        id: box
        readonly property real slide: 20
        anchors.horizontalCenter: parent.horizontalCenter
        y: host.height - height - 24 + slide * (1 - appear)
        property real appear: 0
        visible: EmbyToast.visible
        opacity: appear
        width: Math.min(400, row.implicitWidth + 32, host.width - 32)
        height: row.implicitHeight + 24
        radius: 10
        color: "#E6262626"
        border.color: "#33FFFFFF"
        border.width: 1

        NumberAnimation {
            id: entrance
            target: box
            property: "appear"
            from: 0
            to: 1
            duration: 200
            easing.type: Easing.OutCubic
        }
        Connections {
            target: EmbyToast
            function onSerialChanged() { entrance.restart() }
        }

        Row {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            spacing: 12
            width: box.width - 32

            ToastIcon {
                id: icon
                visible: EmbyToast.icon !== ""
                kind: EmbyToast.icon
                color: EmbyToast.iconColor
                anchors.verticalCenter: parent.verticalCenter
            }
            Column {
                id: texts
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, row.width - (icon.visible ? icon.width + row.spacing : 0)
                                - (action.visible ? action.width + row.spacing : 0))
                spacing: 2
                Text {
                    width: Math.min(implicitWidth, texts.width > 0 ? texts.width : implicitWidth)
                    text: EmbyToast.message
                    color: "white"
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                }
                Text {
                    visible: text !== ""
                    width: Math.min(implicitWidth, texts.width > 0 ? texts.width : implicitWidth)
                    text: EmbyToast.secondaryText
                    color: "#B3FFFFFF"
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
            }
            Rectangle {
                id: action
                visible: EmbyToast.actionLabel !== ""
                anchors.verticalCenter: parent.verticalCenter
                width: actionText.implicitWidth + 20
                height: actionText.implicitHeight + 12
                radius: 6
                color: actionArea.pressed ? "#3352B54B" : "transparent"
                Text {
                    id: actionText
                    anchors.centerIn: parent
                    text: EmbyToast.actionLabel
                    color: "#52B54B"
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }
                MouseArea {
                    id: actionArea
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: EmbyToast.triggerAction()
                }
            }
        }
    }
}
