import QtQuick
import QtQuick.Layouts
import Noxa

// The comment service address. Blank means the official service; anything
// else must be an absolute http(s) address with a host, or it is refused
// with a note and the dialog stays open.
TvDialog {
    id: dialog
    objectName: "danmakuApiUrlDialog"

    property DanmakuSettingsPageModel pageModel

    function ask() { result = undefined; open() }

    contentComponent: Component {
        Rectangle {
            id: box
            readonly property real unit: TvFocus.enabled ? 1.5 : 1
            property bool refused: false
            implicitWidth: 460 * unit
            implicitHeight: column.implicitHeight + 40
            radius: 12
            color: "#1E1E1E"
            border.width: 1
            border.color: "#3A3A3A"

            function save() {
                if (dialog.pageModel && dialog.pageModel.saveApiUrl(field.text))
                    dialog.done(true)
                else
                    box.refused = true
            }

            ColumnLayout {
                id: column
                anchors.fill: parent
                anchors.margins: 20
                spacing: 12
                AppText {
                    text: qsTr("Custom API URL")
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.titleLargeSize
                    font.weight: Font.DemiBold
                }
                AppText {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: qsTr("Leave blank to use official API. For custom API, enter full URL (e.g., %1)").arg("https://example.com/api/v2")
                    color: Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySmallSize
                }
                SettingsTextField {
                    id: field
                    objectName: "apiUrlField"
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    text: dialog.pageModel ? dialog.pageModel.values.customApiUrl || "" : ""
                    placeholderText: SettingsLogic.officialApiUrl()
                    onTextEdited: box.refused = false
                    onAccepted: box.save()
                }
                AppText {
                    objectName: "apiUrlRefused"
                    visible: box.refused
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: qsTr("Enter a full http:// or https:// address, or leave the field blank.")
                    color: Theme.error
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySmallSize
                }
                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    spacing: 8
                    PillButton {
                        text: qsTr("Cancel")
                        foreground: Theme.textSecondary
                        onClicked: dialog.done(false)
                    }
                    PillButton {
                        objectName: "apiUrlSave"
                        text: qsTr("Save")
                        fill: Theme.accent
                        foreground: "white"
                        onClicked: box.save()
                    }
                }
            }
        }
    }
}
