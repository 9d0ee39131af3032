import QtQuick
import QtQuick.Layouts
import Noxa

// The frame of every side panel: a dimmed layer over the player and a dark
// column sliding in from the right edge, with a title bar, a close button and
// one content. A tap on the dimmed area, the close button or Escape closes it.
FocusScope {
    id: root

    property bool open: false
    property string title: ""
    property real panelWidth: 360
    property bool mobile: false
    property Component content: null
    readonly property real s: TvFocus.enabled ? 1.5 : 1
    readonly property real shownWidth: mobile ? width * 0.75 : panelWidth
    readonly property bool settled: open && !slide.running
    // How far the panel has slid in. Only opening and closing slide it: its
    // place follows the player's width at once (a closed panel that slid
    // after a change of size crossed the whole player, also as the player
    // opened, slowly on a busy machine).
    property real shown: open ? 1 : 0
    Behavior on shown { NumberAnimation { id: slide; duration: 250; easing.type: Easing.OutCubic } }

    signal closeRequested()

    visible: open || slide.running
    // The keyboard stays in the panel while it is open: Tab comes round
    // within it, and no arrow reaches the player behind (volume, seek).
    readonly property bool keyboardFence: open
    Keys.onEscapePressed: root.closeRequested()
    Keys.onBackPressed: root.closeRequested()
    Keys.onPressed: (event) => {
        event.accepted = !TvFocus.enabled && (event.key === Qt.Key_Up || event.key === Qt.Key_Down
                                              || event.key === Qt.Key_Left || event.key === Qt.Key_Right)
    }

    Rectangle {
        objectName: "sidePanelBarrier"
        anchors.fill: parent
        color: "black"
        opacity: root.open ? 0.54 : 0
        Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onClicked: root.closeRequested()
            onWheel: (wheel) => { wheel.accepted = true }
        }
    }

    Item {
        id: panel
        objectName: "sidePanel"
        width: root.shownWidth
        height: parent.height
        x: root.width - width * root.shown
        clip: true

        // Left corners round, right corners square.
        Rectangle {
            anchors.fill: parent
            anchors.rightMargin: -16
            radius: 16
            color: "#1A1A1A"
        }
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons; onWheel: (wheel) => { wheel.accepted = false } }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            Item {
                id: titleBar
                Layout.fillWidth: true
                implicitHeight: header.implicitHeight + 32 * root.s
                // The close button is a stop of its own above the content: Up
                // from the content's top reaches it, Down goes back into the
                // content; no arrow leaves the panel for the player behind it.
                readonly property bool tvFocusGroup: true
                Keys.onPressed: (event) => {
                    if (!TvFocus.enabled)
                        return
                    if (event.key === Qt.Key_Down)
                        TvFocus.focusFirst(group)
                    event.accepted = event.key === Qt.Key_Down || event.key === Qt.Key_Up
                                     || event.key === Qt.Key_Left || event.key === Qt.Key_Right
                }
                RowLayout {
                    id: header
                    anchors.fill: parent
                    anchors.leftMargin: 20 * root.s
                    anchors.rightMargin: 20 * root.s - 8
                    // The TV theme's title is large for the panel's width:
                    // a long title takes a second line rather than losing words.
                    AppText {
                        objectName: "sidePanelTitle"
                        Layout.fillWidth: true
                        text: root.title
                        color: "white"
                        font.pixelSize: Theme.titleLargeSize
                        font.weight: Font.DemiBold
                        wrapMode: Text.WordWrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    PlayerControlButton {
                        id: closeButton
                        objectName: "sidePanelClose"
                        iconName: "close"
                        iconSize: 22
                        iconColor: Qt.rgba(1, 1, 1, 0.7)
                        minWidth: 32 * root.s
                        minHeight: 32 * root.s
                        implicitWidth: 36 * root.s
                        implicitHeight: 36 * root.s
                        scale_: 1
                        tooltip: qsTr("Close")
                        onTapped: root.closeRequested()
                    }
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Qt.rgba(1, 1, 1, 0.08)
                }
            }
            TvFocusGroup {
                id: group
                Layout.fillWidth: true
                Layout.fillHeight: true
                focus: true
                Keys.onPressed: (event) => {
                    if (TvFocus.enabled && event.key === Qt.Key_Up) {
                        closeButton.forceActiveFocus()
                        event.accepted = true
                    }
                }
                Loader {
                    id: loader
                    objectName: "sidePanelContent"
                    anchors.fill: parent
                    active: root.open || slide.running
                    sourceComponent: root.content
                    focus: true
                }
            }
        }
    }

    // The focus moves into the panel as it opens: the remote's to the panel's
    // own current row (if any) through its autofocus, the keyboard's to that
    // row too, else to the first control (the close button when the content
    // has none).
    // The host (`PlayerPanelHost.holdKeys`) calls `takeKeys` whenever the
    // keys are not on one of its shown controls: as it opens, and whenever
    // they would go astray while it is open.
    onOpenChanged: if (open)
        root.forceActiveFocus()
    function takeKeys() {
        if (!root.open)
            return
        if (TvFocus.enabled) {
            if (!TvFocus.focusFirst(group))
                closeButton.forceActiveFocus()
            return
        }
        const entry = KeyboardFocus.startIn(group) || closeButton
        entry.forceActiveFocus(Qt.TabFocusReason)
    }
}
