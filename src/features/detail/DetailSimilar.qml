import QtQuick
import Noxa

// "More Like This": items the server finds similar (those of the series on
// an episode's page). While loading, on failure and when empty it takes no
// space. A card opens its item; its play action plays it by the page's rules.
Column {
    id: section
    objectName: "detailSimilar"

    property DetailPageController detail: null
    readonly property var model: detail ? detail.similar : null
    readonly property bool mobile: ResponsiveUtils.isMobile(Window.width > 0 ? Window.width : width)
    readonly property real cardWidth: mobile ? 110 : 150 * ResponsiveUtils.desktopScaleFactor(Window.width)

    width: parent ? parent.width : 800
    visible: model !== null && model.count > 0
    spacing: 12

    Item { width: 1; height: 4 }
    SectionTitle { width: section.width; title: qsTr("More Like This") }
    HorizontalScrollableSection {
        width: section.width
        rowHeight: section.mobile ? 240 : 290 * ResponsiveUtils.desktopScaleFactor(Window.width)
        scrollAmount: 3 * section.cardWidth
        arrowCenterY: 0.75 * section.cardWidth
        spacing: 12
        model: section.model
        delegate: MediaCard {
            required property int index
            required property var model
            objectName: "similarCard_" + index
            cardWidth: section.cardWidth
            imageUrl: model.posterUrl
            title: model.name
            subtitle: model.yearText
            progress: model.progress
            unplayedCount: model.unplayedCount
            isFavorite: model.isFavorite
            isPlayed: model.isPlayed
            showPlayedIndicator: model.isPlayed && !(model.progress > 0)
            itemId: model.itemId
            itemType: model.itemType
            seriesId: model.seriesId || ""
            item: model.menuItem
            enableHoverActions: true
            onTapped: AppNavigation.openItem(model.itemId, section.model.get(index))
            onPlayRequested: section.detail.playSimilar(index)
            // A change made from a card reloads the whole row.
            onFavoriteChanged: section.model.reload()
            onPlayedChanged: section.model.reload()
            onMetadataChanged: section.model.reload()
        }
    }
}
