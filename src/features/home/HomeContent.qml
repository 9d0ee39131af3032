import QtQuick
import QtQuick.Controls
import Noxa

// The "Home" tab: waits for the libraries and the hero list, then shows the
// hero layout (hero switched on and items to show) or the plain column of
// configured sections.
Item {
    id: content
    objectName: "homeContent"

    property HomeProviders providers: null
    property HomePageController controller: null
    property var actions: null
    // The desktop home page words a failure of the libraries as its own
    // ("Load Failed: ", larger); the narrow form keeps this view's "Error: ".
    property bool pageErrorView: false

    readonly property LibraryListModel libraries: providers ? providers.libraries : null
    readonly property MediaItemListModel hero: providers ? providers.heroItems : null
    readonly property bool librariesReady: libraries !== null && libraries.hasValue
    readonly property bool librariesFailed: libraries !== null && !libraries.hasValue && libraries.error !== ""
    readonly property bool heroSettled: hero !== null && (hero.hasValue || hero.error !== "")
    readonly property bool useHero: AppScope.displaySettings.loaded && AppScope.displaySettings.enableHomeHero
                                    && hero !== null && hero.hasValue && hero.count > 0

    width: parent ? parent.width : 900
    height: parent ? parent.height : 700

    // The hero's error is told once per error, not at every rebuild.
    Connections {
        target: content.hero
        function onErrorChanged() { content.reportHero() }
        function onHasValueChanged() { content.reportHero() }
    }
    function reportHero() {
        if (!controller || !hero)
            return
        if (hero.error !== "")
            controller.reportHeroError(hero.error)
        else if (hero.hasValue)
            controller.clearHeroError()
    }

    HomeSectionsModel {
        id: homeSectionsModel
        libraries: content.libraries
        skipFirst: content.useHero && !ResponsiveUtils.isMobile(content.width)
    }

    Loader {
        anchors.fill: parent
        active: !content.librariesFailed && !(content.librariesReady && content.heroSettled)
        sourceComponent: PageShimmer {}
    }

    // Libraries failed: the error and Retry.
    Column {
        objectName: "homeError"
        visible: content.librariesFailed
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 520)
        spacing: 16

        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "\u26A0"
            font.pixelSize: 48
            color: Theme.error
        }
        AppText {
            objectName: "homeErrorText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: (content.pageErrorView ? qsTr("Load Failed: ") : qsTr("Error: "))
                  + (content.libraries ? content.libraries.error : "")
            font.family: Theme.fontFamily
            font.pixelSize: content.pageErrorView ? Theme.bodyLargeSize : Theme.bodyMediumSize
            color: Theme.error
        }
        PillButton {
            objectName: "homeRetryButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Retry")
            fill: Theme.accent
            foreground: "white"
            onClicked: if (content.providers) content.providers.invalidateLibraries()
        }
    }

    // Height of the header floating over the content's top, if any.
    property real headerInset: 0
    // The hero layout has scrolled under the floating header.
    readonly property bool scrolledUnderHeader: body.item !== null && body.item.scrolled === true
    // The hero layout is on screen (not merely switched on: without hero
    // items, or while loading, the plain layout or the placeholder shows).
    readonly property bool heroShown: body.active && content.useHero

    Loader {
        id: body
        anchors.fill: parent
        active: content.librariesReady && content.heroSettled
        focus: true
        sourceComponent: content.useHero ? heroLayout : standardLayout
    }

    Component {
        id: standardLayout
        Flickable {
            objectName: "homeStandardContent"
            contentHeight: column.height + 44
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            HomeSections {
                id: column
                y: 12
                width: parent.width
                sectionsModel: homeSectionsModel
                providers: content.providers
                actions: content.actions
            }
        }
    }

    Component {
        id: heroLayout
        HomeHeroContent {
            headerInset: content.headerInset
            heroItems: content.hero
            sectionsModel: homeSectionsModel
            providers: content.providers
            actions: content.actions
        }
    }
}
