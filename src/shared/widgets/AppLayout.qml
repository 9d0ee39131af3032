import QtQuick
import QtQuick.Controls
import Noxa

// The frame a browsing page puts around its content: the title bar, the
// header and the drawer, and in a narrow window (when the page brings
// `mobilePages`) the bottom navigation with its back rule. Three forms:
// standard (bar, header, content below), extended body (content fills the
// window, bar and header float over its top) and mobile.
//
// A page sets `content` (its body), `currentRoute` and the header values; the
// frame navigates to home, search, settings and libraries itself through
// AppNavigation.
FocusScope {
    id: layout
    objectName: "appLayout"

    property Component content
    property string headerMode: "logo"
    property string title
    property bool showSearch: true
    property bool transparentHeader: false
    property int selectedTabIndex: 0
    property var tabs: []
    // The page's route word; it decides the lit drawer entry.
    property string currentRoute: "home"
    property bool extendBody: false
    // The pages of the bottom navigation (home, search, settings), or none.
    property var mobilePages: []
    property string selectedLibraryId
    // Opens a library chosen in the drawer (a function taking the library
    // map). Without one the library page is pushed.
    property var libraryTap: null
    // The page has scrolled under the floating header of the extended-body
    // form: the header then gets the page colour behind it, so rows sliding
    // under it never show through its buttons and logo.
    property bool contentScrolled: false

    signal tabClicked(int index)

    readonly property int form: ShellLogic.layoutForm(width, mobilePages.length > 0, extendBody)
    readonly property bool mobileForm: form === ShellLogic.MobileForm
    readonly property bool narrow: ResponsiveUtils.isMobile(width)
    property int mobileIndex: 0
    property bool mediaExpanded: true
    readonly property int navIndex: ShellLogic.navIndex(mobileForm, mobileIndex, currentRoute)
    readonly property alias drawer: drawer
    readonly property alias header: header
    // How far the header floats over the content's top (extended body only):
    // a list there that scrolls to the focus keeps it below this line.
    readonly property real floatingHeaderHeight: form === ShellLogic.ExtendedBodyForm ? chrome.height : 0

    function goHome() {
        if (mobileForm) mobileIndex = 0
        else AppNavigation.goHome()
    }
    function goSearch() {
        if (mobileForm) mobileIndex = 1
        else AppNavigation.openSearch()
    }
    function goSettings() {
        if (mobileForm) mobileIndex = 2
        else AppNavigation.openSettings()
    }
    function goBack() {
        if (layout.StackView.view)
            layout.StackView.view.popPage()
        else if (AppNavigation.navigator)
            AppNavigation.navigator.popPage()
    }
    // The back key of the narrow form (`BackRule`'s rows for its tabs);
    // answers whether it was used.
    function handleBack(input) {
        if (!mobileForm)
            return false
        const place = mobileIndex === 0 ? BackRule.HomeTab : BackRule.OtherTab
        if (!drawer.opened
                && BackRule.action(TvFocus.enabled ? BackRule.Tv : BackRule.Narrow, place, input) === BackRule.Nothing)
            return false
        // Home from another tab, else the exit prompt with its 2 s window.
        switch (backPress.press(drawer.opened, mobileIndex)) {
        case MobileBackPress.CloseDrawer:
            drawer.close()
            break
        case MobileBackPress.GoHome:
            mobileIndex = 0
            break
        case MobileBackPress.ShowHint:
            EmbyToast.show(layout.exitHint, { duration: 2000 })
            break
        case MobileBackPress.Exit:
            Qt.quit()
            break
        }
        return true
    }

    MobileBackPress { id: backPress }
    readonly property string exitHint: qsTr("Press again to exit")
    // The hint is about the home page: it goes with it when another page
    // comes up (a card clicked, a tab chosen), not 2 s later over that page.
    function pageChanged() {
        if (backPress.pageChanged())
            EmbyToast.withdraw(exitHint)
    }
    Connections {
        target: AppNavigation.navigator
        enabled: layout.mobileForm
        function onCurrentItemChanged() { layout.pageChanged() }
    }

    // The narrow form's page that shows takes the keys, so a hidden one never
    // keeps them (the search tab puts the cursor in its field).
    onMobileIndexChanged: {
        pageChanged()
        if (mobileForm && !TvFocus.enabled)
            Qt.callLater(focusShownPage)
    }
    function focusShownPage() {
        const shown = mobileIndex === 0 ? body : otherPages.itemAt(mobileIndex - 1)
        if (shown) {
            shown.forceActiveFocus()
            // Chosen by the keys, the tab opens with them on its first control.
            KeyboardFocus.partShown(shown)
        }
    }

    // A narrow window coming back from hidden or minimised reloads the home
    // lists; a mere focus change (a click into the window) does not.
    Connections {
        target: layout.Window.window
        enabled: layout.mobileForm
        function onVisibilityChanged(visibility) {
            if (visibility !== Window.Minimized && visibility !== Window.Hidden && layout.wasHidden) {
                layout.wasHidden = false
                AppScope.shell.reloadHomeLists()
            } else if (visibility === Window.Minimized || visibility === Window.Hidden) {
                layout.wasHidden = true
            }
        }
    }
    property bool wasHidden: false

    // The page's back rule answers only while its page is on top: keys left
    // in it under another page go on to the window's Back, which pops that one.
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Back || (event.key === Qt.Key_Escape && layout.mobileForm)) {
            if (BackRule.onTop(layout, AppNavigation.navigator) && layout.handleBack(BackRule.inputOf(event.key)))
                event.accepted = true
        }
    }

    AppDrawer {
        id: drawer
        parent: layout
        currentRoute: layout.mobileForm ? ShellLogic.routeForIndex(layout.mobileIndex) : layout.currentRoute
        selectedLibraryId: layout.selectedLibraryId
        mediaExpanded: layout.mediaExpanded
        // The narrow form opens it with its own edge swipe, not the toolkit's.
        dragMargin: layout.mobileForm ? 0 : Qt.styleHints.startDragDistance
        onMediaExpandedToggled: (expanded) => layout.mediaExpanded = expanded
        onHomeRequested: layout.goHome()
        onSearchRequested: layout.goSearch()
        onSettingsRequested: layout.goSettings()
        onLibrarySelected: (library) => {
            if (layout.libraryTap)
                layout.libraryTap(library)
            else
                AppNavigation.openLibrary(library)
        }
    }

    TvFocusGroup {
        anchors.fill: parent
        focus: true

        Column {
            id: chrome
            // Drawn over the content (a floating header, the shade under it),
            // yet first in the keyboard's order, as it is first on screen.
            z: 2
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top

            // Kept in a narrow window too: without a system frame it is the
            // only way to move, minimise or close the window.
            EmbyTitleBar {
                visible: !TvFocus.enabled
                // Not `visible`, which goes false while the page is hidden:
                // its body would grow and its scroll be cut at the end.
                height: !TvFocus.enabled ? 32 : 0
            }
            AppHeader {
                id: header
                mode: layout.headerMode
                title: layout.title
                showBackButton: layout.headerMode !== "logo"
                showHomeButton: layout.headerMode !== "logo"
                showMenuButton: true
                isMobile: layout.narrow
                showSearch: layout.showSearch && !layout.narrow
                canOpenSettings: !layout.narrow && AppNavigation.revision >= 0 && AppNavigation.has("settings")
                transparent: layout.extendBody || layout.transparentHeader || layout.mobileForm
                tabs: !layout.mobileForm || layout.mobileIndex === 0 ? layout.tabs : []
                selectedTabIndex: layout.selectedTabIndex
                onBackRequested: layout.goBack()
                onHomeRequested: layout.goHome()
                onMenuRequested: drawer.open()
                onSearchRequested: layout.goSearch()
                onSettingsRequested: layout.goSettings()
                onTabClicked: (index) => layout.tabClicked(index)
            }
        }

        // Page content: below the header (standard, mobile) or under it
        // (extended body).
        Loader {
            id: body
            objectName: "layoutBody"
            // The keyboard starts in the page's content, past the frame.
            readonly property bool keysStartHere: true
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: layout.form === ShellLogic.ExtendedBodyForm ? parent.top : chrome.bottom
            anchors.bottom: layout.mobileForm ? bottomNav.top : parent.bottom
            focus: true
            active: !layout.mobileForm || layout.mobileIndex === 0 || layout.mobilePages.length === 0
            visible: !layout.mobileForm || layout.mobileIndex === 0
            sourceComponent: layout.mobileForm && layout.mobilePages.length > 0 ? layout.mobilePages[0] : layout.content
        }
        Repeater {
            id: otherPages
            // Search and settings pages of the narrow form keep their state
            // while hidden.
            model: layout.mobileForm ? Math.max(0, layout.mobilePages.length - 1) : 0
            delegate: Loader {
                required property int index
                readonly property bool keysStartHere: true
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: chrome.bottom
                anchors.bottom: bottomNav.top
                active: layout.mobileIndex === index + 1 || item !== null
                visible: layout.mobileIndex === index + 1
                sourceComponent: layout.mobilePages[index + 1]
                onLoaded: item.focus = true
            }
        }

        Rectangle {
            // The shade under a floating header, so it reads over any picture.
            z: 1
            visible: layout.form === ShellLogic.ExtendedBodyForm && !layout.narrow
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 128
            gradient: Gradient {
                GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.5) }
                GradientStop { position: 0.6; color: Qt.rgba(0, 0, 0, 0.2) }
                GradientStop { position: 1.0; color: "transparent" }
            }
        }

        Rectangle {
            objectName: "floatingHeaderFill"
            z: 1
            anchors.fill: chrome
            color: Theme.pageBackground
            opacity: layout.form === ShellLogic.ExtendedBodyForm && layout.contentScrolled ? 0.97 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
        }

        MobileBottomNav {
            id: bottomNav
            visible: layout.mobileForm
            height: layout.mobileForm ? 56 : 0
            anchors.bottom: parent.bottom
            currentIndex: layout.navIndex
            entryCount: Math.min(3, layout.mobilePages.length)
            onTapped: (index) => {
                if (index !== layout.navIndex)
                    layout.mobileIndex = index
            }
        }

        // The narrow form opens the drawer with a swipe from the left edge;
        // the handler only watches, so taps still reach the page.
        DragHandler {
            target: null
            enabled: layout.mobileForm
            xAxis.enabled: true
            yAxis.enabled: false
            onTranslationChanged: {
                if (active && ShellLogic.edgeSwipeStarts(centroid.pressPosition.x)
                        && ShellLogic.edgeSwipeOpens(0, translation.x) && !drawer.opened)
                    drawer.open()
            }
        }
    }
}
