import QtQuick
import Noxa

// First tab: what is matched and loaded, and the way to the other two tabs.
Flickable {
    id: root
    objectName: "danmakuInfoTab"
    property var panel: null
    property real s: 1
    readonly property bool matched: panel ? panel.matched : false
    signal tapOutside()

    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight + 32 * s
    boundsBehavior: Flickable.StopAtBounds
    // Under the content: a tap that no control takes reaches it.
    MouseArea {
        width: root.width
        height: Math.max(root.height, root.contentHeight)
        onClicked: root.tapOutside()
    }

    Column {
        id: column
        x: 16 * root.s
        y: 16 * root.s
        width: root.width - 32 * root.s
        spacing: 12 * root.s

        Rectangle {
            objectName: "danmakuInfoCard"
            width: parent.width
            height: card.implicitHeight + 32 * root.s
            radius: 8
            color: "#1E1E1E"
            Column {
                id: card
                x: 16 * root.s
                y: 16 * root.s
                width: parent.width - 32 * root.s
                spacing: 12 * root.s
                Row {
                    spacing: 8 * root.s
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: root.matched ? "check_circle" : "info"
                        color: root.matched ? "#52B54B" : "#FF9800"
                        size: 20 * root.s
                    }
                    AppText {
                        objectName: "danmakuInfoHeading"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.matched ? qsTr("Current Danmaku Source") : qsTr("No Source Matched")
                        color: "white"
                        font.pixelSize: TvFocus.enabled ? Theme.titleMediumSize : 15
                        font.weight: Font.DemiBold
                    }
                }
                Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.1) }
                AppText {
                    objectName: "danmakuInfoHint"
                    visible: !root.matched
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: qsTr("No danmaku source matched, please search and match in Manual Match tab")
                    color: Theme.textSecondary
                    font.pixelSize: TvFocus.enabled ? Theme.bodyMediumSize : 13
                }
                Repeater {
                    model: root.matched && root.panel ? [
                        { icon: "movie_outlined", label: qsTr("Anime"), value: root.panel.animeTitle },
                        { icon: "video_collection_outlined", label: qsTr("Episode"), value: root.panel.episodeTitle },
                        { icon: "source", label: qsTr("Platform"), value: root.panel.platformName },
                        { icon: "chat_bubble_outline", label: qsTr("Count"), value: root.panel.countText }
                    ] : []
                    delegate: Row {
                        id: infoRow
                        required property var modelData
                        objectName: "danmakuInfoRow_" + modelData.label
                        width: card.width
                        spacing: 8 * root.s
                        DanmakuPanelIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: infoRow.modelData.icon
                            size: 16 * root.s
                            color: "#999999"
                        }
                        AppText {
                            id: label
                            anchors.verticalCenter: parent.verticalCenter
                            text: infoRow.modelData.label
                            color: Theme.textSecondary
                            font.pixelSize: TvFocus.enabled ? Theme.bodyLargeSize : Theme.bodyMediumSize
                        }
                        AppText {
                            objectName: "value"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(0, infoRow.width - label.width - 16 * root.s - 2 * infoRow.spacing)
                            horizontalAlignment: Text.AlignRight
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            text: infoRow.modelData.value
                            color: "white"
                            font.pixelSize: TvFocus.enabled ? Theme.titleMediumSize : Theme.labelLargeSize
                            font.weight: Font.Medium
                        }
                    }
                }
            }
        }

        AppText {
            topPadding: 8 * root.s
            text: qsTr("Quick Actions")
            color: "white"
            font.pixelSize: TvFocus.enabled ? Theme.titleMediumSize : Theme.labelLargeSize
            font.weight: Font.DemiBold
        }
        // Side by side while both labels fit half the width, else one under
        // the other; side by side they are as tall as the taller.
        Flow {
            id: actions
            width: parent.width
            spacing: 12 * root.s
            readonly property real half: (width - spacing) / 2
            readonly property real buttonWidth: manualMatch.naturalWidth <= half && adjustStyle.naturalWidth <= half
                                                ? half : width
            readonly property real buttonHeight: Math.max(manualMatch.implicitHeight, adjustStyle.implicitHeight)
            DanmakuPanelActionButton {
                id: manualMatch
                objectName: "danmakuManualMatchButton"
                width: actions.buttonWidth
                height: actions.buttonHeight
                s: root.s
                iconName: "switch_video"
                label: qsTr("Manual Match")
                primary: true
                onActivated: root.panel.selectedTab = 2
            }
            DanmakuPanelActionButton {
                id: adjustStyle
                objectName: "danmakuAdjustStyleButton"
                width: actions.buttonWidth
                height: actions.buttonHeight
                s: root.s
                iconName: "tune"
                label: qsTr("Adjust Style")
                primary: false
                onActivated: root.panel.selectedTab = 1
            }
        }
    }
}
