import QtQuick
import QtQuick.Controls
import Noxa

// The past queries as a strip of chips, newest first, with an editing mode
// in which each chip can be removed or all of them at once.
Column {
    id: section
    objectName: "searchHistorySection"

    property var entries: []
    property bool editing: false

    signal editingRequested(bool on)
    signal entryTapped(string text)
    signal removeRequested(string text)
    signal clearRequested()

    spacing: 12

    Item {
        width: parent.width
        height: 32
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("History")
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.titleMediumSize
            font.weight: Font.DemiBold
        }
        ToolButton {
            objectName: "historyEditButton"
            visible: !section.editing
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            contentItem: AppIcon { name: "edit"; size: 18; color: Theme.textSecondary }
            background: null
            onClicked: section.editingRequested(true)
        }
        Row {
            visible: section.editing
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 16
            AppText {
                objectName: "historyDeleteAll"
                text: qsTr("Delete All")
                color: Theme.error
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyMediumSize
                TapHandler { onTapped: section.clearRequested() }
            }
            AppText {
                text: qsTr("Cancel")
                color: Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodyMediumSize
                TapHandler { onTapped: section.editingRequested(false) }
            }
        }
    }

    ListView {
        width: parent.width
        height: 36
        orientation: ListView.Horizontal
        spacing: 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: section.entries
        delegate: Rectangle {
            required property string modelData
            height: 36
            width: chipRow.width
            radius: 18
            color: Qt.rgba(1, 1, 1, 0.06)
            border.width: 1
            border.color: section.editing ? Qt.rgba(1, 0.3, 0.3, 0.5) : Qt.rgba(1, 1, 1, 0.2)

            Row {
                id: chipRow
                height: parent.height
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: 14
                    rightPadding: section.editing ? 0 : 14
                    text: modelData
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMediumSize
                    TapHandler {
                        enabled: !section.editing
                        onTapped: section.entryTapped(modelData)
                        onLongPressed: section.editingRequested(true)
                    }
                }
                Item {
                    visible: section.editing
                    width: 34
                    height: parent.height
                    AppIcon { anchors.centerIn: parent; name: "close"; size: 14; color: Theme.error }
                    TapHandler { onTapped: section.removeRequested(modelData) }
                }
            }
        }
    }
}
