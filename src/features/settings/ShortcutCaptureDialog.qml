import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noxa

// The key capture dialog: modal, not closed by a tap outside. Every key-down
// goes to the capture (a modifier alone is ignored, Escape cancels);
// "Confirm" is enabled once a key was caught.
TvDialog {
    id: dialog
    objectName: "shortcutCaptureDialog"

    property ShortcutKeyCapture capture
    property string captureTitle

    signal answered(bool confirmed)

    function ask() { result = undefined; open() }

    closePolicy: Popup.NoAutoClose
    // In TV mode too the capture keeps the keys: Escape (and the remote's
    // Back, turned into Escape) cancels, any other key is caught.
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

            // The dialog's own focus: it takes every key while shown.
            FocusScope {
                id: keys
                objectName: "shortcutCaptureKeys"
                anchors.fill: parent
                focus: true
                Component.onCompleted: Qt.callLater(() => keys.forceActiveFocus())
                Keys.onPressed: (event) => {
                    event.accepted = true
                    if (!dialog.capture)
                        return
                    const r = dialog.capture.handleKey(event.key, event.modifiers, event.isAutoRepeat, false)
                    if (r === ShortcutKeyCapture.Cancel)
                        dialog.done(false)
                }
                Keys.onReleased: (event) => { event.accepted = true }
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
                    Layout.fillWidth: true
                    implicitHeight: 64 * box.unit
                    radius: 10
                    color: "#141414"
                    border.width: 2
                    border.color: box.has ? Theme.accent : "#555555"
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
                        objectName: "captureConfirm"
                        text: qsTr("Confirm")
                        activeFocusOnTab: false
                        foreground: box.has ? Theme.accent : "#757575"
                        onClicked: if (box.has) dialog.done(true)
                    }
                }
            }
        }
    }
}
