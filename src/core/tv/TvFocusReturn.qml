import QtQuick
import Noxa

// Put inside a popup (`target: thePopup`): in TV mode the remote goes back to
// what it was on when the popup opened, once the popup has closed and nothing
// else has taken the focus meanwhile (a page the popup opened keeps it).
// Without this the remote is left with nothing focused after a dialog, the
// drawer or a menu closes.
QtObject {
    id: keeper

    property var target: null
    property Item returnTo: null

    function windowOf() {
        return keeper.target && keeper.target.parent ? keeper.target.parent.Window.window : null
    }
    // A popup closed while its page is torn down calls in after this
    // object's context has gone: `keeper` is then null.
    function remember() {
        if (!keeper)
            return
        const w = keeper.windowOf()
        keeper.returnTo = w ? w.activeFocusItem : null
    }
    function giveBack() {
        if (!keeper)
            return
        const back = keeper.returnTo
        keeper.returnTo = null
        // Nothing to give back (outside TV mode, or what had the remote has
        // gone): stop before calling into this object, whose context may be
        // gone with the view that opened the popup (a card the menu removed).
        if (!back || !back.visible || !TvFocus.enabled)
            return
        const w = keeper.windowOf()
        if (!w)
            return
        const now = w.activeFocusItem
        if (now === null || now === w.contentItem || !now.visible)
            back.forceActiveFocus()
    }

    onTargetChanged: {
        if (!target)
            return
        target.aboutToShow.connect(keeper.remember)
        target.closed.connect(keeper.giveBack)
    }
}
