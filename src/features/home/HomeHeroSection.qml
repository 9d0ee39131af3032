import QtQuick
import Noxa

// The desktop hero area: backdrop (unless pinned behind the page), the
// current item's title, facts, overview and "View Details", the page bars on
// the right and slot 0's compact section along the bottom. A quick
// horizontal swipe moves one item.
Item {
    id: section
    objectName: "homeHeroSection"

    property HeroCarouselNotifier carousel: null
    // Whether the layout shows this section (the narrow layout hides it).
    // A hidden band holds no cards: their pictures would be asked for beside
    // the ones the narrow rows show at their own size.
    property bool active: true
    property bool backdropBehind: false
    property real bandHeight: 160
    property HomeSectionsModel sectionsModel: null
    property HomeProviders providers: null
    property var actions: null

    // Read again after a language change: its facts are worded in C++.
    readonly property var current: AppScope.locale.language.length >= 0 && carousel && carousel.items
                                   && carousel.count > 0
                                   ? carousel.items.get(carousel.currentIndex % carousel.count) : ({})
    readonly property string bandKind: sectionsModel ? sectionsModel.bandKind : ""
    // The pointer rests on what opens or picks the item shown: its text and
    // button, or the page bars (not the picture around them, where a pointer
    // left anywhere would stop the carousel for good).
    readonly property bool pointerOver: infoPointer.hovered || barsPointer.hovered

    width: 900
    height: 600

    HomeHeroBackdrop {
        visible: !section.backdropBehind
        anchors.fill: parent
        carousel: section.carousel
    }

    // Darkens the picture under the text and the band.
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.7) }
            GradientStop { position: 0.6; color: Qt.rgba(0, 0, 0, 0.1) }
        }
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: parent.height * 0.45
        gradient: Gradient {
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 1.0; color: Theme.pageBackground }
        }
    }

    DragHandler {
        id: swipe
        target: null
        yAxis.enabled: false
        property real lastVelocity: 0
        onCentroidChanged: if (active) lastVelocity = centroid.velocity.x
        onActiveChanged: {
            if (!active && section.carousel)
                section.carousel.swipe(lastVelocity)
            if (active)
                lastVelocity = 0
        }
    }

    HomeHeroInfo {
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -section.bandHeight / 2
        // Half a small window leaves the title a few letters: there the text
        // takes the width up to the page bars.
        width: Math.min(760, Math.max(parent.width * 0.55, Math.min(parent.width - 96, 600)))
        // The title runs on up to the page bars (16 clear of them), never
        // wider than in a large window.
        titleWidth: Math.max(width - 96, Math.min(bars.x - 16 - leftPadding, 664))
        item: section.current
        serial: section.carousel ? section.carousel.currentIndex : 0
        HoverHandler { id: infoPointer }
        onOpen: if (section.actions && section.carousel)
                    section.actions.openItem(section.carousel.items, section.carousel.currentIndex)
    }

    // Page bars.
    Column {
        id: bars
        objectName: "homeHeroIndicators"
        anchors.right: parent.right
        anchors.rightMargin: 32
        anchors.verticalCenter: parent.verticalCenter
        width: 32
        HoverHandler { id: barsPointer }
        Repeater {
            model: section.carousel ? section.carousel.count : 0
            // Tab reaches each bar (Up and Down go along them) and Enter
            // shows its item; the remote keeps to the button and the rows.
            delegate: TvFocusHighlight {
                id: bar
                required property int index
                readonly property bool active: section.carousel && index === section.carousel.currentIndex
                readonly property bool lit: hover.hovered || bar.keyFocused
                objectName: "heroIndicator_" + index
                width: 32
                height: 36
                radius: 4
                focusable: !TvFocus.enabled
                desktopKeys: true
                onSelected: if (section.carousel) section.carousel.goTo(bar.index)
                Rectangle {
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    width: bar.active ? 4 : bar.lit ? 5 : 2
                    height: bar.active || bar.lit ? 24 : 16
                    radius: width / 2
                    color: bar.active ? "white" : Qt.rgba(1, 1, 1, bar.lit ? 0.9 : 0.3)
                    Behavior on width { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
                    Behavior on height { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
                    Behavior on color { ColorAnimation { duration: 200 } }
                }
                HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }
                TapHandler {
                    cursorShape: Qt.PointingHandCursor
                    onTapped: if (section.carousel) section.carousel.goTo(bar.index)
                }
            }
        }
    }

    HomeBottomBand {
        visible: section.bandKind !== ""
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: section.bandHeight
        kind: section.active ? section.bandKind : ""
        sectionsModel: section.sectionsModel
        providers: section.providers
        actions: section.actions
    }
}
