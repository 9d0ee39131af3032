import QtQuick
import QtQuick.Controls
import Noxa

// One person: portrait, facts, overview and the films and series by year.
FocusScope {
    id: page
    objectName: "personPage"

    property string personId

    readonly property bool mobile: ResponsiveUtils.isMobile(width)
    readonly property real unit: TvFocus.enabled ? 1.5 : 1
    readonly property real inset: (mobile ? 16 : 48) * unit
    readonly property var person: controller.person
    property bool overviewExpanded: false
    // The remote or the keys going up to the header bring the page's top
    // (the name, the facts, the overview) back in with it.
    property Item scrollsUpWithHeader: null

    PersonPageController {
        id: controller
        personId: page.personId
    }

    Component.onCompleted: controller.load()

    Rectangle { anchors.fill: parent; color: Theme.pageBackground }

    // Opened, or back from the player or a page above, the remote is on this page.
    TvPageFocusReturn { page: page }

    AppLayout {
        anchors.fill: parent
        focus: true
        currentRoute: "person"
        headerMode: "minimal"
        content: body
    }

    Component {
        id: body

        Item {
            // The page's outline while the person loads.
            ShimmerLoading {
                objectName: "personSkeleton"
                anchors.fill: parent
                visible: controller.loading && page.person.personId === undefined
                Bone {
                    x: page.inset
                    y: (page.mobile ? 200 : 280) * page.unit - height
                    width: (page.mobile ? 100 : 140) * page.unit
                    height: width * 1.5
                }
                Column {
                    x: page.inset + (page.mobile ? 116 : 164) * page.unit
                    y: (page.mobile ? 200 : 280) * page.unit - 110
                    spacing: 12
                    Bone { width: 220; height: 26 }
                    Bone { width: 160; height: 14 }
                    Bone { width: 120; height: 14 }
                }
                Column {
                    x: page.inset
                    y: (page.mobile ? 216 : 304) * page.unit
                    width: parent.width - 2 * page.inset
                    spacing: 10
                    Bone { width: 100; height: 18 }
                    Bone { width: parent.width; height: 12 }
                    Bone { width: parent.width; height: 12 }
                    Bone { width: parent.width * 0.6; height: 12 }
                    Item { width: 1; height: 12 }
                    Bone { width: 120; height: 18 }
                    Row {
                        spacing: 12
                        Repeater {
                            model: 5
                            Bone { width: (page.mobile ? 110 : 150) - 12; height: width * 1.5 }
                        }
                    }
                }
            }

            Column {
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 480)
                spacing: 12
                visible: controller.error !== ""

                AppIcon { name: "error_outline"; size: 48; color: Theme.error; anchors.horizontalCenter: parent.horizontalCenter }
                AppText {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    color: Theme.error
                    font.family: Theme.fontFamily
                    textFormat: Text.PlainText
                    text: qsTr("Error") + ": " + controller.error
                }
                PillButton {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("Retry")
                    outline: true
                    autofocus: true
                    onClicked: controller.retry()
                }
            }

            Flickable {
                id: scroller
                objectName: "personScroll"
                anchors.fill: parent
                // The body stands below the title bar and header; the bar is
                // transparent, so unclipped content would scroll up under it.
                clip: true
                visible: controller.error === "" && page.person.personId !== undefined
                contentHeight: content.height + 32
                ScrollBar.vertical: ScrollBar {}
                Component.onCompleted: page.scrollsUpWithHeader = scroller

                Column {
                    id: content
                    width: scroller.width
                    spacing: 16

                    Item {
                        width: parent.width
                        height: (page.mobile ? 200 : 280) * page.unit

                        Rectangle {
                            id: portrait
                            x: page.inset
                            anchors.bottom: parent.bottom
                            width: (page.mobile ? 100 : 140) * page.unit
                            height: width * 1.5
                            radius: 8
                            color: Theme.cardColor
                            clip: true
                            Image {
                                anchors.fill: parent
                                source: page.person.imageUrl || ""
                                sourceSize.width: parent.width
                                fillMode: Image.PreserveAspectCrop
                                asynchronous: true
                                visible: status === Image.Ready
                            }
                            AppIcon {
                                anchors.centerIn: parent
                                name: "person"
                                size: parent.width / 2
                                color: Theme.textSecondary
                                visible: !page.person.imageUrl
                            }
                        }

                        Column {
                            anchors.left: portrait.right
                            anchors.leftMargin: page.mobile ? 16 : 24
                            anchors.right: parent.right
                            anchors.rightMargin: page.inset
                            anchors.bottom: portrait.bottom
                            spacing: 6

                            AppText {
                                objectName: "personName"
                                width: parent.width
                                color: Theme.textPrimary
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.headlineSmallSize * page.unit
                                font.weight: Font.Bold
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                                text: page.person.name || ""
                            }
                            Repeater {
                                model: [{ icon: "cake", text: page.person.birthDate || "" },
                                        { icon: "place", text: page.person.birthPlace || "" },
                                        { icon: "schedule", text: page.person.ageText || "" }]
                                delegate: Row {
                                    required property var modelData
                                    objectName: "personInfo_" + modelData.icon
                                    width: parent.width
                                    visible: modelData.text !== ""
                                    spacing: 6
                                    AppIcon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: modelData.icon
                                        size: page.mobile ? 14 : 16
                                        color: Qt.rgba(1, 1, 1, 0.7)
                                    }
                                    AppText {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: parent.width - x
                                        color: Qt.rgba(1, 1, 1, 0.7)
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.bodyMediumSize * page.unit
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        textFormat: Text.PlainText
                                        text: modelData.text
                                    }
                                }
                            }
                            Row {
                                visible: !!page.person.rating
                                spacing: 4
                                AppIcon { name: "star"; size: 18 * page.unit; color: "#FFC107" }
                                AppText {
                                    color: Theme.textPrimary
                                    font.family: Theme.fontFamily
                                    text: page.person.rating || ""
                                }
                            }
                        }
                    }

                    Column {
                        x: page.inset
                        width: parent.width - 2 * page.inset
                        spacing: 8
                        visible: !!page.person.overview

                        AppText {
                            color: Theme.textPrimary
                            font.family: Theme.fontFamily
                            font.pixelSize: 18 * page.unit
                            font.weight: Font.DemiBold
                            text: qsTr("Overview")
                        }
                        AppText {
                            width: parent.width
                            color: Theme.textSecondary
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.bodyLargeSize * page.unit
                            lineHeight: 1.6
                            wrapMode: Text.Wrap
                            maximumLineCount: page.overviewExpanded ? 1000 : 4
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: page.person.overview || ""
                            MouseArea { anchors.fill: parent; onClicked: page.overviewExpanded = !page.overviewExpanded }
                        }
                        PillButton {
                            objectName: "personOverviewToggle"
                            foreground: "#52B54B"
                            horizontalPadding: 0
                            visible: (page.person.overview || "").length > 150
                            text: page.overviewExpanded ? qsTr("Show less") : qsTr("Show more")
                            onClicked: page.overviewExpanded = !page.overviewExpanded
                        }
                    }

                    SectionTitle {
                        width: parent.width
                        visible: controller.filmography.count > 0 || controller.filmographyLoading
                        title: qsTr("Filmography")
                    }
                    ShimmerLoading {
                        visible: controller.filmographyLoading && controller.filmography.count === 0
                        width: parent.width
                        height: page.mobile ? 220 : 270
                        Row {
                            x: page.inset
                            spacing: 12
                            Repeater {
                                model: 5
                                PosterCardShimmer { cardWidth: page.mobile ? 110 : 150 }
                            }
                        }
                    }

                    Repeater {
                        model: controller.filmography
                        delegate: Column {
                            id: group
                            required property var model
                            required property int index
                            // A card the focus comes to brings its year's heading in with it.
                            readonly property bool showWholeWithFocus: true
                            width: content.width
                            // TV: the focused card grows about its centre and is
                            // outlined; its year's heading keeps clear of both.
                            spacing: TvFocus.enabled ? Math.ceil((1.1 - 1) / 2 * films.rowHeight + 4 * 1.1) + 8 : 8

                            Row {
                                objectName: "filmYearHeading_" + group.index
                                x: page.inset
                                spacing: 8
                                Rectangle { width: 4; height: 20; color: Theme.accent; anchors.verticalCenter: parent.verticalCenter }
                                AppText {
                                    color: Theme.textPrimary
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.titleSmallSize * page.unit
                                    font.weight: Font.DemiBold
                                    text: group.model.yearLabel
                                }
                                AppText {
                                    color: Theme.textSecondary
                                    font.family: Theme.fontFamily
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: "(" + group.model.itemCount + ")"
                                }
                            }
                            HorizontalScrollableSection {
                                id: films
                                width: group.width
                                rowHeight: page.mobile ? 220 : 270
                                model: group.model.items
                                delegate: MediaCard {
                                    required property int index
                                    required property var model
                                    objectName: "filmCard_" + index
                                    // On TV the remote starts on the newest title.
                                    autofocus: index === 0 && group.index === 0
                                    Component.onCompleted: if (TvFocus.enabled && index === 0 && group.index === 0)
                                                               Qt.callLater(TvFocus.autofocus, this)
                                    cardWidth: page.mobile ? 110 : 150
                                    imageUrl: model.posterUrl
                                    title: model.name
                                    progress: model.progress
                                    isFavorite: model.isFavorite
                                    isPlayed: model.isPlayed
                                    itemId: model.itemId
                                    itemType: model.itemType
                                    onTapped: AppNavigation.openItem(model.itemId, group.model.items.get(index))
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
