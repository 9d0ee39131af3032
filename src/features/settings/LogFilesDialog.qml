import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noxa

// The log files by name; a row opens the file's text, read as plain text.
TvDialog {
    id: dialog
    objectName: "logFilesDialog"

    property var files: []
    property string openedPath: ""

    contentComponent: Component {
        Rectangle {
            implicitWidth: 560
            implicitHeight: column.implicitHeight + 40
            radius: 12
            color: "#1E1E1E"
            ColumnLayout {
                id: column
                anchors.fill: parent
                anchors.margins: 20
                spacing: 12
                AppText {
                    text: dialog.openedPath === "" ? qsTr("Logs") : SettingsLogic.fileName(dialog.openedPath)
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.titleLargeSize
                    font.weight: Font.DemiBold
                }
                Repeater {
                    model: dialog.openedPath === "" ? dialog.files : []
                    delegate: SettingsActionRow {
                        required property string modelData
                        Layout.fillWidth: true
                        iconName: "description"
                        label: SettingsLogic.fileName(modelData)
                        onClicked: dialog.openedPath = modelData
                    }
                }
                ScrollView {
                    visible: dialog.openedPath !== ""
                    Layout.fillWidth: true
                    Layout.preferredHeight: visible ? 400 : 0
                    TextArea {
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        text: dialog.openedPath === "" ? "" : SettingsLogic.readLogFile(dialog.openedPath)
                        font.family: "monospace"
                        font.pixelSize: 11
                        color: Theme.textPrimary
                        background: null
                    }
                }
                PillButton {
                    Layout.alignment: Qt.AlignRight
                    text: qsTr("Close")
                    onClicked: {
                        if (dialog.openedPath !== "")
                            dialog.openedPath = ""
                        else
                            dialog.done(undefined)
                    }
                }
            }
        }
    }
}
