import QtQuick
import Noxa

// The in-player comment panel as a dialog over the player: a transparent
// barrier, a box 520 wide (or the window's width) and 80 % of the window's
// height (85 % on a narrow window), at most 700. A tap around the box closes
// it. `shown` follows the presenter; closing tells the presenter.
// On TV everything is half as large again, like the player's side panels, and
// the box stands alone over the video: the shared TV dialog frame (a dark
// sheet of at most 800 x 700) would only shrink it.
TvDialog {
    id: dialog
    objectName: "danmakuPanelDialog"
    property var page: null
    property bool shown: false
    readonly property real windowWidth: parent ? parent.width : 0
    readonly property real windowHeight: parent ? parent.height : 0
    readonly property bool compact: windowWidth < 600
    readonly property real s: TvFocus.enabled ? 1.5 : 1

    barrierColor: "transparent"
    width: TvFocus.enabled ? windowWidth : Math.max(0, windowWidth - 2 * horizontalMargin)
    height: TvFocus.enabled ? windowHeight : Math.max(0, windowHeight - 2 * verticalMargin)
    background: Item {}
    onShownChanged: shown ? open() : close()
    // Outside TV mode the keys come to the panel's first control as it opens
    // (also when it opened by itself), so every control is a Tab away.
    onOpened: if (!TvFocus.enabled && dialog.contentRoot) {
        const entry = KeyboardFocus.startIn(dialog.contentRoot)
        if (entry)
            entry.forceActiveFocus(Qt.TabFocusReason)
    }
    onClosed: if (dialog.page && dialog.page.panels && dialog.page.panels.openPanel === "danmaku") dialog.page.panels.close()

    contentComponent: Component {
        Item {
            id: catcher
            implicitWidth: dialog.windowWidth
            implicitHeight: dialog.windowHeight
            // The remote's Back closes the panel (Escape is the dialog's own).
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_Back) {
                    dialog.close()
                    event.accepted = true
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: dialog.close()
            }
            Rectangle {
                objectName: "danmakuPanelBox"
                anchors.centerIn: parent
                width: Math.min(520 * dialog.s, catcher.width)
                // Its usual height, or taller where the first tab needs it
                // whole (a match's four rows pushed Quick Actions under the
                // edge in the TV theme's sizes), up to the window's; beyond
                // that the tab scrolls.
                readonly property real usualHeight: Math.min(700 * dialog.s, dialog.windowHeight * (dialog.compact ? 0.85 : 0.8))
                height: Math.min(catcher.height, Math.max(usualHeight, settings.wholeInfoHeight))
                radius: 16 * dialog.s
                color: "#121212"
                clip: true
                // Taps on the box that no control takes are handled by the panel.
                MouseArea { anchors.fill: parent }
                DanmakuPlayerSettings {
                    id: settings
                    anchors.fill: parent
                    focus: true
                    helper: dialog.page ? dialog.page.danmakuHelper : null
                    onCloseRequested: dialog.close()
                }
            }
        }
    }
}
