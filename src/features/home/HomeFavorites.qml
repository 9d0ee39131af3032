import QtQuick
import QtQuick.Controls
import Noxa

// The "Favorites" tab: favourite films, series, episodes and collections in
// four rows. Pulling down past the top reloads them; a mark changed anywhere
// does too. While they load a spinner says so: the rows shown meanwhile are
// the last answer, not the new one.
Item {
    id: tab
    objectName: "homeFavorites"

    property var actions: null
    // The scroll place to go back to once the lists have answered (read
    // when the tab is made).
    property real startY: 0
    // The view was scrolled to `y`.
    signal scrolledTo(real y)
    readonly property bool mobile: ResponsiveUtils.isMobile(width)
    readonly property real scaleFactor: mobile ? 1 : ResponsiveUtils.desktopScaleFactor(width)
    readonly property bool loadingLists: favorites.movies.loading || favorites.series.loading
                                         || favorites.episodes.loading || favorites.boxSets.loading
    readonly property bool anyShown: column.height > 0

    // Going back to the scroll place: the rows take their heights as they are
    // laid out after the answers, so the view follows the content's height
    // towards the place until it is there or the user moves it.
    property real target: 0
    property bool placing: false
    Component.onCompleted: {
        target = startY
        placing = target > 0
        place()
    }
    onLoadingListsChanged: place()
    function place() {
        if (!placing || loadingLists)
            return
        scroller.contentY = Math.max(0, Math.min(target, scroller.contentHeight - scroller.height))
        if (scroller.contentY >= target)
            placing = false
    }

    width: parent ? parent.width : 900
    height: parent ? parent.height : 700

    FavoritesProviders {
        id: favorites
        mobile: tab.mobile
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentHeight: column.height + 44
        clip: true
        ScrollBar.vertical: ScrollBar {}
        // Pull to refresh.
        onDragEnded: if (contentY < -72) favorites.refresh()
        onContentHeightChanged: tab.place()
        onMovementStarted: tab.placing = false
        onContentYChanged: if (contentY >= 0) tab.scrolledTo(contentY)

        Spinner {
            anchors.horizontalCenter: parent.horizontalCenter
            y: -scroller.contentY - height - 8
            visible: scroller.contentY < -24
        }

        Column {
            id: column
            y: 12
            width: scroller.width

            Repeater {
                model: [
                    { key: "movies", title: qsTr("Favorite Movies"), list: favorites.movies, episodes: false },
                    { key: "series", title: qsTr("Favorite Series"), list: favorites.series, episodes: false },
                    { key: "episodes", title: qsTr("Favorite Episodes"), list: favorites.episodes, episodes: true },
                    { key: "boxSets", title: qsTr("Favorite Collections"), list: favorites.boxSets, episodes: false }
                ]
                delegate: Column {
                    id: row
                    required property var modelData
                    readonly property MediaItemListModel list: modelData.list
                    readonly property bool episodes: modelData.episodes
                    readonly property bool shown: list !== null && list.hasValue && list.count > 0
                    width: column.width
                    visible: shown
                    height: shown ? implicitHeight : 0

                    SectionTitle {
                        objectName: "favorites_" + row.modelData.key + "_title"
                        width: parent.width
                        title: row.modelData.title
                    }

                    // The home rows' own row: cards start under their title.
                    HorizontalScrollableSection {
                        width: parent.width
                        rowHeight: row.episodes ? (tab.mobile ? 160 : 200 * tab.scaleFactor)
                                                : (tab.mobile ? 220 : 270 * tab.scaleFactor)
                        scrollAmount: row.episodes ? 705 : 450
                        arrowCenterY: row.episodes ? (tab.mobile ? 50 : 66 * tab.scaleFactor)
                                                   : (tab.mobile ? 82 : 112.5 * tab.scaleFactor)
                        model: row.shown ? row.list : null
                        delegate: MediaCard {
                            required property int index
                            required property var model
                            objectName: "favorites_" + row.modelData.key + "_card_" + index
                            cardType: row.episodes ? MediaCard.Backdrop : MediaCard.Poster
                            cardWidth: row.episodes ? (tab.mobile ? 180 : 235 * tab.scaleFactor)
                                                    : (tab.mobile ? 110 : 150 * tab.scaleFactor)
                            imageUrl: row.episodes ? model.episodeImageUrl : model.posterUrl
                            title: row.episodes ? model.resumeTitle : model.name
                            subtitle: row.episodes ? model.favoriteEpisodeSubtitle : model.yearText
                            isFavorite: model.isFavorite
                            isPlayed: model.isPlayed
                            itemId: model.itemId
                            itemType: model.itemType
                            seriesId: model.seriesId
                            item: model.menuItem
                            showProgress: false
                            enableHoverActions: !row.episodes
                            // An episode card plays at once; the others open their page.
                            onTapped: {
                                if (!tab.actions)
                                    return
                                if (row.episodes)
                                    tab.actions.play(row.list, index, true)
                                else
                                    tab.actions.openItem(row.list, index)
                            }
                            onPlayRequested: if (tab.actions) tab.actions.play(row.list, index, true)
                            onFavoriteChanged: favorites.refresh()
                            onPlayedChanged: favorites.refresh()
                            onMetadataChanged: favorites.refresh()
                        }
                    }
                    Item { width: 1; height: 24 }
                }
            }
        }
    }

    Spinner {
        objectName: "favoritesLoading"
        anchors.horizontalCenter: parent.horizontalCenter
        // Above the rows while they reload, in the middle while none shows.
        y: tab.anyShown ? 8 : (tab.height - height) / 2
        color: Theme.accent
        visible: tab.loadingLists && scroller.contentY > -24
    }
}
