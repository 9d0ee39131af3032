import QtQuick
import QtQuick.Controls
import Noxa

// A vertical volume slider just above the volume button. It shows the volume
// the engine reports, so keys and remote commands move it while it is open;
// in TV mode the arrows move it in steps of 0.05.
FocusScope {
    id: root
    property var panels: null
    property bool open: false
    readonly property real s: TvFocus.enabled ? 1.5 : 1
    visible: open
    // The keys stay in the pop-up while it shows; Escape closes it.
    readonly property bool keyboardFence: true
    Keys.onEscapePressed: root.panels.close()

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onClicked: root.panels.close()
    }

    Rectangle {
        objectName: "volumeCard"
        // Beside the button as asked, but never past the window's right edge.
        x: root.panels ? Math.max(8, Math.min(root.panels.anchorX + 4, root.width - width - 8)) : 0
        y: root.panels ? root.panels.anchorY - 8 - height : 0
        width: 40 * root.s + 16 * root.s
        height: 140 * root.s + 24 * root.s + percent.implicitHeight + 6
        radius: 8
        color: "#2A2A2A"
        border.color: Qt.rgba(1, 1, 1, 0.06)
        MouseArea { anchors.fill: parent; onWheel: (wheel) => root.panels.stepVolume(wheel.angleDelta.y > 0 ? 0.05 : -0.05) }

        AppText {
            id: percent
            anchors.horizontalCenter: parent.horizontalCenter
            y: 8 * root.s
            text: (root.panels ? PlayerFormat.volumePercent(root.panels.volume) : 0) + "%"
            color: Qt.rgba(1, 1, 1, 0.7)
            font.pixelSize: 11 * root.s
        }
        PlayerSlider {
            id: slider
            objectName: "volumeSlider"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: percent.bottom
            anchors.topMargin: 4
            width: 40 * root.s
            height: 140 * root.s
            orientation: Qt.Vertical
            from: 0; to: 2.0
            stepSize: 0
            snapMode: Slider.NoSnap
            thickness: 4 * root.s
            thumbRadius: 6 * root.s
            restColor: Qt.rgba(1, 1, 1, 0.24)
            value: root.panels ? Math.max(0, Math.min(2, root.panels.volume)) : 0
            focus: true
            // The remote's stop, lit while it holds the remote; the arrows
            // step the volume rather than move the focus.
            remoteStop: true
            arrowsStep: true
            onRemoteStepped: (direction) => root.panels.stepVolume(0.05 * direction)
            onMoved: root.panels.setVolumeFromSlider(value)
            Keys.onPressed: (event) => {
                if (TvFocus.enabled || event.isAutoRepeat)
                    return
                if (event.key === Qt.Key_Up || event.key === Qt.Key_Right) {
                    root.panels.stepVolume(0.05); event.accepted = true
                } else if (event.key === Qt.Key_Down || event.key === Qt.Key_Left) {
                    root.panels.stepVolume(-0.05); event.accepted = true
                }
            }
        }
    }
    // The keys come to the slider as it opens (marked as by Tab: they move
    // it), and back to it whenever they would leave the pop-up
    // (`PlayerPanelHost.holdKeys`).
    onOpenChanged: if (open) slider.forceActiveFocus(Qt.TabFocusReason)
    function takeKeys() {
        if (root.open)
            slider.forceActiveFocus(Qt.TabFocusReason)
    }
}
