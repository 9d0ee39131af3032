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
        // Every control is a focus target too, so a remote reaches the history.
        TvFocusHighlight {
            objectName: "historyEditButton"
            visible: !section.editing
            focusable: visible
            desktopKeys: true
            radius: 16
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            onSelected: section.editingRequested(true)
            AppIcon {
                anchors.centerIn: parent
                name: "edit"
                size: 18
                color: parent.tvFocused ? parent.contentColor : Theme.textSecondary
            }
            TapHandler { onTapped: section.editingRequested(true) }
        }
        Row {
            visible: section.editing
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 16
            TvFocusHighlight {
                objectName: "historyDeleteAll"
                focusable: section.editing
                desktopKeys: true
                radius: 4
                width: deleteAll.implicitWidth + 8
                height: 28
                onSelected: section.clearRequested()
                AppText {
                    id: deleteAll
                    anchors.centerIn: parent
                    text: qsTr("Delete All")
                    color: parent.tvFocused ? parent.contentColor : Theme.error
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMediumSize
                }
                TapHandler { onTapped: section.clearRequested() }
            }
            TvFocusHighlight {
                objectName: "historyCancel"
                focusable: section.editing
                desktopKeys: true
                radius: 4
                width: cancelText.implicitWidth + 8
                height: 28
                onSelected: section.editingRequested(false)
                AppText {
                    id: cancelText
                    anchors.centerIn: parent
                    text: qsTr("Cancel")
                    color: parent.tvFocused ? parent.contentColor : Theme.textSecondary
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMediumSize
                }
                TapHandler { onTapped: section.editingRequested(false) }
            }
        }
    }

    ListView {
        // The remote moves between the cells; the view takes no arrows of its own.
        keyNavigationEnabled: !TvFocus.enabled
        width: parent.width
        height: 36
        orientation: ListView.Horizontal
        spacing: 8
        clip: !TvFocus.enabled
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: 2000
        model: section.entries
        delegate: TvFocusHighlight {
            id: chip
            required property string modelData
            required property int index
            objectName: "historyEntry_" + index
            desktopKeys: true
            activeFocusOnTab: !TvFocus.enabled
            radius: 18
            height: 36
            width: chipRow.width
            // Choosing a chip searches it; while editing it removes it.
            onSelected: section.editing ? section.removeRequested(modelData) : section.entryTapped(modelData)

            Rectangle {
                anchors.fill: parent
                radius: 18
                color: chip.tvFocused ? "transparent" : Qt.rgba(1, 1, 1, 0.06)
                border.width: 1
                border.color: section.editing ? Qt.rgba(1, 0.3, 0.3, 0.5) : Qt.rgba(1, 1, 1, 0.2)
            }
            Row {
                id: chipRow
                height: parent.height
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: 14
                    rightPadding: section.editing ? 0 : 14
                    text: chip.modelData
                    textFormat: Text.PlainText
                    color: chip.tvFocused ? chip.contentColor : "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodyMediumSize
                    TapHandler {
                        enabled: !section.editing
                        onTapped: section.entryTapped(chip.modelData)
                        onLongPressed: section.editingRequested(true)
                    }
                }
                Item {
                    visible: section.editing
                    width: 34
                    height: parent.height
                    AppIcon { anchors.centerIn: parent; name: "close"; size: 14; color: Theme.error }
                    TapHandler { onTapped: section.removeRequested(chip.modelData) }
                }
            }
        }
    }
}
