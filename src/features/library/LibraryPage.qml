import QtQuick
import QtQuick.Controls
import Noxa

// One library of the signed-in user over the rotating background: category
// tabs, toolbar, an A–Z strip and a grid or list that grows page by page while
// the user scrolls.
FocusScope {
    id: page
    objectName: "libraryPage"

    // id, name, collectionType: as the drawer and the home page pass it.
    property var library: ({})
    readonly property alias controller: controller
    readonly property bool backdrops: AppScope.displaySettings ? AppScope.displaySettings.enableBackdrops : false

    LibraryController {
        id: controller
        scope: AppScope
    }

    Component.onCompleted: {
        if (library && library.id)
            controller.open(library.id, library.name || "", library.collectionType || "")
    }

    // The card's whole row goes along: the page draws it (and plays from its
    // resume point) before the full item arrives.
    function openItem(index) {
        const item = controller.items.get(index)
        // A placeholder (its page let go and not back yet) has nothing to open.
        if (!item.loaded)
            return
        AppNavigation.openItem(item.itemId, item)
    }

    Rectangle { anchors.fill: parent; color: Theme.pageBackground }

    // Opened, or back from the player or a page above, the remote is on this page.
    TvPageFocusReturn { page: page }

    // The rotating background under the frame.
    BackdropScaffold {
        anchors.fill: parent
        itemTypes: ["Movie", "Series"]
    }

    AppLayout {
        id: frame
        anchors.fill: parent
        focus: true
        currentRoute: "library"
        headerMode: "title"
        title: controller.libraryName
        selectedLibraryId: controller.libraryId
        transparentHeader: page.backdrops
        content: body
        // Another library takes this page's place; this one stays as it is.
        libraryTap: (library) => AppNavigation.switchLibrary(library, controller.libraryId)
    }

    Component {
        id: body
        FocusScope {
            id: bodyRoot
            readonly property bool mobile: ResponsiveUtils.isMobile(width)
            readonly property real s: mobile ? 1 : ResponsiveUtils.desktopScaleFactor(width)
            focus: true

            LibraryCategoryTabs {
                id: tabs
                anchors.top: parent.top
                width: parent.width
                tabs: controller.tabs
                selectedTab: controller.selectedTab
                mobile: bodyRoot.mobile
                transparent: page.backdrops
                onTabSelected: (key) => controller.selectTab(key)
            }

            LibraryFilterBar {
                id: toolbar
                anchors.top: tabs.bottom
                width: parent.width
                mobile: bodyRoot.mobile
                transparent: page.backdrops
                totalCount: controller.totalCount
                totalKnown: controller.totalKnown
                filterActive: controller.filterActive
                sortLabel: controller.sortLabel
                gridView: controller.gridView
                onPlayAll: controller.playAll(page.StackView.view)
                onShuffle: controller.shuffle(page.StackView.view)
                onSortRequested: sortMenu.open()
                onFilterRequested: filterDialog.openWith({
                    playStatus: controller.playStatus, favoritesOnly: controller.favoritesOnly,
                    genres: controller.selectedGenres, studios: controller.selectedStudios,
                    year: controller.selectedYear })
                onToggleView: controller.toggleView()
            }

            Item {
                id: itemsArea
                anchors.top: toolbar.bottom
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.right: letters.left
                clip: true

                readonly property real leftInset: bodyRoot.mobile ? 12 : 48
                readonly property real rightInset: bodyRoot.mobile ? 0 : 48
                readonly property real contentWidth: width - leftInset - rightInset
                readonly property real maxExtent: bodyRoot.mobile ? 120 : 160 * bodyRoot.s
                readonly property real crossSpacing: bodyRoot.mobile ? 4 : 12 * bodyRoot.s
                readonly property real mainSpacing: bodyRoot.mobile ? 8 : 16 * bodyRoot.s
                readonly property int columns: Math.max(1, Math.ceil(contentWidth / (maxExtent + crossSpacing)))
                readonly property real cellWidth: Math.floor(contentWidth / columns)
                readonly property real cardWidth: cellWidth - crossSpacing
                readonly property real cellHeight: cardWidth / (bodyRoot.mobile ? 0.52 : 0.55) + mainSpacing
                readonly property bool showEmpty: !controller.loading && controller.items.count === 0
                                                  && controller.libraryId !== "" && controller.error === ""

                // Pages keep coming until the content reaches half a viewport
                // beyond the visible area, and 400 px before its end.
                function checkMore(view) {
                    if (!controller.hasMore || controller.loading || controller.items.count === 0)
                        return
                    if (view.contentHeight - view.height < view.height / 2
                            || view.contentY + view.height >= view.contentHeight - 400)
                        controller.loadMore()
                }

                // After every load (not only when rows arrive: at that moment the
                // load may still count as running and the check would give up),
                // so a tall window that the first page does not fill gets more.
                Connections {
                    target: controller
                    function onItemsStateChanged() {
                        if (!controller.loading)
                            Qt.callLater(itemsArea.checkMore, controller.gridView ? grid : list)
                    }
                }

                GridView {
                    id: grid
                    objectName: "libraryGrid"
                    // TV: room inside the list for a focused card's growth and
                    // outline, so the first column and row show them whole.
                    readonly property real pad: TvFocus.enabled ? 24 : 0
                    visible: controller.gridView && controller.items.count > 0
                    anchors.fill: parent
                    anchors.leftMargin: itemsArea.leftInset - leftMargin
                    anchors.rightMargin: itemsArea.rightInset - rightMargin
                    leftMargin: Math.min(pad, itemsArea.leftInset)
                    rightMargin: Math.min(pad, itemsArea.rightInset)
                    topMargin: 16 + pad / 2
                    bottomMargin: 24
                    focus: controller.gridView
                    // The view not shown holds no model: it builds no cells
                    // and its cells warm nothing.
                    model: controller.gridView ? controller.items : null
                    cellWidth: itemsArea.cellWidth
                    cellHeight: itemsArea.cellHeight
                    cacheBuffer: cellHeight
                    reuseItems: true
                    keyNavigationEnabled: !TvFocus.enabled
                    boundsBehavior: Flickable.StopAtBounds
                    // Which rows show: pages far from them are let go, those near come back.
                    function reportShown() {
                        controller.showArea(contentY - originY, height, cellHeight,
                                            Math.max(1, Math.floor((width - leftMargin - rightMargin) / cellWidth)))
                    }
                    onContentYChanged: { itemsArea.checkMore(grid); reportShown() }
                    onCountChanged: { Qt.callLater(itemsArea.checkMore, grid); reportShown() }
                    onHeightChanged: { Qt.callLater(itemsArea.checkMore, grid); reportShown() }
                    // The laid-out size comes a frame after the rows: check again then.
                    onContentHeightChanged: Qt.callLater(itemsArea.checkMore, grid)
                    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                    // A scope of its own: the view focuses its current cell,
                    // and the card inside must keep the focus within it.
                    delegate: FocusScope {
                        id: cell
                        required property int index
                        required property string itemId
                        required property string name
                        required property string itemType
                        required property string imageUrl
                        required property string yearText
                        required property real rating
                        required property bool played
                        required property real playedPercentage
                        required property int unplayedCount
                        required property bool favorite
                        required property string seriesId
                        required property var menuItem
                        // False while its page is let go: the card shows empty until it is back.
                        required property bool loaded
                        width: grid.cellWidth
                        height: grid.cellHeight

                        MediaCard {
                            id: card
                            objectName: "libraryCard_" + cell.itemId
                            cardType: MediaCard.Poster
                            cardWidth: itemsArea.cardWidth
                            imageUrl: cell.imageUrl
                            title: cell.name
                            subtitle: cell.yearText
                            progress: cell.playedPercentage
                            unplayedCount: cell.unplayedCount
                            communityRating: cell.rating
                            showRating: cell.rating >= 0 && !bodyRoot.mobile
                            isPlayed: cell.played
                            showPlayedIndicator: cell.played && cell.playedPercentage < 0
                            isFavorite: cell.favorite
                            itemId: cell.itemId
                            itemType: cell.itemType
                            seriesId: cell.seriesId
                            item: cell.menuItem
                            enableHoverActions: true
                            clickable: cell.loaded
                            focus: true
                            onTapped: page.openItem(cell.index)
                            onPlayRequested: controller.playRow(cell.index, page.StackView.view)
                            onFavoriteChanged: controller.refreshRow(cell.index)
                            onPlayedChanged: controller.refreshRow(cell.index)
                            onMetadataChanged: controller.refreshRow(cell.index)
                            onActiveFocusChanged: if (activeFocus) grid.currentIndex = cell.index
                            // The remote starts on the first card (the grid itself takes no keys in TV mode).
                            autofocus: cell.index === 0
                            Component.onCompleted: if (TvFocus.enabled && cell.index === 0) Qt.callLater(TvFocus.autofocus, card)
                        }
                    }

                    footer: LibraryListFooter { width: grid.width; controller: page.controller }
                }

                ListView {
                    id: list
                    objectName: "libraryList"
                    visible: !controller.gridView && controller.items.count > 0
                    anchors.fill: parent
                    anchors.leftMargin: itemsArea.leftInset
                    anchors.rightMargin: itemsArea.rightInset
                    topMargin: 16
                    focus: !controller.gridView
                    model: controller.gridView ? null : controller.items
                    cacheBuffer: 240
                    reuseItems: true
                    keyNavigationEnabled: !TvFocus.enabled
                    boundsBehavior: Flickable.StopAtBounds
                    function reportShown() {
                        const rows = count > 0 ? (contentHeight - (footerItem ? footerItem.height : 0)) / count : 0
                        controller.showArea(contentY - originY, height, rows, 1)
                    }
                    onContentYChanged: { itemsArea.checkMore(list); reportShown() }
                    onCountChanged: { Qt.callLater(itemsArea.checkMore, list); reportShown() }
                    onContentHeightChanged: Qt.callLater(itemsArea.checkMore, list)
                    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                    delegate: FocusScope {
                        id: rowCell
                        required property int index
                        required property string itemId
                        required property string name
                        required property string itemType
                        required property string imageUrl
                        required property string yearText
                        required property string runtimeText
                        required property real rating
                        required property bool loaded
                        width: list.width
                        height: row.implicitHeight
                        focus: ListView.isCurrentItem

                        LibraryListItem {
                            id: row
                            anchors.fill: parent
                            focus: true
                            index: rowCell.index
                            itemId: rowCell.itemId
                            name: rowCell.name
                            itemType: rowCell.itemType
                            imageUrl: rowCell.imageUrl
                            yearText: rowCell.yearText
                            runtimeText: rowCell.runtimeText
                            rating: rowCell.rating
                            mobile: bodyRoot.mobile
                            autofocus: rowCell.index === 0
                            onTapped: page.openItem(rowCell.index)
                            onPlayRequested: controller.playRow(rowCell.index, page.StackView.view)
                            onActiveFocusChanged: if (activeFocus) list.currentIndex = rowCell.index
                        }
                        // A row that shows warms its playback information (never a series).
                        Component.onCompleted: controller.prefetchRow(rowCell.index)
                        ListView.onReused: controller.prefetchRow(rowCell.index)
                        // A row whose page comes back while it shows.
                        onLoadedChanged: if (loaded) controller.prefetchRow(rowCell.index)
                    }

                    footer: LibraryListFooter { width: list.width; controller: page.controller }
                }

                // The first page of a query: placeholders in the grid's shape.
                Grid {
                    objectName: "libraryShimmer"
                    visible: controller.loading && controller.items.count === 0
                    x: itemsArea.leftInset
                    y: 16
                    columns: itemsArea.columns
                    columnSpacing: itemsArea.crossSpacing
                    rowSpacing: itemsArea.mainSpacing
                    Repeater {
                        model: 10
                        delegate: ShimmerLoading {
                            PosterCardShimmer { cardWidth: bodyRoot.mobile ? 104 : 144 * bodyRoot.s }
                        }
                    }
                }

                // A load failed and nothing is shown: the failure stays, with
                // its Retry, until a load succeeds.
                Column {
                    objectName: "libraryError"
                    visible: !controller.loading && controller.items.count === 0 && controller.error !== ""
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 64, 520)
                    spacing: 16
                    AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "error"; size: 48; color: Theme.error }
                    AppText {
                        objectName: "libraryErrorText"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: controller.error
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodyLargeSize
                        color: Theme.error
                    }
                    PillButton {
                        id: retryButton
                        objectName: "libraryRetry"
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("Retry")
                        fill: Theme.accent
                        foreground: "white"
                        onClicked: controller.retry()
                    }
                    // The cards the remote was on are gone: it goes to Retry.
                    onVisibleChanged: if (visible && TvFocus.enabled) Qt.callLater(TvFocus.autofocus, retryButton)
                }

                Column {
                    objectName: "libraryEmpty"
                    visible: itemsArea.showEmpty
                    anchors.centerIn: parent
                    spacing: 12
                    AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "movie"; size: 64; color: Theme.textTertiary }
                    AppText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("No Content")
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        color: Theme.textPrimary
                    }
                    AppText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: qsTr("No items found in this library")
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodyMediumSize
                        color: Theme.textSecondary
                    }
                    PillButton {
                        objectName: "libraryClearFilters"
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: controller.filterActive
                        iconName: "clear"
                        text: qsTr("Clear Filters")
                        onClicked: controller.clearFilters()
                    }
                }
            }

            LibraryAlphabetIndex {
                id: letters
                anchors.top: toolbar.bottom
                anchors.bottom: parent.bottom
                anchors.right: parent.right
                width: implicitWidth
                mobile: bodyRoot.mobile
                transparent: page.backdrops
                selectedLetter: controller.selectedLetter
                onLetterTapped: (letter) => controller.tapLetter(letter)
                onLeftOut: (letter) => TvFocus.focusNearestIn(controller.gridView ? grid : list, letter)
            }

            LibrarySortMenu {
                id: sortMenu
                mobile: bodyRoot.mobile
                options: controller.sortChoices
                sortBy: controller.sortBy
                sortOrder: controller.sortOrder
                onChosen: (key) => controller.tapSort(key)
            }

            LibraryFilterDialog {
                id: filterDialog
                mobile: bodyRoot.mobile
                playStatusChoices: controller.playStatusChoices
                yearChoices: controller.yearChoices
                genreChoices: controller.genreChoices
                studioChoices: controller.studioChoices
                onApplied: (playStatus, favoritesOnly, genres, studios, year) =>
                    controller.applyFilters(playStatus, favoritesOnly, genres, studios, year)
            }
        }
    }
}
