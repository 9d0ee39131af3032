import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noxa

// Name, program path, argument template and icon of a new custom player.
// "Add" with a blank name or path does nothing and keeps the dialog open.
TvDialog {
    id: dialog
    objectName: "addExternalPlayerDialog"

    property ExternalPlayerSettingsController controller

    function ask() { result = undefined; open() }

    contentComponent: Component {
        Rectangle {
            id: box
            readonly property real unit: TvFocus.enabled ? 1.5 : 1
            property string iconId: "generic"
            implicitWidth: 460 * unit
            implicitHeight: column.implicitHeight + 40
            radius: 12
            color: "#1E1E1E"
            border.width: 1
            border.color: "#3A3A3A"

            FilePicker {
                id: picker
                objectName: "newPlayerPicker"
                title: qsTr("Executable Path")
                onPicked: (url) => pathField.text = SettingsLogic.localPath(url)
            }

            ColumnLayout {
                id: column
                anchors.fill: parent
                anchors.margins: 20
                spacing: 10
                AppText {
                    text: qsTr("Add External Player")
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.titleLargeSize
                    font.weight: Font.DemiBold
                }
                AppText { text: qsTr("Player Name"); color: Theme.textSecondary; font.pixelSize: Theme.bodySmallSize }
                SettingsTextField {
                    id: nameField
                    objectName: "newPlayerName"
                    Layout.fillWidth: true
                    placeholderText: qsTr("e.g. VLC")
                }
                AppText { text: qsTr("Executable Path"); color: Theme.textSecondary; font.pixelSize: Theme.bodySmallSize }
                RowLayout {
                    Layout.fillWidth: true
                    SettingsTextField {
                        id: pathField
                        objectName: "newPlayerPath"
                        Layout.fillWidth: true
                        placeholderText: qsTr("e.g. /usr/bin/vlc")
                    }
                    HeaderIconButton {
                        objectName: "newPlayerPickPath"
                        iconName: "folder"
                        tooltip: qsTr("Executable Path")
                        onClicked: picker.open()
                    }
                }
                AppText { text: qsTr("Argument Template"); color: Theme.textSecondary; font.pixelSize: Theme.bodySmallSize }
                SettingsTextField {
                    id: argsField
                    objectName: "newPlayerArgs"
                    Layout.fillWidth: true
                    text: SettingsLogic.defaultPlayerArguments()
                    placeholderText: qsTr("e.g. ") + SettingsLogic.defaultPlayerArguments()
                }
                AppText {
                    text: qsTr("Use {url} as the video stream URL")
                    color: Theme.textTertiary
                    font.pixelSize: Theme.bodySmallSize
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: SettingsLogic.playerIconChoices()
                        delegate: TvFocusableButton {
                            id: choice
                            required property var modelData
                            readonly property bool chosen: box.iconId === modelData.id
                            objectName: "iconChoice_" + modelData.id
                            radius: 10
                            onTapped: box.iconId = choice.modelData.id
                            Rectangle {
                                width: 48 * box.unit
                                height: width
                                radius: 10
                                color: choice.tvFocused ? "transparent" : choice.chosen ? Theme.accent : "#333333"
                                AppIcon {
                                    anchors.centerIn: parent
                                    name: choice.modelData.glyph
                                    color: choice.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : choice.chosen ? "white" : "#9E9E9E"
                                }
                            }
                        }
                    }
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
                        objectName: "addPlayerConfirm"
                        text: qsTr("Add")
                        fill: Theme.accent
                        foreground: "white"
                        onClicked: {
                            if (dialog.controller && dialog.controller.add(nameField.text, pathField.text, argsField.text, box.iconId))
                                dialog.done(true)
                        }
                    }
                }
            }
        }
    }
}
