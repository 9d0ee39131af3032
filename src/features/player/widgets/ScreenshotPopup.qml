import QtQuick
import QtQuick.Layouts
import Noxa

// The captured frame with Close, Copy and Save. Keeping the image, the 8 s
// display time, saving and copying belong to the screenshot controller.
Rectangle {
    id: root
    property string imageSource: ""
    property bool mobile: false
    // The pointer is over the card (its time waits meanwhile).
    readonly property bool pointerOver: hover.hovered
    // The keys (or the remote) moved from one of its buttons to another: the
    // user is on the way to one, and the card must not go from under them
    // (the 8 s ran out as the keys reached Save on a slow machine; Enter then
    // opened no picker and the next Escape left the player). Keys the card
    // took as it showed, never moved, hold nothing: left alone it still goes.
    property bool keysMoved: false
    property Item keysWereOn: null
    // Its time waits while either holds it.
    readonly property bool held: pointerOver || keysMoved
    function within(item) {
        for (let p = item; p; p = p.parent)
            if (p === root)
                return true
        return false
    }
    Connections {
        target: root.Window.window
        ignoreUnknownSignals: true
        function onActiveFocusItemChanged() {
            const f = root.Window.activeFocusItem
            if (!f || !root.within(f)) {
                root.keysWereOn = null
                return
            }
            if (root.keysWereOn && root.keysWereOn !== f)
                root.keysMoved = true
            root.keysWereOn = f
        }
    }
    // The remote's arrows stay within the card while it holds the focus, and
    // so do the keyboard's Tab and arrows.
    readonly property bool tvFocusGroup: true
    readonly property bool keyboardFence: true
    signal close()
    signal save()
    signal copy()
    // The card stands aside while the folder picker of its Save shows; when
    // it comes back (the picker cancelled) the keys go back to Save, which
    // opened the picker, not to the Close a card starts on.
    property bool picking: false
    property bool backFromPicker: false
    onPickingChanged: if (picking) backFromPicker = true
    onVisibleChanged: if (!visible && !picking) {
        backFromPicker = false
        keysMoved = false
        keysWereOn = null
    }
    // Where the keys (or the remote) go as the card shows.
    function keysEntry() {
        return backFromPicker ? saveButton : KeyboardFocus.startIn(root)
    }

    // The widest the window leaves it (the page sets it).
    property real maxWidth: Infinity
    // As wide as its title and buttons need, at least the usual 240 or 300:
    // a fixed card cut its title in longer languages ("スクリーンショット…").
    width: Math.min(maxWidth, Math.max(mobile ? 240 : 300,
                                       header.implicitWidth + column.anchors.margins * 2,
                                       buttons.implicitWidth + column.anchors.margins * 2))
    height: column.implicitHeight + 24
    radius: 12
    color: Qt.rgba(0, 0, 0, 0.9)
    border.width: 1
    border.color: Qt.rgba(0x52 / 255, 0xB5 / 255, 0x4B / 255, 0.6)

    HoverHandler { id: hover }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 10
        RowLayout {
            id: header
            Layout.fillWidth: true
            spacing: 8
            PlayerIcon { Layout.preferredWidth: 20; Layout.preferredHeight: 20; name: "camera"; color: "#52B54B" }
            AppText {
                objectName: "screenshotTitle"
                Layout.fillWidth: true
                text: qsTr("Screenshot Captured")
                color: "white"
                font.pixelSize: Theme.labelLargeSize
                font.weight: Font.Medium
                elide: Text.ElideRight
            }
            PlayerIcon {
                Layout.preferredWidth: 18; Layout.preferredHeight: 18
                name: "close"
                color: Qt.rgba(1, 1, 1, 0.54)
                MouseArea {
                    // The keys' way to it is the Close button below.
                    readonly property Item keyboardTwin: closeButton
                    anchors.fill: parent
                    anchors.margins: -6
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.close()
                }
            }
        }
        Image {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(root.mobile ? 135 : 170, width * 9 / 16)
            fillMode: Image.PreserveAspectFit
            source: root.imageSource
            sourceSize.width: 600
            asynchronous: true
        }
        RowLayout {
            id: buttons
            Layout.alignment: Qt.AlignRight
            spacing: 6
            PlayerTextButton {
                id: closeButton
                objectName: "screenshotClose"
                text: qsTr("Close")
                mobile: root.mobile
                autofocus: true
                onTapped: root.close()
            }
            PlayerTextButton {
                objectName: "screenshotCopy"
                text: qsTr("Copy")
                iconName: "copy"
                mobile: root.mobile
                onTapped: root.copy()
            }
            PlayerTextButton {
                id: saveButton
                objectName: "screenshotSave"
                text: qsTr("Save")
                iconName: "save"
                mobile: root.mobile
                emphasis: true
                onTapped: root.save()
            }
        }
    }
}
