import QtQuick
import QtQuick.Controls
import Noxa

// Shows the panel or pop-up the presenter has open, over the whole player.
Item {
    id: root
    property var page: null
    property bool mobile: false
    readonly property var panels: page ? page.panels : null
    readonly property string openPanel: panels ? panels.openPanel : ""
    readonly property bool anyOpen: openPanel.length > 0
    // The comment panel is a dialog: it still stands (and holds the remote)
    // while it fades out, after the presenter has let it go. It has handed
    // the remote back to its opener when `dialogClosed` comes.
    readonly property bool dialogStanding: danmakuDialog.visible
    signal dialogClosed()

    PlayerSidePanel {
        id: side
        objectName: "playerSidePanel"
        anchors.fill: parent
        mobile: root.mobile
        open: ["playlist", "audio", "subtitle", "info", "settings"].indexOf(root.openPanel) >= 0
        title: root.panels ? root.panels.panelTitle : ""
        panelWidth: root.panels ? root.panels.panelWidth : 360
        onCloseRequested: root.panels.close()
        content: root.sideContent
    }
    // Kept while the panel slides out, so it leaves with its content.
    property Component sideContent: null
    onOpenPanelChanged: {
        const c = ({ playlist: playlist, audio: audio, subtitle: subtitle, info: info, settings: settings })[openPanel]
        if (c)
            sideContent = c
    }
    // An open side panel or pop-up holds the keys (and the remote) until it
    // closes, in every layout: whenever they end up anywhere else (on the
    // bars behind the dimmed layer, on the panel's frame rather than on one
    // of its controls, or on a control that hid, such as the list of a tab
    // the pointer switched away from) it takes them back onto its entry.
    // Checked a turn later, once the window's keyboard has set right a Tab
    // that Qt's own chain sent astray. A pop-up of Qt's over the panel (a
    // choice box's list) holds them itself.
    readonly property Item keysHolder: side.open ? side : speed.open ? speed : volume.open ? volume : null
    onKeysHolderChanged: Qt.callLater(root.holdKeys)
    function holdKeys() {
        const panel = root.keysHolder
        const f = root.Window.activeFocusItem
        // No focus item: another window has the keyboard; the chain comes back whole.
        if (!panel || !panel.visible || !f || root.within(root.Overlay.overlay, f))
            return
        let control = false
        for (let p = f; p; p = p.parent) {
            if (p === panel) {
                if (control && f.visible)
                    return
                break
            }
            control = control || p.activeFocusOnTab || p.tvFocusTarget === true
        }
        panel.takeKeys()
    }
    function within(outer, item) {
        for (let p = item; p; p = p.parent)
            if (p === outer)
                return true
        return false
    }
    Connections {
        target: root.keysHolder ? root.Window.window : null
        ignoreUnknownSignals: true
        function onActiveFocusItemChanged() { Qt.callLater(root.holdKeys) }
    }
    Connections {
        target: root.keysHolder ? root.Window.activeFocusItem : null
        ignoreUnknownSignals: true
        function onVisibleChanged() { Qt.callLater(root.holdKeys) }
    }

    // A closed panel or pop-up stays its page's remembered focus child: the
    // page's scope would hand the keys straight back to it (hidden, or sliding
    // out), and its own Escape would swallow the one meant for the player.
    function releaseFocus() {
        side.focus = false
        speed.focus = false
        volume.focus = false
    }

    PlaybackSpeedPopup {
        id: speed
        objectName: "speedPopup"
        anchors.fill: parent
        panels: root.panels
        open: root.openPanel === "speed"
        onOpenChanged: if (open) forceActiveFocus()
    }
    VolumePanelPopup {
        id: volume
        objectName: "volumePopup"
        anchors.fill: parent
        panels: root.panels
        open: root.openPanel === "volume"
        onOpenChanged: if (open) forceActiveFocus()
    }

    DanmakuPanelDialog {
        id: danmakuDialog
        page: root.page
        shown: root.openPanel === "danmaku"
        onClosed: root.dialogClosed()
    }

    Component { id: playlist; PlaylistPanelContent { panels: root.panels; mobile: root.mobile } }
    Component { id: audio; AudioTrackPanelContent { panels: root.panels } }
    Component { id: subtitle; SubtitlePanelContent { panels: root.panels; styleSettings: root.page ? root.page.subtitleSettings : null } }
    Component { id: info; PlaybackInfoPanelContent { panels: root.panels } }
    Component { id: settings; PlayerSettingsPanelContent { panels: root.panels } }
}
