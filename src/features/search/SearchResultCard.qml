import QtQuick
import Noxa

// One search result: the poster card, the name and the kind with the year.
Column {
    id: cell

    // One row of an ItemGridModel (its roles by name).
    property var row: ({})
    readonly property string itemId: row.itemId ?? ""
    readonly property string name: row.name ?? ""
    readonly property string itemType: row.itemType ?? ""
    readonly property string seriesId: row.seriesId ?? ""
    readonly property string posterUrl: row.posterUrl ?? ""
    readonly property string kindLabel: row.kindLabel ?? ""
    readonly property string yearText: row.yearText ?? ""
    readonly property bool isFavorite: row.isFavorite ?? false
    readonly property bool isPlayed: row.isPlayed ?? false
    readonly property int unplayedCount: row.unplayedCount ?? 0

    property real posterWidth: 150
    property bool compact: false

    signal openRequested()
    signal playRequested()
    signal changed()

    // TV: the focused poster grows about its centre and is outlined; the
    // name keeps clear of both.
    spacing: TvFocus.enabled ? Math.ceil((poster.focusScale - 1) / 2 * poster.height) + 8 : 4

    MediaCard {
        id: poster
        // The remote's target carries the result's name ("searchResult_3Card").
        objectName: cell.objectName !== "" ? cell.objectName + "Card" : ""
        cardWidth: cell.posterWidth
        cardType: MediaCard.Poster
        imageUrl: cell.posterUrl
        showTitle: false
        isFavorite: cell.isFavorite
        isPlayed: cell.isPlayed
        unplayedCount: cell.unplayedCount
        itemId: cell.itemId
        itemType: cell.itemType
        seriesId: cell.seriesId
        title: cell.name
        // The identify dialog starts from the year.
        item: ({ "year": cell.yearText })
        enableHoverActions: true
        onTapped: cell.openRequested()
        onPlayRequested: cell.playRequested()
        onFavoriteChanged: cell.changed()
        onPlayedChanged: cell.changed()
        onMetadataChanged: cell.changed()
    }
    AppText {
        width: cell.posterWidth
        text: cell.name
        elide: Text.ElideRight
        maximumLineCount: 1
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: cell.compact ? 12 : 13
        font.weight: Font.Medium
        TapHandler { onTapped: cell.openRequested() }
    }
    Row {
        spacing: 6
        AppText {
            text: cell.kindLabel
            color: Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: cell.compact ? 10 : 11
        }
        AppText {
            visible: cell.yearText.length > 0
            text: cell.yearText
            color: Theme.textTertiary
            font.family: Theme.fontFamily
            font.pixelSize: cell.compact ? 10 : 11
        }
    }
}
