import QtQuick
import Noxa

// The card of every row and grid: artwork at a fixed aspect (poster 2:3,
// backdrop 16:9) with its badges and bars, an optional title and subtitle,
// the hover layer on the desktop and the focus growth and outline of TV mode. It holds no
// data: the host gives every value and handles every signal.
TvScaleFocus {
    id: card

    enum CardType { Poster, Backdrop }

    property string imageUrl
    property string title
    property string subtitle
    property real cardWidth: 150
    property int cardType: MediaCard.Poster
    // Played percentage 0..100; negative means none.
    property real progress: -1
    property bool showProgress: progress > 0
    property int unplayedCount: 0
    property bool showTitle: true
    // Negative means no rating.
    property real communityRating: -1
    property bool showRating: false
    property bool isPlayed: false
    property bool isFavorite: false
    property bool showPlayedIndicator: false
    property string itemId
    property string itemType
    property string seriesId
    property var item
    property bool enableHoverActions: false
    property bool isLibraryCard: false
    // Library cards: whether the host plays the library shuffled.
    property bool canShuffle: false

    // `tapped` (from TvScaleFocus) opens; the others ask the host to act.
    signal playRequested()
    signal favoriteChanged()
    signal playedChanged()
    signal metadataChanged()

    readonly property real imageHeight: cardType === MediaCard.Poster ? cardWidth * 1.5 : cardWidth * 9 / 16
    readonly property bool hasProgress: progress >= 0 && showProgress

    width: cardWidth + 12
    height: column.implicitHeight
    implicitWidth: width
    implicitHeight: height
    focusScale: 1.1
    // The keyboard's outline goes round the picture.
    focusFrame: frame
    focusRingRadius: 4
    onHoveredChanged: if (hovered) hoverLayer.wanted = true
    // Item and library cards have a menu. A secondary click opens it at the
    // pointer, whether or not the layer was made yet (it is made here then);
    // the keyboard's Menu key at the picture's centre (an item's) or corner
    // (a library's).
    hasMenu: (enableHoverActions || isLibraryCard) && itemId !== ""
    onMenuRequested: (x, y) => {
        const byPointer = x >= 0 && y >= 0
        const at = byPointer ? card.mapToItem(frame, x, y) : Qt.point(frame.width / 2, frame.height / 2)
        if (card.enableHoverActions && card.itemId !== "") {
            hoverLayer.wanted = true
            if (hoverLayer.item)
                hoverLayer.item.openMenuAt(at.x, at.y)
        } else if (libraryLayer.item) {
            if (byPointer)
                libraryLayer.item.openMenuAt(at.x, at.y)
            else
                libraryLayer.item.openMenu()
        }
    }

    Column {
        id: column
        x: 6
        width: card.cardWidth

        Item {
            id: frame
            width: card.cardWidth
            height: card.imageHeight

            Rectangle {
                id: base
                anchors.fill: parent
                radius: 4
                color: "#1C1C1C"
                // No clip: the cropped picture keeps to its box by itself, and
                // a clip gives every card a draw call of its own.

                Image {
                    id: artwork
                    objectName: "cardImage"
                    anchors.fill: parent
                    source: card.imageUrl
                    // Decode at the size shown, never the full picture.
                    sourceSize.width: Math.ceil(card.cardWidth * Screen.devicePixelRatio)
                    sourceSize.height: Math.ceil(card.imageHeight * Screen.devicePixelRatio)
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    cache: true
                    smooth: true
                    visible: status === Image.Ready
                }
                // Made only for a picture that failed: a grid builds cards at
                // every step of a scroll.
                Loader {
                    anchors.centerIn: parent
                    active: artwork.status === Image.Error
                    sourceComponent: AppIcon {
                        name: "broken_image"
                        size: 32
                        color: Qt.rgba(1, 1, 1, 0.24)
                    }
                }
            }

            Rectangle {
                objectName: "ratingBadge"
                visible: card.showRating && card.communityRating >= 0
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.margins: 6
                width: ratingRow.implicitWidth + 8
                height: ratingRow.implicitHeight + 4
                radius: 3
                color: Qt.rgba(0, 0, 0, 0.6)
                Row {
                    id: ratingRow
                    anchors.centerIn: parent
                    spacing: 2
                    AppIcon { name: "star"; size: 10; color: "#FFC107"; anchors.verticalCenter: parent.verticalCenter }
                    AppText {
                        text: ShellLogic.ratingText(card.communityRating)
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: 10
                        font.weight: Font.Medium
                    }
                }
            }

            // Series only.
            Loader {
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 6
                active: card.unplayedCount > 0
                sourceComponent: Rectangle {
                    objectName: "unplayedBadge"
                    width: Math.max(height, countText.implicitWidth + 10)
                    height: countText.implicitHeight + 4
                    radius: 4
                    color: Theme.accent
                    AppText {
                        id: countText
                        anchors.centerIn: parent
                        text: card.unplayedCount
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: 10
                        font.weight: Font.Bold
                    }
                }
            }

            // TV: the focused card is outlined, alone as in a row; its
            // growth alone hardly tells it from the cards around it.
            Rectangle {
                objectName: "cardFocusRing"
                anchors.fill: parent
                anchors.margins: -4
                radius: 7
                visible: card.tvFocused
                color: "transparent"
                border.width: 3
                border.color: "white"
                z: 1
            }

            Rectangle {
                objectName: "playedBar"
                visible: card.showPlayedIndicator && card.isPlayed && card.progress < 0
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 3
                color: Theme.accent
            }

            Rectangle {
                objectName: "progressBar"
                visible: card.hasProgress
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 3
                color: Qt.rgba(0, 0, 0, 0.45)
                Rectangle {
                    width: parent.width * ShellLogic.progressFraction(card.progress)
                    height: parent.height
                    color: Theme.accent
                }
            }

            // Where ⋮ stands, a press opens the item's menu, whether or not
            // the layer shows it yet: a pointer that clicks as it arrives (the
            // layer and its buttons are made after the first hover) and a
            // touch, which never hovers, would otherwise open the item. Below
            // the layer, so a ⋮ that is there takes its own click.
            MouseArea {
                id: moreArea
                objectName: "cardMoreArea"
                readonly property var places: ShellLogic.cardActionLayout(frame.width, frame.height)
                x: frame.width - places.inset - places.buttonSize
                y: frame.height - places.inset - places.buttonSize
                width: places.buttonSize
                height: places.buttonSize
                visible: card.enableHoverActions && card.itemId !== "" && !TvFocus.enabled
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    hoverLayer.wanted = true
                    if (hoverLayer.item)
                        hoverLayer.item.openMoreMenu()
                }
            }

            // Made when the pointer first comes over the card (a right click
            // comes with the pointer too), then kept so the veil can fade out:
            // a grid scrolling past makes a card at every step and most are
            // never pointed at.
            Loader {
                id: hoverLayer
                // Set by the first hover, never by this Loader's own `active`:
                // writing it from there would feed the binding that set it.
                property bool wanted: false
                anchors.fill: parent
                active: card.enableHoverActions && card.itemId !== "" && wanted
                sourceComponent: CardHoverOverlay {
                    itemId: card.itemId
                    title: card.title
                    itemType: card.itemType === "" ? "Unknown" : card.itemType
                    seriesId: card.seriesId
                    isFavorite: card.isFavorite
                    isPlayed: card.isPlayed
                    item: card.item
                    onPlayRequested: card.playRequested()
                    onFavoriteChanged: card.favoriteChanged()
                    onPlayedChanged: card.playedChanged()
                    onMetadataChanged: card.metadataChanged()
                }
            }
            Loader {
                id: libraryLayer
                anchors.fill: parent
                active: card.isLibraryCard && card.itemId !== ""
                sourceComponent: LibraryCardHoverOverlay {
                    title: card.title
                    canShuffle: card.canShuffle
                    onOpenRequested: card.tapped()
                    onShuffleRequested: card.playRequested()
                }
            }
        }

        Item { width: 1; height: 6; visible: titleText.visible }
        AppText {
            id: titleText
            objectName: "cardTitle"
            visible: card.showTitle && card.title !== ""
            width: parent.width
            text: card.title
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.Medium
        }
        Item { width: 1; height: 2; visible: subtitleText.visible }
        AppText {
            id: subtitleText
            objectName: "cardSubtitle"
            visible: card.subtitle !== ""
            width: parent.width
            text: card.subtitle
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            color: "#9E9E9E"
            font.family: Theme.fontFamily
            font.pixelSize: 11
        }
    }
}
