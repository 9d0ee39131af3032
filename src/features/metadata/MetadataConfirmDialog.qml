import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noxa

// A question with "Cancel" (false) and a red confirming button (true); a
// tap outside answers nothing.
TvDialog {
    id: dialog
    objectName: "metadataConfirmDialog"

    property string title
    property string confirmText

    contentComponent: Component {
        Rectangle {
            id: box
            readonly property real unit: TvFocus.enabled ? 1.5 : 1
            implicitWidth: 360 * unit
            implicitHeight: layout.implicitHeight + 40 * unit
            radius: 12
            color: Theme.dialogColor
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.08)

            ColumnLayout {
                id: layout
                anchors.fill: parent
                anchors.margins: 20 * box.unit
                spacing: 20 * box.unit
                AppText {
                    Layout.fillWidth: true
                    text: dialog.title
                    wrapMode: Text.Wrap
                    color: Theme.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: 18 * box.unit
                    font.weight: Font.DemiBold
                }
                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    spacing: 8
                    PillButton {
                        text: qsTr("Cancel")
                        foreground: Theme.textSecondary
                        autofocus: true
                        onClicked: dialog.done(false)
                    }
                    PillButton {
                        objectName: "metadataConfirmYes"
                        text: dialog.confirmText
                        fill: "#E53935"
                        foreground: "white"
                        onClicked: dialog.done(true)
                    }
                }
            }
        }
    }
}
