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
    // A stop of the remote (TV mode): Left and Right step the value, Up and
    // Down move the focus on. Off where a card around the slider is the stop.
    property bool remoteStop: false
    // A slider alone in its pop-up (the volume's): every arrow steps it, Up
    // and Right by +1, Down and Left by -1, and its owner decides how far.
    property bool arrowsStep: false
    signal remoteStepped(int direction)
    readonly property bool tvFocusTarget: remoteStop && TvFocus.enabled && enabled
    readonly property bool tvFocused: tvFocusTarget && activeFocus
    snapMode: Slider.SnapAlways
    focusPolicy: remoteStop && TvFocus.enabled ? Qt.NoFocus : Qt.StrongFocus

    onActiveFocusChanged: if (activeFocus && tvFocusTarget) TvFocus.focusGained(root)
    Keys.onPressed: (event) => {
        if (!root.tvFocusTarget)
            return
        if (root.arrowsStep && (event.key === Qt.Key_Up || event.key === Qt.Key_Down
                                || event.key === Qt.Key_Left || event.key === Qt.Key_Right)) {
            root.remoteStepped(event.key === Qt.Key_Up || event.key === Qt.Key_Right ? 1 : -1)
            event.accepted = true
            return
        }
        if (event.key === Qt.Key_Left || event.key === Qt.Key_Right) {
            if (event.key === Qt.Key_Left) root.decrease()
            else root.increase()
            root.moved()
            event.accepted = true
            return
        }
        event.accepted = TvFocus.handleKey(root, event.key, event.modifiers)
    }

    background: Item {
        x: root.leftPadding
        y: root.topPadding
        implicitWidth: root.horizontal ? 200 : 2 * root.thumbRadius
        implicitHeight: root.horizontal ? 2 * root.thumbRadius : 200
        width: root.availableWidth
        height: root.availableHeight
        // The focus fill of the remote, behind the track.
        Rectangle {
            x: -root.leftPadding
            y: -root.topPadding
            width: root.width
            height: root.height
            radius: 8
            visible: TvFocus.enabled && root.remoteStop
            color: root.tvFocused ? "white" : "transparent"
            Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.OutCubic } }
        }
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
    // The keyboard's mark outside TV mode: the slider takes the arrows. Not
    // `visualFocus`: a slider a click focused would show none once the keys
    // take over, and the ring itself already waits for a key.
    FocusRing {
        anchors.fill: parent
        radius: 8
        shown: root.activeFocus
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
