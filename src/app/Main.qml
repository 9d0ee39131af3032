import QtQuick
import Noxa

// The root of the interface: the navigator whose first page is the login
// page or the home page by the sign-in state, and the keys that work
// everywhere. Keys arrive here only when nothing focused inside handled them.
FocusScope {
    id: root
    focus: true

    property alias navigator: navigator

    function openSearch() {
        AppNavigation.openSearch()
    }

    // A Back no place answered on the way (`BackRule`: a page is left; on
    // the first page Escape puts the window away, nothing else does anything).
    function goBack(input) {
        const form = AppScope.tvMode ? BackRule.Tv : ResponsiveUtils.isMobile(width) ? BackRule.Narrow : BackRule.Desktop
        const place = navigator.depth > 1 ? BackRule.PushedPage : BackRule.FirstPage
        switch (BackRule.action(form, place, input)) {
        case BackRule.PopPage:
            navigator.popPage()
            break
        case BackRule.Minimise:
            if (root.Window.window)
                root.Window.window.showMinimized()
            break
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }

    Navigator {
        id: navigator
        anchors.fill: parent
        focus: true
        initialItem: firstPage
    }

    Component {
        id: firstPage

        // Pages are named by file, never as types in this file: a type named
        // here is compiled with Main.qml, with every module it imports, before
        // the first frame. Each page is compiled when it is first shown.
        Loader {
            id: firstPageLoader
            objectName: "firstPage"
            focus: true
            source: AppScope.user.isLoggedIn ? "HomePage.qml" : "LoginPage.qml"
            // The page holds the keys within the loader: the keys a page
            // answers (the narrow form's Back) reach it before the root's.
            onLoaded: {
                item.focus = true
                // Signed in by the keys: they go on in the home page.
                KeyboardFocus.pageOpened(firstPageLoader)
            }
        }
    }

    // Pages reachable from the frame register here under their route word;
    // a route without a page is not offered (or tells the user so).
    Component.onCompleted: {
        // Outside TV mode: Tab through lists in reading order, the focus in view.
        KeyboardFocus.watch(root)
        AppNavigation.navigator = navigator
        AppNavigation.registerPageFile("search", Qt.resolvedUrl("SearchPage.qml"), PageTransitions.FadeThrough, root)
        AppNavigation.registerPageFile("library", Qt.resolvedUrl("LibraryPage.qml"), PageTransitions.SharedAxis, root)
        AppNavigation.registerPageFile("detail", Qt.resolvedUrl("DetailPage.qml"), PageTransitions.SharedAxis, root)
        AppNavigation.registerPageFile("person", Qt.resolvedUrl("PersonPage.qml"), PageTransitions.SharedAxis, root)
        AppNavigation.registerPageFile("resume", Qt.resolvedUrl("ResumeHistoryPage.qml"), PageTransitions.SharedAxis, root)
        AppNavigation.registerPageFile("settings", Qt.resolvedUrl("SettingsPage.qml"), PageTransitions.FadeThrough, root)
    }

    // A closed pop-up or dialog leaves the keyboard with the window's content
    // item, where none of the keys below would reach: the keeper hands it back.
    FocusKeeper { root: root }
    // The mouse's Back button goes back as the keys' Back does (a pop-up
    // first), by its own row of the table; the narrow form has no arrow.
    MouseBackButton { navigator: navigator }

    // TV focus widgets follow the layout mode.
    Binding { target: TvFocus; property: "enabled"; value: AppScope.tvMode }

    // The window has no system frame: the login page gets the title bar too
    // (browsing pages carry their own in their frame), and the edges resize.
    EmbyTitleBar {
        anchors.top: parent.top
        visible: !AppScope.user.isLoggedIn && !AppScope.tvMode
    }
    WindowResizeEdges {}

    // The window's toasts, above every page and dialog.
    ToastHost {}

    Connections {
        target: AppScope.user
        // Every page and every dialog or menu above the first goes: they
        // belong to the session that ended (the user-switch dialog of a
        // detail page would otherwise stand over the login page until the
        // page under it is torn down).
        function onSignedOut() {
            AppNavigation.closePopups(root)
            navigator.popToFirst()
        }
    }

    Keys.onPressed: event => {
        switch (AppKeyMap.intentFor(event.key, event.modifiers, AppScope.tvMode)) {
        case AppKeyMap.GoBack:
            root.goBack(BackRule.inputOf(event.key))
            break
        case AppKeyMap.OpenSearch:
            root.openSearch()
            break
        case AppKeyMap.ToggleWindowFullscreen:
            AppScope.toggleWindowFullscreen(root.Window.window)
            break
        case AppKeyMap.PlayPause:
            // Media keys are carried out by the shortcut manager's hook.
            break
        default:
            return
        }
        event.accepted = true
    }
}
