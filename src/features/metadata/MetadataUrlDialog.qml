import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noxa

// "Add from URL": one address field; "Set URL" resolves with the trimmed
// text, Cancel or a tap outside with nothing. Enter does not send.
TvDialog {
    id: dialog
    objectName: "metadataUrlDialog"

    contentComponent: Component {
        Rectangle {
            id: box
            readonly property real unit: TvFocus.enabled ? 1.5 : 1
            implicitWidth: 460 * unit
            implicitHeight: layout.implicitHeight + 40 * unit
            radius: 12
            color: Theme.dialogColor
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.08)

            ColumnLayout {
                id: layout
                anchors.fill: parent
                anchors.margins: 20 * box.unit
                spacing: 16 * box.unit
                AppText {
                    text: qsTr("Add from URL")
                    color: Theme.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: 18 * box.unit
                    font.weight: Font.DemiBold
                }
                LoginTextField {
                    id: urlField
                    objectName: "metadataUrlField"
                    Layout.fillWidth: true
                    hint: qsTr("Enter image URL")
                    iconName: "link"
                    autofocus: true
                    field.inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                    Component.onCompleted: if (!TvFocus.enabled) field.forceActiveFocus()
                }
                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    spacing: 8
                    PillButton {
                        text: qsTr("Cancel")
                        foreground: Theme.textSecondary
                        onClicked: dialog.done(undefined)
                    }
                    PillButton {
                        objectName: "metadataUrlSet"
                        text: qsTr("Set URL")
                        fill: Theme.accent
                        foreground: "white"
                        onClicked: dialog.done(urlField.text.trim())
                    }
                }
            }
        }
    }
}
