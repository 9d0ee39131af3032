import QtQuick
// The bare stack from the templates: the style's StackView adds only
// transitions, all set below, and loading the style would hold up the
// first frame.
import QtQuick.Templates
import Noxa

// The page stack. Every push names its route kind (PageTransitions); the
// kind picks the animation in and out and whether the page below stays drawn.
StackView {
    id: nav

    // Route kind of each page on the stack, bottom first.
    property var routes: [PageTransitions.Standard]
    property int activeRoute: PageTransitions.Standard

    readonly property bool shared: activeRoute === PageTransitions.SharedAxis
    readonly property bool player: activeRoute === PageTransitions.Player
    readonly property real enterScale: activeRoute === PageTransitions.FadeThrough ? 0.92
                                     : player ? PageTransitions.playerStartScale()
                                     : activeRoute === PageTransitions.Standard ? 0.96 : 1.0
    readonly property real axisShift: shared ? 30 : 0
    readonly property int enterMs: PageTransitions.enterDuration(activeRoute)
    readonly property int exitMs: PageTransitions.exitDuration(activeRoute)

    // A page pushed and still moving in: once in place, the keyboard starts
    // on it (the player keeps its own keys).
    property bool opening: false
    function opened() {
        if (!opening || busy)
            return
        opening = false
        KeyboardFocus.pageOpened(currentItem)
    }

    function pushPage(component, properties, route) {
        const kind = route === undefined ? PageTransitions.Standard : route
        const below = currentItem
        activeRoute = kind
        const item = push(component, properties || {})
        routes = routes.concat([kind])
        if (below && !PageTransitions.isOpaque(kind))
            below.StackView.visible = true
        opening = kind !== PageTransitions.Player
        Qt.callLater(opened)
        return item
    }

    // In place of the current page; the stack keeps its depth.
    function replacePage(component, properties, route) {
        if (depth <= 1)
            return pushPage(component, properties, route)
        const kind = route === undefined ? PageTransitions.Standard : route
        activeRoute = kind
        const item = replace(component, properties || {})
        routes = routes.slice(0, -1).concat([kind])
        opening = kind !== PageTransitions.Player
        Qt.callLater(opened)
        return item
    }

    // A pop hands the keys back to the control that held them on the page
    // shown again, as a push hands them to the new page's start.
    function popPage() {
        if (depth <= 1)
            return null
        opening = false
        activeRoute = routes[routes.length - 1]
        routes = routes.slice(0, -1)
        const below = get(depth - 2, StackView.DontLoad)
        reveal(below)
        const gone = pop()
        KeyboardFocus.pageRevealed(below)
        return gone
    }

    function popToFirst() {
        if (depth <= 1)
            return
        opening = false
        activeRoute = routes[routes.length - 1]
        routes = routes.slice(0, 1)
        const first = get(0, StackView.DontLoad)
        reveal(first)
        pop(null)
        KeyboardFocus.pageRevealed(first)
    }

    // A see-through route (the player) keeps the page below drawn while it
    // moves in or out. A page that covers the whole window once in place says
    // so (`coversBelow`); while it stands, the page under it is hidden, so
    // nothing unseen is drawn or animated on every frame (a busy button's
    // spinner under the video). Before a pop uncovers a page it is shown again.
    function reveal(page) {
        if (page)
            page.StackView.visible = true
    }

    function settleBelow() {
        const top = currentItem
        const seeThrough = !PageTransitions.isOpaque(routes[routes.length - 1])
        const shown = seeThrough && !(top && top.coversBelow === true)
        for (let i = 0; i < depth - 1; ++i) {
            const page = get(i, StackView.DontLoad)
            if (page && page.StackView.visible !== (shown && i === depth - 2))
                page.StackView.visible = shown && i === depth - 2
        }
    }

    onBusyChanged: if (!busy) { settleBelow(); opened() }
    onCurrentItemChanged: KeyboardFocus.setPage(currentItem)

    pushEnter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: nav.enterMs
                              easing.type: nav.player ? Easing.Linear : Easing.OutCubic }
            NumberAnimation { property: "scale"; from: nav.enterScale; to: 1; duration: nav.enterMs
                              easing.type: Easing.OutCubic }
            NumberAnimation { property: "x"; from: nav.axisShift; to: 0; duration: nav.enterMs
                              easing.type: Easing.OutCubic }
        }
    }
    pushExit: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 1; to: nav.player ? 1 : 0
                              duration: nav.player ? 0 : nav.exitMs * 0.35 }
            NumberAnimation { property: "x"; from: 0; to: -nav.axisShift; duration: nav.exitMs
                              easing.type: Easing.OutCubic }
        }
    }
    popEnter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: nav.player ? 1 : 0; to: 1; duration: nav.exitMs
                              easing.type: Easing.OutCubic }
            NumberAnimation { property: "x"; from: -nav.axisShift; to: 0; duration: nav.exitMs
                              easing.type: Easing.OutCubic }
        }
    }
    popExit: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: nav.exitMs
                              easing.type: nav.player ? Easing.Linear : Easing.OutCubic }
            NumberAnimation { property: "scale"; from: 1; to: nav.enterScale; duration: nav.exitMs
                              easing.type: Easing.OutCubic }
            NumberAnimation { property: "x"; from: 0; to: nav.axisShift; duration: nav.exitMs
                              easing.type: Easing.OutCubic }
        }
    }
    replaceEnter: pushEnter
    replaceExit: pushExit
}
