import QtQuick
import QtQuick.Controls
import Noxa

// "Episodes": the seasons as chips, a search over the chosen season, then the
// season's episodes as one row of cards that starts at the episode the user
// most likely wants. A card's picture plays it; the rest of the card shows it
// in the page. Every card that comes into view has its playback information
// fetched ahead, so playing starts fast.
Column {
    id: section
    objectName: "detailEpisodes"

    property DetailPageController detail: null
    property real inset: 48
    // The page's scrolling list; a card counts as seen only inside it.
    property Flickable pageFlick: null
    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    readonly property bool mobile: ResponsiveUtils.isMobile(Window.width > 0 ? Window.width : width)
    readonly property real cardWidth: mobile ? 180 : 240 * ResponsiveUtils.desktopScaleFactor(Window.width)
    readonly property real cardPitch: cardWidth + (TvFocus.enabled ? 18 : 12)
    readonly property real rowHeight: cardWidth * 9 / 16 + (mobile ? 86 : 92)
    readonly property DetailEpisodesModel episodes: detail ? detail.episodes : null
    readonly property int unplayed: detail ? (detail.item.unplayedCount || 0) : 0
    // Whether the row stands inside the page's visible band.
    readonly property bool rowOnScreen: {
        if (!pageFlick)
            return true
        const top = section.y + rowBox.y
        return top + rowBox.height > pageFlick.contentY && top < pageFlick.contentY + pageFlick.height
    }
    // The row is placed once per season choice.
    property bool placed: false

    width: parent ? parent.width : 800
    spacing: 12
    visible: detail !== null && detail.seasons.length > 0

    Item {
        id: header
        // Up and Down meet the search box from anywhere across the section.
        readonly property bool tvRow: true
        x: section.inset
        width: section.width - 2 * section.inset
        height: Math.max(title.implicitHeight, searchBox.height)

        AppText {
            id: title
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Episodes")
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: 18 * section.unit
            font.weight: Font.DemiBold
        }
        Row {
            // On whole pixels: the field's caret is one pixel wide, and the
            // graphics card draws none of it across a pixel's edge (the
            // badge's text width put it there).
            x: Math.round(parent.width - width)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            TvFocusHighlight {
                id: searchBox
                objectName: "episodeSearchBox"
                // Wide enough for the whole hint in every language.
                width: Math.min(Math.max(140 * section.unit,
                                         searchField.x + searchField.leftPadding + Math.ceil(hintWidth.advanceWidth)
                                         + searchField.rightPadding + 2),
                                240 * section.unit)
                height: 36 * section.unit
                radius: 18 * section.unit
                textInput: searchField
                // On TV the field takes focus when the box is chosen or typed into.
                onSelected: {
                    if (searchField.activeFocus)
                        searchBox.forceActiveFocus()
                    else
                        searchField.forceActiveFocus()
                }
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: Qt.rgba(1, 1, 1, 0.1)
                }
                AppIcon {
                    id: glass
                    x: 10 * section.unit
                    anchors.verticalCenter: parent.verticalCenter
                    name: "search"
                    size: 16 * section.unit
                    color: searchBox.tvFocused ? searchBox.contentColor : Theme.textSecondary
                }
                TextMetrics {
                    id: hintWidth
                    font: searchField.font
                    text: searchField.placeholderText
                }
                TextField {
                    id: searchField
                    objectName: "episodeSearchField"
                    anchors.left: glass.right
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    leftPadding: 4
                    rightPadding: 10
                    background: null
                    activeFocusOnTab: !TvFocus.enabled
                    placeholderText: qsTr("Search episodes...")
                    placeholderTextColor: searchBox.tvFocused ? Qt.rgba(0, 0, 0, 0.54) : Theme.inputHint
                    color: searchBox.tvFocused ? searchBox.contentColor : Theme.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: 13 * section.unit
                    onTextChanged: if (section.detail) section.detail.setEpisodeSearch(text)
                    // The keyboard's mark round the whole box: the field has
                    // no border of its own to light up.
                    FocusRing {
                        objectName: "episodeSearchRing"
                        x: -searchField.x
                        y: -searchField.y
                        width: searchBox.width
                        height: searchBox.height
                        radius: height / 2
                        shown: searchField.activeFocus
                        textField: true
                    }
                    Keys.onPressed: event => {
                        if (TvFocus.enabled && (event.key === Qt.Key_Escape || event.key === Qt.Key_Back
                                                || event.key === Qt.Key_Return || event.key === Qt.Key_Enter)) {
                            searchBox.forceActiveFocus()
                            event.accepted = true
                        }
                    }
                }
            }
            Rectangle {
                visible: section.unplayed > 0
                anchors.verticalCenter: parent.verticalCenter
                width: badge.implicitWidth + 16
                height: badge.implicitHeight + 6
                radius: height / 2
                color: "#1E88E5"
                AppText {
                    id: badge
                    anchors.centerIn: parent
                    text: section.unplayed + qsTr(" unplayed")
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: 12 * section.unit
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    // Chips only when there is a choice.
    HorizontalScrollableSection {
        id: chips
        visible: section.detail !== null && section.detail.seasons.length > 1
        rowHeight: (section.mobile ? 48 : 56) * section.unit
        scrollAmount: 300
        spacing: 8
        model: section.detail ? section.detail.seasons : []
        delegate: PillButton {
            required property var modelData
            required property int index
            objectName: "seasonChip_" + index
            readonly property bool chosen: section.detail !== null && section.detail.selectedSeason === index
            y: (chips.rowHeight - height) / 2
            text: modelData.name
            fill: chosen ? "#52B54B" : Qt.rgba(1, 1, 1, 0.1)
            foreground: chosen ? "white" : Qt.rgba(1, 1, 1, 0.7)
            buttonRadius: 18
            onClicked: {
                section.placed = false
                section.detail.selectSeason(index)
            }
        }
    }

    AppText {
        objectName: "episodeSearchCount"
        x: section.inset
        // A count only of a list that loaded: over a failure or the loading
        // placeholder there is nothing that was searched.
        visible: section.episodes !== null && section.episodes.searching && section.detail !== null
                 && section.detail.episodesError === ""
                 && !(section.detail.episodesLoading && section.episodes.count === 0)
        text: qsTr("Found %n episode(s)", "", section.episodes ? section.episodes.count : 0)
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: 13 * section.unit
    }

    Item {
        id: rowBox
        width: section.width
        height: ShellLogic.rowHeight(section.rowHeight, TvFocus.enabled)

        ShimmerLoading {
            anchors.fill: parent
            visible: section.detail !== null && section.detail.episodesLoading && section.episodes.count === 0
                     && section.detail.episodesError === ""
            Row {
                x: section.inset
                Repeater {
                    model: 5
                    EpisodeCardShimmer { cardWidth: section.cardWidth }
                }
            }
        }

        AppText {
            objectName: "episodesError"
            x: section.inset
            y: 16
            width: section.width - 2 * section.inset
            visible: section.detail !== null && section.detail.episodesError !== ""
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            color: Theme.error
            font.family: Theme.fontFamily
            font.pixelSize: 14 * section.unit
            text: section.detail ? qsTr("Failed to load episodes: ") + section.detail.episodesError : ""
        }

        AppText {
            objectName: "episodesEmpty"
            x: section.inset
            y: 16
            visible: section.detail !== null && !section.detail.episodesLoading && section.episodes.count === 0
                     && section.detail.episodesError === ""
            color: Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: 14 * section.unit
            text: section.episodes && section.episodes.searching ? qsTr("No matching episodes found")
                                                                  : qsTr("No episodes")
        }

        HorizontalScrollableSection {
            id: row
            objectName: "episodeRow"
            anchors.fill: parent
            visible: section.episodes !== null && section.episodes.count > 0
            rowHeight: section.rowHeight
            scrollAmount: 3 * (section.cardWidth + 16)
            arrowCenterY: section.cardWidth * 9 / 32
            spacing: TvFocus.enabled ? 18 : 12
            model: section.episodes

            delegate: TvScaleFocus {
                id: card
                required property int index
                required property var model
                objectName: "episodeCard_" + index
                width: section.cardWidth
                height: section.rowHeight
                // A card counts as seen when any part of it is in view.
                readonly property bool seen: section.rowOnScreen && row.visible
                                             && x + width > row.listView.contentX
                                             && x < row.listView.contentX + row.listView.width
                onSeenChanged: if (seen) section.detail.prefetchEpisode(index)
                // Reused for another episode while in view.
                onIndexChanged: if (seen) section.detail.prefetchEpisode(index)
                Component.onCompleted: if (seen) section.detail.prefetchEpisode(index)
                onTapped: section.detail.selectEpisode(index)
                // A secondary click opens the episode's menu at the pointer;
                // the Menu key under the "more" button.
                hasMenu: !TvFocus.enabled
                onMenuRequested: (x, y) => {
                    if (x >= 0 && y >= 0) {
                        section.openMenu(card, card.index, x, y)
                    } else {
                        const p = more.mapToItem(card, 0, more.height)
                        section.openMenu(card, card.index, p.x, p.y)
                    }
                }

                Column {
                    width: card.width
                    spacing: 4
                    EpisodeThumbnail {
                        id: thumb
                        episodeId: card.model.episodeId
                        imageTag: card.model.imageTag
                        positionTicks: card.model.positionTicks
                        runTimeTicks: card.model.runTimeTicks
                        thumbWidth: section.cardWidth
                        played: card.model.played
                        cornerTaken: more.visible
                        isFavorite: card.model.isFavorite
                        hoverActions: true
                        canTogglePlayed: true
                        canToggleFavorite: true
                        onTapped: section.detail.playEpisode(card.index)
                        onPlayedToggleRequested: section.detail.toggleEpisodePlayed(card.index)
                        onFavoriteToggleRequested: section.detail.toggleEpisodeFavorite(card.index)
                        // TV: the focused card is outlined like every other card.
                        Rectangle {
                            objectName: "cardFocusRing"
                            anchors.fill: parent
                            anchors.margins: -4
                            radius: 9
                            visible: card.tvFocused
                            color: "transparent"
                            border.width: 3
                            border.color: "white"
                            z: 2
                        }
                    }
                    Item { width: 1; height: 4 }
                    AppText {
                        width: parent.width
                        elide: Text.ElideRight
                        text: card.model.caption
                        textFormat: Text.PlainText
                        color: card.tvFocused ? "white" : Theme.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: 14 * section.unit
                        font.weight: Font.Medium
                    }
                    AppText {
                        width: parent.width
                        elide: Text.ElideRight
                        visible: text !== ""
                        text: [card.model.premiereDate, card.model.runtime].filter(s => s).join(" · ")
                        color: Theme.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: 11 * section.unit
                    }
                    AppText {
                        width: parent.width
                        visible: text !== ""
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        text: card.model.overview
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                        font.family: Theme.fontFamily
                        font.pixelSize: 12 * section.unit
                    }
                }

                // The card's menu: the "more" button under the pointer, or a
                // secondary click anywhere on the card (the card's own, see
                // hasMenu above). The picture takes the pointer from the
                // card's own area, so both are asked whether it is pointed at.
                // Where ⋮ stands a press opens the menu even before ⋮ shows:
                // a click as the pointer arrives, or a touch, which never
                // hovers, would otherwise reach the card and show the episode.
                MouseArea {
                    objectName: "episodeMoreArea_" + card.index
                    x: more.x
                    y: more.y
                    width: more.width
                    height: more.height
                    visible: !TvFocus.enabled
                    cursorShape: Qt.PointingHandCursor
                    onClicked: {
                        const p = mapToItem(card, 0, height)
                        section.openMenu(card, card.index, p.x, p.y)
                    }
                }
                MediaActionButton {
                    id: more
                    objectName: "episodeMore_" + card.index
                    visible: !TvFocus.enabled && (card.hovered || thumb.hovered || more.hovered)
                    x: card.width - width - 12
                    y: 8
                    size: 28
                    iconSize: 18
                    iconName: "more_vert"
                    onClicked: {
                        const p = mapToItem(card, 0, height)
                        section.openMenu(card, card.index, p.x, p.y)
                    }
                }
            }
        }
    }

    function openMenu(card, index, x, y) {
        const overlay = card.Overlay.overlay
        if (!overlay || !section.episodes)
            return
        const e = section.episodes.get(index)
        const p = card.mapToItem(overlay, x, y)
        const menu = menuComponent.createObject(overlay, {
            itemId: e.episodeId, itemName: e.name, itemType: "Episode", seriesId: e.seriesId,
            isFavorite: e.isFavorite, item: e, opener: card
        })
        menu.playRequested.connect(() => section.detail.playEpisode(index))
        // The menu has already changed the mark on the server: the page reads
        // again what shows it (the list, the series' count, the episode shown),
        // never toggled a second time (that sent the request twice).
        menu.favoriteCallback = () => { if (section.detail) section.detail.refresh() }
        menu.metadataCallback = () => { if (section.detail) section.detail.refresh() }
        menu.openAt(p.x, p.y)
    }
    Component { id: menuComponent; MediaContextMenu {} }

    // The first build of a season's row starts at the likely episode.
    Component.onCompleted: place()
    Connections {
        target: section.episodes
        function onCountChanged() { section.place() }
    }
    // The page may change the season itself (to the episode's own, once the
    // server's item told it): that row is placed anew too.
    Connections {
        target: section.detail
        function onSelectedSeasonChanged() {
            section.placed = false
            section.place()
        }
    }
    function place() {
        if (placed || !episodes || episodes.count === 0)
            return
        const start = episodes.startRow
        // The likely episode stands at the row's inset, as far as the row can scroll.
        if (start > 0)
            Qt.callLater(() => {
                const lv = row.listView
                const target = lv.originX + start * (section.cardWidth + lv.spacing) - lv.leftMargin
                const maxX = lv.originX + lv.contentWidth + lv.rightMargin - lv.width
                lv.contentX = Math.max(lv.originX - lv.leftMargin, Math.min(target, maxX))
            })
        placed = !episodes.searching
    }
}
