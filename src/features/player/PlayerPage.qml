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
    // Opaque once in place (black under the video): the navigator need not
    // draw the page below while the player stands.
    readonly property bool coversBelow: true
    // Space is play/pause everywhere on the player, also on a focused button
    // (Enter presses that): after a panel closes the keys are back on the
    // button that opened it, where Space would only open the panel again.
    readonly property bool spaceIsShortcut: true
    focus: true

    function formatMs(ms) { return PlayerFormat.time(ms) }

    // Outside TV mode the page takes the keyboard at once; in TV mode the
    // focus stays with the controls' own navigation.
    Component.onCompleted: {
        if (root.controller)
            root.controller.setControlsArea(controlsGroup)
        if (!root.tvMode)
            root.forceActiveFocus()
    }
    // A failed open shows its overlay before the page is in place: the keys
    // stay on its first button rather than going to the page behind it.
    StackView.onActivated: if (!root.tvMode) {
        root.forceActiveFocus()
        if (errorLayer.item)
            errorLayer.item.takeKeys()
    }

    Keys.onPressed: (event) => {
        if (!root.controller)
            return
        // With a panel open, going back closes the panel, not the player.
        if (panelHost.anyOpen && (event.key === Qt.Key_Escape || event.key === Qt.Key_Back)) {
            root.controller.panels.close()
            event.accepted = true
            return
        }
        // The screenshot card holds the remote while it shows: Back closes it
        // (the picture stays unsaved), as its Close does, not the player.
        if (shot.visible && (root.tvMode || root.within(shot, root.Window.activeFocusItem))
                && (event.key === Qt.Key_Escape || event.key === Qt.Key_Back)) {
            root.controller.screenshot.dismissPopup()
            event.accepted = true
            return
        }
        // So does the next-episode prompt: Back cancels it (the episode
        // plays on), as its Cancel does.
        if (prompt.visible && (root.tvMode || root.within(prompt, root.Window.activeFocusItem))
                && (event.key === Qt.Key_Escape || event.key === Qt.Key_Back)) {
            root.controller.cancelNextEpisodePrompt()
            event.accepted = true
            return
        }
        event.accepted = root.controller.handleKey(event)
    }
    Keys.onReleased: (event) => { event.accepted = false }

    function within(outer, item) {
        for (let p = item; p; p = p.parent)
            if (p === outer)
                return true
        return false
    }
    // The control of the bars the remote (or the keyboard) was last on: a
    // card or panel that took the focus gives it back there as it hides.
    // Outside TV mode the keys on the page itself are on no control.
    property Item lastControl: null
    readonly property bool goingAway: (root.controller && root.controller.leaving)
                                      || root.StackView.status === StackView.Deactivating
    Connections {
        target: root.Window.window
        ignoreUnknownSignals: true
        function onActiveFocusItemChanged() {
            const f = root.Window.activeFocusItem
            if (root.cardAwaitingKeys && !TvFocus.popupHoldsTheRemoteOver(root)) {
                const card = root.cardAwaitingKeys
                root.cardAwaitingKeys = null
                if (card.visible && !panelHost.anyOpen)
                    card.keysEntry().forceActiveFocus(Qt.TabFocusReason)
                return
            }
            // Outside TV mode Qt's own Tab from a slider or list of a panel
            // passes over the bars before the panel takes it back: that is
            // no control the keys were on.
            // Nor does a Tab on TV that crosses them while a panel holds the
            // remote: the panel's opener stays the control it goes back to.
            if (f && f !== controlsGroup && root.within(controlsGroup, f) && !panelHost.anyOpen
                    && !panelHost.dialogStanding)
                root.lastControl = f
            // Not while a closing panel or card passes the keys to the page
            // on their way back to the button that opened it, nor as the
            // controls hide: the keys come back to that control with them.
            else if (!root.tvMode && f === root && controls.enabled && !root.handingBack && !panelHost.anyOpen
                     && !panelHost.dialogStanding)
                root.lastControl = null
        }
    }
    // Outside TV mode: the keys back on the control that opened a panel or
    // card, else on the page (whose keys are the player's shortcuts).
    property bool handingBack: false
    function focusBack() {
        if (root.lastControl && root.lastControl.visible && root.lastControl.enabled)
            root.lastControl.forceActiveFocus(Qt.TabFocusReason)
        else
            root.forceActiveFocus()
        root.handingBack = false
    }
    // The control of the bars the pointer pressed last (its buttons set it):
    // a panel the pointer opened came from there. Closed by the keys, it
    // gives them back to that control, as to the one Enter pressed; closed
    // by the pointer, the keys stay on the page.
    property Item pointerPressedControl: null
    property Item panelOpener: null
    function panelClosed() {
        if (KeyboardFocus.keyboardInUse && root.panelOpener && root.panelOpener.visible && root.panelOpener.enabled)
            root.lastControl = root.panelOpener
        root.panelOpener = null
        root.focusBack()
    }
    // The screenshot card takes the keys as it shows (outside TV mode its
    // Close's autofocus does not act), unless they are in a panel. Back
    // from its folder picker, on TV too, they go to the Save that opened it
    // (Close's autofocus then leaves the remote there, inside its card).
    function cardShown(card) {
        if (panelHost.anyOpen)
            return
        if (!root.within(root, root.Window.activeFocusItem)) {
            if (!card.backFromPicker)
                return
            // The picker is still fading out, and gives the keys back to
            // the window as it goes: the card takes them then. Gone, it
            // left them on the window itself, on no control.
            if (TvFocus.popupHoldsTheRemoteOver(root)) {
                root.cardAwaitingKeys = card
                return
            }
        }
        if (root.tvMode && !card.backFromPicker)
            return
        const entry = card.keysEntry()
        if (entry)
            entry.forceActiveFocus(Qt.TabFocusReason)
    }
    property Item cardAwaitingKeys: null
    function cardHidden(card) {
        if (root.cardAwaitingKeys === card)
            root.cardAwaitingKeys = null
        if (!root.tvMode) {
            const focused = root.Window.activeFocusItem
            if (focused && root.within(card, focused)) {
                root.handingBack = true
                focused.focus = false
                root.focusBack()
            }
            return
        }
        const f = root.Window.activeFocusItem
        const inCard = !!f && root.within(card, f)
        if (f && f.visible && !inCard && f !== root)
            return
        // The hidden button would stay the page's remembered focus child.
        if (inCard)
            f.focus = false
        if (!controls.enabled)
            root.forceActiveFocus() // the next key brings the controls (and play/pause) up
        else if (root.lastControl && root.lastControl.visible && root.lastControl.enabled)
            root.lastControl.forceActiveFocus()
        else
            bottomControls.playPauseButton.forceActiveFocus()
    }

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
    onControllerChanged: if (root.controller) {
        root.controller.setControlsInset(controlsInset)
        root.controller.setControlsArea(controlsGroup)
    }

    Loader {
        id: errorLayer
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
        onVisibleChanged: if (visible && root.tvMode) focusPlay.restart()
        onWidthChanged: if (root.controller) root.controller.setPlayerSize(width, height)
        onHeightChanged: if (root.controller) root.controller.setPlayerSize(width, height)

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton
            cursorShape: root.ready && root.controller.cursorVisible ? Qt.ArrowCursor : Qt.BlankCursor
            onPositionChanged: (mouse) => root.controller.pointerAt(mouse.x, mouse.y, height)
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
        }

        // Controls: faded rather than removed, so they keep their state; while
        // hidden they take neither pointer nor focus. They take them as soon
        // as they are called back, not halfway into the fade: the Tab that
        // follows the one that brought them back goes onto them, and the
        // control the focus was on as they hid takes it again at once (shown
        // from the start of the fade in, where its opacity is still 0).
        Item {
            id: controls
            objectName: "controlsLayer"
            anchors.fill: parent
            opacity: root.ready && root.controller.controlsVisible ? 1 : 0
            visible: opacity > 0 || enabled
            enabled: root.ready && root.controller.controlsVisible
            Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
            // The remote starts on play/pause whenever the controls come up
            // with nothing of the player focused.
            onEnabledChanged: if (enabled && root.tvMode && !panelHost.anyOpen && !panelHost.dialogStanding)
                                  focusPlay.restart()
            Timer {
                id: focusPlay
                interval: 0
                // Not while the player is on its way out: the page below
                // already has the remote back, and a button that is about to
                // go would take it with it.
                // A control, card or panel of the player that holds it keeps
                // it: the control the remote was on as the controls hid has
                // it back already (an item has no `activeFocusItem` to ask,
                // and the remote was thrown onto play/pause every time).
                onTriggered: {
                    const f = TvFocus.remoteFocusItem(root)
                    const held = !!f && f !== controlsGroup && f.visible
                                 && [controlsGroup, panelHost, prompt, shot].some(area => root.within(area, f))
                    if (!root.goingAway && !held)
                        bottomControls.playPauseButton.forceActiveFocus()
                }
            }

            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0.0; color: "#B3000000" }
                    GradientStop { position: 0.2; color: "transparent" }
                    GradientStop { position: 0.6; color: "transparent" }
                    GradientStop { position: 1.0; color: "#CC000000" }
                }
            }
            TvFocusGroup {
                id: controlsGroup
                anchors.fill: parent
                focus: root.tvMode
                PlayerTopBar {
                    id: topBar
                    objectName: "topBar"
                    anchors { left: parent.left; right: parent.right; top: parent.top }
                    title: root.controller ? root.controller.seriesTitle : ""
                    logoUrl: root.controller ? root.controller.titleLogoUrl : ""
                    initialized: root.controller ? root.controller.isInitialized : false
                    tvMode: root.tvMode
                    mobile: root.narrow
                    tooltipsAllowed: !!root.controller && root.controller.controlsVisible
                                     && root.controller.panels.openPanel.length === 0
                    onBack: root.controller.goBack()
                    onScreenshot: root.controller.takeScreenshot()
                    onInfo: root.controller.showInfo()
                    onCast: root.controller.showCastNotice()
                    onSettings: root.controller.showSettings()
                }
                PlayerBottomControls {
                    id: bottomControls
                    objectName: "bottomControls"
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                    page: root.controller
                    mobile: root.narrow
                    tvMode: root.tvMode
                    overlay: root
                }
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
            AppToolTip {
                visible: syncHover.hovered && parent.visible
                text: qsTr("Network Error")
            }
            HoverHandler { id: syncHover }
        }

        NextEpisodePrompt {
            id: prompt
            objectName: "nextEpisodePrompt"
            mobile: root.narrow
            progress: root.ready ? root.controller.lifecycle.nextEpisodePromptAnimation.value : 0
            visible: root.ready && root.controller.nextEpisodePromptVisible && root.controller.hasNextEpisode
            x: root.narrow ? 12 : 24
            maxWidth: parent.width - 2 * x
            anchors.bottom: parent.bottom
            anchors.bottomMargin: prompt.placedMargin
            // Clear of the bars while they show.
            bottomBarHeight: controls.enabled ? bottomControls.height : 0
            topBarHeight: controls.enabled ? topBar.height : 0
            areaHeight: parent.height
            episodeName: root.controller ? root.controller.nextEpisodeName : ""
            episodeNumber: root.controller ? root.controller.nextEpisodeNumber : 0
            onCancel: root.controller.cancelNextEpisodePrompt()
            onSkipToNext: root.controller.skipToNextEpisode()
            onVisibleChanged: if (!visible) root.cardHidden(prompt)
        }

        ScreenshotPopup {
            id: shot
            objectName: "screenshotPopup"
            // Hidden while its folder picker is open, which it would cover.
            onVisibleChanged: visible ? root.cardShown(shot) : root.cardHidden(shot)
            visible: root.ready && root.controller.screenshot.isPopupVisible && root.controller.screenshot.hasScreenshot
                     && !picking
            picking: root.ready && root.controller.screenshot.isPicking
            anchors.right: parent.right
            anchors.rightMargin: root.narrow ? 12 : 24
            maxWidth: parent.width - 2 * anchors.rightMargin
            anchors.bottom: parent.bottom
            // Above the next-episode prompt where the two would meet.
            anchors.bottomMargin: prompt.visible && prompt.x + prompt.width + 12 > x
                                  ? prompt.placedMargin + prompt.height + 12 : (root.narrow ? 80 : 100)
            mobile: root.narrow
            imageSource: visible ? root.controller.screenshot.imageSource : ""
            onHeldChanged: root.controller.screenshot.holdPopup(held)
            onClose: root.controller.screenshot.dismissPopup()
            onSave: root.controller.saveScreenshot()
            onCopy: root.controller.copyScreenshot()
        }

        PlayerPanelHost {
            id: panelHost
            objectName: "panelHost"
            anchors.fill: parent
            page: root.controller
            mobile: root.narrow
            // Closing a panel hands the keyboard back to the page (and the
            // remote's focus back to the controls).
            onAnyOpenChanged: if (!anyOpen) {
                root.handingBack = !root.tvMode
                panelHost.releaseFocus()
                if (!root.tvMode && !panelHost.dialogStanding)
                    root.panelClosed()
                else if (!root.tvMode)
                    root.focusBack()
                else if (!panelHost.dialogStanding)
                    focusAfterPanel.restart()
            } else if (!root.tvMode) {
                root.panelOpener = KeyboardFocus.keyboardInUse ? root.lastControl
                                 : root.within(controlsGroup, root.pointerPressedControl) ? root.pointerPressedControl : null
            }
            // A dialog holds the remote until it has closed, however long its
            // fade takes on a slow box; it decides then, never before. Its
            // own hand-back outside TV mode goes to the page: the keys go on
            // to the button that opened it.
            onDialogClosed: if (!anyOpen) {
                if (root.tvMode)
                    focusAfterPanel.restart()
                else if (!root.within(root, root.Window.activeFocusItem) || root.Window.activeFocusItem === root)
                    root.panelClosed()
            }
        }
        // A closed panel or pop-up gives the remote back to the control of the
        // bars it was last on, the one that opened it (a dialog does so
        // itself); when that one no longer shows (a dialog that opened by
        // itself while the controls were hidden) it lands on play/pause.
        // Runs a turn after the close, once the dialog's own hand-back has run.
        Timer {
            id: focusAfterPanel
            interval: 0
            onTriggered: {
                // Another pop-up over the player (the program's, not a panel)
                // holds the remote and gives it back itself.
                if (panelHost.anyOpen || panelHost.dialogStanding || TvFocus.popupHoldsTheRemoteOver(root))
                    return
                // A panel that opened by itself while the controls were hidden
                // has no button to go back to: the controls come up with the
                // remote on play/pause (the layer's own start), never on nothing.
                if (!controls.enabled) {
                    if (!root.goingAway) {
                        root.forceActiveFocus()
                        root.controller.showControls()
                    }
                    return
                }
                // The opener first: the scope may hand the remote back to a
                // control a Tab inside the panel passed over.
                if (root.lastControl && root.lastControl.visible && root.lastControl.enabled) {
                    root.lastControl.forceActiveFocus()
                    return
                }
                // While another window has the keyboard there is no active
                // focus item; what the window gives the remote back to counts.
                // Focus outside the page (on the page under the player, where
                // a panel that opened while the player moved in found it) is
                // nobody's: the remote comes to the controls.
                const f = TvFocus.remoteFocusItem(root)
                if (f && f.visible && f.enabled && root.within(controlsGroup, f) && !root.within(panelHost, f))
                    return
                bottomControls.playPauseButton.forceActiveFocus()
            }
        }
    }
}
