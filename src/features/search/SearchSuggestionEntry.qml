import QtQuick
import QtQuick.Controls
import Noxa

// One suggestion: a small poster beside the name, year, genres and running
// time, the collection and kind badges and the rating in stars.
TvFocusHighlight {
    id: entry

    // One row of an ItemGridModel (its roles by name).
    property var row: ({})
    readonly property string itemId: row.itemId ?? ""
    readonly property string name: row.name ?? ""
    readonly property string itemType: row.itemType ?? ""
    readonly property string seriesId: row.seriesId ?? ""
    readonly property string posterUrl: row.posterUrl ?? ""
    readonly property string kindLabel: row.kindLabel ?? ""
    readonly property string yearText: row.yearText ?? ""
    // What the item menu reads of the item beyond its id and name (the
    // identify dialog starts from the year).
    readonly property var menuItem: ({ "year": yearText })
    readonly property string meta: row.meta ?? ""
    readonly property string collectionName: row.collectionName ?? ""
    readonly property real rating: row.rating ?? -1
    readonly property string ratingText: row.ratingText ?? ""
    readonly property int starCount: row.starCount ?? 0
    readonly property bool isFavorite: row.isFavorite ?? false
    readonly property bool isPlayed: row.isPlayed ?? false

    property real posterWidth: 72
    property bool tvForm: false

    signal openRequested()
    signal playRequested()
    signal changed()

    focusable: tvForm
    radius: 8
    height: Math.max(poster.height, info.height)
    onSelected: entry.openRequested()

    function openMenuAt(px, py) {
        const overlay = entry.Overlay.overlay
        if (!overlay)
            return
        const p = entry.mapToItem(overlay, px, py)
        const menu = menuComponent.createObject(overlay, {
            itemId: entry.itemId, itemName: entry.name, itemType: entry.itemType,
            seriesId: entry.seriesId, isFavorite: entry.isFavorite, item: entry.menuItem, opener: entry
        })
        menu.favoriteCallback = () => entry.changed()
        menu.metadataCallback = () => entry.changed()
        menu.playRequested.connect(entry.playRequested)
        menu.openAt(p.x, p.y)
    }

    TapHandler { onTapped: entry.openRequested() }
    // Beneath the poster and the texts, which take no secondary click. A
    // MouseArea, not a TapHandler: a TapHandler drops a tap moved past the
    // drag distance or held past the long press time.
    MouseArea {
        anchors.fill: parent
        z: -1
        enabled: !entry.tvForm
        acceptedButtons: Qt.RightButton
        onClicked: click => {
            const p = mapToItem(entry, click.x, click.y)
            entry.openMenuAt(p.x, p.y)
        }
    }
    TapHandler {
        enabled: !entry.tvForm
        onLongPressed: entry.openMenuAt(entry.width / 2, entry.height / 2)
    }

    MediaCard {
        id: poster
        objectName: entry.objectName !== "" ? entry.objectName + "Card" : ""
        // On TV the entry holds the remote and shows the white box; a poster
        // of its own as a second target would be outlined alone instead (the
        // arrows, or the way back from the item's page, could land on it).
        focusable: !entry.tvForm
        cardWidth: entry.posterWidth
        cardType: MediaCard.Poster
        imageUrl: entry.posterUrl
        showTitle: false
        isFavorite: entry.isFavorite
        isPlayed: entry.isPlayed
        itemId: entry.itemId
        itemType: entry.itemType
        seriesId: entry.seriesId
        title: entry.name
        item: entry.menuItem
        onTapped: entry.openRequested()
        onPlayRequested: entry.playRequested()
        onFavoriteChanged: entry.changed()
        onPlayedChanged: entry.changed()
        onMetadataChanged: entry.changed()
    }

    Column {
        id: info
        anchors.left: poster.right
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        AppText {
            width: parent.width
            text: entry.name
            elide: Text.ElideRight
            maximumLineCount: 1
            color: entry.contentColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyLargeSize
            font.weight: Font.DemiBold
        }
        AppText {
            width: parent.width
            visible: entry.meta.length > 0
            text: entry.meta
            elide: Text.ElideRight
            maximumLineCount: 1
            // Everything on the white focus fill turns dark.
            color: entry.tvFocused ? Qt.rgba(0, 0, 0, 0.6) : Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: 11
        }
        Item { width: 1; height: 4 }
        Row {
            spacing: 4
            SearchBadge {
                visible: entry.collectionName.length > 0
                text: entry.collectionName
                tint: entry.tvFocused ? Qt.rgba(0, 0, 0, 0.6) : Theme.accent
            }
            SearchBadge {
                text: entry.kindLabel
                tint: entry.tvFocused ? Qt.rgba(0, 0, 0, 0.6)
                                      : entry.itemType === "Series" ? "#60A5FA" : Qt.rgba(1, 1, 1, 0.4)
            }
        }
        Row {
            visible: entry.rating >= 0
            spacing: 4
            topPadding: 2
            Row {
                anchors.verticalCenter: parent.verticalCenter
                Repeater {
                    model: 5
                    AppIcon {
                        name: "star"
                        size: 14
                        color: entry.tvFocused ? Qt.rgba(0, 0, 0, 0.87) : "#FFC107"
                        opacity: index < entry.starCount ? 1 : 0.25
                    }
                }
            }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: entry.ratingText
                color: entry.tvFocused ? Qt.rgba(0, 0, 0, 0.6) : Theme.textSecondary
                font.family: Theme.fontFamily
                font.pixelSize: 10
            }
        }
    }

    Component { id: menuComponent; MediaContextMenu {} }
}
