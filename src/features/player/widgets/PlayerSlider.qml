import QtQuick
import QtQuick.Controls
import Noxa

// The player's slider: a green active part, a grey rest and a green thumb.
Slider {
    id: root
    property color activeColor: "#52B54B"
    property color restColor: "#616161"
    property real thickness: 4
    property real thumbRadius: 8
    snapMode: Slider.SnapAlways

    background: Item {
        x: root.leftPadding
        y: root.topPadding
        implicitWidth: root.horizontal ? 200 : 2 * root.thumbRadius
        implicitHeight: root.horizontal ? 2 * root.thumbRadius : 200
        width: root.availableWidth
        height: root.availableHeight
        Rectangle {
            x: root.horizontal ? 0 : (parent.width - width) / 2
            y: root.horizontal ? (parent.height - height) / 2 : 0
            width: root.horizontal ? parent.width : root.thickness
            height: root.horizontal ? root.thickness : parent.height
            radius: root.thickness / 2
            color: root.restColor
            Rectangle {
                x: 0
                y: root.horizontal ? 0 : parent.height * root.visualPosition
                width: root.horizontal ? parent.width * root.visualPosition : parent.width
                height: root.horizontal ? parent.height : parent.height * (1 - root.visualPosition)
                radius: parent.radius
                color: root.activeColor
            }
        }
    }
    handle: Rectangle {
        x: root.leftPadding + (root.horizontal ? root.visualPosition * (root.availableWidth - width)
                                               : (root.availableWidth - width) / 2)
        y: root.topPadding + (root.horizontal ? (root.availableHeight - height) / 2
                                              : root.visualPosition * (root.availableHeight - height))
        width: 2 * root.thumbRadius
        height: 2 * root.thumbRadius
        radius: root.thumbRadius
        color: root.activeColor
        border.width: root.activeFocus && TvFocus.enabled ? 3 : 0
        border.color: "white"
    }
}
