import QtQuick
import Noxa

// Gives the remote back to a page when the way back to it ends (a page or the
// player above it closed): to the control it was last on, or, when that
// control was rebuilt while the page was hidden (the item is read again after
// the player), to the page's first control. Without it the remote could rest
// on nothing and every arrow would be lost.
Item {
    id: keeper
    width: 0
    height: 0
    visible: false

    property Item page: null
    // Where the first control is looked for when the last one is gone.
    property Item firstIn: page
    // Only on the way back; when false, also whenever the page shows with
    // nothing of it focused (the page's own first focus included).
    property bool onReturnOnly: true
    property Item last: null
    // Another page went above this one: the next return is a way back. The
    // page's own first focus, when it opens, is left to the page.
    property bool wentAway: false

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
        if (!TvFocus.enabled || !keeper.page || !keeper.page.visible || (nav && nav.busy) || !keeper.isCurrentPage())
            return
        if (keeper.onReturnOnly && !keeper.wentAway)
            return
        keeper.wentAway = false
        const win = keeper.page.Window.window
        if (!win || keeper.targetIn(win.activeFocusItem))
            return
        if (keeper.last && keeper.last.visible && keeper.targetIn(keeper.last) === keeper.last)
            keeper.last.forceActiveFocus()
        else
            TvFocus.focusFirst(keeper.firstIn)
    }

    Connections {
        target: keeper.page ? keeper.page.Window.window : null
        ignoreUnknownSignals: true
        function onActiveFocusItemChanged() {
            const target = keeper.targetIn(keeper.page.Window.window.activeFocusItem)
            if (target)
                keeper.last = target
        }
    }
    Connections {
        target: AppNavigation.navigator
        ignoreUnknownSignals: true
        function onBusyChanged() { Qt.callLater(keeper.restore) }
        function onCurrentItemChanged() {
            if (!keeper.isCurrentPage())
                keeper.wentAway = true
            Qt.callLater(keeper.restore)
        }
    }
}
