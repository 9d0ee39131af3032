import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Noxa

// The bottom band of the player: episode caption and title, the progress
// bar with the density wave, and the row of playback buttons. It keeps no
// state; everything comes from the page and goes back to it or its presenter.
Item {
    id: root

    property var page: null
    property bool mobile: false
    property bool tvMode: false
    // The item whose coordinates the pop-ups are placed in.
    property Item overlay: null
    // Tooltips give way to any open panel or pop-up, and go with the
    // controls as they hide: drawn above everything, a tooltip stayed on
    // the video when the button under a resting pointer faded out.
    readonly property bool tooltipsAllowed: !(panels && panels.openPanel.length > 0) && ok && page.controlsVisible

    readonly property bool ok: !!page
    readonly property var panels: ok ? page.panels : null
    readonly property real s: tvMode ? 1.5 : 1
    readonly property color idle: Qt.rgba(1, 1, 1, 0.7)
    readonly property color green: "#52B54B"
    property alias playPauseButton: playPause

    implicitHeight: column.implicitHeight + column.anchors.bottomMargin + column.anchors.topMargin

    function anchorOf(item) {
        const p = item.mapToItem(root.overlay, 0, 0)
        return p
    }

    ColumnLayout {
        id: column
        anchors {
            left: parent.left; right: parent.right; bottom: parent.bottom
            leftMargin: root.mobile ? 12 : 24 * root.s
            rightMargin: root.mobile ? 12 : 24 * root.s
            bottomMargin: root.mobile ? 8 : 16 * root.s
            topMargin: 8
        }
        spacing: root.mobile ? 2 : 6 * root.s

        // Episode caption and title.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: root.mobile ? 4 : 8
            spacing: 2
            AppText {
                objectName: "episodeCaption"
                visible: text.length > 0
                text: root.ok ? root.page.itemCaption : ""
                color: "white"
                font.pixelSize: Theme.bodySmallSize * root.s
                textFormat: Text.PlainText
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            PlayerLogoTitle {
                objectName: "episodeTitle"
                text: root.ok ? root.page.seriesTitle : ""
                logoUrl: root.ok ? root.page.titleLogoUrl : ""
                pixelSize: 18 * root.s
                fontWeight: Font.DemiBold
                maximumLineCount: 2
                Layout.fillWidth: true
            }
        }

        PlayerProgressBar {
            id: progress
            Layout.fillWidth: true
            mobile: root.mobile
            tvMode: root.tvMode
            positionMs: root.ok ? root.page.positionMs : 0
            durationMs: root.ok ? root.page.durationMs : 0
            bufferedMs: root.ok ? root.page.bufferedMs : 0
            seeking: root.ok && root.page.isSeeking
            frozenProgress: root.ok ? root.page.frozenProgress : 0
            danmakuHelper: root.ok ? root.page.danmakuHelper : null
            onSeekStart: root.page.seekStart()
            onPositionPreview: (ms) => root.page.previewPosition(ms)
            onSeekTo: (ms) => root.page.seekMs(ms)
            onHover: (ms) => root.page.hoverAt(ms)
            onHoverExit: root.page.hoverEnd()
        }

        RowLayout {
            objectName: "buttonRow"
            Layout.fillWidth: true
            spacing: root.mobile ? 0 : 4 * root.s

            PlayerControlButton {
                id: playPause
                objectName: "playPause"
                filled: true
                implicitWidth: (root.tvMode ? 56 : 52)
                implicitHeight: implicitWidth
                iconSize: 26
                scale_: 1
                autofocus: root.tvMode
                iconName: root.ok && root.page.isPlaying ? "pause" : "play"
                iconColor: "white"
                tooltip: root.ok && root.page.isPlaying ? qsTr("Pause") : qsTr("Play")
                tooltipAllowed: root.tooltipsAllowed
                onTapped: root.page.togglePlayPause()
            }
            PlayerControlButton {
                objectName: "nextEpisode"
                iconName: "next"
                enabled: root.ok && root.page.hasNextEpisode
                iconColor: enabled ? root.idle : Qt.rgba(1, 1, 1, 0.3)
                tooltip: qsTr("Next Episode")
                tooltipAllowed: root.tooltipsAllowed
                onTapped: root.page.playNext()
            }
            PlayerControlButton {
                objectName: "danmakuToggle"
                enabled: root.ok && root.page.danmakuAvailable
                iconName: root.ok && root.page.danmakuEnabled ? "danmakuOn" : "danmakuOff"
                iconColor: root.ok && root.page.danmakuEnabled ? root.green : root.idle
                tooltip: root.ok && root.page.danmakuEnabled ? qsTr("Disable Danmaku") : qsTr("Enable Danmaku")
                tooltipAllowed: root.tooltipsAllowed
                onTapped: root.page.toggleDanmaku()
            }
            PlayerControlButton {
                objectName: "danmakuSettings"
                enabled: root.ok && root.page.danmakuPanelAvailable
                iconName: "danmakuSettings"
                iconColor: root.idle
                tooltip: qsTr("Danmaku Settings")
                tooltipAllowed: root.tooltipsAllowed
                onTapped: root.page.showDanmakuPanel()
            }
            Item { Layout.fillWidth: true }

            PlayerControlButton {
                id: volumeButton
                objectName: "volumeButton"
                visible: !root.mobile
                iconName: root.ok ? (root.page.volumeIcon === "off" ? "volumeOff"
                                     : root.page.volumeIcon === "down" ? "volumeDown" : "volumeUp") : "volumeUp"
                iconColor: root.idle
                tooltip: qsTr("Volume")
                tooltipAllowed: root.tooltipsAllowed
                onTapped: { const p = root.anchorOf(volumeButton); root.panels.showVolumePanel(p.x, p.y) }
            }
            PlayerControlButton {
                objectName: "subtitleButton"
                visible: !root.mobile
                iconName: "subtitle"
                iconColor: root.ok && root.page.selectedSubtitleIndex >= 0 ? root.green : root.idle
                tooltip: qsTr("Subtitle")
                tooltipAllowed: root.tooltipsAllowed
                onTapped: root.panels.showSubtitlePanel()
            }
            PlayerControlButton {
                objectName: "audioButton"
                visible: !root.mobile
                enabled: root.ok && root.page.isInitialized
                iconName: "audio"
                iconColor: root.ok && root.page.selectedAudioIndex >= 0 ? root.green : root.idle
                tooltip: qsTr("Audio Track")
                tooltipAllowed: root.tooltipsAllowed
                onTapped: root.panels.showAudioTrackPanel()
            }
            PlayerControlButton {
                objectName: "playlistButton"
                visible: !root.mobile
                iconName: "playlist"
                iconColor: root.idle
                tooltip: qsTr("Playlist")
                tooltipAllowed: root.tooltipsAllowed
                onTapped: root.panels.showPlaylistPanel()
            }
            TvFocusableButton {
                id: speedButton
                objectName: "speedButton"
                visible: !root.mobile
                radius: 8
                desktopKeys: true
                readonly property bool modified: root.ok && PlayerFormat.speedModified(root.page.playbackSpeed)
                implicitWidth: Math.max(minWidth, speedLabel.implicitWidth + 20 * root.s)
                implicitHeight: 40 * root.s
                minHeight: 40 * root.s
                onTapped: { const p = root.anchorOf(speedButton); root.panels.showPlaybackSpeedPanel(p.x, p.y) }
                onPressedChanged: if (pressed && root.overlay) root.overlay.pointerPressedControl = speedButton
                AppText {
                    id: speedLabel
                    anchors.centerIn: parent
                    text: PlayerFormat.speed(root.ok ? root.page.playbackSpeed : 1)
                    color: speedButton.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : (speedButton.modified ? root.green : root.idle)
                    font.pixelSize: 14 * root.s
                    font.weight: speedButton.modified ? Font.DemiBold : Font.Normal
                }
                AppToolTip {
                    parent: speedButton
                    visible: !TvFocus.enabled && root.tooltipsAllowed && speedButton.hovered
                    delay: Theme.tooltipDelayMs
                    text: qsTr("Playback Speed")
                }
            }
            PlayerControlButton {
                id: menuButton
                objectName: "overflowMenu"
                visible: root.mobile
                iconName: "dots"
                iconColor: root.idle
                onTapped: menu.popup(menuButton, 0, -menu.implicitHeight)
            }
            PlayerControlButton {
                objectName: "fullscreenButton"
                visible: !root.tvMode
                iconName: root.ok && root.page.isFullscreen ? "fullscreenExit" : "fullscreen"
                iconColor: root.idle
                tooltip: root.ok && root.page.isFullscreen ? qsTr("Exit Fullscreen") : qsTr("Fullscreen")
                tooltipAllowed: root.tooltipsAllowed
                onTapped: root.page.toggleFullscreen()
            }
        }
    }

    PlayerMenu {
        id: menu
        objectName: "overflowMenuPopup"
        // Closed without opening a panel (Escape, a switch): the keys go back
        // to its button; a panel it opened holds them itself.
        onClosed: if (!TvFocus.enabled && menuButton.visible && root.panels && root.panels.openPanel.length === 0)
                      menuButton.forceActiveFocus(Qt.TabFocusReason)
        PlayerMenuItem {
            objectName: "playerMenuDanmakuToggle"
            iconName: root.ok && root.page.danmakuEnabled ? "danmakuOn" : "danmakuOff"
            text: root.ok && root.page.danmakuEnabled ? qsTr("Disable Danmaku") : qsTr("Enable Danmaku")
            onTriggered: root.page.toggleDanmaku()
        }
        PlayerMenuItem {
            objectName: "playerMenuDanmakuSettings"
            iconName: "danmakuSettings"
            text: qsTr("Danmaku Settings")
            onTriggered: if (root.page.danmakuPanelAvailable) root.page.showDanmakuPanel()
        }
        PlayerMenuItem {
            objectName: "playerMenuSubtitle"
            iconName: "subtitle"
            iconColor: root.ok && root.page.selectedSubtitleIndex >= 0 ? root.green : "white"
            text: qsTr("Subtitle")
            onTriggered: root.panels.showSubtitlePanel()
        }
        PlayerMenuItem {
            objectName: "playerMenuSpeed"
            iconName: "speed"
            iconColor: root.ok && PlayerFormat.speedModified(root.page.playbackSpeed) ? root.green : "white"
            text: qsTr("Playback Speed") + " " + PlayerFormat.speed(root.ok ? root.page.playbackSpeed : 1)
            onTriggered: root.panels.showPlaybackSpeedPanelMobile(root.overlay ? root.overlay.width : root.width,
                                                                  root.overlay ? root.overlay.height : root.height)
        }
        PlayerMenuItem {
            objectName: "playerMenuSettings"
            iconName: "settings"
            text: qsTr("Settings")
            onTriggered: if (root.page.isInitialized) root.page.showSettings()
        }
        PlayerMenuItem {
            objectName: "playerMenuPlaylist"
            iconName: "playlist"
            text: qsTr("Playlist")
            onTriggered: root.panels.showPlaylistPanel()
        }
    }
}
