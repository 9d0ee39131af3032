import QtQuick
import Noxa

// The band along the hero's lower edge: slot 0's section in compact form,
// either the libraries (rising in one after another) or a row of small
// tiles (latest, continue watching episodes, continue listening, next up).
Item {
    id: band
    objectName: "homeBottomBand"

    property string kind: ""
    property HomeSectionsModel sectionsModel: null
    property HomeProviders providers: null
    property var actions: null
    readonly property real scaleFactor: ResponsiveUtils.desktopScaleFactor(Window.width)

    readonly property var itemsModel: {
        if (!providers)
            return null
        switch (kind) {
        case "resume": return providers.resumeEpisodes
        case "resumeAudio": return providers.resumeAudio
        case "nextUp": return providers.nextUp
        case "latest":
            return sectionsModel && sectionsModel.bandLatestLibraryId !== ""
                   ? providers.latestItems(sectionsModel.bandLatestLibraryId) : null
        default: return null
        }
    }
    readonly property string title: {
        switch (kind) {
        case "libraries": return qsTr("My Media")
        case "resume": return qsTr("Continue Watching")
        case "resumeAudio": return qsTr("Continue Listening")
        case "nextUp": return qsTr("Next Up")
        case "latest": return qsTr("Latest %1").arg(sectionsModel ? sectionsModel.bandLatestLibraryName : "")
        default: return ""
        }
    }
    readonly property bool hasTiles: kind === "libraries"
                                     ? (sectionsModel !== null && sectionsModel.myMedia.count > 0)
                                     : (itemsModel !== null && itemsModel.hasValue && itemsModel.count > 0)

    width: 900
    height: 160

    Column {
        visible: band.hasTiles
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8

        SectionTitle { width: parent.width; title: band.title }
        Item { width: 1; height: 6 }

        // One row for each kind of tile, each with its own delegate: a
        // single row whose model and delegate both followed `kind` made,
        // between the two changes, the new kind's tiles over the old kind's
        // rows (a library read as an item, as the hero's section changed on
        // a resize).
        HorizontalScrollableSection {
            objectName: "bandLibraries"
            visible: band.kind === "libraries"
            height: visible ? implicitHeight : 0
            width: parent.width
            rowHeight: 115 * band.scaleFactor
            scrollAmount: 600
            arrowCenterY: 57 * band.scaleFactor
            model: band.kind === "libraries" && band.sectionsModel ? band.sectionsModel.myMedia : null
            delegate: libraryTile
        }
        HorizontalScrollableSection {
            objectName: "bandItems"
            visible: band.kind !== "libraries"
            height: visible ? implicitHeight : 0
            width: parent.width
            rowHeight: 115 * band.scaleFactor
            scrollAmount: 600
            arrowCenterY: 57 * band.scaleFactor
            model: band.kind !== "libraries" ? band.itemsModel : null
            delegate: itemTile
        }
    }

    Component {
        id: libraryTile
        MediaCard {
            id: tile
            required property int index
            required property var model
            objectName: "myMediaCard_" + model.libraryId
            cardType: MediaCard.Backdrop
            cardWidth: 200 * band.scaleFactor
            imageUrl: model.imageUrl
            title: model.name
            showTitle: false
            itemId: model.libraryId
            isLibraryCard: true
            canShuffle: true
            onTapped: if (band.actions) band.actions.openLibraryAt(band.sectionsModel.myMedia, index)
            onPlayRequested: if (band.actions) band.actions.shufflePlay(model.libraryId)

            // Tiles further right start later (index 10 on at 85 % of the time).
            property real rise: 0
            opacity: Math.max(0, Math.min(1, rise))
            transform: Translate { y: 120 * (1 - tile.rise) }
            SequentialAnimation on rise {
                running: true
                PauseAnimation { duration: Math.min(Math.max(tile.index * 120, 0), 0.85 * 1400) }
                NumberAnimation {
                    from: 0; to: 1
                    duration: 1400 - Math.min(Math.max(tile.index * 120, 0), 0.85 * 1400)
                    easing.type: Easing.OutCubic
                }
            }
        }
    }

    Component {
        id: itemTile
        TvScaleFocus {
            id: small
            required property int index
            required property var model
            width: 152
            height: 100
            focusScale: 1.1
            onTapped: if (band.actions) band.actions.openItem(band.itemsModel, index)
            Rectangle {
                x: 6
                width: 140
                height: 100
                radius: 8
                clip: true
                color: Theme.cardColor
                Image {
                    anchors.fill: parent
                    visible: small.model.bandImageUrl !== ""
                    source: small.model.bandImageUrl
                    sourceSize.width: 140 * Screen.devicePixelRatio
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }
                AppText {
                    anchors.centerIn: parent
                    visible: small.model.bandImageUrl === ""
                    text: "\u25B6"
                    font.pixelSize: 30
                    color: Qt.rgba(1, 1, 1, 0.3)
                }
            }
        }
    }
}
