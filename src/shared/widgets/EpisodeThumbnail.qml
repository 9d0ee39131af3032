import QtQuick
import Noxa

// An episode's picture as the episode lists show it: 16:9 artwork, a thin
// progress bar, a played mark, and on the desktop (when `hoverActions`) a
// veil with a play disc and the played / favourite toggles the list offers.
Item {
    id: root

    property string episodeId
    property string imageTag
    property var positionTicks
    property var runTimeTicks
    property real thumbWidth: 240
    // Zero or less: width × 9 / 16.
    property real thumbHeight: 0
    property bool showProgress: true
    property bool played: false
    // The host's own button may stand over the mark's corner: it hides the mark meanwhile.
    property bool cornerTaken: false
    property bool isFavorite: false
    property bool hoverActions: false
    // Which toggles the list offers; without them the veil only plays.
    property bool canTogglePlayed: false
    property bool canToggleFavorite: false

    signal tapped()
    signal playedToggleRequested()
    signal favoriteToggleRequested()

    readonly property real shownHeight: thumbHeight > 0 ? thumbHeight : thumbWidth * 9 / 16
    readonly property bool overlayEnabled: hoverActions && !TvFocus.enabled
    readonly property bool hovered: overlayEnabled && hover.hovered
    readonly property real progressFraction: showProgress ? ShellLogic.tickProgress(positionTicks, runTimeTicks) : -1
    readonly property string imageUrl: AppScope.shell.imageUrl(episodeId, imageTag)

    width: thumbWidth
    height: shownHeight
    implicitWidth: thumbWidth
    implicitHeight: shownHeight

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: "#303030"
        clip: true

        AppIcon {
            anchors.centerIn: parent
            visible: image.status !== Image.Ready
            name: "play_circle_outline"
            size: 32
            color: Qt.rgba(1, 1, 1, 0.24)
        }
        Image {
            id: image
            objectName: "episodeImage"
            anchors.fill: parent
            source: root.imageUrl
            sourceSize.width: Math.ceil(root.thumbWidth * Screen.devicePixelRatio)
            sourceSize.height: Math.ceil(root.shownHeight * Screen.devicePixelRatio)
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            visible: status === Image.Ready
        }

        Rectangle {
            anchors.fill: parent
            visible: root.overlayEnabled
            color: Qt.rgba(0, 0, 0, 0.6)
            opacity: root.hovered ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200 } }

            Rectangle {
                anchors.centerIn: parent
                width: 48
                height: 48
                radius: 24
                color: Theme.accent
                visible: parent.opacity > 0
                AppIcon { anchors.centerIn: parent; name: "play_arrow"; size: 28; color: "white" }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.tapped()
                }
            }
            Row {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 4
                spacing: 4
                visible: parent.opacity > 0
                Repeater {
                    model: (root.canTogglePlayed ? ["played"] : []).concat(root.canToggleFavorite ? ["favorite"] : [])
                    delegate: Rectangle {
                        id: toggle
                        required property string modelData
                        readonly property bool isPlayedToggle: modelData === "played"
                        width: 26
                        height: 26
                        radius: 4
                        color: Qt.rgba(0, 0, 0, 0.5)
                        AppIcon {
                            anchors.centerIn: parent
                            size: 16
                            name: toggle.isPlayedToggle ? (root.played ? "check_circle" : "check_circle_outline")
                                                        : (root.isFavorite ? "favorite" : "favorite_border")
                            color: toggle.isPlayedToggle ? (root.played ? Theme.accent : "white")
                                                         : (root.isFavorite ? "#E53935" : "white")
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: toggle.isPlayedToggle ? root.playedToggleRequested() : root.favoriteToggleRequested()
                        }
                    }
                }
            }
        }

        Rectangle {
            objectName: "episodeProgress"
            visible: root.progressFraction >= 0
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            width: parent.width * Math.max(0, root.progressFraction)
            height: 3
            color: Theme.accent
        }

        Rectangle {
            objectName: "playedMark"
            visible: root.played && !root.hovered && !root.cornerTaken
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 6
            width: 20
            height: 20
            radius: 10
            color: Theme.accent
            AppIcon { anchors.centerIn: parent; name: "check"; size: 12; color: "white" }
        }
    }

    // Plain taps play when there is no veil (the veil's disc plays instead).
    MouseArea {
        anchors.fill: parent
        z: -1
        enabled: !root.overlayEnabled || TvFocus.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }
    HoverHandler {
        id: hover
        enabled: root.overlayEnabled
        cursorShape: Qt.PointingHandCursor
    }
}
