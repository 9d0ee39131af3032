import QtQuick
import QtQuick.Controls
import Noxa

// The player screen: video at the bottom, then exactly one of the error
// overlay, the player UI or the loading overlay. Everything it shows comes from
// the page controller; it only lays out, binds and forwards input.
FocusScope {
    id: root
    property var controller: null
    readonly property bool ready: !!controller
    property Item videoItem: null
    readonly property bool narrow: width < 600
    readonly property bool tvMode: controller ? controller.tvMode : false
    focus: true

    function formatMs(ms) {
        const s = Math.floor(ms / 1000)
        const h = Math.floor(s / 3600), m = Math.floor(s % 3600 / 60), r = s % 60
        const pad = (v) => (v < 10 ? "0" : "") + v
        return (h > 0 ? h + ":" + pad(m) : m) + ":" + pad(r)
    }

    // Outside TV mode the page takes the keyboard at once; in TV mode the
    // focus stays with the controls' own navigation.
    Component.onCompleted: if (!root.tvMode) root.forceActiveFocus()
    StackView.onActivated: if (!root.tvMode) root.forceActiveFocus()

    Keys.onPressed: (event) => { if (root.controller) event.accepted = root.controller.handleKey(event) }
    Keys.onReleased: (event) => { event.accepted = false }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    // The engine's picture, centred on black.
    Item {
        id: videoLayer
        objectName: "videoLayer"
        anchors.fill: parent
        Component.onCompleted: if (root.videoItem) { root.videoItem.parent = videoLayer; root.videoItem.anchors.fill = videoLayer }
    }

    // Subtitles belong to the video layer: under every overlay and control,
    // above the bottom controls while those show.
    PlayerSubtitleView {
        anchors.fill: parent
        text: root.controller ? root.controller.subtitleText : ""
        subtitleStyle: root.controller ? root.controller.subtitleStyle : ({})
        bottomMargin: root.controller ? root.controller.subtitleBottom : 0
    }
    readonly property real controlsInset: bottomControls.height
    onControlsInsetChanged: if (root.controller) root.controller.setControlsInset(controlsInset)
    onControllerChanged: if (root.controller) root.controller.setControlsInset(controlsInset)

    Loader {
        anchors.fill: parent
        active: root.ready && root.controller.mainLayer === 2
        sourceComponent: Component {
            PlayerErrorOverlay {
                objectName: "errorOverlay"
                message: root.controller.errorMessage
                errorType: root.controller.errorType
                onBack: root.controller.goBack()
                onRetry: root.controller.retry()
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: root.ready && root.controller.mainLayer === 0
        sourceComponent: Component {
            PlayerLoadingOverlay {
                objectName: "loadingOverlay"
                showText: root.controller.showBufferingUI
                text: root.controller.bufferText
            }
        }
    }

    Item {
        id: playerUi
        objectName: "playerUi"
        anchors.fill: parent
        visible: root.ready && root.controller.mainLayer === 1
        onWidthChanged: if (root.controller) root.controller.setPlayerSize(width, height)
        onHeightChanged: if (root.controller) root.controller.setPlayerSize(width, height)

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton
            cursorShape: root.ready && root.controller.cursorVisible ? Qt.ArrowCursor : Qt.BlankCursor
            onPositionChanged: (mouse) => root.controller.mouseHover(mouse.y, height)
            onClicked: root.controller.screenTapped()
        }

        PlayerBufferingIndicator {
            anchors.fill: parent
            visible: root.ready && root.controller.showBufferingUI
            text: root.controller ? root.controller.bufferText : ""
        }

        PlayerDanmakuLayer {
            anchors.fill: parent
            visible: root.ready && root.controller.danmakuVisible
            helper: root.controller ? root.controller.danmakuHelper : null
            leaving: root.controller ? root.controller.leaving : false
            layer.enabled: visible
        }

        // Controls: faded rather than removed, so they keep their state.
        Item {
            id: controls
            anchors.fill: parent
            opacity: root.ready && root.controller.controlsVisible ? 1 : 0
            enabled: opacity > 0.5
            Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }

            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0.0; color: "#B3000000" }
                    GradientStop { position: 0.2; color: "transparent" }
                    GradientStop { position: 0.7; color: "transparent" }
                    GradientStop { position: 1.0; color: "#CC000000" }
                }
            }
            PlayerTopBar {
                anchors { left: parent.left; right: parent.right; top: parent.top }
                title: root.controller ? root.controller.itemTitle : ""
                initialized: root.controller ? root.controller.mainLayer === 1 : false
                tvMode: root.tvMode
                onBack: root.controller.goBack()
                onScreenshot: root.controller.takeScreenshot()
                onInfo: root.controller.showInfo()
                onSettings: root.controller.showSettings()
            }
            PlayerBottomControls {
                id: bottomControls
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                positionMs: root.controller ? root.controller.positionMs : 0
                durationMs: root.controller ? root.controller.durationMs : 0
                positionText: root.formatMs(positionMs)
                durationText: root.formatMs(durationMs)
                playing: root.controller ? root.controller.isPlaying : false
                hasNextEpisode: root.controller ? root.controller.hasNextEpisode : false
                volumeIcon: root.controller ? root.controller.volumeIcon : "up"
                onSeek: (ms) => root.controller.seekMs(ms)
                onPlayPause: root.controller.togglePlayPause()
                onFullscreen: root.controller.toggleFullscreen()
                onNext: root.controller.playNext()
            }
        }

        PlayerCenterPlayButton {
            anchors.centerIn: parent
            visible: root.ready && !root.controller.isPlaying
            narrow: root.narrow
            tvMode: root.tvMode
            windowWidth: root.width
            onActivated: root.controller.togglePlayPause()
        }

        Rectangle {
            anchors.centerIn: parent
            visible: root.narrow && root.ready && root.controller.isSeeking
            width: seekLabel.implicitWidth + 48
            height: seekLabel.implicitHeight + 32
            radius: 8
            color: "#B3000000"
            AppText {
                id: seekLabel
                anchors.centerIn: parent
                text: root.formatMs(root.controller ? root.controller.positionMs : 0)
                color: "#FFA726"
                font.pixelSize: 18
                font.weight: Font.Medium
            }
        }

        PlayerVolumeIndicator {
            anchors.centerIn: parent
            visible: root.ready && root.controller.showVolumeIndicator
            volume: root.controller ? root.controller.volume : 1
            muted: root.controller ? root.controller.muted : false
        }

        Rectangle {
            anchors { top: parent.top; right: parent.right; margins: 8 }
            visible: root.ready && root.controller.progressSyncFailed && root.controller.controlsVisible
            width: 22; height: 22; radius: 4
            color: Qt.rgba(0xE5 / 255, 0x39 / 255, 0x35 / 255, 0.9)
            PlayerIcon { anchors.centerIn: parent; implicitWidth: 14; implicitHeight: 14; name: "sync" }
            ToolTip.visible: syncHover.hovered
            ToolTip.text: qsTr("Network Error")
            HoverHandler { id: syncHover }
        }

        NextEpisodePrompt {
            id: prompt
            visible: root.ready && root.controller.nextEpisodePromptVisible && root.controller.hasNextEpisode
            x: root.narrow ? 12 : 24
            anchors.bottom: parent.bottom
            anchors.bottomMargin: root.narrow ? 80 : 100
            episodeName: root.controller ? root.controller.nextEpisodeName : ""
            episodeNumber: root.controller ? root.controller.nextEpisodeNumber : 0
            onCancel: root.controller.cancelNextEpisodePrompt()
            onSkipToNext: root.controller.skipToNextEpisode()
        }

        ScreenshotPopup {
            objectName: "screenshotPopup"
            visible: root.ready && root.controller.screenshot.isPopupVisible && root.controller.screenshot.hasScreenshot
            anchors.right: parent.right
            anchors.rightMargin: root.narrow ? 12 : 24
            anchors.bottom: parent.bottom
            anchors.bottomMargin: prompt.visible ? (root.narrow ? 210 : 250) : (root.narrow ? 80 : 100)
            imageSource: visible ? root.controller.screenshot.imageSource : ""
            onClose: root.controller.screenshot.dismissPopup()
            onSave: root.controller.saveScreenshot()
            onCopy: root.controller.copyScreenshot()
        }
    }
}
