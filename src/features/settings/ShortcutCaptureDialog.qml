import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noxa

// The key capture dialog: modal, not closed by a tap outside. While the box
// holds the keys every key-down goes to the capture, Enter included (a
// modifier alone is ignored, Escape cancels); Tab and Shift+Tab are refused
// with a line saying why, and the keys stay in the box. Once a key is caught the
// keys move on to "Confirm", where Enter (OK on the remote) saves it; Up,
// Left or Tab either way lead back to the box to catch another, and a click
// on the box does too.
TvDialog {
    id: dialog
    objectName: "shortcutCaptureDialog"

    property ShortcutKeyCapture capture
    property string captureTitle

    signal answered(bool confirmed)

    function ask() { result = undefined; open() }

    closePolicy: Popup.NoAutoClose
    // In TV mode too the capture takes the keys first: Escape (and the
    // remote's Back, turned into Escape) cancels, any other key is caught.
    focusFirstOnOpen: false
    onFinished: (value) => dialog.answered(value === true)

    contentComponent: Component {
        Rectangle {
            id: box
            readonly property real unit: TvFocus.enabled ? 1.5 : 1
            readonly property bool has: dialog.capture ? dialog.capture.hasKey : false
            implicitWidth: 420 * unit
            implicitHeight: column.implicitHeight + 40
            radius: 12
            color: "#1E1E1E"
            border.width: 1
            border.color: "#3A3A3A"
            focus: true

            // Confirm's keys, looked at before the button's own.
            Item {
                id: confirmKeys
                Keys.onPressed: (event) => {
                    if (!dialog.capture)
                        return
                    switch (dialog.capture.keyOnConfirm(event.key, event.modifiers, event.isAutoRepeat)) {
                    case ShortcutKeyCapture.Press:
                        event.accepted = false
                        break
                    case ShortcutKeyCapture.Recapture:
                        catcher.forceActiveFocus(Qt.BacktabFocusReason)
                        event.accepted = true
                        break
                    case ShortcutKeyCapture.Dismiss:
                        dialog.done(false)
                        event.accepted = true
                        break
                    default:
                        event.accepted = true
                    }
                }
            }

            ColumnLayout {
                id: column
                anchors.fill: parent
                anchors.margins: 20
                spacing: 16
                Row {
                    spacing: 10
                    AppIcon { name: "keyboard"; color: Theme.accent; anchors.verticalCenter: parent.verticalCenter }
                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: dialog.captureTitle
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.titleLargeSize
                        font.weight: Font.DemiBold
                    }
                }
                Rectangle {
                    id: catcher
                    objectName: "shortcutCaptureKeys"
                    Layout.fillWidth: true
                    implicitHeight: 64 * box.unit
                    radius: 10
                    color: "#141414"
                    // Back here after a catch, the remote sees the box lit.
                    border.width: TvFocus.enabled && catcher.activeFocus && box.has ? 3 : 2
                    border.color: TvFocus.enabled && catcher.activeFocus && box.has ? "white"
                                : box.has ? Theme.accent : "#555555"
                    focus: true
                    activeFocusOnTab: !TvFocus.enabled
                    Component.onCompleted: Qt.callLater(() => catcher.forceActiveFocus())
                    Keys.onPressed: (event) => {
                        event.accepted = true
                        if (!dialog.capture)
                            return
                        const r = dialog.capture.handleKey(event.key, event.modifiers, event.isAutoRepeat, false)
                        if (r === ShortcutKeyCapture.Cancel)
                            dialog.done(false)
                        else if (r === ShortcutKeyCapture.Captured)
                            confirm.forceActiveFocus(Qt.TabFocusReason)
                    }
                    Keys.onReleased: (event) => { event.accepted = true }
                    FocusRing {
                        anchors.fill: parent
                        radius: parent.radius
                        shown: catcher.activeFocus
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: catcher.forceActiveFocus()
                    }
                    AppText {
                        objectName: "shortcutCaptureLabel"
                        anchors.centerIn: parent
                        text: box.has ? dialog.capture.label : qsTr("Press any key to set shortcut")
                        color: box.has ? "white" : "#9E9E9E"
                        font.family: Theme.fontFamily
                        font.pixelSize: box.has ? Theme.titleLargeSize : Theme.bodyLargeSize
                        font.weight: box.has ? Font.Medium : Font.Normal
                    }
                }
                Row {
                    spacing: 8
                    Repeater {
                        model: [
                            { name: "Ctrl", on: dialog.capture && dialog.capture.control },
                            { name: "Shift", on: dialog.capture && dialog.capture.shift },
                            { name: "Alt", on: dialog.capture && dialog.capture.alt }
                        ]
                        delegate: Rectangle {
                            required property var modelData
                            width: chipText.implicitWidth + 24
                            height: 30 * box.unit
                            radius: height / 2
                            color: modelData.on ? Theme.accent : "transparent"
                            border.width: modelData.on ? 0 : 1
                            border.color: "#757575"
                            AppText {
                                id: chipText
                                anchors.centerIn: parent
                                text: parent.modelData.name
                                color: parent.modelData.on ? "white" : "#9E9E9E"
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.bodyMediumSize
                            }
                        }
                    }
                }
                AppText {
                    objectName: "shortcutCaptureRefused"
                    Layout.fillWidth: true
                    visible: dialog.capture ? dialog.capture.refused : false
                    text: qsTr("Tab moves between controls and cannot be a shortcut")
                    wrapMode: Text.Wrap
                    color: Theme.error
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySmallSize
                }
                AppText {
                    text: qsTr("Press ESC to cancel")
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySmallSize
                }
                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    spacing: 8
                    PillButton {
                        objectName: "captureCancel"
                        text: qsTr("Cancel")
                        foreground: Theme.textSecondary
                        activeFocusOnTab: false
                        onClicked: dialog.done(false)
                    }
                    PillButton {
                        id: confirm
                        objectName: "captureConfirm"
                        text: qsTr("Confirm")
                        focusable: box.has
                        foreground: box.has ? Theme.accent : "#757575"
                        onClicked: if (box.has) dialog.done(true)
                        // Ahead of the button's own keys, which would take the
                        // arrows to Cancel or out of the dialog.
                        Keys.forwardTo: [confirmKeys]
                    }
                }
            }
        }
    }
}
