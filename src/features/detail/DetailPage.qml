import QtQuick
import QtQuick.Controls
import Noxa

// The page of one item: a film, series, season, episode or other video. It
// draws what the opener already had at once and fills in as the full item,
// seasons, episodes and similar items arrive; every decision is the
// controller's. Wide windows and TV get the desktop layout (backdrop behind
// everything, poster beside the facts); narrow ones the mobile layout
// (backdrop header, actions below it, the version picker).
FocusScope {
    id: page
    objectName: "detailPage"

    property string itemId
    property var item: ({})

    readonly property bool mobile: ResponsiveUtils.isMobile(width)
    readonly property bool compact: mobile
    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    readonly property real inset: mobile ? 16 : 48
    readonly property var shown: controller.item
    readonly property bool hasItem: shown.itemId !== undefined
    readonly property bool desktopLayout: AppScope.tvMode !== undefined
                                          && controller.useDesktopLayout(ResponsiveUtils.currentLayoutMode, width)
    readonly property bool showPoster: AppScope.displaySettings.showPoster
    readonly property bool showLogo: AppScope.displaySettings.showLogoAsTitle && (shown.logoUrl || "") !== ""
                                     && shown.isEpisodeOfSeries !== true
    // Kept by the page, so a switch of layouts keeps it.
    property bool overviewExpanded: false
    property Flickable activeFlick: null

    function scrollTop() {
        if (activeFlick && activeFlick.contentY > 10)
            topAnim.restart()
    }
    // The page goes up to the picked episode's facts; a remote or keyboard
    // left on its card would rest out of sight, so it goes up too, to the
    // play button, and a second press plays the episode.
    function showPickedEpisode() {
        if (activeFlick) {
            for (let it = TvFocus.enabled ? TvFocus.remoteFocusItem(page) : page.Window.activeFocusItem; it;
                 it = it.parent) {
                if (it.objectName === "detailEpisodes") {
                    if (TvFocus.enabled)
                        TvFocus.focusFirst(activeFlick)
                    else
                        KeyboardFocus.partShown(page, true)
                    break
                }
            }
        }
        scrollTop()
    }

    DetailPageController {
        id: controller
        objectName: "detailController"
        navigator: AppNavigation.navigator
        itemId: page.itemId
        initialItem: page.item
        onEpisodeShown: page.showPickedEpisode()
        // As early as the page allows: the requests run while the rest of
        // the page is built.
        Component.onCompleted: load()
    }
    readonly property alias controller: controller

    NumberAnimation {
        id: topAnim
        target: page.activeFlick
        property: "contentY"
        to: 0
        duration: 300
        easing.type: Easing.OutCubic
    }

    // Opened, or back from the player or a page above, the remote is on this page.
    TvPageFocusReturn { page: page }

    Rectangle { anchors.fill: parent; color: "#151515" }

    // The desktop layout's full-page backdrop: the picture under a veil that
    // darkens towards the bottom.
    Item {
        anchors.fill: parent
        visible: page.desktopLayout
        Image {
            id: backdrop
            anchors.fill: parent
            source: page.shown.backdropUrl || ""
            sourceSize.width: 1920
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            visible: source != "" && status !== Image.Error
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.0; color: Qt.rgba(0.082, 0.082, 0.082, 0.3) }
                GradientStop { position: 0.3; color: Qt.rgba(0.082, 0.082, 0.082, 0.6) }
                GradientStop { position: 0.6; color: Qt.rgba(0.082, 0.082, 0.082, 0.85) }
                GradientStop { position: 1.0; color: "#151515" }
            }
        }
        Rectangle { anchors.fill: parent; color: Qt.rgba(0.082, 0.082, 0.082, 0.3) }
    }

    AppLayout {
        id: frame
        anchors.fill: parent
        focus: true
        currentRoute: "detail"
        headerMode: "minimal"
        transparentHeader: true
        extendBody: true
        // The narrow layout scrolls under the see-through header (the
        // desktop one stops below it): once it has moved, the header gets its
        // fill so no text runs under the buttons.
        contentScrolled: !page.desktopLayout && page.activeFlick !== null && page.activeFlick.contentY > 8
        content: body
    }

    Component {
        id: body

        Item {
            Column {
                objectName: "detailError"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 480)
                spacing: 12
                // Also over the opener's item: a bare title that never fills
                // in would leave the user nothing to do.
                visible: controller.loadFailed

                AppIcon { name: "error_outline"; size: 48; color: Theme.error; anchors.horizontalCenter: parent.horizontalCenter }
                AppText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    color: Theme.error
                    font.family: Theme.fontFamily
                    text: qsTr("Error") + ": " + controller.error
                }
                PillButton {
                    objectName: "detailRetry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("Retry")
                    outline: true
                    autofocus: true
                    onClicked: controller.retry()
                }
            }

            // Nothing from the opener to draw yet: the page's outline.
            ShimmerLoading {
                objectName: "detailSkeleton"
                anchors.fill: parent
                visible: !page.hasItem && !controller.loadFailed
                Bone {
                    x: page.inset
                    y: page.desktopLayout ? 112 : 72
                    width: page.mobile ? 90 : 240
                    height: width * 1.5
                }
                Column {
                    x: page.inset + (page.mobile ? 106 : 280)
                    y: page.desktopLayout ? 132 : 92
                    spacing: 14
                    Bone { width: Math.min(360, page.width - x - page.inset); height: 34 }
                    Bone { width: Math.min(240, page.width - x - page.inset); height: 18 }
                    Bone { width: 140; height: 44 }
                    Bone { width: Math.min(520, page.width - x - page.inset); height: 14 }
                    Bone { width: Math.min(480, page.width - x - page.inset); height: 14 }
                    Bone { width: Math.min(300, page.width - x - page.inset); height: 14 }
                }
            }

            Loader {
                id: layoutLoader
                anchors.fill: parent
                active: page.hasItem && !controller.loadFailed
                focus: true
                sourceComponent: page.desktopLayout ? desktopLayout : mobileLayout
                // On TV the remote starts on the play button, also after a
                // switch of layouts.
                onLoaded: if (TvFocus.enabled) Qt.callLater(() => { if (item) TvFocus.focusFirst(item) })
            }
        }
    }

    // ---- desktop and TV ---------------------------------------------------
    Component {
        id: desktopLayout

        // Scrolls below the header's band, so no text runs under its buttons;
        // the backdrop still fills the whole page.
        Item {
            objectName: "detailDesktopLayout"
        Flickable {
            id: flick
            anchors.fill: parent
            anchors.topMargin: 88 * page.unit
            clip: true
            contentHeight: content.height
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            Component.onCompleted: page.activeFlick = flick

            Column {
                id: content
                width: flick.width

                Item {
                    id: topBlock
                    // Up from the sections below comes back into the block
                    // beside the poster, wherever across the page it starts.
                    readonly property bool tvRow: true
                    width: parent.width
                    // By the poster's own rule, not its `visible`, which goes
                    // false while a page above hides this one: the block
                    // would shrink then and the page come back scrolled up.
                    height: Math.max(poster.shows ? poster.height : 0, panel.implicitHeight) + 48

                    Rectangle {
                        id: poster
                        objectName: "detailPoster"
                        readonly property bool landscape: page.shown.isEpisodeOfSeries === true
                        readonly property real preferredWidth: (landscape ? 480 : 320)
                                                               * (TvFocus.enabled ? 1 : ResponsiveUtils.desktopScaleFactor(page.width))
                        x: 48
                        y: 24
                        // In a narrow window the poster shrinks, then gives
                        // way: the title and the play button stay whole.
                        readonly property bool shows: page.showPoster && width > 0
                        visible: shows
                        width: controller.posterWidth(topBlock.width - 96, preferredWidth, 48, 360 * page.unit)
                        height: landscape ? width * 270 / 480 : width * 1.5
                        radius: 12
                        color: "#2A2A2A"
                        clip: true
                        Image {
                            id: posterImage
                            anchors.fill: parent
                            source: page.shown.posterUrl || ""
                            sourceSize.width: parent.width
                            fillMode: Image.PreserveAspectCrop
                            asynchronous: true
                            visible: status === Image.Ready
                        }
                        DetailTypeIcon {
                            anchors.centerIn: parent
                            visible: posterImage.status !== Image.Ready
                            type: page.shown.type || ""
                            size: 80
                        }
                    }

                    Column {
                        id: panel
                        x: poster.shows ? poster.x + poster.width + 48 : 48
                        y: 24
                        width: topBlock.width - x - 48
                        spacing: 0

                        Image {
                            id: logo
                            readonly property bool shows: page.showLogo && status !== Image.Error
                            visible: shows
                            height: shows ? 100 * page.unit : 0
                            width: Math.min(parent.width, 480 * page.unit)
                            source: page.showLogo ? page.shown.logoUrl : ""
                            sourceSize.height: 200
                            fillMode: Image.PreserveAspectFit
                            horizontalAlignment: Image.AlignLeft
                            asynchronous: true
                        }
                        RaisedText {
                            objectName: "detailTitle"
                            visible: !logo.visible
                            width: parent.width
                            color: Theme.textPrimary
                            font.family: Theme.fontFamily
                            font.pixelSize: 40 * page.unit
                            font.weight: Font.Bold
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            shadowColor: Qt.rgba(0, 0, 0, 0.54)
                            text: page.shown.titleName || ""
                        }
                        Item { width: 1; height: 6; visible: episodeLine.visible }
                        AppText {
                            id: episodeLine
                            objectName: "detailEpisodeLine"
                            visible: text !== ""
                            width: parent.width
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            color: Qt.rgba(1, 1, 1, 0.7)
                            font.family: Theme.fontFamily
                            font.pixelSize: 22 * page.unit
                            font.weight: Font.Medium
                            text: page.shown.episodeLine || ""
                        }
                        Item { width: 1; height: 20 }
                        DetailMetaRow {
                            objectName: "detailMetaRow"
                            width: parent.width
                            item: page.shown
                            form: "desktop"
                        }
                        Item { width: 1; height: 24 }
                        DetailActionRow {
                            width: parent.width
                            detail: controller
                            item: page.shown
                            // Wide windows and TV pick a version here too: without it a
                            // film's second version could not be played there.
                            showVersions: true
                            focus: true
                        }
                        DetailContinueLine {
                            width: parent.width
                            info: controller.continueInfo
                            compact: page.mobile
                            onTapped: controller.playContinue()
                        }
                        Item { width: 1; height: 24 }
                        DetailOverview {
                            width: parent.width
                            text: page.shown.overview || ""
                            expanded: page.overviewExpanded
                            onToggleRequested: page.overviewExpanded = !page.overviewExpanded
                        }
                        Item { width: 1; height: 24; visible: chapterBlock.visible }
                        Column {
                            id: chapterBlock
                            width: parent.width
                            spacing: 12
                            visible: controller.chapters.length > 0
                            AppText {
                                text: qsTr("Chapters")
                                color: Theme.textPrimary
                                font.family: Theme.fontFamily
                                font.pixelSize: 18 * page.unit
                                font.weight: Font.DemiBold
                            }
                            Flow {
                                width: parent.width
                                spacing: 10
                                Repeater {
                                    model: controller.chapters.slice(0, 8)
                                    delegate: TvFocusHighlight {
                                        id: chapterChip
                                        required property var modelData
                                        required property int index
                                        objectName: "chapterChip_" + index
                                        desktopKeys: true
                                        activeFocusOnTab: !TvFocus.enabled
                                        radius: 8
                                        width: chipRow.implicitWidth + 32
                                        height: chipRow.implicitHeight + 20
                                        onSelected: controller.playFromChapter(modelData.index)
                                        Rectangle {
                                            anchors.fill: parent
                                            radius: 8
                                            color: chapterChip.tvFocused ? "transparent" : Qt.rgba(1, 1, 1, 0.1)
                                            border.width: 1
                                            border.color: Qt.rgba(1, 1, 1, 0.2)
                                        }
                                        Row {
                                            id: chipRow
                                            anchors.centerIn: parent
                                            spacing: 8
                                            AppIcon {
                                                anchors.verticalCenter: parent.verticalCenter
                                                name: "play_arrow"
                                                size: 16 * page.unit
                                                color: chapterChip.tvFocused ? chapterChip.contentColor : Qt.rgba(1, 1, 1, 0.7)
                                            }
                                            AppText {
                                                anchors.verticalCenter: parent.verticalCenter
                                                text: chapterChip.modelData.name
                                                textFormat: Text.PlainText
                                                color: chapterChip.tvFocused ? chapterChip.contentColor : "white"
                                                font.family: Theme.fontFamily
                                                font.pixelSize: 14 * page.unit
                                            }
                                            Item { width: 4; height: 1 }
                                            AppText {
                                                anchors.verticalCenter: parent.verticalCenter
                                                text: chapterChip.modelData.time
                                                color: chapterChip.tvFocused ? chapterChip.contentColor : Theme.textSecondary
                                                font.family: Theme.fontFamily
                                                font.pixelSize: 13 * page.unit
                                            }
                                        }
                                        MouseArea {
                                            anchors.fill: parent
                                            cursorShape: Qt.PointingHandCursor
                                            onClicked: controller.playFromChapter(chapterChip.modelData.index)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                DetailCast {
                    width: parent.width
                    inset: 48
                    people: controller.people
                    onPersonChosen: personId => AppNavigation.openPerson(personId)
                }
                Item { width: 1; height: 16 }
                DetailEpisodes {
                    width: parent.width
                    inset: 48
                    visible: page.shown.hasEpisodes === true && controller.seasons.length > 0
                    detail: controller
                    pageFlick: flick
                }
                DetailSimilar {
                    width: parent.width
                    detail: controller
                }
                DetailMediaInfo {
                    width: parent.width
                    inset: 48
                    rows: controller.mediaInfoRows
                    onLinkChosen: url => controller.openExternalLink(url)
                }
                Item { width: 1; height: 48 }
            }
        }
        }
    }

    // ---- narrow windows ---------------------------------------------------
    Component {
        id: mobileLayout

        Flickable {
            id: flick
            objectName: "detailMobileLayout"
            readonly property bool narrow: width < 600
            readonly property real side: narrow ? 16 : 48
            contentHeight: content.height
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            Component.onCompleted: page.activeFlick = flick

            Column {
                id: content
                width: flick.width

                // Backdrop header with the poster and the facts on its lower edge.
                Item {
                    id: header
                    objectName: "detailBackdropHeader"
                    width: parent.width
                    height: (page.Window.height > 0 ? page.Window.height : page.height) * (flick.narrow ? 0.35 : 0.55)
                    clip: true
                    Rectangle { anchors.fill: parent; color: "black" }
                    Image {
                        anchors.top: parent.top
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: parent.width
                        height: flick.narrow ? parent.height : implicitHeight > 0 ? width * implicitHeight / implicitWidth : parent.height
                        source: page.shown.backdropUrl || ""
                        sourceSize.width: 1280
                        fillMode: flick.narrow ? Image.PreserveAspectCrop : Image.PreserveAspectFit
                        verticalAlignment: Image.AlignTop
                        asynchronous: true
                        visible: status === Image.Ready
                    }
                    Rectangle {
                        anchors.fill: parent
                        gradient: Gradient {
                            GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.3) }
                            GradientStop { position: 0.3; color: "transparent" }
                            GradientStop { position: 0.7; color: Qt.rgba(0, 0, 0, 0.5) }
                            GradientStop { position: 1.0; color: "#151515" }
                        }
                    }
                    Row {
                        id: facts
                        readonly property real edge: flick.narrow ? 12 : 16
                        x: edge
                        width: parent.width - 2 * edge
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: edge
                        spacing: flick.narrow ? 12 : 16

                        Rectangle {
                            id: mobilePoster
                            readonly property bool landscape: page.shown.isEpisodeOfSeries === true
                            visible: page.showPoster
                            anchors.bottom: parent.bottom
                            width: landscape ? (flick.narrow ? 160 : 200) : (flick.narrow ? 90 : 120)
                            height: landscape ? (flick.narrow ? 90 : 112) : (flick.narrow ? 135 : 180)
                            radius: 8
                            color: "#2A2A2A"
                            clip: true
                            Image {
                                id: mobilePosterImage
                                anchors.fill: parent
                                source: page.shown.posterUrl || ""
                                sourceSize.width: parent.width * 2
                                fillMode: Image.PreserveAspectCrop
                                asynchronous: true
                                visible: status === Image.Ready
                            }
                            DetailTypeIcon {
                                anchors.centerIn: parent
                                visible: mobilePosterImage.status !== Image.Ready
                                type: page.shown.type || ""
                                size: flick.narrow ? 32 : 40
                            }
                        }
                        Column {
                            anchors.bottom: parent.bottom
                            width: facts.width - (page.showPoster ? mobilePoster.width + facts.spacing : 0)
                            spacing: 0
                            Image {
                                id: mobileLogo
                                readonly property bool shows: page.showLogo && status !== Image.Error
                                visible: shows
                                height: shows ? (flick.narrow ? 50 : 80) : 0
                                width: parent.width
                                source: page.showLogo ? page.shown.logoUrl : ""
                                sourceSize.height: 160
                                fillMode: Image.PreserveAspectFit
                                horizontalAlignment: Image.AlignLeft
                                asynchronous: true
                            }
                            RaisedText {
                                objectName: "detailTitle"
                                visible: !mobileLogo.visible
                                width: parent.width
                                color: Theme.textPrimary
                                font.family: Theme.fontFamily
                                font.pixelSize: flick.narrow ? 18 : 24
                                font.weight: Font.Bold
                                wrapMode: Text.Wrap
                                maximumLineCount: flick.narrow ? 3 : 2
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                                shadowColor: Qt.rgba(0, 0, 0, 0.87)
                                text: page.shown.titleName || ""
                            }
                            AppText {
                                visible: text !== ""
                                topPadding: 4
                                width: parent.width
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                                color: Qt.rgba(1, 1, 1, 0.7)
                                font.family: Theme.fontFamily
                                font.pixelSize: 14
                                font.weight: Font.Medium
                                text: page.shown.episodeLine || ""
                            }
                            Item { width: 1; height: flick.narrow ? 8 : 12 }
                            DetailMetaRow {
                                width: parent.width
                                item: page.shown
                                form: flick.narrow ? "compact" : "regular"
                            }
                        }
                    }
                }

                Column {
                    x: flick.side
                    width: parent.width - 2 * flick.side
                    spacing: 0
                    Item { width: 1; height: 16 }
                    DetailActionRow {
                        width: parent.width
                        detail: controller
                        item: page.shown
                        compact: flick.narrow
                        showVersions: true
                        focus: true
                    }
                    DetailContinueLine {
                        width: parent.width
                        info: controller.continueInfo
                        compact: flick.narrow
                        onTapped: controller.playContinue()
                    }
                    Item { width: 1; height: 20 }
                    DetailOverview {
                        width: parent.width
                        heading: true
                        text: page.shown.overview || ""
                        expanded: page.overviewExpanded
                        onToggleRequested: page.overviewExpanded = !page.overviewExpanded
                    }
                    Item { width: 1; height: 16 }
                }

                DetailChapters {
                    width: parent.width
                    inset: 16
                    chapters: controller.chapters
                    onChapterChosen: index => controller.playFromChapter(index)
                }
                DetailCast {
                    width: parent.width
                    inset: 16
                    people: controller.people
                    onPersonChosen: personId => AppNavigation.openPerson(personId)
                }
                Item { width: 1; height: 16 }
                DetailEpisodes {
                    width: parent.width
                    inset: flick.side
                    visible: page.shown.hasEpisodes === true && controller.seasons.length > 0
                    detail: controller
                    pageFlick: flick
                }
                DetailSimilar {
                    width: parent.width
                    detail: controller
                }
                DetailMediaInfo {
                    width: parent.width
                    inset: flick.side
                    rows: controller.mediaInfoRows
                    onLinkChosen: url => controller.openExternalLink(url)
                }
                Item { width: 1; height: 32 }
            }
        }
    }
}
