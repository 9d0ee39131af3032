import QtQuick
import Noxa

// One home row fed by a list: the latest items of a library (poster cards) or
// continue watching, continue listening and next up (wide cards). It shows
// nothing while its list loads, after a failure and when the list is empty.
Column {
    id: row
    objectName: "homeItemsRow"

    property MediaItemListModel model: null
    property string title
    // "latest", "resume", "resumeAudio", "nextUp"
    property string kind: "latest"
    property string libraryId
    property string libraryName
    property bool titleClickable: false
    property bool mobile: ResponsiveUtils.isMobile(Window.width)
    property real scale: mobile ? 1 : ResponsiveUtils.desktopScaleFactor(Window.width)

    signal openItem(int index)
    signal play(int index)
    signal titleTapped()
    // A card's favourite, played or metadata state changed on the server.
    signal cardChanged(string what)

    // The title the keys come to (or a card) brings the whole row in: the
    // title with its cards, as far as the window holds them.
    readonly property bool showWholeWithFocus: true
    readonly property bool poster: kind === "latest"
    readonly property bool shown: model !== null && model.hasValue && model.count > 0

    width: parent ? parent.width : 800
    visible: shown
    height: shown ? implicitHeight : 0
    spacing: 0

    SectionTitle {
        objectName: row.kind + "Title"
        width: row.width
        title: row.title
        showArrow: true
        clickable: row.titleClickable
        onTapped: row.titleTapped()
    }

    HorizontalScrollableSection {
        width: row.width
        rowHeight: row.poster ? (row.mobile ? 220 : 270 * row.scale) : (row.mobile ? 160 : 200 * row.scale)
        scrollAmount: row.poster ? 450 : 705
        arrowCenterY: row.poster ? (row.mobile ? 82 : 112.5 * row.scale) : (row.mobile ? 50 : 66 * row.scale)
        model: row.shown ? row.model : null
        delegate: MediaCard {
            required property int index
            required property var model
            objectName: row.kind + "Card_" + index

            cardType: row.poster ? MediaCard.Poster : MediaCard.Backdrop
            cardWidth: row.poster ? (row.mobile ? 110 : 150 * row.scale) : (row.mobile ? 180 : 235 * row.scale)
            imageUrl: row.poster ? model.posterUrl : model.resumeImageUrl
            title: row.poster ? model.name : model.resumeTitle
            subtitle: row.poster ? model.yearText : model.resumeSubtitle
            progress: row.poster ? model.progress : model.positionProgress
            // The resume bar shows even at 0.
            showProgress: !row.poster
            unplayedCount: row.poster ? model.unplayedCount : 0
            isFavorite: model.isFavorite
            isPlayed: model.isPlayed
            itemId: model.itemId
            itemType: model.itemType
            seriesId: model.seriesId
            item: model.menuItem
            enableHoverActions: true
            onTapped: row.openItem(index)
            onPlayRequested: row.play(index)
            onFavoriteChanged: row.cardChanged("favorite")
            onPlayedChanged: row.cardChanged("played")
            onMetadataChanged: row.cardChanged("metadata")
        }
    }

    Item { width: 1; height: 24 }
}
