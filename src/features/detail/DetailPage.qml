import QtQuick
import QtQuick.Controls
import Noxa

// The page of one item: a film, series, season, episode or other video. It
// draws what the opener already had at once and fills in as the full item,
// seasons, episodes and similar items arrive; every decision is the
// controller's.
FocusScope {
    id: page
    objectName: "detailPage"

    property string itemId
    property var item: ({})

    readonly property bool mobile: ResponsiveUtils.isMobile(width)
    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    readonly property real inset: mobile ? 16 : 48
    readonly property var shown: controller.item
    readonly property bool hasItem: shown.itemId !== undefined
    property bool overviewExpanded: false

    DetailPageController {
        id: controller
        navigator: AppNavigation.navigator
        itemId: page.itemId
        initialItem: page.item
    }

    Component.onCompleted: controller.load()

    Rectangle { anchors.fill: parent; color: Theme.pageBackground }

    Image {
        id: backdrop
        anchors.fill: parent
        source: page.shown.backdropUrl || ""
        sourceSize.width: 1280
        fillMode: Image.PreserveAspectCrop
        opacity: 0.35
        asynchronous: true
        visible: source != ""
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 0.6; color: Theme.pageBackground }
        }
    }

    AppLayout {
        id: frame
        anchors.fill: parent
        focus: true
        currentRoute: "detail"
        headerMode: "minimal"
        transparentHeader: true
        content: body
    }

    Component {
        id: body

        Item {
            Column {
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 480)
                spacing: 12
                visible: controller.error !== "" && !page.hasItem

                AppIcon { name: "error_outline"; size: 48; color: Theme.error; anchors.horizontalCenter: parent.horizontalCenter }
                AppText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    color: Theme.error
                    font.family: Theme.fontFamily
                    text: qsTr("Error") + ": " + controller.error
                }
                PillButton {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("Retry")
                    outline: true
                    onClicked: controller.retry()
                }
            }

            Spinner {
                anchors.centerIn: parent
                visible: !page.hasItem && controller.error === ""
            }

            Flickable {
                id: scroller
                anchors.fill: parent
                visible: page.hasItem
                contentHeight: content.height + 48
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: content
                    width: scroller.width
                    spacing: 24 * page.unit

                    Item { width: 1; height: 8 }

                    // Poster beside the facts on wide windows, above them on narrow ones.
                    Flow {
                        x: page.inset
                        width: parent.width - 2 * page.inset
                        spacing: 24

                        Rectangle {
                            id: poster
                            width: (page.mobile ? 140 : 240) * page.unit
                            height: width * 1.5
                            radius: 8
                            color: Theme.cardColor
                            visible: page.shown.posterUrl !== undefined && page.shown.posterUrl !== ""
                            Image {
                                anchors.fill: parent
                                source: page.shown.posterUrl || ""
                                sourceSize.width: parent.width
                                fillMode: Image.PreserveAspectCrop
                                asynchronous: true
                            }
                        }

                        Column {
                            id: facts
                            width: page.mobile || !poster.visible ? parent.width : parent.width - poster.width - 24
                            spacing: 12

                            AppText {
                                width: parent.width
                                visible: text !== ""
                                color: Theme.textSecondary
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.titleSmallSize * page.unit
                                text: page.shown.seriesName || ""
                                elide: Text.ElideRight
                            }
                            AppText {
                                objectName: "detailTitle"
                                width: parent.width
                                color: Theme.textPrimary
                                font.family: Theme.fontFamily
                                font.pixelSize: (page.mobile ? 24 : 34) * page.unit
                                font.weight: Font.Bold
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                text: page.shown.name || ""
                            }
                            AppText {
                                width: parent.width
                                color: Theme.textSecondary
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.bodyMediumSize * page.unit
                                wrapMode: Text.Wrap
                                text: [page.shown.year, page.shown.rating ? "★ " + page.shown.rating : "",
                                       page.shown.officialRating, page.shown.runtime, page.shown.genres]
                                      .filter(s => s).join("   ")
                            }

                            Flow {
                                width: parent.width
                                spacing: 10

                                PillButton {
                                    objectName: "detailPlayButton"
                                    iconName: "play_arrow"
                                    text: page.shown.inProgress ? qsTr("Resume") : qsTr("Play")
                                    fill: Theme.accent
                                    foreground: "white"
                                    busy: controller.busy
                                    autofocus: true
                                    onClicked: controller.play()
                                }
                                PillButton {
                                    iconName: page.shown.isFavorite ? "favorite" : "favorite_border"
                                    text: page.shown.isFavorite ? qsTr("Remove from Favorites") : qsTr("Add to Favorites")
                                    outline: true
                                    foreground: Theme.textPrimary
                                    onClicked: controller.toggleFavorite()
                                }
                                PillButton {
                                    iconName: page.shown.isPlayed ? "check_circle" : "check_circle_outline"
                                    text: page.shown.isPlayed ? qsTr("Mark as Unplayed") : qsTr("Mark as Played")
                                    outline: true
                                    foreground: Theme.textPrimary
                                    onClicked: controller.togglePlayed()
                                }
                                // Play, favourite and, for administrators, the metadata dialogs;
                                // a change reloads the page.
                                MediaMoreButton {
                                    objectName: "detailMoreButton"
                                    size: 40 * page.unit
                                    iconSize: 22 * page.unit
                                    tvFocusable: true
                                    itemId: page.itemId
                                    itemName: page.shown.name || ""
                                    itemType: page.shown.type || ""
                                    isFavorite: page.shown.isFavorite === true
                                    item: page.shown
                                    onPlayRequested: controller.play()
                                    onFavoriteChanged: controller.refresh()
                                    onMetadataChanged: controller.refresh()
                                }
                            }

                            AppText {
                                width: parent.width
                                visible: text !== ""
                                color: Theme.accent
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.bodyMediumSize * page.unit
                                text: controller.continueText
                            }

                            // The version picker shows only when there is a choice.
                            Flow {
                                width: parent.width
                                spacing: 8
                                visible: controller.mediaSources.length > 1
                                AppText {
                                    height: 40 * page.unit
                                    verticalAlignment: Text.AlignVCenter
                                    color: Theme.textSecondary
                                    font.family: Theme.fontFamily
                                    text: qsTr("Version")
                                }
                                Repeater {
                                    model: controller.mediaSources
                                    delegate: PillButton {
                                        required property var modelData
                                        text: modelData.name
                                        outline: modelData.sourceId !== controller.selectedMediaSourceId
                                        fill: outline ? "transparent" : Theme.accent
                                        foreground: outline ? Theme.textPrimary : "white"
                                        onClicked: controller.selectMediaSource(modelData.sourceId)
                                    }
                                }
                            }

                            AppText {
                                id: overview
                                width: parent.width
                                visible: text !== ""
                                color: Theme.textPrimary
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.bodyLargeSize * page.unit
                                lineHeight: 1.4
                                wrapMode: Text.Wrap
                                maximumLineCount: page.overviewExpanded ? 1000 : 3
                                elide: Text.ElideRight
                                text: page.shown.overview || ""
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: page.overviewExpanded = !page.overviewExpanded
                                }
                            }
                        }
                    }

                    DetailChapters {
                        width: parent.width
                        inset: page.inset
                        chapters: controller.chapters
                        onChapterChosen: index => controller.playFromChapter(index)
                    }

                    DetailCast {
                        width: parent.width
                        inset: page.inset
                        people: controller.people
                        onPersonChosen: personId => AppNavigation.openPerson(personId)
                    }

                    DetailEpisodes {
                        width: parent.width
                        inset: page.inset
                        visible: page.shown.hasEpisodes === true
                        detail: controller
                    }

                    Column {
                        width: parent.width
                        visible: controller.similar !== null && controller.similar.count > 0
                        SectionTitle { width: parent.width; title: qsTr("More Like This") }
                        HorizontalScrollableSection {
                            width: parent.width
                            rowHeight: page.mobile ? 220 : 270
                            model: controller.similar
                            delegate: MediaCard {
                                required property int index
                                required property var model
                                cardWidth: page.mobile ? 110 : 150
                                imageUrl: model.posterUrl
                                title: model.name
                                subtitle: model.yearText
                                progress: model.progress
                                isFavorite: model.isFavorite
                                isPlayed: model.isPlayed
                                itemId: model.itemId
                                itemType: model.itemType
                                onTapped: AppNavigation.openItem(model.itemId, controller.similar.get(index))
                            }
                        }
                    }

                    DetailMediaInfo {
                        width: parent.width
                        inset: page.inset
                        streams: controller.mediaStreams
                        links: controller.externalLinks
                        onLinkChosen: url => controller.openExternalLink(url)
                    }
                }
            }
        }
    }
}
