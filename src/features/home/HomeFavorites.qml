import QtQuick
import QtQuick.Controls
import Noxa

// The "Favorites" tab: favourite films, series, episodes and collections in
// four rows. Pulling down past the top reloads them; a card's change does too.
Item {
    id: tab
    objectName: "homeFavorites"

    property var actions: null
    readonly property bool mobile: ResponsiveUtils.isMobile(width)
    readonly property real scaleFactor: mobile ? 1 : ResponsiveUtils.desktopScaleFactor(width)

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
}
