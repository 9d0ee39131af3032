import QtQuick
import Noxa

// Keeps the remote on the page while it is the one shown: when the page
// opens (from the drawer, a tile, a card or a menu), when the way back to it
// ends (a page or the player above it closed), and whenever the remote comes
// to rest outside it with no pop-up holding it (a closing drawer gave it back
// to the page below, now hidden). It goes to the control the page was last
// on; when that one was rebuilt while the page was hidden (the history read
// again after a detail page, the cast after a person's page), to the one made
// in its place (`TvFocus.restoreIn`: the same card, once its list is in),
// the page's first control standing in meanwhile. Without it the remote could
// rest on nothing and every arrow would be lost.
Item {
    id: keeper
    width: 0
    height: 0
    visible: false

    property Item page: null
    // Where the first control is looked for when the last one is gone.
    property Item firstIn: page
    property Item last: null
    // What finds `last` again once the page has rebuilt it.
    property string lastKey: ""

    // The TV focus target holding or enclosing `item`, when it lies in the page.
    function targetIn(item) {
        let target = null
        for (let it = item; it; it = it.parent) {
            if (it === keeper.page)
                return target
            if (!target && it.tvFocusTarget === true)
                target = it
        }
        return null
    }
    function isCurrentPage() {
        const nav = AppNavigation.navigator
        if (!keeper.page || !nav || !nav.currentItem)
            return false
        for (let it = keeper.page; it; it = it.parent)
            if (it === nav.currentItem)
                return true
        return false
    }
    function restore() {
        const nav = AppNavigation.navigator
        if (!keeper || !TvFocus.enabled || !keeper.page || !keeper.page.visible || (nav && nav.busy)
                || !keeper.isCurrentPage())
            return
        // A dialog or the drawer holds the remote, or is on its way to give it back.
        if (TvFocus.popupHoldsTheRemoteOver(keeper.page))
            return
        // The end of the focus chain: while another window has the keyboard
        // the remote has not left the page.
        if (keeper.targetIn(TvFocus.remoteFocusItem(keeper.page)))
            return
        if (keeper.last && keeper.last.visible && keeper.targetIn(keeper.last) === keeper.last)
            keeper.last.forceActiveFocus()
        else
            TvFocus.restoreIn(keeper.firstIn, keeper.lastKey)
    }

    Connections {
        target: keeper.page ? keeper.page.Window.window : null
        ignoreUnknownSignals: true
        function onActiveFocusItemChanged() {
                const target = keeper.targetIn(keeper.page.Window.window.activeFocusItem)
            if (target) {
                keeper.last = target
                keeper.lastKey = TvFocus.restoreKey(target)
            } else
                Qt.callLater(keeper.restore)
        }
    }
    Connections {
        target: AppNavigation.navigator
        ignoreUnknownSignals: true
        function onBusyChanged() { Qt.callLater(keeper.restore) }
        function onCurrentItemChanged() { Qt.callLater(keeper.restore) }
    }
    Component.onCompleted: Qt.callLater(keeper.restore)
}
