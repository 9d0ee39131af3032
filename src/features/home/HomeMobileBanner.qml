import QtQuick
import Noxa

// The hero of a narrow window: one wide card per hero item (16:9 inside
// 16 px insets), a row of dots under it, swiped by hand or moved by the
// carousel's auto-advance. A tap opens the item.
Column {
    id: banner
    objectName: "homeMobileBanner"

    property HeroCarouselNotifier carousel: null
    readonly property real cardHeight: (width - 32) * 9 / 16
    // No screen yet (not in a window): nothing to decode for.
    readonly property real decodeWidth: Math.min(1280, Screen.width * Screen.devicePixelRatio)
    // A card holds the keyboard: the carousel waits, or it would carry the
    // focused card out of sight.
    readonly property bool holdsFocus: pager.activeFocus
    // The pointer rests on the card shown: the carousel waits too. (A card's
    // own pointer area takes the hover from any handler around it.)
    readonly property bool pointerOver: pager.currentItem !== null && pager.currentItem.pointerOver === true

    signal open(int index)

    width: 400
    spacing: 12

    ListView {
        id: pager
        width: banner.width
        height: banner.cardHeight
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        highlightMoveDuration: 400
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        // Filled once the banner has a width: a list without one holds every
        // card in view, each card asks for its picture, and the cards dropped
        // when the width comes leave their requests behind.
        model: banner.carousel && width > 0 ? banner.carousel.items : null
        currentIndex: banner.carousel ? banner.carousel.currentIndex : 0
        // A page the user swipes to becomes the carousel's item.
        onMovementEnded: if (banner.carousel) banner.carousel.goTo(indexAt(contentX + width / 2, 0))

        // The pager gives its focus to the current page (which follows the
        // carousel): the page hands it on to its card.
        delegate: FocusScope {
            id: page
            required property int index
            required property var model
            width: pager.width
            height: pager.height
            readonly property bool pointerOver: bannerCard.hovered

            TvScaleFocus {
                id: bannerCard
                objectName: "bannerCard_" + page.index
                focus: true
                x: 16
                width: page.width - 32
                height: page.height
                focusScale: 1.03
                focusRingRadius: 16
                onTapped: banner.open(page.index)
                // The pager shows the carousel's item: a card the keyboard
                // comes to becomes it.
                onActiveFocusChanged: if (activeFocus && !TvFocus.enabled && banner.carousel)
                                          banner.carousel.goTo(page.index)

                Rectangle {
                    id: card
                    width: page.width - 32
                    height: page.height
                    radius: 16
                    color: Theme.cardColor
                    clip: true
                    layer.enabled: true

                    Image {
                        anchors.fill: parent
                        // Only while the banner shows, at a width that does not
                        // follow the window (each new size would ask again).
                        source: pager.visible && banner.decodeWidth > 0 ? page.model.backdropUrl : ""
                        sourceSize.width: banner.decodeWidth
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                        visible: status === Image.Ready
                    }
                    Rectangle {
                        anchors.fill: parent
                        gradient: Gradient {
                            GradientStop { position: 0.4; color: "transparent" }
                            GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.7) }
                        }
                    }
                    Column {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.margins: 16
                        spacing: 6
                        RaisedText {
                            width: parent.width
                            text: page.model.heroTitle
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.headlineSmallSize
                            font.weight: Font.Bold
                            color: "white"
                            shadowColor: Qt.rgba(0, 0, 0, 0.54)
                        }
                        AppText {
                            width: parent.width
                            text: page.model.mobileMeta
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                            color: Qt.rgba(1, 1, 1, 0.8)
                        }
                    }
                    // Type badge.
                    Rectangle {
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.margins: 12
                        radius: 12
                        color: Qt.rgba(0, 0, 0, 0.54)
                        width: badge.implicitWidth + 16
                        height: badge.implicitHeight + 8
                        Row {
                            id: badge
                            anchors.centerIn: parent
                            spacing: 4
                            // Drawn glyphs: an emoji font may be missing and show a box.
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: page.model.itemType === "Movie" ? "movie"
                                      : (page.model.itemType === "Series" || page.model.itemType === "Episode")
                                        ? "tv" : "ondemand_video"
                                size: 14
                                color: Qt.rgba(1, 1, 1, 0.7)
                            }
                            AppText {
                                objectName: "homeBannerType"
                                anchors.verticalCenter: parent.verticalCenter
                                text: page.model.typeLabel
                                textFormat: Text.PlainText
                                font.family: Theme.fontFamily
                                font.pixelSize: 12
                                color: Qt.rgba(1, 1, 1, 0.7)
                            }
                        }
                    }
                }
            }
        }
    }

    Row {
        objectName: "homeBannerDots"
        anchors.horizontalCenter: parent.horizontalCenter
        Repeater {
            model: banner.carousel ? banner.carousel.count : 0
            delegate: Item {
                id: dot
                required property int index
                readonly property bool active: banner.carousel && index === banner.carousel.currentIndex
                width: shape.width + 6
                height: 8
                Rectangle {
                    id: shape
                    x: 3
                    width: dot.active ? 20 : 8
                    height: 8
                    radius: 4
                    color: Qt.rgba(1, 1, 1, dot.active ? 1 : 0.4)
                    Behavior on width { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
                    Behavior on color { ColorAnimation { duration: 300 } }
                }
                TapHandler { onTapped: banner.carousel.goTo(dot.index) }
            }
        }
    }
}
