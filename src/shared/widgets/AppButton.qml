import QtQuick
import QtQuick.Controls
import Noxa

// The primary (elevated) button of the theme.
Button {
    id: control

    implicitHeight: Math.max(40, contentItem.implicitHeight + 2 * Theme.elevatedButtonPaddingV)
    leftPadding: Theme.elevatedButtonPaddingH
    rightPadding: Theme.elevatedButtonPaddingH
    topPadding: Theme.elevatedButtonPaddingV
    bottomPadding: Theme.elevatedButtonPaddingV
    hoverEnabled: true

    contentItem: AppText {
        text: control.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.labelLargeSize
        font.weight: Font.DemiBold
        color: Theme.elevatedButtonForeground
        opacity: control.enabled ? 1 : 0.5
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        radius: Theme.buttonRadius
        color: Theme.elevatedButtonBackground
        opacity: control.enabled ? 1 : 0.4
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.hoverColor
            visible: control.hovered || (control.visualFocus && ActiveInput.keysInUse)
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "black"
            opacity: control.down ? 0.15 : 0
        }
    }

    HoverHandler {
        cursorShape: control.enabled ? Qt.PointingHandCursor : Qt.ForbiddenCursor
    }
}
