import QtQuick
import QtQuick.Layouts
import Noxa

// A question with "Cancel" (no) and a confirming button (yes); a tap outside
// answers nothing, which every caller takes as no. `answered(true)` comes
// only from the confirming button. The keys and the remote start on the
// confirming button, unless it destroys (`destructive`: it is red then): a
// stray Enter must not clear a cache or sign the user out, so such a
// question starts on Cancel.
TvDialog {
    id: dialog
    objectName: "settingsConfirmDialog"

    property string title
    property string text
    property string confirmText: qsTr("Confirm")
    property bool destructive: false

    signal answered(bool yes)

    function ask() { result = undefined; open() }

    onFinished: (value) => dialog.answered(value === true)

    contentComponent: Component {
        Rectangle {
            readonly property real unit: TvFocus.enabled ? 1.5 : 1
            implicitWidth: 400 * unit
            implicitHeight: column.implicitHeight + 40
            radius: 12
            color: "#1E1E1E"
            border.width: 1
            border.color: "#3A3A3A"
            ColumnLayout {
                id: column
                anchors.fill: parent
                anchors.margins: 20
                spacing: 16
                AppText {
                    objectName: "confirmTitle"
                    Layout.fillWidth: true
                    text: dialog.title
                    wrapMode: Text.Wrap
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.titleLargeSize
                    font.weight: Font.DemiBold
                }
                AppText {
                    objectName: "confirmText"
                    Layout.fillWidth: true
                    visible: dialog.text !== ""
                    text: dialog.text
                    wrapMode: Text.Wrap
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMediumSize
                }
                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    spacing: 8
                    PillButton {
                        objectName: "confirmCancel"
                        text: qsTr("Cancel")
                        autofocus: dialog.destructive
                        foreground: Theme.textSecondary
                        onClicked: dialog.done(false)
                    }
                    PillButton {
                        objectName: "confirmYes"
                        text: dialog.confirmText
                        autofocus: !dialog.destructive
                        foreground: dialog.destructive ? Theme.error : Theme.accent
                        onClicked: dialog.done(true)
                    }
                }
            }
        }
    }
}
