import QtQuick
import QtQuick.Controls
import Noxa

// The page shown while a user is signed in: the window frame with the
// "Home" and "Favorites" tabs (on a narrow window also Search and Settings
// in the bottom navigation), the rotating background, and the way from the
// home lists to items, libraries and the player. Coming back from an item,
// a library or the player refreshes the lists 10 s later.
FocusScope {
    id: page
    objectName: "homePage"

    property int selectedTab: 0
    readonly property bool mobileForm: ResponsiveUtils.isMobile(width) && !AppScope.tvMode
    // The home tab shows the hero layout: only then does the body run under
    // the floating header (the plain rows would sit under the title bar, the
    // logo and the tabs).
    property bool heroShown: false
    // The hero layout has scrolled under the floating header.
    property bool heroScrolled: false
    // The desktop hero takes the background's place.
    readonly property bool showBackdrop: mobileForm || !heroShown || selectedTab === 1
    // A page opened from here (detail, library) whose return refreshes the lists.
    property bool awaitingReturn: false
    // Where the Favorites tab was scrolled when it was last left.
    property real favoritesY: 0

    // A plain value, so it acts while the page is still being built: the
    // controller makes the page's lists and sends their requests side by side
    // before the rest of the page exists (the per-library rows too, when the
    // session's libraries are already known).
    HomePageController {
        id: homeController
        startAtOnce: true
        navigator: AppNavigation.navigator
    }
    readonly property HomeProviders homeProviders: homeController.providers

    // What the rows and cards ask the page to do.
    QtObject {
        id: homeActions
        function openItem(model, index) {
            if (!model)
                return
            const item = model.get(index)
            if (item.itemId === undefined)
                return
            if (AppNavigation.openItem(item.itemId, item))
                page.awaitingReturn = true
        }
        function openLibraryAt(model, index) {
            if (!model)
                return
            const lib = model.get(index)
            if (lib.libraryId !== undefined)
                openLibrary(lib.libraryId, lib.name, lib.collectionType)
        }
        function openLibrary(id, name, collectionType) {
            if (AppNavigation.openLibrary({ "id": id, "name": name, "collectionType": collectionType || "" }))
                page.awaitingReturn = true
        }
        function openHistory() { AppNavigation.openHistory() }
        function play(model, index, fromFavorites) { homeController.play(model, index, fromFavorites === true) }
        function shufflePlay(libraryId) { homeController.shufflePlayLibrary(libraryId) }
        function cardChanged(kind, what) {
            if (kind === "latest")
                homeProviders.invalidateLatestItems()
            else if (what === "metadata")
                homeProviders.invalidateResumeItems()
            else
                homeProviders.resumeCardChanged()
        }
    }

    // The remote goes back to the control it was last on within the page
    // when a page opened from here closes. The page's own focus chain cannot
    // be relied on for that: rows, the hero and its button are rebuilt while
    // the page is hidden, and a rebuilt element does not take focus then.
    TvPageFocusReturn {
        page: page
        firstIn: frame
    }

    Connections {
        target: AppNavigation.navigator
        ignoreUnknownSignals: true
        function onDepthChanged() {
            const nav = AppNavigation.navigator
            if (page.awaitingReturn && nav && nav.depth === 1) {
                page.awaitingReturn = false
                homeController.scheduleHomeRefresh()
            }
        }
    }

    Component.onCompleted: {
        // A sign-in restored at start-up meets its server once the home shows.
        AppScope.homeShown()
        homeController.prefetch()
    }

    Rectangle { anchors.fill: parent; color: Theme.pageBackground }

    // The rotating background (it asks for its pictures itself).
    BackdropScaffold {
        anchors.fill: parent
        enableBackdrop: page.showBackdrop
        itemTypes: ["Movie", "Series"]
    }

    AppLayout {
        id: frame
        anchors.fill: parent
        focus: true
        currentRoute: "home"
        headerMode: "logo"
        showSearch: true
        tabs: [qsTr("Home"), qsTr("Favorites")]
        selectedTabIndex: page.selectedTab
        onTabClicked: index => page.selectedTab = index
        extendBody: page.heroShown && page.selectedTab === 0
        contentScrolled: page.heroScrolled && page.selectedTab === 0
        content: homeBody
        mobilePages: AppNavigation.revision >= 0 && AppNavigation.has("settings")
                     ? [homeBody, searchBody, settingsBody] : [homeBody, searchBody]
        // A library from the drawer opens as from the rows: its return
        // refreshes the lists.
        libraryTap: (library) => homeActions.openLibrary(library.id, library.name, library.collectionType)
    }

    // The home tab stays built, so switching keeps its scroll and state.
    Component {
        id: homeBody
        Item {
            HomeContent {
                anchors.fill: parent
                headerInset: frame.floatingHeaderHeight
                onScrolledUnderHeaderChanged: page.heroScrolled = scrolledUnderHeader
                onHeroShownChanged: page.heroShown = heroShown
                Component.onCompleted: page.heroShown = heroShown
                visible: page.selectedTab === 0
                // The tab chosen, not `visible`: that goes false while a page
                // covers home, and true again as it comes back, taking the
                // scope's focus from the control the keys go back to.
                focus: page.selectedTab === 0
                providers: homeProviders
                controller: homeController
                actions: homeActions
                pageErrorView: !page.mobileForm
            }
            Loader {
                anchors.fill: parent
                // Made anew each time it is chosen, so it shows what the server
                // holds now, never a list kept from before; it goes back to its
                // scroll place once its lists have answered.
                active: page.selectedTab === 1
                visible: active
                focus: active
                sourceComponent: HomeFavorites {
                    actions: homeActions
                    startY: page.favoritesY
                    onScrolledTo: y => page.favoritesY = y
                }
            }
        }
    }
    Component { id: searchBody; SearchContent {} }
    Component { id: settingsBody; SettingsContent {} }
}
