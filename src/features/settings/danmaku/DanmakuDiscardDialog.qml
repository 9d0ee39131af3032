import QtQuick
import Noxa

// Asks before unsaved edits of a list dialog are dropped.
SettingsConfirmDialog {
    objectName: "danmakuDiscardDialog"
    title: qsTr("Tip")
    text: qsTr("Tip") + "：有未保存的更改，确定要放弃吗？"
    confirmText: qsTr("Confirm")
    destructive: true
}
