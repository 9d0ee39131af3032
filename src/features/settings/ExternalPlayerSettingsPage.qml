import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noxa

// The external players items can be handed to: each entry's program path
// (typed or picked), custom entries added and removed. The list is stored
// at once by its notifier.
Column {
    id: page
    objectName: "externalPlayerSettingsPage"

    readonly property var players: AppScope.externalPlayers.players
    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    property string removeId: ""

    width: parent ? parent.width : 600
    spacing: 12

    ExternalPlayerSettingsController { id: controller }

    SettingsConfirmDialog {
        id: removeDialog
        title: qsTr("Tip")
        confirmText: qsTr("Delete")
        destructive: true
        onAnswered: (yes) => { if (yes) controller.remove(page.removeId) }
    }
    AddExternalPlayerDialog {
        id: addDialog
        controller: controller
    }

    AppText {
        objectName: "noExternalPlayers"
        visible: page.players.length === 0
        width: parent.width
        height: visible ? 120 : 0
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: qsTr("No external players available")
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyLargeSize
    }

    // By count, so a stored keystroke re-reads the entry instead of building
    // the tile (and its field with the focus) anew.
    Repeater {
        model: page.players.length
        delegate: Rectangle {
            id: tile
            required property int index
            readonly property var modelData: page.players[index] || ({})
            readonly property string pathState: SettingsLogic.executableState(pathField.text)
            objectName: "playerTile_" + modelData.id
            width: page.width
            height: tileColumn.implicitHeight + 24
            radius: 12
            color: "#222222"

            // The field follows the stored path when it changes elsewhere
            // (the folder button); typing keeps the field as typed.
            property string lastTaken
            Component.onCompleted: { lastTaken = modelData.executablePath || ""; pathField.text = lastTaken }
            onModelDataChanged: {
                const path = modelData.executablePath || ""
                if (path !== lastTaken) {
                    lastTaken = path
                    if (pathField.text !== lastTaken)
                        pathField.text = lastTaken
                }
            }

            FilePicker {
                id: picker
                objectName: "executablePicker"
                title: qsTr("Executable Path")
                onPicked: (url) => controller.setPath(tile.modelData.id, SettingsLogic.localPath(url))
            }

            Column {
                id: tileColumn
                x: 16
                y: 12
                width: parent.width - 32
                spacing: 10
                Item {
                    width: parent.width
                    height: 36 * page.unit
                    AppIcon {
                        id: glyph
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        name: tile.modelData.glyph
                        color: Theme.accent
                    }
                    AppText {
                        anchors.left: glyph.right
                        anchors.leftMargin: 12
                        anchors.right: trailing.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: tile.modelData.name
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodyLargeSize
                        font.weight: Font.Medium
                    }
                    Item {
                        id: trailing
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: tile.modelData.isBuiltin ? builtin.width : del.width
                        height: parent.height
                        Rectangle {
                            id: builtin
                            objectName: "builtinBadge"
                            visible: tile.modelData.isBuiltin
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.right: parent.right
                            width: builtinText.implicitWidth + 16
                            height: 22 * page.unit
                            radius: 6
                            color: Qt.rgba(0.32, 0.71, 0.29, 0.18)
                            AppText {
                                id: builtinText
                                anchors.centerIn: parent
                                text: qsTr("Built-in")
                                color: Theme.accent
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.labelSmallSize
                            }
                        }
                        HeaderIconButton {
                            id: del
                            objectName: "deletePlayer"
                            visible: !tile.modelData.isBuiltin
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            iconName: "delete"
                            iconSize: 20 * page.unit
                            tooltip: qsTr("Delete")
                            onClicked: {
                                page.removeId = tile.modelData.id
                                removeDialog.text = qsTr("Tip: Delete %1?").arg(tile.modelData.name)
                                removeDialog.ask()
                            }
                        }
                    }
                }
                Item {
                    width: parent.width
                    height: 40 * page.unit
                    SettingsTextField {
                        id: pathField
                        objectName: "playerPath"
                        anchors.left: parent.left
                        anchors.right: folder.left
                        anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        font.pixelSize: Theme.bodySmallSize
                        placeholderText: qsTr("Click to select executable...")
                        textColor: tile.pathState === "file" ? Theme.accent : tile.pathState === "missing" ? Theme.error : Theme.textSecondary
                        // The same meaning in dark on the remote's white box.
                        litTextColor: tile.pathState === "file" ? "#1B5E20" : tile.pathState === "missing" ? "#C62828" : Qt.rgba(0, 0, 0, 0.87)
                        onTextEdited: controller.setPath(tile.modelData.id, text)
                    }
                    HeaderIconButton {
                        id: folder
                        objectName: "pickExecutable"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        iconName: "folder"
                        iconSize: 20 * page.unit
                        tooltip: qsTr("Executable Path")
                        onClicked: picker.open()
                    }
                }
            }
        }
    }

    PillButton {
        objectName: "addCustomPlayer"
        visible: page.players.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTr("Add Custom Player")
        iconName: "add"
        onClicked: addDialog.ask()
    }
    Item { width: 1; height: 8 }
}
