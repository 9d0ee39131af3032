import QtQuick
import QtQuick.Controls
import Noxa

// Seven speeds in a small dark menu just above the speed button (or near the
// bottom-right corner on a narrow window). A tap outside closes it.
FocusScope {
    id: root
    property var panels: null
    property bool open: false
    readonly property real s: TvFocus.enabled ? 1.5 : 1
    visible: open
    // The keys stay in the menu while it shows; Escape closes it.
    readonly property bool keyboardFence: true
    Keys.onEscapePressed: root.panels.close()
    // The keys come to the current speed as the menu opens, and back to it
    // whenever they would leave it (`PlayerPanelHost.holdKeys`); the
    // remote through the entries' autofocus.
    function takeKeys() {
        if (!root.open)
            return
        if (TvFocus.enabled) {
            TvFocus.focusFirst(group)
            return
        }
        const entry = KeyboardFocus.startIn(card)
        if (entry)
            entry.forceActiveFocus(Qt.TabFocusReason)
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onClicked: root.panels.close()
    }

    Rectangle {
        id: card
        objectName: "speedMenu"
        // Beside the button as asked, but never past the window's right edge.
        x: root.panels ? Math.max(8, Math.min(root.panels.anchorX + 4, root.width - width - 8)) : 0
        y: root.panels ? root.panels.anchorY - 8 - height : 0
        width: column.implicitWidth
        height: column.implicitHeight + 16 * root.s
        radius: 8
        color: "#2A2A2A"
        border.color: Qt.rgba(1, 1, 1, 0.06)
        MouseArea { anchors.fill: parent }

        TvFocusGroup {
            id: group
            anchors.fill: parent
            focus: true
            Column {
                id: column
                y: 8 * root.s
                Repeater {
                    model: root.open && root.panels ? root.panels.speeds : null
                    delegate: TvFocusableButton {
                        id: entry
                        required property int index
                        required property string title
                        required property var value
                        // The current speed; not a property named "selected", which
                        // would hide the button's signal for Enter.
                        readonly property bool isCurrent: root.panels !== null && root.panels.speed === value
                        objectName: "speed_" + title
                        radius: 4
                        desktopKeys: true
                        minWidth: 64 * root.s
                        implicitWidth: 64 * root.s + 24 * root.s
                        implicitHeight: label.implicitHeight + 16 * root.s
                        // The remote starts on the current speed, or on the first when none is current.
                        autofocus: root.panels && (root.panels.speed === value
                                                   || (index === 0 && root.panels.speeds.selectedRow() < 0
                                                       && [0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0].indexOf(root.panels.speed) < 0))
                        onTapped: root.panels.chooseSpeed(value)
                        AppText {
                            id: label
                            anchors.centerIn: parent
                            text: entry.title
                            color: entry.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : (entry.isCurrent ? "#52B54B" : Qt.rgba(1, 1, 1, 0.7))
                            font.pixelSize: 14 * root.s
                            font.weight: entry.isCurrent ? Font.DemiBold : Font.Normal
                        }
                    }
                }
            }
        }
    }
}
