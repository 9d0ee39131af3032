import QtQuick
import QtQuick.Templates
import Noxa

// Draws the window's toast queue: the visible toast at the bottom centre of
// the window, 24 px above the edge, sliding up 20 px and fading in over
// 200 ms. It is a popup so that it stands above open dialogs too; it takes
// no focus and lets every press outside it through. The popup of the
// templates: this file sets every part the style would add.
Popup {
    id: host

    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    readonly property real slide: 20
    property real appear: 0
    readonly property int serial: EmbyToast.serial
    readonly property real maxWidth: Math.min(400 * unit, (parent ? parent.width : 400) - 32)

    z: 10000
    visible: EmbyToast.visible
    modal: false
    dim: false
    focus: false
    closePolicy: Popup.NoAutoClose
    padding: 0
    enter: null
    exit: null
    width: Math.min(maxWidth, row.implicitWidth + 32 * unit)
    height: row.implicitHeight + 24 * unit
    x: Math.round(((parent ? parent.width : 0) - width) / 2)
    y: (parent ? parent.height : 0) - height - 24 + slide * (1 - appear)
    opacity: appear

    onSerialChanged: entrance.restart()

    NumberAnimation {
        id: entrance
        target: host
        property: "appear"
        from: 0
        to: 1
        duration: 200
        easing.type: Easing.OutCubic
    }

    background: Rectangle {
        objectName: "toastBox"
        radius: 12
        color: "#F2262626"
        border.color: "#2EFFFFFF"
        border.width: 1
    }

    contentItem: Item {
        Row {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            x: 16 * host.unit
            spacing: 12 * host.unit

            AppIcon {
                id: icon
                visible: EmbyToast.icon !== ""
                name: EmbyToast.icon
                color: EmbyToast.iconColor
                size: 22 * host.unit
                anchors.verticalCenter: parent.verticalCenter
            }
            Column {
                id: texts
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                readonly property real room: host.maxWidth - 32 * host.unit
                                             - (icon.visible ? icon.width + row.spacing : 0)
                                             - (action.visible ? action.width + row.spacing : 0)
                // Widths from the unwrapped text: a wrapping text's own
                // implicit width follows its width, a binding loop.
                TextMetrics { id: messageMetrics; font: message.font; text: message.text }
                TextMetrics { id: detailMetrics; font: detail.font; text: detail.text }
                AppText {
                    id: message
                    objectName: "toastMessage"
                    width: Math.min(Math.ceil(messageMetrics.advanceWidth) + 1, texts.room)
                    text: EmbyToast.message
                    color: "white"
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMediumSize
                }
                AppText {
                    id: detail
                    visible: text !== ""
                    width: Math.min(Math.ceil(detailMetrics.advanceWidth) + 1, texts.room)
                    text: EmbyToast.secondaryText
                    color: "#B3FFFFFF"
                    wrapMode: Text.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySmallSize
                }
            }
            Rectangle {
                id: action
                objectName: "toastAction"
                visible: EmbyToast.actionLabel !== ""
                anchors.verticalCenter: parent.verticalCenter
                width: actionText.implicitWidth + 20 * host.unit
                height: actionText.implicitHeight + 12 * host.unit
                radius: 6
                color: actionArea.pressed ? "#3352B54B" : actionAreaPointer.hovered ? "#1A52B54B" : "transparent"
                AppText {
                    id: actionText
                    anchors.centerIn: parent
                    text: EmbyToast.actionLabel
                    color: "#52B54B"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.labelLargeSize
                    font.weight: Font.DemiBold
                }
                MouseArea {
                    id: actionArea
                    // Read from the pointer's place at every move (see TvScaleFocus).
                    HoverHandler { id: actionAreaPointer }
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: EmbyToast.triggerAction()
                }
            }
        }
    }
}
