import QtQuick
import QtQuick.Templates as T
import Noxa

// The window's own title bar (the window has no system frame): dragging it
// moves the window, a double click maximises or restores, and the three
// buttons minimise, maximise/restore and close. In TV mode it takes no space.
// Its buttons are the pointer's alone, as a native title bar's are: never in
// the Tab round, so no Shift+Tab from a page lands on the close button, and
// no Enter or Space after a click on an empty place of the page closes or
// minimises the window without a question.
Item {
    id: bar
    objectName: "titleBar"
    // The keyboard's walks leave these clicks out: the keys never come here.
    readonly property bool pointerOnly: true

    readonly property var window: Window.window
    readonly property bool maximized: window ? window.visibility === Window.Maximized : false

    function toggleMaximized() {
        if (!window)
            return
        if (maximized)
            window.showNormal()
        else
            window.showMaximized()
    }

    visible: !TvFocus.enabled
    // Its own height, never read back from `height`: a user that sizes the
    // bar by `implicitHeight` while it is hidden would otherwise keep 0.
    implicitHeight: TvFocus.enabled ? 0 : 32
    width: parent ? parent.width : 800

    MouseArea {
        id: dragArea
        objectName: "titleBarDrag"
        anchors.left: parent.left
        anchors.right: buttons.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        acceptedButtons: Qt.LeftButton
        // The move is handed to the window manager only once the pointer
        // travels: a window manager that takes the pointer on the press
        // would swallow the second click of a double click.
        property point pressedAt
        property bool moving: false
        onPressed: (mouse) => {
            pressedAt = Qt.point(mouse.x, mouse.y)
            moving = false
        }
        onPositionChanged: (mouse) => {
            if (!pressed || moving || !bar.window)
                return
            const d = Qt.styleHints.startDragDistance
            if (Math.abs(mouse.x - pressedAt.x) >= d || Math.abs(mouse.y - pressedAt.y) >= d) {
                moving = true
                bar.window.startSystemMove()
            }
        }
        onDoubleClicked: bar.toggleMaximized()
    }

    Row {
        id: buttons
        anchors.right: parent.right
        height: parent.height

        Repeater {
            model: [
                { key: "minimize", icon: "minimize", tip: qsTr("Minimize"), hover: "#272727" },
                { key: "maximize", icon: bar.maximized ? "filter_none" : "crop_square",
                  tip: bar.maximized ? qsTr("Restore") : qsTr("Maximize"), hover: "#272727" },
                { key: "close", icon: "close", tip: qsTr("Close"), hover: "#E81123" }
            ]
            delegate: Item {
                id: control
                required property var modelData
                objectName: "titleBar_" + modelData.key
                width: 46
                height: 32
                function act() {
                    const w = bar.window
                    if (!w)
                        return
                    if (control.modelData.key === "minimize")
                        w.showMinimized()
                    else if (control.modelData.key === "maximize")
                        bar.toggleMaximized()
                    else
                        w.close()
                }
                Rectangle {
                    anchors.fill: parent
                    color: areaPointer.hovered ? control.modelData.hover : "transparent"
                }
                AppIcon {
                    anchors.centerIn: parent
                    name: control.modelData.icon
                    size: 16
                    color: Qt.rgba(1, 1, 1, 0.7)
                }
                MouseArea {
                    id: area
                    // Read from the pointer's place at every move (see TvScaleFocus).
                    HoverHandler { id: areaPointer }
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: control.act()
                    AppToolTip {
                        visible: areaPointer.hovered
                        delay: 500
                        text: control.modelData.tip
                    }
                }
            }
        }
    }
}
