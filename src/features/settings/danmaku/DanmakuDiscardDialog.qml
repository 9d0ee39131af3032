import QtQuick
import Noxa

// Asks before unsaved edits of a list dialog are dropped.
SettingsConfirmDialog {
    objectName: "danmakuDiscardDialog"
    title: qsTr("Tip")
    text: qsTr("Tip: there are unsaved changes. Discard them?")
    confirmText: qsTr("Confirm")
    destructive: true
}
