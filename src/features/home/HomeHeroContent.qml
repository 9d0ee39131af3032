import QtQuick
import QtQuick.Controls
import Noxa

// The hero layout of the home tab. Wide windows: the hero fills the visible
// height (backdrop pager, information, page bars, slot 0 in the bottom band)
// and slots 1 to 6 follow below on an opaque panel. Narrow windows: the card
// banner above all seven slots. The carousel advances every 8 s, but not
// while the pointer rests on the hero or the banner, nor while the keys are
// on a banner card.
Item {
    id: hero
    objectName: "homeHeroContent"

    property MediaItemListModel heroItems: null
    property HomeSectionsModel sectionsModel: null
    property HomeProviders providers: null
    property var actions: null
    // The floating header's height: the focus scroll keeps rows below it.
    property real headerInset: 0

    readonly property bool mobile: ResponsiveUtils.isMobile(width) && !AppScope.tvMode
    readonly property real scaleFactor: ResponsiveUtils.desktopScaleFactor(width)
    readonly property real bandHeight: 160 * scaleFactor + (AppScope.tvMode ? 40 : 0)
    readonly property bool pinnedBackdrop: AppScope.displaySettings.enableBackdrops
    // The page has moved under the floating header.
    readonly property bool scrolled: scroller.contentY > 8

    width: parent ? parent.width : 900
    height: parent ? parent.height : 700

    HeroCarouselNotifier {
        id: carousel
        items: hero.heroItems
        keysOn: banner.holdsFocus
        pointerOver: (banner.visible && banner.pointerOver) || (heroSection.visible && heroSection.pointerOver)
    }

    // Pinned behind the page: the sections slide over it.
    HomeHeroBackdrop {
        visible: !hero.mobile && hero.pinnedBackdrop
        width: parent.width
        height: hero.height
        carousel: carousel
    }

    Flickable {
        id: scroller
        objectName: "homeHeroScroller"
        readonly property real tvTopInset: hero.headerInset
        anchors.fill: parent
        contentHeight: column.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            width: scroller.width

            Item { visible: hero.mobile; width: 1; height: 8 }

            HomeMobileBanner {
                id: banner
                visible: hero.mobile
                width: parent.width
                carousel: carousel
                onOpen: index => { if (hero.actions) hero.actions.openItem(hero.heroItems, index) }
            }

            Item { visible: hero.mobile; width: 1; height: 24 }

            HomeHeroSection {
                id: heroSection
                visible: !hero.mobile
                active: !hero.mobile
                width: parent.width
                // Not `visible`, which also goes false while the page is
                // hidden under the next one: the page would lose the hero's
                // height then, and come back scrolled up by as much.
                height: !hero.mobile ? hero.height : 0
                carousel: carousel
                backdropBehind: hero.pinnedBackdrop
                bandHeight: hero.bandHeight
                sectionsModel: hero.sectionsModel
                providers: hero.providers
                actions: hero.actions
            }

            Rectangle {
                width: parent.width
                height: sections.height + (hero.mobile ? 32 : 56)
                color: hero.mobile ? "transparent" : Theme.pageBackground
                HomeSections {
                    id: sections
                    y: hero.mobile ? 0 : 24
                    width: parent.width
                    sectionsModel: hero.sectionsModel
                    providers: hero.providers
                    actions: hero.actions
                }
            }
        }
    }
}
